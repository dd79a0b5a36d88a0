/*
 * Keeps the client's static entities in step with the server's spawn, update and destroy messages.
 * A new entity either starts loading a body at once or waits in _pending until
 * EnablePending(false) opens the gate _safeToSpawn. Bodies come from the pool some time after they
 * are requested, so OnLoadedEntity checks again whether the entity is still wanted before it
 * enters _spawned. An entity given up on the way goes through PrepareDestroy and then Destroy, and
 * a spawned one through Release, which also returns its body. Routines can outlast the manager and
 * hold a Ref to notice it.
 */
#include "entities/statics/static_entity_manager.h"

#include <exception>
#include <string>
#include <utility>

#include "core/definitions/static_object.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/events/packet_action.h"
#include "core/events/packet_observer.h"
#include "entities/bodies/spawn_rules.h"
#include "entities/statics/static_entity_factory.h"
#include "entities/statics/static_object_pool.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/work_packets.h"
#include "shared/util/logger.h"
#include "ui/maps/imap_marker_system.h"
#include "ui/framework/menu_manager.h"

namespace varnhold {
namespace {

std::shared_ptr<StaticObject> DefinitionOf(std::int32_t staticObjectId) {
  StaticObjectDefinitionManager* definitions = StaticObjectDefinitionManager::Instance();
  return definitions ? definitions->GetStaticObjectDefinition(staticObjectId) : nullptr;
}

std::vector<IMapMarkerSystem*> MarkerSystems() {
  std::vector<IMapMarkerSystem*> systems;
  MenuManager* menus = MenuManager::Instance();
  if (!menus) return systems;
  for (const auto& held : menus->MarkerSystems) {
    // Entries that are not marker systems are left out, so the result can be empty even with a
    // menu manager.
    if (auto* system = dynamic_cast<IMapMarkerSystem*>(held.get())) systems.push_back(system);
  }
  return systems;
}

}  // namespace

void StaticEntityManager::Awake() {
  SceneSingleton<StaticEntityManager>::Awake();
  // A second manager in the scene stops here, so it does not replace the first in the spawn
  // registry or as the entity lookup.
  if (Instance() != this) return;
  ISpawnManager::Register(SpawnManagerKind::StaticEntities, *this);
  engine().singletons().Set(typeid(IStaticEntityLookup), engine::Ref<engine::Component>(this));
}

void StaticEntityManager::Start() {
  if (Instance() != this) return;
  // Records that this instance has begun listening: OnDestroy tears down only when it is set, and
  // Reset subscribes again only then.
  _registered = true;
  _safeToSpawn = false;
  StartListening();
}

void StaticEntityManager::OnDestroy() {
  ISpawnManager::Unregister(SpawnManagerKind::StaticEntities, *this);
  if (!_registered) return;
  _registered = false;
  Teardown();
}

void StaticEntityManager::StartListening() {
  // The tables are emptied before subscribing, so the first message meets no entity from an
  // earlier session.
  ClearTables();
  PacketObserver& packets = PacketObserver::Instance();
  if (!packets.IsInitialized()) {
    Logger::Instance().LogError("No packet observer is installed; the static entity manager receives nothing",
                                false, false);
    return;
  }
  _clientPacketInstanceObserver = &packets.GenericObserver();
  _clientPacketInstanceObserver->Subscribe<ServerSpawnStaticEntityPacket>(
      PacketAction(this, &StaticEntityManager::OnServerSpawnEntityPacket));
  _clientPacketInstanceObserver->Subscribe<ServerSpawnDepletableStaticEntityPacket>(
      PacketAction(this, &StaticEntityManager::OnServerSpawnDepletableEntityPacket));
  _clientPacketInstanceObserver->Subscribe<ServerUpdateDepletableStaticEntityPacket>(
      PacketAction(this, &StaticEntityManager::OnServerUpdateDepletableEntityPacket));
  _clientPacketInstanceObserver->Subscribe<ServerDestroyEntityPacket>(
      PacketAction(this, &StaticEntityManager::OnServerDestroyEntityPacket));
}

void StaticEntityManager::Teardown() {
  // The stored pointer only tells that subscriptions were made. The calls go to the observer
  // fetched anew, and are skipped when none is installed any more.
  if (_clientPacketInstanceObserver) {
    if (PacketObserver::Instance().IsInitialized()) {
      IPacketInstanceObserver& generic = PacketObserver::Instance().GenericObserver();
      // This list must mirror the one in StartListening, with the same methods; a handler left out
      // would stay subscribed after the manager is gone.
      generic.Unsubscribe<ServerSpawnStaticEntityPacket>(
          PacketAction(this, &StaticEntityManager::OnServerSpawnEntityPacket));
      generic.Unsubscribe<ServerSpawnDepletableStaticEntityPacket>(
          PacketAction(this, &StaticEntityManager::OnServerSpawnDepletableEntityPacket));
      generic.Unsubscribe<ServerUpdateDepletableStaticEntityPacket>(
          PacketAction(this, &StaticEntityManager::OnServerUpdateDepletableEntityPacket));
      generic.Unsubscribe<ServerDestroyEntityPacket>(
          PacketAction(this, &StaticEntityManager::OnServerDestroyEntityPacket));
    }
    _clientPacketInstanceObserver = nullptr;
  }
  // Comes after unsubscribing, so no message can add an entity while the tables are being emptied.
  DestroyAll();
}

// Has no effect for static entities: spawn messages are taken in at all times and wait in
// _pending.
void StaticEntityManager::EnableListenWhilePendingSpawns(bool) {}

void StaticEntityManager::OnServerSpawnEntityPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerSpawnStaticEntityPacket>(packet);
  if (!message) return;
  const Guid& id = message->ServerInstanceId;
  // The first record stays: a second entity of the id would share, and on teardown cut, its observers.
  if (IsKnown(id)) return;
  SpawnCheck(StaticEntityFactory::Create(*message));
}

