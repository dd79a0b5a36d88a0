/*
 * Keeps the client's NPCs in step with the server's spawn and destroy packets. A spawn packet
 * becomes an NpcEntity that either waits in _pendingSpawn or goes through Spawn, which registers
 * it in _loads and asks the pool for a body; OnLoadedNpc then equips it and enters it in _spawned.
 * While spawning is held back, the generic packet handlers keep the waiting records current, and
 * EnablePending(false) releases them. Whichever stage an NPC has reached, a destroy packet has to
 * find it there, and a borrowed body goes back to the pool under its NpcId.
 */
#include "entities/npcs/npc_manager.h"

#include <exception>
#include <string>
#include <utility>

#include "core/definitions/npc.h"
#include "core/events/packet_action.h"
#include "core/events/packet_observer.h"
#include "entities/bodies/spawn_rules.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_animation_controller.h"
#include "entities/characters/character_body_parts.h"
#include "entities/characters/health_controller.h"
#include "entities/characters/stats_controller.h"
#include "entities/network/dictionary_extensions.h"
#include "entities/npcs/npc_controller.h"
#include "entities/npcs/npc_pool.h"
#include "entities/players/entity_stats_calculators.h"
#include "entities/players/name_controller.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/merchant_packets.h"
#include "shared/util/logger.h"

