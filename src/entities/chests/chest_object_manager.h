#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/events/ipacket_observer.h"
#include "core/scenes/scene_singleton.h"
#include "engine/routine.h"
#include "entities/bodies/pending_spawns.h"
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
class ChestObjectManager : public SceneSingleton<ChestObjectManager>,
                           public ISpawnManager,
                           public PendingSpawns<ChestEntity> {
 public:
  using ChestTable = Table;

  // Also registers for the map load.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  ChestEntity* GetChest(const Guid& serverId) const { return FindSpawned(serverId); }

  // Chests take no updates while pending: nothing to listen to.
  virtual void EnableListenWhilePendingSpawns(bool enable);
  // Spawns every pending chest, whatever its map.
  virtual engine::Routine SpawnPending();
  bool AreEntitiesInSafePositions() const override;
  engine::Routine EnablePending(bool pending) override;
  void FixHeights() override;
  void Reset();

  void OnServerSpawnChestObjectPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnServerDestroyEntityPacket(const std::shared_ptr<ServerPacket>& packet);

 private:
  void StartListening();
  void Teardown();
  void Spawn(std::shared_ptr<ChestEntity> chest);
  engine::Routine OnLoaded(std::shared_ptr<ChestEntity> chest, engine::Vector3 position, std::string key,
                           NetworkEntityComponent* body);
  static void SendLootBagsUpdated();

  IPacketInstanceObserver* _genericObserver = nullptr;
  bool _registered = false;
};

// Placed in the world scene: registers its transform with the manager when created.
class ChestEntitiesParent : public SpawnedObjectsParentMarker<ChestObjectManager> {};

}  // namespace varnhold