void StaticEntityManager::OnServerSpawnDepletableEntityPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerSpawnDepletableStaticEntityPacket>(packet);
  if (!message) return;
  const Guid& id = message->ServerInstanceId;
  // A repeated spawn message does not alter the known entity, not even its stage; that changes
  // through the update message.
  if (IsKnown(id)) return;
  SpawnCheck(StaticEntityFactory::Create(*message));
}

void StaticEntityManager::SpawnCheck(std::shared_ptr<StaticEntity> entity) {
  // Three things must hold to spawn at once: the gate is open, the entity is on the player's map,
  // and a body can be had. With no pooled body, a Collectable still spawns now, while a General
  // object waits in _pending.
  if (_safeToSpawn && SpawnRules::OnLocalPlayerMap(entity->MapId())) {
    StaticObjectPool* pool = StaticObjectPool::Instance();
    bool now = pool && pool->HasPooled(entity->StaticObjectId);
    if (!now) {
      // The pool makes these on demand, whatever the map's templates.
      std::shared_ptr<StaticObject> definition = DefinitionOf(entity->StaticObjectId);
      const StaticObjectType type =
          definition ? definition->StaticObjectData().Type : StaticObjectType::General;
      now = type == StaticObjectType::Collectable || type == StaticObjectType::ChargeableObject;
    }
    if (now) {
      StartRoutine(Spawn(std::move(entity)));
      return;
    }
  }
  // The id is copied first because the entity pointer is moved away in the next statement.
  const Guid id = entity->ServerGuid();
  _pending.emplace(id, std::move(entity));
}

engine::Routine StaticEntityManager::Spawn(std::shared_ptr<StaticEntity> entity) {
  engine::Ref<engine::Component> self(this);
  StaticObjectPool* pool = StaticObjectPool::Instance();
  if (!pool) {
    Logger::Instance().LogError(
        "No static object pool: static object " + entity->ServerGuid().ToString() + " cannot spawn", false,
        false);
    // The entity is in no table at this point, so it has to be torn down here.
    entity->PrepareDestroy();
    entity->Destroy();
    co_return;
  }
  // Must come before the pool is asked: OnLoadedEntity closes the load with End and learns from it
  // whether the entity was destroyed in between.
  _loads.Begin(entity);
  auto take = pool->TakeFromPool(
      entity,
      [this, self](std::shared_ptr<StaticObject> definition, std::shared_ptr<StaticEntity> loaded,
                   engine::SceneObject* body) -> engine::Routine {
        // The pool may answer after the manager is gone, so the Ref is tested before any member is
        // used.
        if (!self) return engine::Routine();
        return OnLoadedEntity(std::move(definition), std::move(loaded), body);
      });
  co_yield take;
}

engine::Vector3 StaticEntityManager::PlacementOf(const StaticEntity& entity) {
  engine::Vector3 position = SpawnRules::WorldPosition(entity.Position(), entity.MapId());
  // The exact position replaces the tile's x and z; the height stays the ground's.
  if (entity.AccuratePosition) {
    position.x = entity.AccuratePosition->X;
    position.z = entity.AccuratePosition->Z;
  }
  return position;
}