namespace varnhold {

void NpcManager::Awake() {
  SceneSingleton<NpcManager>::Awake();
  // Only the instance that holds the singleton may register; a second one would take over the
  // spawn and lookup roles.
  if (Instance() != this) return;
  ISpawnManager::Register(SpawnManagerKind::Npcs, *this);
  engine().singletons().Set(typeid(INpcLookup), engine::Ref<engine::Component>(this));
}

void NpcManager::Start() {
  if (Instance() != this) return;
  // Tells OnDestroy and Reset that Start has run: without it OnDestroy skips the teardown and
  // Reset does not listen again.
  _registered = true;
  _safeToSpawn = false;
  StartListening();
}

void NpcManager::OnDestroy() {
  ISpawnManager::Unregister(SpawnManagerKind::Npcs, *this);
  if (!_registered) return;
  _registered = false;
  Teardown();
}

void NpcManager::StartListening() {
  _pendingSpawn.clear();
  _spawned.clear();
  PacketObserver& packets = PacketObserver::Instance();
  if (!packets.IsInitialized()) {
    Logger::Instance().LogError("No packet observer is installed; the NPC manager receives no NPCs", false,
                                false);
    return;
  }
  // A non-null pointer also serves as the mark that listening has begun; Teardown and
  // EnableListenWhilePendingSpawns do nothing with the observer while it is null.
  _clientPacketInstanceObserver = &packets.GenericObserver();
  _clientPacketInstanceObserver->Subscribe<ServerSpawnNpcPacket>(
      PacketAction(this, &NpcManager::OnServerSpawnNpcPacket));
  _clientPacketInstanceObserver->Subscribe<ServerDestroyEntityPacket>(
      PacketAction(this, &NpcManager::OnServerDestroyNpcObjectPacket));
  // Spawning starts out held back, so the handlers that update waiting records are needed from the
  // beginning.
  EnableListenWhilePendingSpawns(true);
}

void NpcManager::Teardown() {
  if (_clientPacketInstanceObserver) {
    // Has to come before the pointer is cleared below, because the call returns at once when it is
    // null.
    EnableListenWhilePendingSpawns(false);
    // The packet observer may have been replaced since; only a live one is asked.
    if (PacketObserver::Instance().IsInitialized()) {
      IPacketInstanceObserver& generic = PacketObserver::Instance().GenericObserver();
      generic.Unsubscribe<ServerSpawnNpcPacket>(PacketAction(this, &NpcManager::OnServerSpawnNpcPacket));
      generic.Unsubscribe<ServerDestroyEntityPacket>(
          PacketAction(this, &NpcManager::OnServerDestroyNpcObjectPacket));
    }
    _clientPacketInstanceObserver = nullptr;
  }
  // A body still on its way cannot be recalled; when it arrives, OnLoadedNpc finds its load
  // cancelled and returns it to the pool.
  _loads.CancelAll();
  DictionaryExtensions::Destroy(_pendingSpawn);
  DictionaryExtensions::Destroy(_spawned);
}

void NpcManager::EnableListenWhilePendingSpawns(bool enable) {
  if (!_clientPacketInstanceObserver || !PacketObserver::Instance().IsInitialized()) return;
  // The packet observer may have been replaced since it was taken; the live one is asked.
  IPacketInstanceObserver& generic = PacketObserver::Instance().GenericObserver();
  const PacketAction move(this, &NpcManager::OnServerMoveEntityPacket);
  const PacketAction teleport(this, &NpcManager::OnServerTeleportEntityPacket);
  const PacketAction respawn(this, &NpcManager::OnRespawnEntityPacket);
  const PacketAction attack(this, &NpcManager::OnReceiveNpcEnemyStartAttackPacket);
  const PacketAction cancel(this, &NpcManager::OnReceiveNpcEnemyCancelAttackPacket);
  if (enable) {
    generic.Subscribe<ServerMoveEntityPacket>(move);
    generic.Subscribe<ServerTeleportEntityPacket>(teleport);
    generic.Subscribe<ServerRespawnEntityPacket>(respawn);
    generic.Subscribe<ServerStartAttackEntityPacket>(attack);
    generic.Subscribe<ServerCancelAttackEntityPacket>(cancel);
  } else {
    generic.Unsubscribe<ServerMoveEntityPacket>(move);
    generic.Unsubscribe<ServerTeleportEntityPacket>(teleport);
    generic.Unsubscribe<ServerRespawnEntityPacket>(respawn);
    generic.Unsubscribe<ServerStartAttackEntityPacket>(attack);
    generic.Unsubscribe<ServerCancelAttackEntityPacket>(cancel);
  }
}

NpcEntity* NpcManager::GetNpc(const Guid& serverId) const {
  auto it = _spawned.find(serverId);
  return it == _spawned.end() ? nullptr : it->second.get();
}

// Hands out a copy with shared ownership, so callers can walk the list while _spawned changes and
// the entities in it stay alive.
std::vector<std::shared_ptr<NpcEntity>> NpcManager::Spawned() const {
  std::vector<std::shared_ptr<NpcEntity>> list;
  list.reserve(_spawned.size());
  for (const auto& [id, npc] : _spawned) list.push_back(npc);
  return list;
}

bool NpcManager::ShouldSpawnNow(const NpcEntity& npc, const ServerSpawnNpcPacket& message) const {
  if (!_safeToSpawn) return false;
  NpcPool* pool = NpcPool::Instance();
  if (!pool || !pool->PoolInitialized) return false;
  // With no body of this NpcId in the pool the NPC waits, unless the server set SpawnImmediately;
  // then Spawn asks the pool regardless.
  if (!pool->HasPooled(npc.NpcId) && !message.SpawnImmediately) return false;
  if (!SpawnRules::OnLocalPlayerMap(npc.MapId())) return false;
  const std::optional<TilePosition> local = SpawnRules::LocalPlayerTile();
  // When the local player's tile is not known, distance cannot be judged and does not hold the NPC
  // back.
  return !local || TilePosition::InProximity(*local, npc.Position(), SpawnRange);
}

void NpcManager::OnServerSpawnNpcPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerSpawnNpcPacket>(packet);
  if (!message) return;
  const Guid& id = message->ServerInstanceId;
  // The first record stays: a second entity of the id would share, and on teardown cut, its observers.
  if (_spawned.contains(id) || _pendingSpawn.contains(id) || _loads.Contains(id)) return;
  auto npc = std::make_shared<NpcEntity>(message);
  npc->SetPosition(message->Position);
  npc->SetMapId(message->MapId);
  npc->SetMapConfigId(message->MapConfigId);
  npc->MoveSpeed = message->MoveSpeed;
  npc->SetMoveOnPath(message->MovePath);
  // Stored with the path and speed, so that the time the record spent waiting can be told later.
  npc->MoveOnPathReceivedAt = DateTime::UtcNow();
  if (message->CurrentCharacterAction) npc->CharacterAction = *message->CurrentCharacterAction;
  npc->SpawnRotationY = static_cast<float>(message->RotationY);
  if (ShouldSpawnNow(*npc, *message)) {
    StartRoutine(Spawn(std::move(npc)));
  } else {
    // The id refers into the message and not into the entity, so moving npc in the same call
    // leaves the key intact.
    _pendingSpawn.emplace(id, std::move(npc));
  }
}

