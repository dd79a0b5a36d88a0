#pragma once

#include "engine/scene_object.h"

namespace varnhold {

// The visible parts of the login menu's preview character: skinned body parts on one skeleton that its
// baker merges per material when it wakes, a hair part of its own material, and the blob shadow.
struct PreviewBody {
  static constexpr const char* Rig = "Rig";
  static constexpr const char* Hips = "Hips";
  static void Build(engine::SceneObject& body);
};

}  // namespace varnhold