engine::Routine StaticEntityManager::OnLoadedEntity(std::shared_ptr<StaticObject> definition,
                                                    std::shared_ptr<StaticEntity> entity,
                                                    engine::SceneObject* body) {
  engine::Ref<engine::Component> self(this);
  StaticObjectPool* pool = StaticObjectPool::Instance();
  const Guid id = entity->ServerGuid();
  // End stands first in the condition so that it runs in every case and the load is closed even
  // when the id has been spawned already.
  if (!_loads.End(entity) || _spawned.contains(id)) {  // destroyed while loading, or spawned meanwhile
    if (body && pool) pool->ReturnToPool(body, entity->StaticObjectId);
    // A destroy message may have torn the entity down already, and that must not happen twice.
    if (!entity->IsDestroyed()) {
      entity->PrepareDestroy();
      entity->Destroy();
    }
    co_return;
  }
  try {
    if (body) {
      engine::Transform& transform = body->transform();
      // The body is placed and turned before it is activated, so it does not appear where its last
      // user stood.
      transform.SetPosition(PlacementOf(*entity));
      transform.SetRotation(SpawnRules::YawRotation(transform, entity->AccurateRotationY));
      body->SetActive(true);
      // Set before the body, because the controller's OnEntityLinked reads the definition through
      // the entity and gives up without one.
      entity->StaticObjectData = definition;
      entity->SetBody(body);
      entity->StaticEntityController = body->GetComponent<IStaticEntityController>();
    } else if (definition && !definition->TemplatePath.empty()) {
      Logger::Instance().LogError("No body for static object " + id.ToString() + " of static object id " +
                                      std::to_string(entity->StaticObjectId),
                                  false, false);
    }
    // Spawned without a body too: it is then not visible, and the safety check skips it.
    _spawned[id] = entity;
    entity->ActivateControllers();
    entity->Activate();
  } catch (...) {
    Logger::Instance().LogError(std::current_exception());
    // A failure costs only this entity: it leaves the table, its body goes back to the pool, and
    // the routine ends normally. The local pointer keeps the entity alive through Release.
    _spawned.erase(id);
    Release(*entity);
    co_return;
  }
  if (definition && !definition->MapIcon.empty()) {
    auto marker = AddMinimapMarker(entity, definition->MapIcon);
    co_yield marker;
    // The manager may have been destroyed while the marker was being added.
    if (!self) co_return;
  }
  // At most one pending object a frame.
  co_yield engine::NextFrame{};
}

engine::Routine StaticEntityManager::AddMinimapMarker(std::shared_ptr<StaticEntity> entity,
                                                      std::string icon) {
  auto mapEntity = std::make_shared<MapEntityDefinition>(entity->Position(), EntityType::StaticEntity,
                                                         entity->EntityInstanceId, entity->StaticObjectId,
                                                         entity->MapId());
  const Guid instance = entity->EntityInstanceId;
  std::vector<IMapMarkerSystem*> systems = MarkerSystems();
  // Starts as false for an empty list, so no frame is spent waiting when there are no marker
  // systems.
  bool everyListed = !systems.empty();
  for (IMapMarkerSystem* system : systems) everyListed = everyListed && system->ContainsMapEntity(instance);
  // When every system still lists this instance, one frame is allowed to pass and the systems are
  // fetched anew, as pointers from before the wait may be stale. If only one of two lists it,
  // there is no wait and the other gets the marker right away.
  if (everyListed) {
    co_yield engine::NextFrame{};
    systems = MarkerSystems();
  }
  for (IMapMarkerSystem* system : systems) {
    if (!system->Initialized() || system->ContainsMapEntity(instance)) continue;
    // A static map takes every icon; another map takes only those it does not hide in the minimap.
    if (system->IsStaticMap() || !system->HidesInMiniMap(icon)) system->AddMapEntityToMap(mapEntity, icon);
  }
}

void StaticEntityManager::OnServerUpdateDepletableEntityPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerUpdateDepletableStaticEntityPacket>(packet);
  if (!message) return;
  auto it = _spawned.find(message->ServerInstanceId);
  if (it == _spawned.end()) return;
  auto* depletable = dynamic_cast<DepletableStaticEntity*>(it->second.get());
  if (!depletable) return;
  // The stage is stored before the name is refreshed, since a controller's display name may depend
  // on it.
  depletable->ResourceStage = message->ResourceStage;
  if (auto* controller = dynamic_cast<StaticEntityController*>(depletable->StaticEntityController)) {
    controller->UpdateDisplayName();
  }
}