// Takes the entity by value: the routine owns a share of it for as long as it is suspended.
engine::Routine NpcManager::Spawn(std::shared_ptr<NpcEntity> npc) {
  engine::Ref<engine::Component> self(this);
  if (_spawned.contains(npc->ServerGuid())) {
    Logger::Instance().LogError("Yup, duplicate key added", false, false);
    co_return;
  }
  SpawnRules::CatchUp(*npc);
  NpcPool* pool = NpcPool::Instance();
  if (!pool) {
    Logger::Instance().LogError("No NPC pool: NPC " + npc->ServerGuid().ToString() + " cannot spawn", false,
                                false);
    // The entity never reached a table or _loads, so no other path would tear it down.
    npc->PrepareDestroy();
    npc->Destroy();
    co_return;
  }
  // Must precede the request to the pool: OnLoadedNpc accepts a body only for a load it can end,
  // and a repeated spawn packet is turned away by the same entry.
  _loads.Begin(npc);
  auto take =
      pool->TakeFromPool(npc,
                         [this, self](std::shared_ptr<Npc> definition, std::shared_ptr<NpcEntity> entity,
                                      engine::SceneObject* body) -> engine::Routine {
                           if (!self) return engine::Routine();
                           return OnLoadedNpc(std::move(definition), std::move(entity), body);
                         });
  co_yield take;
}

// Not a coroutine, although it returns a Routine: the whole body runs at the call, and the empty
// routine leaves the caller nothing to wait for. This also lets giveBack capture the locals by
// reference.
engine::Routine NpcManager::OnLoadedNpc(std::shared_ptr<Npc> definition, std::shared_ptr<NpcEntity> npc,
                                        engine::SceneObject* body) {
  NpcPool* pool = NpcPool::Instance();
  auto giveBack = [&] {
    if (body && pool) pool->ReturnToPool(body, npc->NpcId);
  };
  if (!_loads.End(npc)) {  // destroyed while its body was loading
    giveBack();
    return engine::Routine();
  }
  const Guid& id = npc->ServerGuid();
  // The load has ended by now, so whatever fails here must be cleaned up on the spot: the body
  // goes back if there is one, and the entity is destroyed. Only a missing body is logged.
  if (_spawned.contains(id) || !body || !definition) {
    if (!body) {
      Logger::Instance().LogError(
          "No body for NPC " + id.ToString() + " of NPC id " + std::to_string(npc->NpcId), false, false);
    }
    giveBack();
    npc->PrepareDestroy();
    npc->Destroy();
    return engine::Routine();
  }

  engine::Transform& transform = body->transform();
  // An NPC that may wander faces a random way; any other keeps the server's angle, so a RotationY
  // of 90 gives a yaw of 90.
  const float yaw = definition->NpcData().CanRandomWalk() ? SpawnRules::RandomYaw() : npc->SpawnRotationY;
  transform.SetPosition(SpawnRules::WorldPosition(npc->Position(), npc->MapId()));
  transform.SetRotation(SpawnRules::YawRotation(transform, yaw));
  // Placed and turned before being switched on, so that it does not show up where its last user
  // left it.
  if (!body->activeSelf()) body->SetActive(true);

  try {
    // Set before the body, because NpcController's binding handler reads NpcData and skips the
    // quest marker when it is null.
    npc->NpcData = definition;
    npc->SetBody(body);
    npc->CharacterActionsController = body->GetComponent<ICharacterActionsController>();
    npc->NpcController = body->GetComponent<NpcController>();
    if (auto* animation = body->GetComponent<CharacterAnimationController>()) animation->Reset();
    AddControllers(*npc, *definition);
    // Entered before activation, so that GetNpc already finds the NPC while its controllers start;
    // the handler below takes the entry out again if one of them throws.
    _spawned[id] = npc;
    if (auto* dissolve = body->GetComponent<IDissolve>()) dissolve->ResetSetup();
    npc->ActivateControllers();
    npc->Activate();
  } catch (...) {
    // A half-built NPC must not stay: out of the table, body back to its pool.
    Logger::Instance().LogError(std::current_exception());
    _spawned.erase(id);
    // Passing false skips the dissolve effect, and the body returns to the pool at once.
    Release(*npc, false);
  }
  return engine::Routine();
}

void NpcManager::AddControllers(NpcEntity& npc, const Npc& definition) {
  const ServerSpawnNpcPacket& message = *npc.SpawnNpcData;
  // Only enemies get stats. Health comes from the spawn message and not from the definition, so an
  // NPC spawned with 40 of 100 health starts out wounded.
  if (dynamic_cast<const EnemyNpc*>(&definition)) {
    npc.AddController<StatsController>(std::make_shared<StatsController>(NpcStatsCalculator::Instance()));
  }
  npc.AddController<HealthController>(std::make_shared<HealthController>(message.Health, message.MaxHealth));
  npc.AddController<NameController>(std::make_shared<NameController>(definition.NpcData().Name, std::string(),
                                                                     UserLevel::Standard, false, nullptr));
}

