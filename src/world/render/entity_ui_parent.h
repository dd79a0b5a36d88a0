#pragma once

#include "core/scenes/scene_singleton.h"
#include "engine/scene_object.h"

namespace engine {
class Canvas;
}

namespace varnhold {

// The scene's holder for entity canvases that must leave their entity's hierarchy for a while.
class EntityUiParent : public SceneSingleton<EntityUiParent> {
 public:
  // Under this object, laid out in its space (the world position is not kept).
  void Attach(engine::Canvas& child);
  // Back under owner, likewise.
  void Detach(engine::Canvas& child, engine::Transform& owner);
};

}  // namespace varnhold
