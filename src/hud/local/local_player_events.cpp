/*
 * Adds or removes a view's event handlers on the local player's observer, acting only when the
 * wish differs from the current state.
 */
#include "hud/local/local_player_events.h"

#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"

namespace varnhold {

bool SetLocalPlayerEvents(bool subscribe, bool subscribedNow, std::span<const LocalPlayerEventHandler> handlers) {
  if (subscribe == subscribedNow) return subscribedNow;
  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto observer = local ? local->EventInstanceObserver() : nullptr;
  // False even when subscribing was asked for, so a caller that stores the result tries again at
  // its next call.
  if (!observer) return false;
  for (const auto& [type, action] : handlers) {
    if (subscribe) {
      observer->Subscribe(type, action);
    } else {
      observer->Unsubscribe(type, action);
    }
  }
  return subscribe;
}

}  // namespace varnhold