// The generic handlers below act on waiting records alone. For a spawned NPC this gives null and
// they leave it be; its own NpcController follows moves and teleports.
NpcEntity* NpcManager::PendingOf(const ServerPacket& message) const {
  auto it = _pendingSpawn.find(message.ServerInstanceId);
  return it == _pendingSpawn.end() ? nullptr : it->second.get();
}

void NpcManager::OnServerMoveEntityPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerMoveEntityPacket>(packet);
  NpcEntity* npc = message ? PendingOf(*message) : nullptr;
  if (!npc) return;
  npc->SetMoveOnPath(message->Path);
  npc->MoveSpeed = message->Speed;
  // The time belongs to this path; keeping the old one would make the new path look further walked
  // than it is.
  npc->MoveOnPathReceivedAt = DateTime::UtcNow();
  // A move replaces whatever the NPC was doing, so a recorded fight does not resume at spawn.
  npc->CharacterAction = CharacterAction();
}

void NpcManager::OnServerTeleportEntityPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerTeleportEntityPacket>(packet);
  NpcEntity* npc = message ? PendingOf(*message) : nullptr;
  if (!npc) return;
  npc->SetMapId(message->MapId);
  npc->SetMapConfigId(message->ConfigId);
  npc->SetPosition(message->Position);
  npc->CharacterAction = CharacterAction();
}

void NpcManager::OnRespawnEntityPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerRespawnEntityPacket>(packet);
  NpcEntity* npc = message ? PendingOf(*message) : nullptr;
  if (!npc) return;
  npc->SetPosition(message->SpawnPosition);
  npc->SetMapId(message->MapId);
  npc->SetMapConfigId(message->ConfigId);
  npc->CharacterAction = CharacterAction();
}

void NpcManager::OnReceiveNpcEnemyStartAttackPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerStartAttackEntityPacket>(packet);
  NpcEntity* npc = message ? PendingOf(*message) : nullptr;
  if (!npc) return;
  // Remembered in the record, as there is no body yet that could fight.
  npc->CharacterAction = CharacterAction{CharacterState::Combat, message->TargetGuid};
}

void NpcManager::OnReceiveNpcEnemyCancelAttackPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerCancelAttackEntityPacket>(packet);
  NpcEntity* npc = message ? PendingOf(*message) : nullptr;
  if (!npc) return;
  // The state alone changes: Combat against target T becomes Idle, still with T.
  npc->CharacterAction = CharacterAction{CharacterState::Idle, npc->CharacterAction.Target};
}

void NpcManager::OnServerDestroyNpcObjectPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerDestroyEntityPacket>(packet);
  if (!message) return;
  const Guid& id = message->ServerInstanceId;
  if (auto it = _spawned.find(id); it != _spawned.end()) {
    // Taken out of the table first: this share keeps the entity alive while Release, which gets a
    // mere reference, works on it.
    std::shared_ptr<NpcEntity> npc = std::move(it->second);
    _spawned.erase(it);
    Release(*npc, true);
  } else if (auto pending = _pendingSpawn.find(id); pending != _pendingSpawn.end()) {
    // Kept pending it would spawn later as a ghost of an NPC the server has removed.
    std::shared_ptr<NpcEntity> npc = std::move(pending->second);
    _pendingSpawn.erase(pending);
    npc->PrepareDestroy();
    npc->Destroy();
  } else {
    // Neither spawned nor waiting, so it can only be loading. Its entry is cancelled here, and the
    // body is given back when it arrives.
    _loads.Cancel(id);
  }
}

