// The spawners that spawn by themselves at their daily times, on the world's clock.
#include <algorithm>

#include "core/definitions/static_object.h"
#include "sandbox/game_world.h"
#include "sandbox/sandbox_maps.h"

namespace varnhold {

namespace {

const EntitySpawnerStaticObject* AutoSpawnerDefinition(const StaticObject* definition) {
  const auto* spawner = dynamic_cast<const EntitySpawnerStaticObject*>(definition);
  if (!spawner || !spawner->EntitySpawnerStaticObjectData.AutoSpawned) return nullptr;
  const EntitySpawnerType type = spawner->EntitySpawnerStaticObjectData.SpawnerType;
  return type == EntitySpawnerType::Enemy || type == EntitySpawnerType::StaticEntity ? spawner : nullptr;
}

}  // namespace

void GameWorld::PlaceAutoSpawners() {
  if (!_maps) return;
  const DateTime now = _clock.UtcNow();
  for (const auto& [mapId, map] : _maps->Maps) {
    for (std::size_t config = 0; config < map.Configurations.size(); ++config) {
      const auto configId = static_cast<std::int32_t>(config);
      for (const MapEntityAsset& asset : _maps->EntitiesOf(mapId, configId)) {
        if (asset.Type != EntityType::EntitySpawner) continue;
        const EntitySpawnerStaticObject* spawner = AutoSpawnerDefinition(StaticDefinition(asset.ServerId));
        if (!spawner) continue;
        AutoSpawner& placed = _autoSpawners.emplace_back();
        placed.SpawnerId = asset.ServerId;
        placed.MapId = mapId;
        placed.ConfigId = configId;
        placed.Tile = asset.Position;
        placed.NextAt = spawner->EntitySpawnerStaticObjectData.GetNextAutoSpawnDateTime(now);
        placed.CheckedAt = now;
      }
    }
  }
}

std::optional<DateTime> GameWorld::NextAutoSpawn(std::int32_t spawnerId) const {
  std::optional<DateTime> next;
  for (const AutoSpawner& spawner : _autoSpawners) {
    if (spawner.SpawnerId != spawnerId || !spawner.NextAt) continue;
    if (!next || *spawner.NextAt < *next) next = spawner.NextAt;
  }
  return next;
}

void GameWorld::TickAutoSpawns() {
  const DateTime now = _clock.UtcNow();
  for (AutoSpawner& spawner : _autoSpawners) {
    const EntitySpawnerStaticObject* definition = AutoSpawnerDefinition(StaticDefinition(spawner.SpawnerId));
    if (!definition) continue;
    const EntitySpawnerStaticObjectData& data = definition->EntitySpawnerStaticObjectData;
    // A clock set back: the times count again from where it stands now.
    if (now < spawner.CheckedAt) spawner.NextAt = data.GetNextAutoSpawnDateTime(now);
    spawner.CheckedAt = now;
    // What a kill or a quest's despawn took is no longer the spawner's.
    std::erase_if(spawner.Standing, [this](const Guid& id) { return FindEntity(id) == nullptr; });
    if (spawner.GoesAt && now >= *spawner.GoesAt) {
      for (const Guid& id : spawner.Standing) Despawn(id);
      spawner.Standing.clear();
      spawner.GoesAt.reset();
    }
    if (!spawner.NextAt || now < *spawner.NextAt) continue;
    const DateTime due = *spawner.NextAt;
    // Times the clock jumped over count once: the next one is after now.
    spawner.NextAt = data.GetNextAutoSpawnDateTime(now);
    // One at a time: the last spawn still stands.
    if (!spawner.Standing.empty()) continue;
    const StaticObjectData& object = definition->StaticObjectData();
    std::optional<DateTime> goes;
    if (object.HasSpawnDuration) {
      goes = due + TimeSpan::FromMinutes(object.SpawnDurationInMinutes);
      // Its time was over before the world got to it.
      if (now >= *goes) continue;
    }
    spawner.Standing = SpawnBeside(data, spawner.MapId, spawner.ConfigId, spawner.Tile, 1);
    spawner.GoesAt = spawner.Standing.empty() ? std::nullopt : goes;
    for (const Guid& id : spawner.Standing) {
      if (Entity* made = FindEntity(id)) made->OneLife = true;
    }
  }
}

}  // namespace varnhold
