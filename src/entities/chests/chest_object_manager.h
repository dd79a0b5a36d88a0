#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/events/ipacket_observer.h"
#include "core/scenes/scene_singleton.h"
#include "engine/routine.h"
#include "entities/bodies/spawn_loads.h"
#include "entities/bodies/spawned_objects_parent.h"
#include "entities/chests/chest_entity.h"
#include "shared/packets/server_packet.h"
#include "world/maps/ispawn_manager.h"

namespace varnhold {

class NetworkEntityComponent;

// Turns the server's chest messages into loot chests whose bodies are item models from the item pool,
// keyed by the chest item's model address. Chests wait while a map loads, are placed on the grid with a
// random yaw, and every chest that appears or goes tells the local player (LootBagsUpdated), so that the
// quick-loot view can refresh.
class ChestObjectManager : public SceneSingleton<ChestObjectManager>, public ISpawnManager {
 public:
  using ChestTable = std::map<Guid, std::shared_ptr<ChestEntity>>;

  // Also registers for the map load.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // A copy of the spawned chests, in table order.
  std::vector<std::shared_ptr<ChestEntity>> Spawned() const;
  ChestEntity* GetChest(const Guid& serverId) const;
  bool IsPending(const Guid& serverId) const { return _pending.contains(serverId); }
  const ChestTable& Pending() const { return _pending; }

  // Chests take no updates while pending: nothing to listen to.
  virtual void EnableListenWhilePendingSpawns(bool enable);
  // Spawns every pending chest, whatever its map.
  virtual engine::Routine SpawnPending();
  bool AreEntitiesInSafePositions() const override;
  engine::Routine EnablePending(bool pending) override;
  void FixHeights() override;
  void Reset();
  void SetSpawnedObjectsParent(engine::Transform* parent) { _root.Set(parent); }
  engine::Transform* SpawnedObjectsParent() const { return _root.Get(); }

  void OnServerSpawnChestObjectPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnServerDestroyEntityPacket(const std::shared_ptr<ServerPacket>& packet);

 private:
  void StartListening();
  void Teardown();
  void Spawn(std::shared_ptr<ChestEntity> chest);
  engine::Routine OnLoaded(std::shared_ptr<ChestEntity> chest, engine::Vector3 position, std::string key,
                           NetworkEntityComponent* body);
  static void SendLootBagsUpdated();

  SpawnedObjectsRoot _root;
  IPacketInstanceObserver* _genericObserver = nullptr;
  ChestTable _pending;
  ChestTable _spawned;
  SpawnLoads<ChestEntity> _loads;
  bool _safeToSpawn = false;
  bool _registered = false;
};

// Placed in the world scene: registers its transform with the manager when created.
class ChestEntitiesParent : public SpawnedObjectsParentMarker<ChestObjectManager> {};

}  // namespace varnhold