void NpcManager::Release(NpcEntity& npc, bool dissolve) {
  // Body and id are read first, because the teardown below clears the body and the pool needs
  // both.
  engine::SceneObject* body = npc.Body();
  const std::int32_t npcId = npc.NpcId;
  // Kept past the teardown: the name plate fades while the body dissolves.
  std::shared_ptr<Controller> name;
  for (const auto& [key, controller] : npc.Controllers()) {
    if (key == typeid(NameController)) name = controller;
  }
  npc.PrepareDestroy();
  npc.NpcController = nullptr;
  npc.CharacterActionsController = nullptr;
  npc.SetBody(nullptr);
  npc.Destroy();
  if (!body) return;
  IDissolve* effect = dissolve ? body->GetComponent<IDissolve>() : nullptr;
  // Without an effect, or with a body already dissolved, there is nothing to wait for and the body
  // goes straight back at the end.
  if (effect && !effect->IsDissolved()) {
    if (name) static_cast<NameController&>(*name).FadeOut();
    engine::Ref<engine::SceneObject> held(body);
    effect->DissolveMesh(
        [held, npcId] {
          NpcPool* pool = NpcPool::Instance();
          if (held && pool) pool->ReturnToPool(held.get(), npcId);
        },
        std::nullopt, 0.0f);
    return;
  }
  if (NpcPool* pool = NpcPool::Instance()) pool->ReturnToPool(body, npcId);
}

engine::Routine NpcManager::EnablePending(bool pending) {
  engine::Ref<engine::Component> self(this);
  // True holds new spawns back and listens for updates to the waiting records; false lets
  // ShouldSpawnNow pass, stops listening and then works through the records collected so far.
  _safeToSpawn = !pending;
  EnableListenWhilePendingSpawns(pending);
  if (!pending && !_pendingSpawn.empty()) {
    auto spawn = SpawnPending();
    co_yield spawn;
  }
}

engine::Routine NpcManager::SpawnPending() {
  engine::Ref<engine::Component> self(this);
  std::vector<std::shared_ptr<NpcEntity>> list;
  list.reserve(_pendingSpawn.size());
  // Emptied into a local list before the first wait: packets handled between two spawns may change
  // _pendingSpawn, which would break a loop running over it.
  for (auto& [id, npc] : _pendingSpawn) list.push_back(std::move(npc));
  _pendingSpawn.clear();
  for (std::shared_ptr<NpcEntity>& npc : list) {
    // The manager may be destroyed while a spawn is awaited, so this is checked before each use of
    // its members.
    if (!self) co_return;
    if (SpawnRules::OnLocalPlayerMap(npc->MapId())) {
      auto spawn = Spawn(std::move(npc));
      co_yield spawn;
    } else {
      // Dropped for another map: torn down, so that no observer of it stays registered.
      npc->PrepareDestroy();
      npc->Destroy();
    }
  }
}

bool NpcManager::AreEntitiesInSafePositions() const {
  const std::optional<std::int32_t> active = SpawnRules::ActiveMapId();
  for (const std::shared_ptr<NpcEntity>& npc : Spawned()) {
    // Without an active map no NPC is skipped, so the tile of every spawned one must be ready.
    // Waiting records are not looked at, and with nothing spawned the answer is true.
    if (active && npc->MapId() != *active) continue;
    const TilePosition tile =
        npc->CharacterActionsController ? npc->CharacterActionsController->Position() : npc->Position();
    if (!SpawnRules::IsMapReady(tile)) return false;
  }
  return true;
}

void NpcManager::FixHeights() {
  for (const std::shared_ptr<NpcEntity>& npc : Spawned()) {
    engine::Transform* transform = npc->ActiveTransform();
    ICharacterActionsController* actions = npc->CharacterActionsController;
    if (!transform || !actions) continue;
    // The tile stays the same; the world position is worked out from it again, which picks up the
    // map's present height.
    transform->SetPosition(SpawnRules::WorldPosition(actions->Position(), actions->MapId()));
    if (auto* character = dynamic_cast<CharacterActionsController*>(actions)) {
      StartRoutine(character->UpdateTileType());
    }
  }
}

// Returns bodies without the dissolve effect, then starts over with empty tables. Spawned()
// supplies a copy, so the loop does not depend on the table itself.
void NpcManager::Reset() {
  for (const std::shared_ptr<NpcEntity>& npc : Spawned()) {
    engine::SceneObject* body = npc->Body();
    npc->PrepareDestroy();
    if (body) {
      if (NpcPool* pool = NpcPool::Instance()) pool->ReturnToPool(body, npc->NpcId);
    }
    npc->CharacterActionsController = nullptr;
    npc->NpcController = nullptr;
    npc->SetBody(nullptr);
    npc->Destroy();
  }
  // Must come before Teardown, which destroys whatever is still in _spawned; these entities have
  // been destroyed already.
  _spawned.clear();
  Teardown();
  // NPCs announced after a reset wait again until EnablePending(false) is run.
  _safeToSpawn = false;
  if (_registered) StartListening();
}

}  // namespace varnhold
