/*
 * Keeps a widget's event handlers attached to the current local player across spawns and destroys.
 * Start registers with the local-player hook, whose two callbacks attach and detach the handlers,
 * and OnDestroy undoes both.
 */
#include "ui/framework/local_player_widget.h"

#include "core/services/iplayer_manager.h"

namespace varnhold {

namespace {

IPlayerManager::LocalPlayerCallback SpawnedOf(LocalPlayerWidget* w, void (LocalPlayerWidget::*m)(INetworkEntity&)) {
  return IPlayerManager::LocalPlayerCallback(w, m);
}

}  // namespace

INetworkEntity* LocalPlayerWidget::LocalPlayer() const {
  IPlayerManager* players = IPlayerManager::Instance();
  return players ? players->LocalPlayerEntity() : nullptr;
}

void LocalPlayerWidget::Start() {
  _localPlayer.Subscribe(SpawnedOf(this, &LocalPlayerWidget::HandleSpawned),
                         SpawnedOf(this, &LocalPlayerWidget::HandleDestroyed));
}

void LocalPlayerWidget::OnDestroy() {
  // The hook goes first, so that no later spawn can attach handlers again.
  _localPlayer.Unsubscribe();
  Unsubscribe();
}

void LocalPlayerWidget::HandleSpawned(INetworkEntity& player) {
  // A spawn without a destroy in between: the old entity's handlers go first.
  Unsubscribe();
  if (const auto& observer = player.EventInstanceObserver(); observer && !player.IsDestroyed()) {
    // The list is stored so that Unsubscribe passes back the same pairs instead of asking the
    // widget for new ones.
    _subscriptions = LocalPlayerSubscriptions();
    for (const auto& [type, action] : _subscriptions) observer->Subscribe(type, action);
    _observer = observer;
  }
  OnLocalPlayerSpawned(player);
  Refresh();
}

void LocalPlayerWidget::HandleDestroyed(INetworkEntity& player) {
  OnLocalPlayerDestroyed(player);
  Unsubscribe();
}

void LocalPlayerWidget::Unsubscribe() {
  // The observer is held weakly; if it has gone with its entity, there is nothing to detach and
  // only the list is cleared.
  if (auto observer = _observer.lock()) {
    for (const auto& [type, action] : _subscriptions) observer->Unsubscribe(type, action);
  }
  _observer.reset();
  _subscriptions.clear();
}

}  // namespace varnhold
