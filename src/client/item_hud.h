#pragma once

#include "engine/scene_object.h"

namespace varnhold {

// The HUD's item widgets: the food button with its cooldown and glow, and the worn-out gear warning.
struct ItemHud {
  static void Build(engine::SceneObject& hud);
};

}  // namespace varnhold
