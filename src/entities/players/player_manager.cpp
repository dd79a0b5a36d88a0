/*
 * Keeps the client's record of every player the server announces, from the spawn packet to the
 * return of the pooled body. A spawn packet becomes a PlayerEntity: the local one waits in
 * _localPlayerEntity, while a remote one is spawned at once or parked in _pendingPlayers as long
 * as the world is not ready. EnablePending(false) ends the wait, spawning the local player first
 * and then draining the pending table. SpawnPlayer takes a body from the pool, lets the
 * composition rows add the controllers and activates the entity. _allPlayers answers lookups by
 * server id, and the pending and remote tables tell which stage a remote player has reached. Reset
 * and OnDestroy both end in Teardown, which unsubscribes before it empties the tables.
 */
#include "entities/players/player_manager.h"

#include <exception>
#include <utility>

#include "core/events/packet_observer.h"
#include "core/scenes/scene_manager.h"
#include "core/services/inetwork_manager.h"
#include "core/settings/remote_config_manager.h"
#include "entities/account/player_auth_controller.h"
#include "entities/account/player_disconnect_controller.h"
#include "entities/bodies/spawn_rules.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_animation_controller.h"
#include "entities/characters/character_body_parts.h"
#include "entities/characters/health_controller.h"
#include "entities/characters/stats_controller.h"
#include "entities/network/dictionary_extensions.h"
#include "entities/players/character_data_controller.h"
#include "entities/players/combat_settings_controller.h"
#include "entities/players/entity_lookups.h"
#include "entities/players/entity_stats_calculators.h"
#include "entities/players/inew_player_introduction.h"
#include "entities/players/name_controller.h"
#include "entities/players/player_actions_controller.h"
#include "entities/players/player_buff_controller.h"
#include "entities/players/player_mount_controller.h"
#include "entities/players/player_pool.h"
#include "entities/players/player_pvp_controller.h"
#include "entities/players/skills_controller.h"
#include "entities/zones/map_collection.h"
#include "net/network_manager.h"
#include "shared/map/map_constants.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/work_packets.h"
#include "shared/util/logger.h"
#include "ui/framework/hud_manager.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"
#include "world/grid_system_runtime.h"
#include "world/icamera_orbit.h"
#include "world/streaming/streamer_manager.h"

namespace varnhold {

void PlayerManager::Awake() {
  SceneSingleton<PlayerManager>::Awake();
  if (SceneSingleton<PlayerManager>::Instance() != this) return;
  // Only the singleton's own instance gets this far. Start and OnDestroy test the flag, so a
  // duplicate component neither subscribes nor unregisters what the real one set up.
  _registered = true;
  engine().singletons().Set(typeid(IPlayerManager), engine::Ref<engine::Component>(this));
  engine().singletons().Set(typeid(IStreamingPlayer), engine::Ref<engine::Component>(this));
  engine().singletons().Set(typeid(ILocalPlayerMapLoader), engine::Ref<engine::Component>(this));
  engine().singletons().Set(typeid(IEntityDirectory), engine::Ref<engine::Component>(this));
  ISpawnManager::Register(SpawnManagerKind::Players, *this);
  AddOwnCompositionRows();
}

void PlayerManager::Start() {
  if (_registered) StartListening();
}

void PlayerManager::OnDestroy() {
  if (!_registered) return;
  _registered = false;
  ISpawnManager::Unregister(SpawnManagerKind::Players, *this);
  Teardown();
}

// Runs at Start and again at the end of Reset, so it puts the loading flags back first. With
// _safeToSpawn false, each remote player that arrives is parked until EnablePending(false).
// Without an initialized packet observer it stops before _genericObserver is set, and the null
// pointer then tells Teardown that there is nothing to unsubscribe.
void PlayerManager::StartListening() {
  _safeToSpawn = false;
  _busyLoading = false;
  _localPositionSet = false;
  PacketObserver& packets = PacketObserver::Instance();
  if (!packets.IsInitialized()) {
    Logger::Instance().LogError("No packet observer is installed; the player manager receives no players",
                                false, false);
    return;
  }
  _genericObserver = &packets.GenericObserver();
  _genericObserver->Subscribe<ServerSpawnPlayerPacket>(
      PacketAction(this, &PlayerManager::OnServerSpawnPlayerPacket));
  _genericObserver->Subscribe<ServerDestroyEntityPacket>(
      PacketAction(this, &PlayerManager::OnServerDestroyEntityPacket));
  _genericObserver->Subscribe<ServerPlayerInformationPacket>(
      PacketAction(this, &PlayerManager::OnServerPlayerInformationPacket));
  EnableListenWhilePendingSpawns(true);
  _remoteLayer = engine().render().LayerNameToNumber(kRemotePlayerTag);
}

// Adds or removes the handlers that keep a waiting player's movement, action and mount up to date
// while it has no body to apply them to. Removal builds the same object-and-method pairs as the
// subscription did, so a packet added to one branch must be added to the other. The spawn, destroy
// and information subscriptions are not touched here.
void PlayerManager::EnableListenWhilePendingSpawns(bool enable) {
  if (!_genericObserver || !PacketObserver::Instance().IsInitialized()) return;
  // The packet observer may have been replaced since it was taken; the live one is asked.
  IPacketInstanceObserver& generic = PacketObserver::Instance().GenericObserver();
  const PacketAction move(this, &PlayerManager::OnPendingMoveEntityPacket);
  const PacketAction attack(this, &PlayerManager::OnPendingStartAttackEntityPacket);
  // A cancelled attack and a cancelled work both leave the player idle.
  const PacketAction cancel(this, &PlayerManager::OnPendingCancelActionPacket);
  const PacketAction work(this, &PlayerManager::OnPendingStartWorkEntityPacket);
  const PacketAction mount(this, &PlayerManager::OnPendingUpdateMountPacket);
  if (enable) {
    generic.Subscribe<ServerMoveEntityPacket>(move);
    generic.Subscribe<ServerStartAttackEntityPacket>(attack);
    generic.Subscribe<ServerCancelAttackEntityPacket>(cancel);
    generic.Subscribe<ServerStartWorkEntityPacket>(work);
    generic.Subscribe<ServerCancelWorkEntityPacket>(cancel);
    generic.Subscribe<ServerUpdateMountPacket>(mount);
  } else {
    generic.Unsubscribe<ServerMoveEntityPacket>(move);
    generic.Unsubscribe<ServerStartAttackEntityPacket>(attack);
    generic.Unsubscribe<ServerCancelAttackEntityPacket>(cancel);
    generic.Unsubscribe<ServerStartWorkEntityPacket>(work);
    generic.Unsubscribe<ServerCancelWorkEntityPacket>(cancel);
    generic.Unsubscribe<ServerUpdateMountPacket>(mount);
  }
}

// Compares the message's id with the id this client has on the server. Without a network client
// there is nothing to compare, and the answer is false.
bool PlayerManager::IsLocalPlayerMessage(const ServerSpawnPlayerPacket& message) const {
  NetworkManager* network = NetworkManager::Instance();
  if (!network || !network->NetworkClient()) return false;
  return message.ServerInstanceId == network->ServerGuid();
}

void PlayerManager::OnServerSpawnPlayerPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerSpawnPlayerPacket>(packet);
  if (!message) return;
  if (IsLocalPlayerMessage(*message)) {
    // This only stores the entity. Its body comes later, when EnablePending(false) calls
    // SpawnLocalPlayer.
    AddLocalPlayer(message);
  } else {
    AddRemotePlayer(message);
  }
}

