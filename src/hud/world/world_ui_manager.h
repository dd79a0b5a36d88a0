#pragma once

#include "core/scenes/scene_singleton.h"
#include "engine/object.h"
#include "engine/scene_object.h"

namespace varnhold {

class WorldObjectActionUI;

// Where the HUD's world-facing views are found; each registers itself when it starts.
class WorldUIManager : public SceneSingleton<WorldUIManager> {
 public:
  engine::Ref<varnhold::WorldObjectActionUI> WorldObjectActionUI;
  // The combat style view of the combat HUD.
  engine::Ref<engine::Component> CombatStyleUi;
};

}  // namespace varnhold
