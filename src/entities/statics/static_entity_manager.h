#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/events/ipacket_observer.h"
#include "core/scenes/scene_singleton.h"
#include "engine/routine.h"
#include "entities/bodies/pending_spawns.h"
#include "entities/bodies/spawned_objects_parent.h"
#include "entities/players/entity_lookups.h"
#include "entities/statics/static_entity.h"
#include "entities/statics/static_entity_controller.h"
#include "shared/packets/server_packet.h"
#include "world/maps/ispawn_manager.h"

namespace varnhold {

// Turns the server's spawn messages for static world objects (resources, work stations, portals,
// triggers) into static entities of the right kind in pooled bodies, at their exact position and yaw,
// with a minimap marker for objects whose definition has a map icon. Objects wait (pending) while a map
// loads or while they are on another map than the local player; pending objects spawn one per frame.
class StaticEntityManager : public SceneSingleton<StaticEntityManager>,
                            public ISpawnManager,
                            public IStaticEntityLookup,
                            public PendingSpawns<StaticEntity> {
 public:
  using SceneSingleton<StaticEntityManager>::Instance;
  using StaticTable = Table;

  // Also registers for the map load.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The spawned object with that id (with or without body); pending objects are not found.
  StaticEntity* GetEntity(const Guid& serverId) const override { return FindSpawned(serverId); }

  // Pending static objects take no updates: nothing to listen to.
  virtual void EnableListenWhilePendingSpawns(bool enable);
  virtual engine::Routine SpawnPending();
  // Every visible spawned object on the active map has its body (when it has a template) and stands on a
  // loaded tile.
  bool AreEntitiesInSafePositions() const override;
  engine::Routine EnablePending(bool pending) override;
  void FixHeights() override;
  void Reset();

  void OnServerSpawnEntityPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnServerSpawnDepletableEntityPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnServerUpdateDepletableEntityPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnServerDestroyEntityPacket(const std::shared_ptr<ServerPacket>& packet);

 private:
  void StartListening();
  void Teardown();
  void SpawnCheck(std::shared_ptr<StaticEntity> entity);
  engine::Routine Spawn(std::shared_ptr<StaticEntity> entity);
  engine::Routine OnLoadedEntity(std::shared_ptr<StaticObject> definition,
                                 std::shared_ptr<StaticEntity> entity, engine::SceneObject* body);
  engine::Routine AddMinimapMarker(std::shared_ptr<StaticEntity> entity, std::string icon);
  // Unlinks the body and gives it back, then tears the entity down.
  static void Release(StaticEntity& entity);
  static engine::Vector3 PlacementOf(const StaticEntity& entity);

  IPacketInstanceObserver* _clientPacketInstanceObserver = nullptr;
  bool _registered = false;
};

// Placed in the world scene: registers its transform with the manager when created.
class StaticEntitiesParent : public SpawnedObjectsParentMarker<StaticEntityManager> {};

}  // namespace varnhold
