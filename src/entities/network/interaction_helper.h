#pragma once

#include <functional>

#include "shared/map/tile_position.h"

namespace varnhold {

// The re-test on arrival after walking towards an interaction target.
struct InteractionHelper {
  // Runs onInteractable when isValidForTarget holds or the target has not moved off the tile captured when
  // the walk started; otherwise onRetestInteraction. Exactly one of the two runs.
  static void RetestTargetPosition(const std::function<bool()>& isValidForTarget,
                                   TilePosition initialTargetPosition, TilePosition newTargetPosition,
                                   const std::function<void()>& onRetestInteraction,
                                   const std::function<void()>& onInteractable);
};

}  // namespace varnhold
