#pragma once

#include <memory>
#include <vector>

#include "engine/event.h"
#include "shared/text/attributes.h"

namespace varnhold {

// One action a world object offers: its kind and what runs when the player picks it. The event is shared
// so that every copy of the offer raises, and is listened to as, the same event.
struct ActionTypeAction {
  ActionTypes ActionType = ActionTypes::None;
  std::shared_ptr<engine::Event<>> Action = std::make_shared<engine::Event<>>();
};

using ActionTypeActions = std::vector<ActionTypeAction>;

}  // namespace varnhold