void PlayerManager::AddRemotePlayer(const std::shared_ptr<ServerSpawnPlayerPacket>& message) {
  const Guid& id = message->ServerInstanceId;
  // The first record stays: a second entity of the id would share, and on teardown cut, its observers.
  if (_remotePlayers.contains(id) || _pendingPlayers.contains(id)) return;
  auto player = std::make_shared<PlayerEntity>(message);
  player->MoveSpeed = message->MoveSpeed;
  player->SetMoveOnPath(message->MoveOnPath);
  // The clock is read on this client as the path arrives, so the stamp belongs to the path set
  // just above. The two must be updated together, as OnPendingMoveEntityPacket also does.
  player->MoveOnPathReceivedAt = DateTime::UtcNow();
  player->SetPosition(message->Position);
  player->SetMapId(message->MapId);
  player->SetMapConfigId(message->MapConfigId);
  if (message->CurrentCharacterAction) player->CharacterAction = *message->CurrentCharacterAction;
  // Entered before the choice below, so GetPlayerData finds a player that is still waiting for its
  // body. If the spawn fails, DropPlayer takes the entry out again.
  _allPlayers[id] = player;
  if (_safeToSpawn && SpawnRules::OnLocalPlayerMap(player->MapId())) {
    SpawnRemotePlayer(player);
  } else {
    _pendingPlayers.emplace(id, std::move(player));
  }
}

// Spawns one remote player and, only on success, lists it in _remotePlayers and raises the spawned
// event. An exception is logged and handled like a false result, so one player that cannot be
// composed does not stop SpawnPending from reaching the next.
void PlayerManager::SpawnRemotePlayer(const std::shared_ptr<PlayerEntity>& player) {
  bool composed = false;
  try {
    composed = SpawnPlayer(player);
  } catch (...) {
    Logger::Instance().LogError(std::current_exception());
  }
  if (!composed) {
    DropPlayer(player);
    return;
  }
  if (engine::SceneObject* body = player->Body()) {
    // Keeps remote bodies out of the scenery's sound triggers, which answer the local player's tag only.
    body->tag = kRemotePlayerTag;
    body->layer = _remoteLayer;
  }
  // Listed before the event is raised, so a listener can already find the player with
  // TryGetRemotePlayerByPlayerGuid.
  _remotePlayers[player->ServerGuid()] = player;
  RemotePlayerSpawnedEventData spawned;
  spawned.PlayerGuid = player->PlayerGuid;
  OnRemotePlayerSpawned.Invoke(spawned);
}

// Takes a player out of the tables and tears it down without a destroyed event or a dissolve. It
// serves failed spawns, pending players on another map and pending players the server removes. The
// caller must pass a pointer of its own, not a reference to a table's entry, because the entry is
// erased while the reference is still in use.
void PlayerManager::DropPlayer(const std::shared_ptr<PlayerEntity>& player) {
  const Guid& id = player->ServerGuid();
  // An entry goes only if it holds this very entity. If a newer entity has been stored under the
  // same id, its entry stays.
  if (auto it = _allPlayers.find(id); it != _allPlayers.end() && it->second == player) _allPlayers.erase(it);
  if (auto it = _pendingPlayers.find(id); it != _pendingPlayers.end() && it->second == player) {
    _pendingPlayers.erase(it);
  }
  if (auto it = _remotePlayers.find(id); it != _remotePlayers.end() && it->second == player) {
    _remotePlayers.erase(it);
  }
  if (player->IsDestroyed()) return;
  // The body is looked up through the actions controller first, because SpawnPlayer sets that
  // pointer before it calls SetBody. A spawn that throws between the two still gives its body back
  // this way. The lookup has to come before the pointers are cleared below.
  ICharacterActionsController* actions = player->CharacterActionsController;
  engine::SceneObject* body = actions ? &actions->object() : player->Body();
  // PrepareDestroy runs while the entity still has its body, and Destroy only after the body is
  // detached. The body belongs to the pool and outlives the entity, so it is released last.
  player->PrepareDestroy();
  player->CharacterActionsController = nullptr;
  player->PlayerActionsController = nullptr;
  player->SetBody(nullptr);
  player->Destroy();
  if (body) ReleasePlayerBody(*body);
}

