#pragma once

#include "engine/scene_object.h"

namespace varnhold {

// The HUD's item widgets: the food button with its cooldown and glow, the worn-out gear warning, and the
// notices of gained items that fly into the bag button, and the reveals of opened packs and used horns.
struct ItemHud {
  static void Build(engine::SceneObject& hud);
};

}  // namespace varnhold