void StaticEntityManager::OnServerDestroyEntityPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerDestroyEntityPacket>(packet);
  if (!message) return;
  const Guid& id = message->ServerInstanceId;
  if (auto it = _spawned.find(id); it != _spawned.end()) {
    // The entity leaves the table before it is released, so nothing finds it there half torn down;
    // the local pointer keeps it alive until the end of the block.
    std::shared_ptr<StaticEntity> entity = std::move(it->second);
    _spawned.erase(it);
    Release(*entity);
  } else {
    // The server can destroy an entity that has not finished spawning here.
    DropUnspawned(id);
  }
}

// The body is fetched and returned first, while the entity still knows it. The controller belongs
// to that body, which may soon serve another entity, so the pointer to it is cleared along with
// the body.
void StaticEntityManager::Release(StaticEntity& entity) {
  engine::SceneObject* body = entity.Body();
  if (body) {
    if (StaticObjectPool* pool = StaticObjectPool::Instance())
      pool->ReturnToPool(body, entity.StaticObjectId);
  }
  entity.PrepareDestroy();
  entity.StaticEntityController = nullptr;
  entity.SetBody(nullptr);
  entity.Destroy();
}

engine::Routine StaticEntityManager::EnablePending(bool pending) {
  // Set before the waiting entities are spawned, so messages that arrive meanwhile can already
  // take the direct way. Closing the gate leaves spawned entities alone and only makes new ones
  // wait.
  _safeToSpawn = !pending;
  if (!pending && !_pending.empty()) {
    auto spawn = SpawnPending();
    co_yield spawn;
  }
}

engine::Routine StaticEntityManager::SpawnPending() {
  engine::Ref<engine::Component> self(this);
  // The loop works on its own list, so entities that start waiting while it runs do not disturb
  // it.
  std::vector<std::shared_ptr<StaticEntity>> list = TakePending();
  for (std::shared_ptr<StaticEntity>& entity : list) {
    // Tested on each turn, because the manager can be destroyed during the wait for the previous
    // spawn.
    if (!self) co_return;
    if (SpawnRules::OnLocalPlayerMap(entity->MapId())) {
      auto spawn = Spawn(std::move(entity));
      co_yield spawn;
    } else {
      // Dropped for another map: torn down, so that no observer of it stays registered.
      entity->PrepareDestroy();
      entity->Destroy();
    }
  }
}

// Tells whether the visible static entities of the active map have the bodies they need and stand
// on ready ground; a single one that does not makes it false. With no active map known, entities
// of all maps are tested.
bool StaticEntityManager::AreEntitiesInSafePositions() const {
  const std::optional<std::int32_t> active = SpawnRules::ActiveMapId();
  for (const std::shared_ptr<StaticEntity>& entity : Spawned()) {
    if (!entity->Visible()) continue;
    if (active && entity->MapId() != *active) continue;
    std::shared_ptr<StaticObject> definition = DefinitionOf(entity->StaticObjectId);
    // An object without a template never gets a body, so for it only the ground counts.
    const bool needsBody = definition && !definition->TemplatePath.empty();
    if ((needsBody && !entity->Body()) || !SpawnRules::IsMapReady(entity->Position())) return false;
  }
  return true;
}

void StaticEntityManager::FixHeights() {
  for (const std::shared_ptr<StaticEntity>& entity : Spawned()) {
    // Entities without an active transform are passed over. The others are placed anew because the
    // ground height under them may have changed since they spawned.
    if (engine::Transform* transform = entity->ActiveTransform())
      transform->SetPosition(PlacementOf(*entity));
  }
}

void StaticEntityManager::Reset() {
  // Spawned entities are released and the table cleared before Teardown, so that DestroyAll does
  // not meet them a second time.
  for (const std::shared_ptr<StaticEntity>& entity : Spawned()) Release(*entity);
  _spawned.clear();
  Teardown();
  // The gate stays closed until the next EnablePending(false), so entities announced after the
  // reset wait in _pending.
  _safeToSpawn = false;
  // Subscribes again only if Start has run for this instance, so a duplicate manager stays silent.
  if (_registered) StartListening();
}

}  // namespace varnhold
