/*
 * Holds the player entities and tells listeners when the local player appears and goes. A matching
 * spawn message only builds and stores the entity; SpawnLocalPlayer has to be called afterwards to
 * enter it in the table, spawn it and announce it. Reset and OnDestroy share Teardown, which
 * unsubscribes, announces the loss and drops the entities; Reset then starts listening again.
 */
#include "entities/managers/player_manager.h"

#include <exception>
#include <utility>

#include "core/events/packet_observer.h"
#include "entities/network/dictionary_extensions.h"
#include "net/network_manager.h"
#include "shared/util/logger.h"

namespace varnhold {

void PlayerManager::Awake() {
  SceneSingleton<PlayerManager>::Awake();
  // A second instance stops here unregistered, so its Start and OnDestroy do nothing and the first
  // one's subscription and players stay untouched.
  if (SceneSingleton<PlayerManager>::Instance() != this) return;
  _registered = true;
  engine().singletons().Set(typeid(IPlayerManager), engine::Ref<engine::Component>(this));
}

void PlayerManager::Start() {
  if (_registered) StartListening();
}

void PlayerManager::OnDestroy() {
  if (!_registered) return;
  _registered = false;
  Teardown();
}

void PlayerManager::StartListening() {
  PacketObserver& packets = PacketObserver::Instance();
  if (!packets.IsInitialized()) {
    Logger::Instance().LogError("No packet observer is installed; the player manager receives no players",
                                false, false);
    return;
  }
  _genericObserver = &packets.GenericObserver();
  _genericObserver->Subscribe<ServerSpawnPlayerPacket>(
      PacketAction(this, &PlayerManager::OnServerSpawnPlayerPacket));
}

bool PlayerManager::IsLocalPlayerMessage(const ServerSpawnPlayerPacket& message) const {
  NetworkManager* network = NetworkManager::Instance();
  // Without a network client there is no id to compare with, and no message counts as the local
  // player's.
  if (!network || !network->NetworkClient()) return false;
  return message.ServerInstanceId == network->ServerGuid();
}

void PlayerManager::OnServerSpawnPlayerPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerSpawnPlayerPacket>(packet);
  if (!message) return;
  if (IsLocalPlayerMessage(*message)) AddLocalPlayer(message);
}

void PlayerManager::AddLocalPlayer(const std::shared_ptr<ServerSpawnPlayerPacket>& message) {
  auto player = std::make_shared<PlayerEntity>(message);
  player->SetPosition(message->Position);
  player->SetMapId(message->MapId);
  player->SetMapConfigId(message->MapConfigId);
  player->MoveSpeed = message->MoveSpeed;
  player->SetMoveOnPath(message->MoveOnPath);
  player->MoveOnPathReceivedAt = DateTime::UtcNow();
  if (message->CurrentCharacterAction) player->CharacterAction = *message->CurrentCharacterAction;
  // The former local player is set aside, not destroyed, and stays alive until Teardown.
  if (_localPlayerEntity) _replacedLocalPlayers.push_back(std::move(_localPlayerEntity));
  _localPlayerEntity = std::move(player);
  // Lets the next SpawnLocalPlayer call spawn the new entity, even if the one before it had been
  // spawned.
  _localPlayerHasSpawned = false;
}

void PlayerManager::SpawnLocalPlayer() {
  if (!_localPlayerEntity || _localPlayerHasSpawned) return;
  // Entered before spawning. If SpawnPlayer fails, the entry stays and the flag remains false, so
  // the call can be repeated and writes the same key again.
  _allPlayers[_localPlayerEntity->ServerGuid()] = _localPlayerEntity;
  // Kept for the whole call: a spawned listener may replace the local player.
  std::shared_ptr<PlayerEntity> player = _localPlayerEntity;
  if (!SpawnPlayer(player)) return;
  // Set before the listeners run: one that calls SpawnLocalPlayer again returns at once, and one
  // that replaces the local player has its cleared flag left as it is.
  _localPlayerHasSpawned = true;
  player->FocusCamera();
  _localPlayerSpawned.Invoke(*player);
}

