#pragma once

#include "engine/scene_object.h"

namespace varnhold {

// The HUD's column of training bars, as many as one weapon class can train at once.
struct TrainingXpBarsBuilder {
  static constexpr int BarCount = 3;

  static void Build(engine::SceneObject& hud);
};

}  // namespace varnhold
