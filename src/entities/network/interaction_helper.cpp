#include "entities/network/interaction_helper.h"

namespace varnhold {

void InteractionHelper::RetestTargetPosition(const std::function<bool()>& isValidForTarget,
                                             TilePosition initialTargetPosition,
                                             TilePosition newTargetPosition,
                                             const std::function<void()>& onRetestInteraction,
                                             const std::function<void()>& onInteractable) {
  const bool interactable =
      (isValidForTarget && isValidForTarget()) || initialTargetPosition == newTargetPosition;
  const std::function<void()>& action = interactable ? onInteractable : onRetestInteraction;
  if (action) action();
}

}  // namespace varnhold
