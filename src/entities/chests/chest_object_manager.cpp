/*
 * Carries a chest from its spawn packet to a pooled body and back. A spawn packet yields a
 * ChestEntity that either waits in _pending or goes to Spawn, which starts an asynchronous load;
 * OnLoaded then places the body and enters the chest in _spawned. The flag _safeToSpawn, switched
 * by EnablePending, decides between waiting and loading. A destroy packet undoes the spawned state
 * or drops a chest that has not got that far, and Reset empties the manager and starts it
 * listening again.
 */
#include "entities/chests/chest_object_manager.h"

#include <string>
#include <utility>

#include "core/events/entity_event_system.h"
#include "core/events/packet_action.h"
#include "core/events/packet_observer.h"
#include "core/services/iplayer_manager.h"
#include "core/services/network_entity_component.h"
#include "entities/bodies/item_model_pools.h"
#include "entities/bodies/item_object_pool.h"
#include "entities/bodies/spawn_rules.h"
#include "entities/chests/ichest_inventory.h"
#include "shared/packets/server/chest_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/util/logger.h"
#include "world/render/rarity_ray_effect.h"

namespace varnhold {
namespace {

IChestInventory* InventoryOf(const ChestEntity& chest) {
  return dynamic_cast<IChestInventory*>(chest.ChestInventoryController);
}

}  // namespace

void ChestObjectManager::Awake() {
  SceneSingleton<ChestObjectManager>::Awake();
  // A duplicate in the scene must not register in place of the instance that the singleton holds.
  if (Instance() == this) ISpawnManager::Register(SpawnManagerKind::Chests, *this);
}

void ChestObjectManager::Start() {
  if (Instance() != this) return;
  _registered = true;
  // From here on spawn packets queue in _pending until EnablePending(false) runs.
  _safeToSpawn = false;
  StartListening();
}

void ChestObjectManager::OnDestroy() {
  ISpawnManager::Unregister(SpawnManagerKind::Chests, *this);
  // Only Start on the singleton's instance sets _registered, so a duplicate has no subscriptions
  // to take back.
  if (!_registered) return;
  _registered = false;
  Teardown();
}

void ChestObjectManager::StartListening() {
  ClearTables();
  PacketObserver& packets = PacketObserver::Instance();
  if (!packets.IsInitialized()) {
    Logger::Instance().LogError("No packet observer is installed; the chest manager receives no chests",
                                false, false);
    return;
  }
  _genericObserver = &packets.GenericObserver();
  _genericObserver->Subscribe<ServerSpawnChestObjectPacket>(
      PacketAction(this, &ChestObjectManager::OnServerSpawnChestObjectPacket));
  _genericObserver->Subscribe<ServerDestroyEntityPacket>(
      PacketAction(this, &ChestObjectManager::OnServerDestroyEntityPacket));
}

void ChestObjectManager::Teardown() {
  if (_genericObserver) {
    // The stored pointer only records that subscriptions were made. The observer is looked up
    // again, so one that has been shut down in the meantime is not touched.
    if (PacketObserver::Instance().IsInitialized()) {
      IPacketInstanceObserver& generic = PacketObserver::Instance().GenericObserver();
      generic.Unsubscribe<ServerSpawnChestObjectPacket>(
          PacketAction(this, &ChestObjectManager::OnServerSpawnChestObjectPacket));
      generic.Unsubscribe<ServerDestroyEntityPacket>(
          PacketAction(this, &ChestObjectManager::OnServerDestroyEntityPacket));
    }
    _genericObserver = nullptr;
  }
  DestroyAll();
}

void ChestObjectManager::EnableListenWhilePendingSpawns(bool) {}

void ChestObjectManager::OnServerSpawnChestObjectPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerSpawnChestObjectPacket>(packet);
  if (!message) return;
  const Guid& id = message->ServerInstanceId;
  // The first record stays; a chest whose body is loading is not loaded a second time.
  if (IsKnown(id)) return;
  auto chest = std::make_shared<ChestEntity>(id, message->ItemId, message->Position, message->MapId,
                                             message->ConfigId, message->HighestRarity);
  if (_safeToSpawn) {
    Spawn(std::move(chest));
  } else {
    _pending.emplace(id, std::move(chest));
  }
}

