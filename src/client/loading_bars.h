#pragma once

#include "engine/math_types.h"
#include "engine/scene_object.h"

namespace varnhold {

class LoadingProgressBar;
class UILoadingStreamer;

// The drawn bars of the loading screens: a fill image across the bar, its two ends, and an effect that
// rides on the end of the filled part.
struct LoadingBars {
  static constexpr float kWidth = 1200;
  static constexpr float kHeight = 30;

  // The overlay's bar under parent at offset, handed to the overlay.
  static void AddStreamerBar(UILoadingStreamer& streamer, engine::SceneObject& parent,
                             engine::Vector2 offset);
  // The start-up scene's own bar on that object: it follows the scene manager's overall fraction and text.
  static LoadingProgressBar& AddInSceneBar(engine::SceneObject& bar);
};

}  // namespace varnhold
