/*
 * Stands in for the map registry and the task spawns that the pools consult, and builds definition
 * tables without asset bundles. Each fake registers itself on waking under the interface it
 * implements, so code that looks the interface up finds it. Tests fill the public maps directly or
 * through Place.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/definitions/data_assets.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/static_object_definition_manager.h"
#include "engine/scene_object.h"
#include "entities/statics/itask_spawn_source.h"
#include "world/imap_entity_source.h"

namespace varnhold {

// The map registry as the pools see it: entities per map id (every configuration alike).
class FakeMapEntities : public engine::Component, public IMapEntitySource {
 public:
  void Awake() override {
    // The key is the interface type and not the fake's own, as a lookup goes by the interface.
    engine().singletons().Set(typeid(IMapEntitySource), engine::Ref<engine::Component>(this));
  }
  std::vector<std::shared_ptr<MapEntityDefinition>> GetEntitiesForMap(std::int32_t mapId,
                                                                      std::int32_t) override {
    ++asked;
    // A map without placements gives an empty list. The list is copied, but its entities are
    // shared with the fake.
    return entities[mapId];
  }
  void Place(std::int32_t mapId, EntityType type, std::int32_t serverId, TilePosition at) {
    // Placements all carry a default Guid, so tell them apart by server id or position.
    entities[mapId].push_back(std::make_shared<MapEntityDefinition>(at, type, Guid(), serverId, mapId));
  }
  std::map<std::int32_t, std::vector<std::shared_ptr<MapEntityDefinition>>> entities;
  int asked = 0;
};

class FakeTaskSpawns : public engine::Component, public ITaskSpawnSource {
 public:
  void Awake() override {
    engine().singletons().Set(typeid(ITaskSpawnSource), engine::Ref<engine::Component>(this));
  }
  std::optional<std::int32_t> GetSpawnedId(std::int32_t spawnerId) override {
    // Searched with find, so asking about an unknown spawner gives no value and adds no entry.
    auto it = spawned.find(spawnerId);
    if (it == spawned.end()) return std::nullopt;
    return it->second;
  }
  std::map<std::int32_t, std::int32_t> spawned;
};

// Definition tables built in code.
struct Definitions {
  static void SetNpcs(NpcDefinitionManager& m, std::vector<std::shared_ptr<Npc>> npcs) {
    BundleGroupData_Npcs group;
    group.Objects = std::move(npcs);
    // The tables are built from a group, the same call for NPCs and static objects, so tests pass
    // through the manager's own table building.
    m.BuildTables(group);
  }
  static void SetStatics(StaticObjectDefinitionManager& m,
                         std::vector<std::shared_ptr<StaticObject>> objects) {
    BundleGroupData_StaticObjects group;
    group.Objects = std::move(objects);
    m.BuildTables(group);
  }
  // Works for definition types that have ServerData, TemplatePath and PoolAmount. Without an
  // explicit amount a definition asks for 5 bodies.
  template <class T>
  static std::shared_ptr<T> Make(std::int32_t id, std::string path, std::int32_t poolAmount = 5) {
    auto d = std::make_shared<T>();
    d->ServerData().ServerId = id;
    d->TemplatePath = std::move(path);
    d->PoolAmount = poolAmount;
    return d;
  }
  static std::shared_ptr<EntitySpawnerStaticObject> Spawner(std::int32_t id, EntitySpawnerType type,
                                                            std::int32_t spawns) {
    // Spawners keep the default pool amount of 5; what they spawn is named by server id.
    auto d = Make<EntitySpawnerStaticObject>(id, "");
    d->EntitySpawnerStaticObjectData.SpawnerType = type;
    d->EntitySpawnerStaticObjectData.SpawnObjectServerId = spawns;
    return d;
  }
};

}  // namespace varnhold