bool PlayerManager::LocalPlayerIsReady() const {
  return _localPlayerEntity && _localPlayerEntity->Initialized() && !_localPlayerEntity->IsDestroyed();
}

void PlayerManager::SubscribeLocalPlayerSpawnedAndDestroyed(LocalPlayerCallback spawned,
                                                            LocalPlayerCallback destroyed) {
  _localPlayerSpawned += spawned;
  if (destroyed) _localPlayerDestroyed += destroyed;
  // A subscriber that comes after the spawn is called right away, as it has missed the event.
  if (LocalPlayerIsReady() && spawned) spawned(*_localPlayerEntity);
}

void PlayerManager::UnsubscribeLocalPlayerSpawnedAndDestroyed(const LocalPlayerCallback& spawned,
                                                              const LocalPlayerCallback& destroyed) {
  _localPlayerSpawned -= spawned;
  if (!destroyed) return;
  _localPlayerDestroyed -= destroyed;
  // Unsubscribing counts as losing the player: the callback runs at once for the current one, even
  // if spawned was never called for it.
  if (_localPlayerEntity) destroyed(*_localPlayerEntity);
}

ICombatSettingsController* PlayerManager::CombatSettingsControllerOf(INetworkEntity& entity) const {
  auto* networkEntity = dynamic_cast<NetworkEntity*>(&entity);
  if (!networkEntity) return nullptr;
  for (const auto& entry : networkEntity->Controllers()) {
    if (auto* combat = dynamic_cast<ICombatSettingsController*>(entry.second.get())) return combat;
  }
  return nullptr;
}

engine::Transform* PlayerManager::LocalPlayerActionsTransform() const {
  if (!_localPlayerEntity || !_localPlayerEntity->CharacterActionsController) return nullptr;
  return &_localPlayerEntity->CharacterActionsController->transform();
}

void PlayerManager::Reset() {
  // A snapshot: tearing a player down may run code that looks at the table.
  const PlayerTable players = _allPlayers;
  for (const auto& [id, player] : players) {
    if (!player) continue;
    // The body is noted first and detached from the player before Destroy, because
    // ReleasePlayerBody still needs it afterwards. The controller's object is preferred, with the
    // player's own body as the fallback.
    ICharacterActionsController* body = player->CharacterActionsController;
    player->PrepareDestroy();
    player->CharacterActionsController = nullptr;
    engine::SceneObject* bodyObject = body ? &body->object() : player->Body();
    player->SetBody(nullptr);
    player->Destroy();
    if (bodyObject) ReleasePlayerBody(*bodyObject);
  }
  Teardown();
  StartListening();
}

void PlayerManager::Teardown() {
  if (_genericObserver) {
    // The packet observer may have been replaced since; only a live one is asked.
    if (PacketObserver::Instance().IsInitialized()) {
      PacketObserver::Instance().GenericObserver().Unsubscribe<ServerSpawnPlayerPacket>(
          PacketAction(this, &PlayerManager::OnServerSpawnPlayerPacket));
    }
    _genericObserver = nullptr;
  }
  if (_localPlayerEntity) {
    // This copy keeps the entity alive for the whole round of listeners, whatever they do to the
    // member.
    std::shared_ptr<PlayerEntity> player = _localPlayerEntity;
    try {
      _localPlayerDestroyed.Invoke(*player);
    } catch (...) {
      // A listener that throws is logged and goes no further, so the entities below are still
      // destroyed.
      Logger::Instance().LogError(std::current_exception());
    }
  }
  _localPlayerEntity.reset();
  _localPlayerHasSpawned = false;
  DictionaryExtensions::Destroy(_allPlayers);
  // Destroyed last: their observers were the current player's, gone with it.
  for (const auto& replaced : _replacedLocalPlayers) {
    // Skips a replaced player that was already destroyed, for instance by Reset or through the
    // table, so none is torn down twice.
    if (replaced && !replaced->IsDestroyed()) {
      replaced->PrepareDestroy();
      replaced->Destroy();
    }
  }
  _replacedLocalPlayers.clear();
}

}  // namespace varnhold
