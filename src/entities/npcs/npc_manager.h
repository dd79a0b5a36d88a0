#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/events/ipacket_observer.h"
#include "core/scenes/scene_singleton.h"
#include "engine/routine.h"
#include "entities/bodies/spawn_loads.h"
#include "entities/characters/npc_entity.h"
#include "entities/players/entity_lookups.h"
#include "shared/packets/server_packet.h"
#include "world/maps/ispawn_manager.h"

namespace varnhold {

class Npc;

// Turns the server's NPC spawn and destroy messages into NPC entities in pooled bodies. An NPC waits
// (pending) while a map loads, while the NPC pool cannot give it a body, when it is on another map than
// the local player or too far from it; while it waits, its moves, teleports, respawns and attacks are
// applied to its record so that it spawns in its latest state.
class NpcManager : public SceneSingleton<NpcManager>, public ISpawnManager, public INpcLookup {
 public:
  using SceneSingleton<NpcManager>::Instance;
  using NpcTable = std::map<Guid, std::shared_ptr<NpcEntity>>;
  // Half tiles: 128 tiles.
  static constexpr std::int32_t SpawnRange = 256;

  // Also registers for the map load.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The spawned NPC with that id; pending NPCs are not found.
  NpcEntity* GetNpc(const Guid& serverId) const override;
  // A new list of the spawned NPCs.
  std::vector<std::shared_ptr<NpcEntity>> Spawned() const;
  bool HasPending() const { return !_pendingSpawn.empty(); }
  bool IsPending(const Guid& serverId) const { return _pendingSpawn.contains(serverId); }
  const NpcTable& Pending() const { return _pendingSpawn; }

  // Enters (true) or leaves (false) the waiting mode; leaving spawns the pending NPCs.
  engine::Routine EnablePending(bool pending) override;
  // Subscribes or unsubscribes the five handlers that keep pending NPCs up to date.
  virtual void EnableListenWhilePendingSpawns(bool enable);
  // Spawns the pending NPCs on the local player's map, one after another; the others are dropped.
  virtual engine::Routine SpawnPending();
  // Every spawned NPC on the active map stands on a loaded tile.
  bool AreEntitiesInSafePositions() const override;
  // After the world has streamed in, every spawned NPC back on the ground.
  void FixHeights() override;
  // Drops every NPC and starts afresh (reconnect).
  void Reset();

  void OnServerSpawnNpcPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnServerDestroyNpcObjectPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnServerMoveEntityPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnServerTeleportEntityPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnRespawnEntityPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnReceiveNpcEnemyStartAttackPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnReceiveNpcEnemyCancelAttackPacket(const std::shared_ptr<ServerPacket>& packet);

 private:
  void StartListening();
  void Teardown();
  bool ShouldSpawnNow(const NpcEntity& npc, const ServerSpawnNpcPacket& message) const;
  engine::Routine Spawn(std::shared_ptr<NpcEntity> npc);
  engine::Routine OnLoadedNpc(std::shared_ptr<Npc> definition, std::shared_ptr<NpcEntity> npc,
                              engine::SceneObject* body);
  void AddControllers(NpcEntity& npc, const Npc& definition);
  NpcEntity* PendingOf(const ServerPacket& message) const;
  // Unlinks the body, tears the entity down and gives the body back (after its dissolve when it has
  // one and dissolve is asked).
  void Release(NpcEntity& npc, bool dissolve);

  IPacketInstanceObserver* _clientPacketInstanceObserver = nullptr;
  NpcTable _pendingSpawn;
  NpcTable _spawned;
  SpawnLoads<NpcEntity> _loads;
  bool _safeToSpawn = false;
  bool _registered = false;
};

}  // namespace varnhold