// Returns null for an id that is unknown or already spawned, and the pending handlers then ignore
// the packet. What they write to a waiting entity is what SpawnPlayer later starts from.
PlayerEntity* PlayerManager::PendingOf(const ServerPacket& message) const {
  auto it = _pendingPlayers.find(message.ServerInstanceId);
  return it == _pendingPlayers.end() ? nullptr : it->second.get();
}

void PlayerManager::OnPendingMoveEntityPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerMoveEntityPacket>(packet);
  PlayerEntity* player = message ? PendingOf(*message) : nullptr;
  if (!player) return;
  player->SetMoveOnPath(message->Path);
  player->MoveSpeed = message->Speed;
  player->MoveOnPathReceivedAt = DateTime::UtcNow();
  // A move replaces whatever the player was doing. A player parked in Combat that then receives a
  // path spawns with the default action and not with its old target.
  player->CharacterAction = CharacterAction{};
}

void PlayerManager::OnPendingStartAttackEntityPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerStartAttackEntityPacket>(packet);
  PlayerEntity* player = message ? PendingOf(*message) : nullptr;
  if (player) player->CharacterAction = CharacterAction{CharacterState::Combat, message->TargetGuid};
}

void PlayerManager::OnPendingCancelActionPacket(const std::shared_ptr<ServerPacket>& packet) {
  PlayerEntity* player = packet ? PendingOf(*packet) : nullptr;
  // Only the state changes here. The other fields of the action keep their values, unlike after a
  // move, which resets the whole action.
  if (player) player->CharacterAction.CharacterState = CharacterState::Idle;
}

void PlayerManager::OnPendingStartWorkEntityPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerStartWorkEntityPacket>(packet);
  PlayerEntity* player = message ? PendingOf(*message) : nullptr;
  if (player) player->CharacterAction = CharacterAction{CharacterState::Work, message->TargetGuid};
}

void PlayerManager::OnPendingUpdateMountPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerUpdateMountPacket>(packet);
  PlayerEntity* player = message ? PendingOf(*message) : nullptr;
  // The mount controller built at spawn reads it from the spawn message.
  if (player && player->SpawnPlayerData) player->SpawnPlayerData->RidingMountId = message->MountId;
}

void PlayerManager::OnServerDestroyEntityPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerDestroyEntityPacket>(packet);
  if (!message) return;
  const Guid& id = message->ServerInstanceId;
  // The local player is never removed by this packet. Its entity ends in Reset or Teardown, so the
  // request is logged and ignored.
  if (NetworkManager* network = NetworkManager::Instance();
      network && network->NetworkClient() && id == network->ServerGuid()) {
    Logger::Instance().LogError("Attempting to destroy client player", false, false);
    return;
  }
  if (auto it = _remotePlayers.find(id); it != _remotePlayers.end()) {
    // Moved out of the table before the entry is erased, so this pointer keeps the entity alive
    // through the teardown, while code called from it no longer finds the player in either table.
    std::shared_ptr<PlayerEntity> player = std::move(it->second);
    _remotePlayers.erase(it);
    _allPlayers.erase(id);
    const Guid playerGuid = player->PlayerGuid;
    // Held by shared pointer because FadeOut is called after the entity has been destroyed. A raw
    // pointer could dangle by then.
    std::shared_ptr<Controller> name;
    for (const auto& [key, controller] : player->Controllers()) {
      if (key == typeid(NameController)) name = controller;
    }
    ICharacterActionsController* actions = player->CharacterActionsController;
    engine::SceneObject* body = actions ? &actions->object() : player->Body();
    player->PrepareDestroy();
    player->CharacterActionsController = nullptr;
    player->PlayerActionsController = nullptr;
    player->SetBody(nullptr);
    player->Destroy();
    RemotePlayerDestroyedEventData destroyed;
    destroyed.PlayerGuid = playerGuid;
    // Raised as soon as the entity is gone, without waiting for the body. Listeners get only the
    // PlayerGuid, copied before the teardown, and the body may still be dissolving on screen.
    OnRemotePlayerDestroyed.Invoke(destroyed);
    if (!body) return;
    IDissolve* dissolve = body->GetComponent<IDissolve>();
    if (dissolve && !dissolve->IsDissolved()) {
      if (name) static_cast<NameController&>(*name).FadeOut();
      // The dissolve may end long after this call. The callback therefore keeps references to the
      // body and to this manager and tests both, since either may have been destroyed in the
      // meantime. The body must not go back to the pool earlier, or it could be handed to another
      // player while it is still fading.
      engine::Ref<engine::SceneObject> held(body);
      engine::Ref<engine::Component> self(this);
      dissolve->DissolveMesh(
          [this, self, held] {
            if (self && held) ReleasePlayerBody(*held);
          },
          std::nullopt, 0.0f);
    } else {
      ReleasePlayerBody(*body);
    }
    return;
  }
  if (auto it = _pendingPlayers.find(id); it != _pendingPlayers.end()) {
    // Copied rather than moved: DropPlayer erases the pending entry only if it still holds the
    // same pointer, and a moved-from entry would be null and stay in the table. No destroyed event
    // follows, because no spawned event was raised for a player that was still waiting.
    std::shared_ptr<PlayerEntity> player = it->second;
    DropPlayer(player);
  }
}

