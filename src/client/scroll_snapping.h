#pragma once

#include "engine/scenes.h"

namespace varnhold {

// The lists of a screen settle at once when a fling has slowed to a crawl, rather than creeping on.
struct ScrollSnapping {
  // Every plain scroll view of the scene, inactive ones included, gets the snapping.
  static void AddTo(engine::Scene& scene);
};

}  // namespace varnhold
