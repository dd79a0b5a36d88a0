/*
 * Brings extra enemies or static objects into the world from a spawner's definition and takes them
 * out again together. SpawnFromSpawner finds the spawner on the player's own map and
 * configuration, SpawnBeside makes the entities there, and their ids stay in _spawnerSpawns until
 * DespawnSpawner. That record is keyed by spawner id alone, so spawns made for different players
 * or maps share one entry and leave together.
 */
#include <algorithm>

#include "core/definitions/static_object.h"
#include "sandbox/game_world.h"
#include "sandbox/sandbox_maps.h"
#include "shared/packets/server/entity_packets.h"

namespace varnhold {

std::vector<Guid> GameWorld::SpawnFromSpawner(std::uint32_t peer, std::int32_t spawnerId,
                                              std::int32_t count) {
  auto player = _players.find(peer);
  if (player == _players.end() || !_maps) return {};
  const std::int32_t mapId = player->second.Seen->MapId, configId = player->second.Seen->MapConfigId;
  const auto* spawner = dynamic_cast<const EntitySpawnerStaticObject*>(StaticDefinition(spawnerId));
  if (!spawner) return {};
  std::optional<TilePosition> at;
  for (const MapEntityAsset& asset : _maps->EntitiesOf(mapId, configId)) {
    if (asset.Type == EntityType::EntitySpawner && asset.ServerId == spawnerId) {
      at = asset.Position;
      break;
    }
  }
  if (!at) return {};
  std::vector<Guid> made = SpawnBeside(spawner->EntitySpawnerStaticObjectData, mapId, configId, *at, count);
  std::vector<Guid>& kept = _spawnerSpawns[spawnerId];
  kept.insert(kept.end(), made.begin(), made.end());
  return made;
}

std::vector<Guid> GameWorld::SpawnBeside(const EntitySpawnerStaticObjectData& data, std::int32_t mapId,
                                         std::int32_t configId, TilePosition tile, std::int32_t count) {
  const bool enemy = data.SpawnerType == EntitySpawnerType::Enemy;
  if (!enemy && data.SpawnerType != EntitySpawnerType::StaticEntity) return {};
  std::vector<Guid> made;
  // A count of zero or less still makes one spawn; a count of 3 makes three.
  for (std::int32_t i = 0; i < std::max(1, count); ++i) {
    const Guid id = Guid::NewGuid();
    if (enemy) {
      SpawnNpc(mapId, configId, data.SpawnObjectServerId, tile, id);
    } else {
      Entity& entity = _entities.emplace_back(
          MapEntityDefinition(tile, EntityType::StaticEntity, id, data.SpawnObjectServerId, mapId), configId);
      // Done before the sends, because a depletable node's spawn packet carries the stage set
      // here.
      PrepareWorkable(entity);
      for (auto& [other, seen] : _players) {
        if (seen.Seen->MapId == mapId && seen.Seen->MapConfigId == configId) SendSpawn(other, entity);
      }
    }
    made.push_back(id);
  }
  return made;
}

std::size_t GameWorld::DespawnSpawner(std::int32_t spawnerId) {
  auto found = _spawnerSpawns.find(spawnerId);
  if (found == _spawnerSpawns.end()) return 0;
  std::size_t gone = 0;
  // Counts only the ids that Despawn reports as removed, so the result can be lower than the
  // number once spawned.
  for (const Guid& id : found->second) gone += Despawn(id) ? 1 : 0;
  _spawnerSpawns.erase(found);
  return gone;
}

}  // namespace varnhold