// Finds waiting players as well as spawned ones, and returns null for an unknown id. The table
// keeps ownership, so the pointer must not be kept beyond the player's removal.
INetworkEntity* PlayerManager::GetPlayerData(const Guid& serverId) const {
  auto it = _allPlayers.find(serverId);
  return it == _allPlayers.end() ? nullptr : it->second.get();
}

INetworkEntity* PlayerManager::GetNpc(const Guid& serverId) const {
  INpcLookup* npcs = INpcLookup::Instance();
  return npcs ? npcs->GetNpc(serverId) : nullptr;
}

INetworkEntity* PlayerManager::GetEntity(const Guid& serverId) const {
  IStaticEntityLookup* statics = IStaticEntityLookup::Instance();
  return statics ? statics->GetEntity(serverId) : nullptr;
}

// The tables are keyed by server id, so a search by PlayerGuid has to walk the entries. Players
// still waiting for a body are not found here.
PlayerEntity* PlayerManager::TryGetRemotePlayerByPlayerGuid(const Guid& playerGuid) const {
  for (const auto& [id, player] : _remotePlayers) {
    if (player && player->PlayerGuid == playerGuid) return player.get();
  }
  return nullptr;
}

// Opens the profile at once if the player is in _allPlayers, the local player included. Otherwise
// it asks the server, and the screen opens when OnServerPlayerInformationPacket receives the
// answer. An empty guid does neither.
void PlayerManager::GetPlayerInformation(const Guid& playerGuid) {
  if (playerGuid == Guid::Empty) return;
  for (const auto& [id, player] : _allPlayers) {
    if (player && player->PlayerGuid == playerGuid) {
      ShowPlayerInfo(player);
      return;
    }
  }
  auto request = std::make_shared<ClientPlayerInformationPacket>();
  request->PlayerGuid = playerGuid;
  INetworkManager::Send(request);
}

void PlayerManager::OnServerPlayerInformationPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerPlayerInformationPacket>(packet);
  if (!message) return;
  std::shared_ptr<PlayerEntity> inspected;
  try {
    inspected = ComposeInspectedPlayer(*message);
  } catch (...) {
    Logger::Instance().LogError(std::current_exception());
  }
  if (inspected) ShowPlayerInfo(std::move(inspected));
}

// Builds an entity only for the profile screen. It enters none of the manager's tables and gets no
// body, so lookups, Reset and Teardown never meet it. Its controllers are activated, but the
// entity itself is not. Without character data the faction id is 0.
std::shared_ptr<PlayerEntity> PlayerManager::ComposeInspectedPlayer(
    const ServerPlayerInformationPacket& message) {
  auto player = std::make_shared<PlayerEntity>(message.PlayerGuid,
                                               message.CharacterData ? message.CharacterData->FactionId : 0);
  Composition.ComposeInspection(*player, message);
  player->ActivateControllers();
  return player;
}

void PlayerManager::ShowPlayerInfo(std::shared_ptr<PlayerEntity> player) {
  if (auto* popups = PopupManager::Instance()) popups->CloseAllPopups();
  if (auto* menus = MenuManager::Instance()) {
    menus->ShowScreen(kPlayerInfoWindow, std::make_shared<PlayerInfoScreenData>(std::move(player)));
  }
}

// Stores the announced local player without spawning it. The new entity enters _allPlayers only in
// SpawnLocalPlayer, so until then a lookup by its id gives the previous entity, if there was one.
void PlayerManager::AddLocalPlayer(const std::shared_ptr<ServerSpawnPlayerPacket>& message) {
  auto player = std::make_shared<PlayerEntity>(message);
  player->SetPosition(message->Position);
  player->SetMapId(message->MapId);
  player->SetMapConfigId(message->MapConfigId);
  player->MoveSpeed = message->MoveSpeed;
  player->SetMoveOnPath(message->MoveOnPath);
  player->MoveOnPathReceivedAt = DateTime::UtcNow();
  if (message->CurrentCharacterAction) player->CharacterAction = *message->CurrentCharacterAction;
  // A replaced entity is set aside and not destroyed here, because it shares the server id, and
  // with it the observers, of the one that takes its place. Teardown destroys these after the
  // current player.
  if (_localPlayerEntity) _replacedLocalPlayers.push_back(std::move(_localPlayerEntity));
  _localPlayerEntity = std::move(player);
  _localPlayerHasSpawned = false;
}

// Does nothing without a local player or when the current one has already spawned, so repeated
// EnablePending(false) calls are harmless. When no body is available the flag stays false and a
// later call tries again.
void PlayerManager::SpawnLocalPlayer() {
  if (!_localPlayerEntity || _localPlayerHasSpawned) return;
  _allPlayers[_localPlayerEntity->ServerGuid()] = _localPlayerEntity;
  // Kept for the whole call: a spawned listener may replace the local player.
  std::shared_ptr<PlayerEntity> player = _localPlayerEntity;
  if (!SpawnPlayer(player)) return;
  // Set before the listeners run. If one of them causes a new local player to be stored,
  // AddLocalPlayer's reset to false stands, and the new entity can still be spawned.
  _localPlayerHasSpawned = true;
  player->FocusCamera();
  if (auto* streamers = StreamerManager::Instance()) streamers->UpdateStreamersFollowTransform();
  _localPlayerSpawned.Invoke(*player);
}

