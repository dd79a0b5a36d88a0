/*
 * Ties one pair of callbacks to the player manager found at subscribe time, and later detaches the
 * same pair from that manager.
 */
#include "core/services/local_player_subscription.h"

#include <utility>

namespace varnhold {

bool LocalPlayerSubscription::Subscribe(Callback spawned, Callback destroyed) {
  Unsubscribe();
  engine::Engine* e = engine::Engine::TryCurrent();
  if (!e) return false;
  engine::Ref<engine::Component> manager = e->singletons().Get(typeid(IPlayerManager));
  auto* players = dynamic_cast<IPlayerManager*>(manager.get());
  if (!players) return false;
  _manager = std::move(manager);
  _spawned = std::move(spawned);
  _destroyed = std::move(destroyed);
  _active = true;
  players->SubscribeLocalPlayerSpawnedAndDestroyed(_spawned, _destroyed);
  return true;
}

void LocalPlayerSubscription::Unsubscribe() {
  if (!_active) return;
  // Cleared first, so a nested Unsubscribe from the destroyed callback returns at once.
  _active = false;
  // A manager destroyed since then gives null here, and only the local fields are reset.
  if (auto* players = dynamic_cast<IPlayerManager*>(_manager.get())) {
    players->UnsubscribeLocalPlayerSpawnedAndDestroyed(_spawned, _destroyed);
  }
  _manager.Reset();
  _spawned = {};
  _destroyed = {};
}

}  // namespace varnhold
