#pragma once

#include "engine/scene_object.h"

namespace varnhold {

// The player actions component, present on player character bodies only: input tells players from other
// objects by it, and asks the local player's to walk to a tapped point. The component implements it.
class IPlayerActionsController : public engine::Component {
 public:
  // Path finding and the move message follow from the local player's character actions.
  virtual void MoveToTargetPosition(float x, float y, float z) = 0;
};

}  // namespace varnhold
