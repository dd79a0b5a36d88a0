/*
 * Keeps one minimap marker in step with whichever player the pooled body is linked to. Each link
 * change drops the old player's PvP subscription, stores the new player's handle and, for a remote
 * player, subscribes to that player's event bus and picks the icon at once. Later PvP events go
 * straight to UpdateState, which reads the invader flag again.
 */
#include "entities/players/player_minimap_icon_controller.h"

#include <utility>

#include "core/services/iplayer_manager.h"
#include "core/services/network_entity_component.h"
#include "entities/network/network_entity.h"
#include "entities/players/player_pvp_controller.h"

namespace varnhold {

// Only stores the templates; the marker takes them up the next time UpdateState runs.
void PlayerMinimapIconController::SetIconTemplates(engine::Ref<engine::MinimapIconElement> normalIcon,
                                                   engine::Ref<engine::MinimapIconElement> invaderIcon) {
  _normalIcon = std::move(normalIcon);
  _invaderIcon = std::move(invaderIcon);
}

void PlayerMinimapIconController::Awake() {
  _navigationElement =
      engine::Ref<engine::MarkerFrameworkElement>(object().GetComponent<engine::MarkerFrameworkElement>());
  _networkEntityComponent =
      engine::Ref<NetworkEntityComponent>(object().GetComponentInParent<NetworkEntityComponent>(true));
  // Kept as a member so that OnDestroy removes the same delegate that was added here.
  _entitySetHandler = engine::Delegate<void()>(this, &PlayerMinimapIconController::OnNetworkEntitySet);
  if (_networkEntityComponent) _networkEntityComponent->OnNetworkEntitySet += _entitySetHandler;
}

void PlayerMinimapIconController::OnDestroy() {
  if (_networkEntityComponent) _networkEntityComponent->OnNetworkEntitySet -= _entitySetHandler;
  StopListeningToEntity();
}

// The lock fails when the player's bus is already gone, and the reset makes a repeated call
// harmless.
void PlayerMinimapIconController::StopListeningToEntity() {
  if (auto observer = _listenedObserver.lock()) {
    observer->Unsubscribe(EventType::PlayerPvpDataUpdated,
                          EventAction<IEventData>(this, &PlayerMinimapIconController::OnPvpDataUpdated));
  }
  _listenedObserver.reset();
}

void PlayerMinimapIconController::OnNetworkEntitySet() {
  // The body's previous player may still be around; it no longer decides this marker.
  StopListeningToEntity();
  // Stored before the early returns, so an unlinked body leaves UpdateState with no entity to
  // read.
  _networkEntity = EntityHandle(_networkEntityComponent ? _networkEntityComponent->NetworkEntity() : nullptr);
  INetworkEntity* linked = _networkEntity.Get();
  if (!linked) return;
  IPlayerManager* players = IPlayerManager::Instance();
  if (players && players->LocalPlayerEntity() == linked) return;
  if (const auto& observer = linked->EventInstanceObserver()) {
    observer->Subscribe(EventType::PlayerPvpDataUpdated,
                        EventAction<IEventData>(this, &PlayerMinimapIconController::OnPvpDataUpdated));
    _listenedObserver = observer;
  }
  // Sets the icon now instead of waiting for the player's next PvP event.
  UpdateState();
}

// An empty handle casts to null, so a missing entity, PvP controller or marker leaves the present
// icon as it is.
void PlayerMinimapIconController::UpdateState() {
  auto* entity = dynamic_cast<NetworkEntity*>(_networkEntity.Get());
  const PlayerPvpController* pvp = entity ? entity->GetController<PlayerPvpController>() : nullptr;
  if (!pvp || !_navigationElement) return;
  _navigationElement->SetIconTemplate(pvp->IsInvader() ? _invaderIcon : _normalIcon);
}

}  // namespace varnhold
