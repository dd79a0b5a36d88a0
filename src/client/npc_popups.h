#pragma once

#include "engine/scene_object.h"

namespace varnhold {

struct PopupManagerScene;

// The NPC popups of the common scene (the talk, the static NPC text and the enemy information) with the
// services that open them, and the close-up cameras the sample NPCs talk through.
class NpcPopups {
 public:
  static void AddToCommon(engine::Scene& scene, const PopupManagerScene& popups);
  // One close-up camera per talking sample NPC, named by the camera id its definition gives.
  static void AddTalkCameras(engine::Scene& scene, engine::SceneObject& world);
};

}  // namespace varnhold