// With true, it makes new remote players wait and returns. With false, it opens direct spawning,
// stops the pending handlers, spawns the local player and then empties the pending table pass by
// pass. The flag changes before anything is spawned, so a player announced between passes on the
// local map spawns directly and does not join the queue.
engine::Routine PlayerManager::EnablePending(bool pending) {
  engine::Ref<engine::Component> self(this);
  _safeToSpawn = !pending;
  EnableListenWhilePendingSpawns(pending);
  if (pending) co_return;
  SpawnLocalPlayer();
  // The manager may be destroyed while this routine is suspended, so the reference is tested
  // before the table is touched again. A player parked during a pass is picked up by the next one.
  while (self && !_pendingPlayers.empty()) {
    auto spawn = SpawnPending();
    co_yield spawn;
  }
}

engine::Routine PlayerManager::SpawnPending() {
  std::vector<std::shared_ptr<PlayerEntity>> list;
  list.reserve(_pendingPlayers.size());
  for (const auto& [id, player] : _pendingPlayers) list.push_back(player);
  // The table is emptied before the first spawn, so the loop walks a list of its own that no
  // handler or listener can change. With three players waiting, all three are handled in this
  // frame, and the yield at the end then gives control back until the next.
  _pendingPlayers.clear();
  for (const std::shared_ptr<PlayerEntity>& player : list) {
    if (!SpawnRules::OnLocalPlayerMap(player->MapId())) {
      // Dropped for another map: torn down, so that no stale player answers a lookup.
      DropPlayer(player);
      continue;
    }
    _allPlayers[player->ServerGuid()] = player;
    SpawnRemotePlayer(player);
  }
  co_yield engine::NextFrame{};
}

// Tells whether the grid is ready under every player on the active map. Without a grid or an
// active map there is nothing to wait for, and the answer is true. With map 1 active and players
// on maps 1, 1 and 2, only the first two are tested, and one tile that is not ready makes the
// result false.
bool PlayerManager::AreEntitiesInSafePositions() const {
  auto* grid = GridSystemRuntime::Instance();
  auto* maps = MapCollection::Instance();
  if (!grid || !maps || !maps->ActiveMap) return true;
  const std::int32_t activeMapId = maps->ActiveMapId();
  const PlayerTable players = _allPlayers;
  for (const auto& [id, player] : players) {
    if (!player || player->MapId() != activeMapId) continue;
    // A player with a body is tested where the body is now, and one still waiting at the position
    // its entity holds.
    const TilePosition tile = player->CharacterActionsController
                                  ? player->CharacterActionsController->Position()
                                  : player->Position();
    if (!grid->IsMapReady(tile)) return false;
  }
  return true;
}

// Works out the world position again from the body's grid position, so the body takes the place
// the grid now gives for that tile. A player without a body is left alone. The tile type is
// refreshed after the move, once the new position is set.
void PlayerManager::PutOnGround(PlayerEntity& player) {
  auto* actions = dynamic_cast<CharacterActionsController*>(player.CharacterActionsController);
  auto* grid = GridSystemRuntime::Instance();
  if (!actions || !player.ActiveTransform() || !grid) return;
  const std::int32_t mapId = actions->MapId();
  actions->SetMapPosition(grid->GridSpaceToWorldSpace(actions->Position(), mapId), mapId);
  StartRoutine(actions->UpdateTileType());
}

void PlayerManager::FixHeights() {
  const PlayerTable players = _allPlayers;
  for (const auto& [id, player] : players) {
    // The local player is skipped here because it is handled once after the loop. Pending players
    // are skipped because they have no body to move.
    if (player && player != _localPlayerEntity && _remotePlayers.contains(id)) PutOnGround(*player);
  }
  FixLocalPlayerHeight();
}

void PlayerManager::FixLocalPlayerHeight() {
  if (_localPlayerEntity) PutOnGround(*_localPlayerEntity);
}

engine::Transform* PlayerManager::LocalPlayerActiveTransform() const {
  return _localPlayerEntity ? _localPlayerEntity->ActiveTransform() : nullptr;
}

// Returns false when the local player has no body yet. Nothing is stored for later in that case,
// so the caller has to repeat the call.
bool PlayerManager::SetLocalPlayerMapPosition(engine::Vector3 position, std::int32_t mapId) {
  auto* actions =
      _localPlayerEntity
          ? dynamic_cast<CharacterActionsController*>(_localPlayerEntity->CharacterActionsController)
          : nullptr;
  if (!actions) return false;
  actions->SetMapPosition(position, mapId);
  return true;
}