void ChestObjectManager::Spawn(std::shared_ptr<ChestEntity> chest) {
  const engine::Vector3 position = SpawnRules::WorldPosition(chest->Position(), chest->MapId());
  std::string key = ItemTemplatePath(chest->ItemId);
  ItemObjectPool* pool = ItemObjectPool::Instance();
  if (!pool || key.empty()) {
    Logger::Instance().LogError("No body for chest " + chest->ServerGuid().ToString() + " of item " +
                                    std::to_string(chest->ItemId) +
                                    (pool ? ": the item has no model" : ": there is no item pool"),
                                false, false);
    chest->PrepareDestroy();
    chest->Destroy();
    return;
  }
  // Recorded before the routine starts, so that End in OnLoaded finds the load however early the
  // callback comes.
  _loads.Begin(chest);
  // The manager may be destroyed while the body loads. The callback tests this reference before it
  // uses the raw this pointer.
  engine::Ref<engine::Component> self(this);
  StartRoutine(pool->TakeFromPool(
      key, [this, self, chest, position, key](NetworkEntityComponent* body) -> engine::Routine {
        if (!self) return engine::Routine();
        return OnLoaded(chest, position, key, body);
      }));
}

// The parameters are taken by value because a coroutine can outlive the call that started it, and
// references to the caller's variables could then dangle.
engine::Routine ChestObjectManager::OnLoaded(std::shared_ptr<ChestEntity> chest, engine::Vector3 position,
                                             std::string key, NetworkEntityComponent* body) {
  ItemObjectPool* pool = ItemObjectPool::Instance();
  const Guid id = chest->ServerGuid();
  // The second test covers an id that got a body in the meantime: the chest in the table stays,
  // and the late body goes back to the pool.
  if (!_loads.End(chest) || _spawned.contains(id)) {  // destroyed while its body was loading
    if (body && pool) pool->ReturnToPool(body, key);
    // Whoever cancelled the load may have destroyed the chest already, and it must not be
    // destroyed twice.
    if (!chest->IsDestroyed()) {
      chest->PrepareDestroy();
      chest->Destroy();
    }
    co_return;
  }
  if (!body) {
    Logger::Instance().LogError("No body for chest " + id.ToString() + ": model '" + key + "' did not load",
                                false, false);
    chest->PrepareDestroy();
    chest->Destroy();
    co_return;
  }
  engine::SceneObject& object = body->object();
  engine::Transform& transform = object.transform();
  transform.SetPosition(position);
  transform.SetRotation(SpawnRules::YawRotation(transform, SpawnRules::RandomYaw()));
  chest->SetBody(&object);
  // The ray over the chest shows the rarity of the best item inside.
  if (auto* ray = object.GetComponentInChildren<RarityRayEffect>()) ray->SetColor(chest->HighestRarity);
  // The lookup goes by interface, but the entity stores a plain component, hence the cast.
  // InventoryOf casts the other way when the interface is needed again.
  chest->ChestInventoryController = dynamic_cast<engine::Component*>(object.GetComponent<IChestInventory>());
  // Such a chest cannot be opened, but it stands where it is: the map's ready check counts it as placed.
  if (!chest->ChestInventoryController) {
    Logger::Instance().LogError("Chest " + id.ToString() + " has no inventory on its model '" + key + "'",
                                false, false);
  }
  // Entered in the table before the controllers and the entity activate, so that code they call
  // can already find the chest.
  _spawned[id] = chest;
  chest->ActivateControllers();
  chest->Activate();
  SendLootBagsUpdated();
  co_yield engine::NextFrame{};
}

