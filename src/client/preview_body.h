#pragma once

#include "engine/scene_object.h"

namespace varnhold {

// What the login menu's preview character has besides its dressed parts: the animator the dressing drives
// and the blob shadow. The parts themselves come from the body slots, whose baker merges them.
struct PreviewBody {
  static constexpr const char* Shadow = "Quad";
  static void Build(engine::SceneObject& body);
};

}  // namespace varnhold