// Fades the scene out, makes the spawn managers hold their entities, waits for the game scene and
// then changes the map. A call made while another load is running returns at once, and its
// onLoading is never called. Nothing here ends the pending state or repeats the request.
engine::Routine PlayerManager::LoadMap(engine::Vector3 worldPosition, std::int32_t mapId,
                                       std::int32_t configId, bool fadeInOnComplete,
                                       AfterLoadAction onLoading) {
  if (_busyLoading) co_return;
  _busyLoading = true;
  if (auto* hud = HudManager::Instance()) hud->FadeOutScene(true);
  if (auto* scenes = SceneManager::Instance()) scenes->ResetProgress();
  auto hold = ISpawnManager::EnablePendingAll(true);
  co_yield hold;
  // The map collection may not exist until the game scene is loaded, so both are polled every 0.1
  // seconds. The call after the loop relies on this and uses the instance without a test.
  while (true) {
    auto* scenes = SceneManager::Instance();
    if (MapCollection::Instance() && scenes && scenes->IsSceneLoaded(kGameScene)) break;
    co_yield engine::WaitSeconds{0.1f};
  }
  auto change = MapCollection::Instance()->LoadMap(worldPosition, mapId, configId);
  co_yield change;
  // Called while _busyLoading is still true, so a LoadMap started from inside the callback would
  // return without doing anything.
  if (onLoading) onLoading();
  _busyLoading = false;
  if (fadeInOnComplete) {
    if (auto* hud = HudManager::Instance()) hud->FadeInScene();
  }
  if (auto* scenes = SceneManager::Instance()) scenes->PendingLoadingScreen = false;
}

// The first load of a session: it waits for the local player's spawn packet, loads the remote
// configuration if there is a manager for it, and then loads the map that player stands on.
engine::Routine PlayerManager::LoadAfterPlayerDataReceived() {
  if (auto* scenes = SceneManager::Instance()) scenes->SetText(kLoadingPlayerText);
  auto announced = engine::WaitUntil{[this] { return _localPlayerEntity != nullptr; }};
  co_yield announced;
  if (auto* remote = RemoteConfigManager::Instance()) {
    auto load = remote->Load();
    co_yield load;
  }
  if (auto* scenes = SceneManager::Instance()) scenes->SetText(kLoadedPlayerText);
  // The spawn message may have been replaced while the configuration loaded.
  std::shared_ptr<PlayerEntity> local = _localPlayerEntity;
  if (!local) co_return;
  engine::Vector3 position{};
  if (auto* grid = GridSystemRuntime::Instance())
    position = grid->GridSpaceToWorldSpace(local->Position(), local->MapId());
  // The automatic fade-in is off because AfterFirstMapLoad decides when the scene appears: at once
  // for most players, or from within the introduction for a new one.
  auto load = LoadMap(position, local->MapId(), local->MapConfigId(), false, [this] { AfterFirstMapLoad(); });
  co_yield load;
}

bool PlayerManager::IsIntroductionMap(std::int32_t mapId, std::int32_t configId) {
  if (mapId == MapConstants::TutorialMapId) return true;
  // A content pack without the tutorial map starts its new players on a map of its own, and marks where.
  MapCollection* maps = MapCollection::Instance();
  if (!maps) return false;
  for (const auto& entity : maps->GetEntitiesForMap(mapId, configId)) {
    if (entity && entity->Type == EntityType::NewPlayerSpawnPosition) return true;
  }
  return false;
}

// Finishes the first load by removing the loading scene and choosing between a plain fade-in and
// the introduction. The progress call has its own try block, so a failure there is logged and the
// loading scene is still unloaded.
void PlayerManager::AfterFirstMapLoad() {
  auto* introduction = INewPlayerIntroduction::Instance();
  std::shared_ptr<PlayerEntity> local = _localPlayerEntity;
  if (introduction && local) {
    try {
      introduction->HandleServerProgressOnLoad(*local);
    } catch (...) {
      Logger::Instance().LogError(std::current_exception());
    }
  }
  if (auto* scenes = SceneManager::Instance();
      scenes && scenes->IsSceneLayerLoaded(SceneManager::kLoadingLayer)) {
    scenes->UnloadSceneByLayer(SceneManager::kLoadingLayer);
  }
  bool newPlayer = false;
  if (introduction && local) {
    // Any failure to answer leaves the player out of the introduction.
    try {
      // All three conditions must hold. A new player at combat level 1 on an introduction map
      // starts the introduction, while the same player at level 2, or on any other map, gets the
      // plain fade-in.
      newPlayer = introduction->IsNewPlayer(*local) &&
                  IsIntroductionMap(local->MapId(), local->MapConfigId()) &&
                  introduction->CombatLevel(*local) == 1;
    } catch (...) {
      newPlayer = false;
    }
  }
  if (!newPlayer) {
    if (auto* hud = HudManager::Instance()) hud->FadeInScene();
    return;
  }
  if (auto* orbit = ICameraOrbit::OfMainCamera()) orbit->SetOffsetTargetRotation(true);
  // On this path the fade-in is left to the first step's callback, which hides the HUD before it
  // shows the scene. Each later step is started from the callback of the one before, and the
  // introduction is looked up afresh each time because it may be gone by then.
  introduction->StartHelperStep(INewPlayerIntroduction::IntroShipStartCinematic, [] {
    if (auto* hud = HudManager::Instance()) {
      hud->HideHud(true);
      hud->FadeInScene();
    }
    auto* next = INewPlayerIntroduction::Instance();
    if (!next) return;
    next->StartHelperStep(INewPlayerIntroduction::CameraControls, [] {
      if (auto* last = INewPlayerIntroduction::Instance())
        last->StartHelperStep(INewPlayerIntroduction::IntroShipTalkToDeckhand, [] {});
    });
  });
}