void ChestObjectManager::OnServerDestroyEntityPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerDestroyEntityPacket>(packet);
  if (!message) return;
  const Guid& id = message->ServerInstanceId;
  if (auto it = _spawned.find(id); it != _spawned.end()) {
    // Taken out of the table before any teardown call, so code run by those calls no longer finds
    // the chest there. The local pointer keeps it alive until the end of the block.
    std::shared_ptr<ChestEntity> chest = std::move(it->second);
    _spawned.erase(it);
    chest->PrepareDestroy();
    if (IChestInventory* inventory = InventoryOf(*chest)) inventory->DestroyChest();
    if (engine::SceneObject* body = chest->Body()) {
      auto* link = body->GetComponent<NetworkEntityComponent>();
      if (ItemObjectPool* pool = ItemObjectPool::Instance(); pool && link) {
        // The key has to match the one the body was taken under; Spawn derives it from the same
        // ItemId.
        pool->ReturnToPool(link, ItemTemplatePath(chest->ItemId));
      }
    }
    // The pooled body may be handed to another chest. Both links are cut before Destroy, since a
    // body that is still linked goes with its entity.
    chest->ChestInventoryController = nullptr;
    chest->SetBody(nullptr);
    chest->Destroy();
    SendLootBagsUpdated();
  } else {
    DropUnspawned(id);
  }
}

void ChestObjectManager::SendLootBagsUpdated() {
  IPlayerManager* players = IPlayerManager::Instance();
  EntityEventSystem::SendEvent(EventType::LootBagsUpdated, players ? players->LocalPlayerEntity() : nullptr);
}

engine::Routine ChestObjectManager::EnablePending(bool pending) {
  engine::Ref<engine::Component> self(this);
  // The flag changes before the queue is drained, so chests that arrive during the drain load
  // directly instead of joining the queue. The loop tests self again after each yield because the
  // manager may be gone by then.
  _safeToSpawn = !pending;
  if (pending) co_return;
  while (self && !_pending.empty()) {
    auto spawn = SpawnPending();
    co_yield spawn;
  }
}

engine::Routine ChestObjectManager::SpawnPending() {
  std::vector<std::shared_ptr<ChestEntity>> list = TakePending();
  for (std::shared_ptr<ChestEntity>& chest : list) Spawn(std::move(chest));
  co_yield engine::NextFrame{};
}

// True when there are no chests. Chests on another map do not hold up the result, but while no
// active map is known every chest is checked.
bool ChestObjectManager::AreEntitiesInSafePositions() const {
  const std::optional<std::int32_t> active = SpawnRules::ActiveMapId();
  for (const std::shared_ptr<ChestEntity>& chest : Spawned()) {
    if (active && chest->MapId() != *active) continue;
    if (!SpawnRules::IsMapReady(chest->Position())) return false;
  }
  return true;
}

// Recomputes each position from the tile and map, as Spawn did. The rotation is left alone, so a
// chest keeps the random yaw it got in OnLoaded.
void ChestObjectManager::FixHeights() {
  for (const std::shared_ptr<ChestEntity>& chest : Spawned()) {
    if (engine::SceneObject* body = chest->Body()) {
      body->transform().SetPosition(SpawnRules::WorldPosition(chest->Position(), chest->MapId()));
    }
  }
}

void ChestObjectManager::Reset() {
  // The bodies stay linked and go with their entities.
  for (const std::shared_ptr<ChestEntity>& chest : Spawned()) {
    chest->PrepareDestroy();
    if (IChestInventory* inventory = InventoryOf(*chest)) inventory->DestroyChest();
    chest->Destroy();
  }
  _spawned.clear();
  Teardown();
  _safeToSpawn = false;
  // Only an instance that has run Start, and not yet OnDestroy, subscribes again. New chests then
  // queue until the next EnablePending(false).
  if (_registered) StartListening();
}

}  // namespace varnhold