// Gives an entity its body and controllers. It returns false, with no body attached, when the
// spawn message is missing or the pool has none to give. An exception during composition passes to
// the caller with the body already attached, which is why SpawnRemotePlayer drops the player on
// either failure.
bool PlayerManager::SpawnPlayer(const std::shared_ptr<PlayerEntity>& player) {
  if (!player || !player->SpawnPlayerData) return false;
  // Runs before the position is read, so that any change it makes to the position decides where
  // the body is placed.
  SpawnRules::CatchUp(*player);
  const engine::Vector3 position = SpawnRules::WorldPosition(player->Position(), player->MapId());
  PlayerPool* pool = PlayerPool::Instance();
  ICharacterActionsController* body = pool ? pool->TakeFromPool() : nullptr;
  if (!body) {
    Logger::Instance().LogError("No player body for " + player->ServerGuid().ToString());
    return false;
  }
  player->CharacterActionsController = body;
  engine::SceneObject& object = body->object();
  // The pooled body is moved before it is switched on, so nothing that runs on activation sees it
  // where it was left.
  object.transform().SetPosition(position);
  object.transform().SetRotation({});
  object.SetActive(true);
  player->SetBody(&object);
  player->PlayerActionsController = object.GetComponent<varnhold::PlayerActionsController>();
  if (auto* animation = object.GetComponent<CharacterAnimationController>()) animation->Reset();
  Composition.Compose(*player, *player->SpawnPlayerData, player.get() == _localPlayerEntity.get());
  if (auto* dissolve = object.GetComponent<IDissolve>()) dissolve->ResetSetup();
  // Every controller is added before any is activated, and the entity activates last, so the events
  // the controllers send while activating wait for the entity's observer to start.
  player->ActivateControllers();
  player->Activate();
  return true;
}

namespace {

// The name plate's line of a player: the realm name is the home realm's, empty (warned when the player
// was made) for a realm the realm list lacks. Membership counts once its controller exists.
std::shared_ptr<NameController> NameOf(const PlayerEntity& player, const std::shared_ptr<CharacterData>& data,
                                       bool membershipActive, std::shared_ptr<Guild> guild) {
  std::string realm =
      player.HomeFaction ? player.HomeFaction->FactionName.value_or(std::string()) : std::string();
  // Missing character data gives an empty name and the Standard level, so the name plate can be
  // built in any case.
  return std::make_shared<NameController>(data && data->Name ? *data->Name : std::string(), std::move(realm),
                                          data ? data->UserLevel : UserLevel::Standard, membershipActive,
                                          std::move(guild));
}

}  // namespace

// Registers how each controller is made from a message: spawn rows for players in the world,
// inspection rows for the profile screen. A lambda captures nothing and reads only its arguments,
// so it serves every player. A new controller that the profile should also show needs a row of
// each kind.
void PlayerManager::AddOwnCompositionRows() {
  using Spawn = const ServerSpawnPlayerPacket&;
  using Information = const ServerPlayerInformationPacket&;
  Composition.AddSpawnRow(1, [](PlayerEntity& p, Spawn m) {
    p.AddController<CharacterDataController>(std::make_shared<CharacterDataController>(m.CharacterData));
  });
  Composition.AddSpawnRow(2, [](PlayerEntity& p, Spawn) {
    p.AddController<StatsController>(std::make_shared<StatsController>(PlayerStatsCalculator::Instance()));
  });
  // A player's maximum is the Health stat.
  Composition.AddSpawnRow(3, [](PlayerEntity& p, Spawn m) {
    p.AddController<HealthController>(std::make_shared<HealthController>(m.Health, 0));
  });
  Composition.AddSpawnRow(4, [](PlayerEntity& p, Spawn m) {
    p.AddController<CombatSettingsController>(
        std::make_shared<CombatSettingsController>(m.CombatSettings ? *m.CombatSettings : CombatSettings()));
  });
  Composition.AddSpawnRow(6, [](PlayerEntity& p, Spawn m) {
    p.AddController<SkillsController>(std::make_shared<SkillsController>(m.Skills));
  });
  Composition.AddSpawnRow(11, [](PlayerEntity& p, Spawn m) {
    p.AddController<PlayerPvpController>(std::make_shared<PlayerPvpController>(m.PlayerPvpData));
  });
  Composition.AddSpawnRow(13, [](PlayerEntity& p, Spawn m) {
    p.AddController<PlayerMountController>(std::make_shared<PlayerMountController>(m.RidingMountId));
  });
  Composition.AddSpawnRow(15, [](PlayerEntity& p, Spawn m) {
    p.AddController<NameController>(NameOf(p, m.CharacterData, false, m.Guild));
  });
  Composition.AddSpawnRow(18, [](PlayerEntity& p, Spawn m) {
    p.AddController<PlayerAuthController>(std::make_shared<PlayerAuthController>(m.ClientAuthData));
  });
  Composition.AddSpawnRow(19, [](PlayerEntity& p, Spawn m) {
    p.AddController<PlayerBuffController>(std::make_shared<PlayerBuffController>(m.ActivePlayerBuffs));
  });
  Composition.AddSpawnRow(23, [](PlayerEntity& p, Spawn) {
    p.AddController<PlayerDisconnectController>(std::make_shared<PlayerDisconnectController>());
  });
  Composition.AddInspectionRow(1, [](PlayerEntity& p, Information m) {
    p.AddController<CharacterDataController>(std::make_shared<CharacterDataController>(m.CharacterData));
  });
  Composition.AddInspectionRow(6, [](PlayerEntity& p, Information m) {
    p.AddController<NameController>(NameOf(p, m.CharacterData, false, nullptr));
  });
  Composition.AddInspectionRow(9, [](PlayerEntity& p, Information m) {
    p.AddController<PlayerPvpController>(std::make_shared<PlayerPvpController>(m.PlayerPvpData));
  });
  Composition.AddInspectionRow(4, [](PlayerEntity& p, Information m) {
    p.AddController<SkillsController>(std::make_shared<SkillsController>(m.Skills));
  });
  // An inspected player's stats are its own, apart from the players in view.
  Composition.AddInspectionRow(5, [](PlayerEntity& p, Information) {
    p.AddController<StatsController>(
        std::make_shared<StatsController>(std::make_shared<PlayerStatsCalculator>()));
  });
}

// Hands a body back through its actions controller, the same interface TakeFromPool returned.
// Without a pool or that component, nothing is done.
void PlayerManager::ReleasePlayerBody(engine::SceneObject& body) {
  PlayerPool* pool = PlayerPool::Instance();
  if (!pool) return;
  if (auto* actions = body.GetComponent<ICharacterActionsController>()) pool->ReturnToPool(actions);
}

bool PlayerManager::LocalPlayerIsReady() const {
  return _localPlayerEntity && _localPlayerEntity->Initialized() && !_localPlayerEntity->IsDestroyed();
}

// A subscriber that comes after the local player is ready gets its spawned call at once, so it
// need not care whether it subscribed before or after the spawn.
void PlayerManager::SubscribeLocalPlayerSpawnedAndDestroyed(LocalPlayerCallback spawned,
                                                            LocalPlayerCallback destroyed) {
  _localPlayerSpawned += spawned;
  if (destroyed) _localPlayerDestroyed += destroyed;
  if (LocalPlayerIsReady() && spawned) spawned(*_localPlayerEntity);
}

void PlayerManager::UnsubscribeLocalPlayerSpawnedAndDestroyed(const LocalPlayerCallback& spawned,
                                                              const LocalPlayerCallback& destroyed) {
  _localPlayerSpawned -= spawned;
  if (!destroyed) return;
  _localPlayerDestroyed -= destroyed;
  // A leaving subscriber gets its destroyed call now if a local player exists, because it will no
  // longer hear the one from Teardown. This does not depend on the player having spawned, so the
  // callback must cope with one that has no body.
  if (_localPlayerEntity) destroyed(*_localPlayerEntity);
}

ICombatSettingsController* PlayerManager::CombatSettingsControllerOf(INetworkEntity& entity) const {
  auto* networkEntity = dynamic_cast<NetworkEntity*>(&entity);
  if (!networkEntity) return nullptr;
  for (const auto& entry : networkEntity->Controllers()) {
    // Controllers are stored under their concrete type, so a search for the interface has to test
    // each entry with a cast.
    if (auto* combat = dynamic_cast<ICombatSettingsController*>(entry.second.get())) return combat;
  }
  return nullptr;
}

engine::Transform* PlayerManager::LocalPlayerActionsTransform() const {
  if (!_localPlayerEntity || !_localPlayerEntity->CharacterActionsController) return nullptr;
  return &_localPlayerEntity->CharacterActionsController->transform();
}

// Returns the manager to its starting state: it tears down every player in _allPlayers, sends the
// bodies straight back to the pool, and then unsubscribes and subscribes anew. There is no
// dissolve and no destroyed event for remote players. A spawned local player has already lost its
// body when Teardown calls its destroyed listeners, so they must not rely on one.
void PlayerManager::Reset() {
  // A snapshot: tearing a player down may run code that looks at the table.
  const PlayerTable players = _allPlayers;
  for (const auto& [id, player] : players) {
    if (!player) continue;
    ICharacterActionsController* body = player->CharacterActionsController;
    player->PrepareDestroy();
    player->CharacterActionsController = nullptr;
    player->PlayerActionsController = nullptr;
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
    EnableListenWhilePendingSpawns(false);
    if (PacketObserver::Instance().IsInitialized()) {
      IPacketInstanceObserver& generic = PacketObserver::Instance().GenericObserver();
      generic.Unsubscribe<ServerSpawnPlayerPacket>(
          PacketAction(this, &PlayerManager::OnServerSpawnPlayerPacket));
      generic.Unsubscribe<ServerDestroyEntityPacket>(
          PacketAction(this, &PlayerManager::OnServerDestroyEntityPacket));
      generic.Unsubscribe<ServerPlayerInformationPacket>(
          PacketAction(this, &PlayerManager::OnServerPlayerInformationPacket));
    }
    // Cleared only after the pending handlers are removed, because EnableListenWhilePendingSpawns
    // does nothing once this pointer is null. A second Teardown then skips the whole block.
    _genericObserver = nullptr;
  }
  if (_localPlayerEntity) {
    std::shared_ptr<PlayerEntity> player = _localPlayerEntity;
    // A listener that throws is logged and goes no further, since the tables below still have to
    // be emptied.
    try {
      _localPlayerDestroyed.Invoke(*player);
    } catch (...) {
      Logger::Instance().LogError(std::current_exception());
    }
  }
  _localPlayerEntity.reset();
  _localPlayerHasSpawned = false;
  DictionaryExtensions::Destroy(_pendingPlayers);
  DictionaryExtensions::Destroy(_remotePlayers);
  // What the two tables held is torn down already; the rest (the local player) goes now.
  std::erase_if(_allPlayers, [](const auto& entry) { return !entry.second || entry.second->IsDestroyed(); });
  DictionaryExtensions::Destroy(_allPlayers);
  // Destroyed last: their observers were the current player's, gone with it.
  for (const auto& replaced : _replacedLocalPlayers) {
    if (replaced && !replaced->IsDestroyed()) {
      replaced->PrepareDestroy();
      replaced->Destroy();
    }
  }
  _replacedLocalPlayers.clear();
}

}  // namespace varnhold
