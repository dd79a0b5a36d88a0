/*
 * Loads a pack's maps, grids, definitions, zones and tasks into one SandboxMaps and answers
 * lookups on them. Load reads the map collection first, because ReadGrids only adds to maps that
 * are already there. The optional readers catch their own failures and add a line to Problems,
 * while a failure to read the map collection leaves Load as an exception. Find and Calculator
 * return pointers into the object's own tables, so they must not outlive it.
 */
#include "sandbox/sandbox_maps.h"

#include <algorithm>
#include <stdexcept>

#include "core/definitions/constant_definition_managers.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/map_collection_definition.h"
#include "core/definitions/mob_group_manager.h"
#include "core/definitions/task_quests.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/static_object_definition_manager.h"
#include "protocol/client/map_file_codec.h"
#include "sandbox/sandbox_pack_reader.h"
#include "world/grid_assets.h"
#include "world/grid_system_runtime.h"
#include "world/walkability_grid.h"

namespace varnhold {
namespace {

// Grids are optional: a map without one is logged, and its entities still stand.
void ReadGrids(SandboxPackReader& reader, SandboxMaps& maps) {
  std::shared_ptr<MapDataConfig> configs;
  try {
    configs = reader.Read<MapDataConfig>(GridSystemRuntime::MapDataConfigAddress);
  } catch (const std::exception& e) {
    maps.Problems.push_back(std::string("No map grids: ") + e.what());
    return;
  }
  for (const MapConfigAsset& entry : configs->MapConfigAssets) {
    // The try sits inside the loop, so one unreadable grid is reported and the other maps still
    // get theirs.
    try {
      MapConfigData config = MapFileCodec::ReadMapConfig(entry.ConfigFile);
      auto it = maps.Maps.find(config.MapId);
      // A grid config for a map outside the collection is passed over without a problem line.
      if (it == maps.Maps.end()) continue;
      // Set before the grid is read, so a map whose grid fails still has its Config and a proper
      // LocalOffset, while IsWalkable says false for it.
      it->second.Config = config;
      const std::optional<std::string> address = MapFileCodec::GridLinkAddress(config);
      if (!address) continue;
      auto link = reader.Read<JpsMapDataLink>(*address);
      std::optional<JpsMapData> file = MapFileCodec::LoadGrid(*address, link->JpsFile);
      if (!file) continue;
      auto grid = std::make_shared<NativeJpsMapData>(file->ToNative());
      auto walk = WalkabilityGrid::Build(*grid);
      if (!grid->IsCreated() || !walk) continue;
      // Grid and Walk are set together, after both have been built, so a map never holds one from
      // this read without the other.
      it->second.Grid = std::move(grid);
      it->second.Walk = std::move(walk);
    } catch (const std::exception& e) {
      maps.Problems.push_back(std::string("A map grid cannot be read: ") + e.what());
    }
  }
}

// Definitions are optional too: without them the world's NPCs are not interactable and players fight with
// no calculated stats, which is logged.
void ReadDefinitions(SandboxPackReader& reader, SandboxMaps& maps) {
  // Each of the three kinds has its own try block, so a missing NPC list does not keep the
  // calculators or static objects from loading.
  try {
    auto npcs = reader.Read<BundleGroupData_Npcs>(NpcDefinitionManager::DataAssetPath);
    for (const auto& npc : npcs->Objects) {
      // Server id 0 counts as no id here and in the other tables keyed by server id; such entries
      // are dropped without a problem line.
      if (!npc || npc->ServerId() == 0) continue;
      WorldNpcDefinition definition;
      definition.Npc = npc->NpcData();
      // The casts are independent of each other: each part is filled only when the NPC is of that
      // type, and the rest stay unset.
      if (auto enemy = std::dynamic_pointer_cast<EnemyNpc>(npc)) definition.Enemy = enemy->EnemyNpcData;
      if (auto merchant = std::dynamic_pointer_cast<MerchantNpc>(npc)) definition.Merchant = merchant->MerchantNpcData;
      if (auto giver = std::dynamic_pointer_cast<QuestNpc>(npc)) definition.Quest = giver->QuestNpcData;
      if (auto artisan = std::dynamic_pointer_cast<GemArtisanNpc>(npc))
        definition.GemArtisan = artisan->GemArtisanNpcData;
      if (auto recipes = std::dynamic_pointer_cast<RecipeNpc>(npc)) definition.Recipe = recipes->RecipeNpcData;
      // emplace does not replace an entry, and its second value is false when the id is taken;
      // that is how a duplicate is noticed.
      if (!maps.Npcs.emplace(npc->ServerId(), std::move(definition)).second)
        maps.Problems.push_back("Two NPC definitions with server id " + std::to_string(npc->ServerId()) +
                                "; the first is kept");
    }
  } catch (const std::exception& e) {
    maps.Problems.push_back(std::string("No NPC definitions: ") + e.what());
  }
  try {
    auto calculators =
        reader.Read<BundleGroupData_CalculatorType>(CalculatorTypeDefinitionManager::DataAssetPath);
    for (const auto& entry : calculators->Objects) {
      auto calculator = std::dynamic_pointer_cast<CalculatorTypeDefinitionObject>(entry);
      if (!calculator) continue;
      const CalculatorTypeDefinitionData& data = calculator->CalculatorTypeDefinitionData;
      if (!maps.Calculators.emplace(data.StatType, data).second)
        maps.Problems.push_back("Two calculator definitions for one stat type; the first is kept");
    }
  } catch (const std::exception& e) {
    maps.Problems.push_back(std::string("No calculator definitions: ") + e.what());
  }
  try {
    auto statics = reader.Read<BundleGroupData_StaticObjects>(StaticObjectDefinitionManager::DataAssetPath);
    for (const auto& object : statics->Objects) {
      if (!object || object->ServerData().ServerId == 0) continue;
      if (!maps.Statics.emplace(object->ServerData().ServerId, object).second)
        maps.Problems.push_back("Two static object definitions with server id " +
                                std::to_string(object->ServerData().ServerId) + "; the first is kept");
    }
  } catch (const std::exception& e) {
    maps.Problems.push_back(std::string("No static object definitions: ") + e.what());
  }
}

// The task quests and the mob groups they name; read last, so that the problems found before keep their
// order.
void ReadTasks(SandboxPackReader& reader, SandboxMaps& maps) {
  // Groups and tasks share one try block: if the mob groups cannot be read, the tasks are not read
  // either, and the single problem line speaks of task quests. Groups stored before a failure
  // stay.
  try {
    auto groups = reader.Read<BundleGroupData_MobGroups>(MobGroupManager::DataAssetPath);
    for (const auto& object : groups->Objects) {
      auto group = std::dynamic_pointer_cast<TaskMobGroup>(object);
      if (!group || group->ServerId() == 0) continue;
      if (!maps.MobGroups.emplace(group->ServerId(), group).second)
        maps.Problems.push_back("Two mob groups with server id " + std::to_string(group->ServerId()) +
                                "; the first is kept");
    }
    auto tasks = reader.Read<BundleGroupData_Tasks>("Assets/Data/BundleGroupData_Tasks.asset");
    for (const auto& object : tasks->Objects) {
      // Objects of another type give a null cast and are skipped silently.
      auto task = std::dynamic_pointer_cast<TaskQuest>(object);
      if (!task || task->ServerId() == 0) continue;
      if (!maps.Tasks.emplace(task->ServerId(), task).second)
        maps.Problems.push_back("Two task quests with server id " + std::to_string(task->ServerId()) +
                                "; the first is kept");
    }
  } catch (const std::exception& e) {
    maps.Problems.push_back(std::string("No task quests: ") + e.what());
  }
}

void ReadZones(SandboxPackReader& reader, SandboxMaps& maps) {
  try {
    auto zones = reader.Read<ZoneData>("Assets/Data/ZoneData.asset");
    for (const GameZoneAsset& asset : zones->GameZones) {
      // The reference points into the Zones container and is used only until the next zone is
      // added, which may move the elements. The same holds for the outline below.
      SandboxMaps::Zone& zone = maps.Zones.emplace_back();
      zone.Name = asset.ZoneName;
      zone.HasLevelRange = asset.HasLevelRange;
      zone.MinLevel = asset.MinLevel;
      zone.MaxLevel = asset.MaxLevel;
      for (const ZoneBoundaryData& boundary : asset.ZoneBoundaryData) {
        SandboxMaps::Zone::Outline& outline = zone.Outlines.emplace_back();
        outline.MapId = boundary.MapId;
        // Boundary points are flat: their y is the world's z, which is how Contains reads the
        // second value.
        for (const engine::Vector2& point : boundary.BoundaryPoints)
          outline.Points.emplace_back(point.x, point.y);
      }
    }
  } catch (const std::exception& e) {
    maps.Problems.push_back(std::string("No zones: ") + e.what());
  }
}

}  // namespace

SandboxMaps SandboxMaps::Load(const std::filesystem::path& pack) {
  SandboxPackReader reader(pack);
  auto list = reader.Read<MapCollectionDefinition>(MapCollectionDefinition::kAddress);
  SandboxMaps maps;
  // Without a map list the result is returned empty at once, so no grids, definitions, zones or
  // tasks are read.
  if (!list->MapItems) return maps;
  for (const auto& definition : *list->MapItems) {
    if (!definition || !definition->MapDataDefinition) continue;
    Map& map = maps.Maps[definition->MapId()];
    map.Name = definition->name;
    map.Common = definition->MapDataDefinition->CommonMapEntities;
    for (const auto& config : definition->MapDataDefinition->InstanceMapConfigData) {
      // A missing configuration still takes a place as an empty list, because its position is its
      // config id. With the second of three missing, the third keeps id 2.
      map.Configurations.push_back(config && config->MapEntities ? *config->MapEntities
                                                                 : MapEntityAssetList{});
    }
  }
  ReadGrids(reader, maps);
  ReadDefinitions(reader, maps);
  ReadZones(reader, maps);
  ReadTasks(reader, maps);
  return maps;
}

// Returns a copy with the configuration's own entities first and the common ones after them. An
// unknown map or a config id out of range gives an empty list, without the common entities.
MapEntityAssetList SandboxMaps::EntitiesOf(std::int32_t mapId, std::int32_t configId) const {
  auto it = Maps.find(mapId);
  if (it == Maps.end() || configId < 0 ||
      static_cast<std::size_t>(configId) >= it->second.Configurations.size())
    return {};
  MapEntityAssetList entities = it->second.Configurations[static_cast<std::size_t>(configId)];
  entities.insert(entities.end(), it->second.Common.begin(), it->second.Common.end());
  return entities;
}

// Tests each outline of the map separately, and being inside one is enough, so overlapping
// outlines add up and do not cancel out.
bool SandboxMaps::Zone::Contains(std::int32_t mapId, float x, float z) const {
  for (const Outline& outline : Outlines) {
    // Fewer than three points enclose no area.
    if (outline.MapId != mapId || outline.Points.size() < 3) continue;
    // Crossings of a ray towards +x: an odd count is inside.
    bool inside = false;
    // j trails i by one and starts at the last point, so the edge that closes the outline is
    // tested as well.
    for (std::size_t i = 0, j = outline.Points.size() - 1; i < outline.Points.size(); j = i++) {
      const auto [xi, zi] = outline.Points[i];
      const auto [xj, zj] = outline.Points[j];
      // The first test keeps only edges with ends on either side of z, which also rules out zj ==
      // zi and so a division by zero. For the square (0,0), (4,0), (4,4), (0,4), the point (1,2)
      // crosses only the edge at x = 4 and is inside; (-1,2) crosses two and is outside.
      if ((zi > z) != (zj > z) && x < (xj - xi) * (z - zi) / (zj - zi) + xi) inside = !inside;
    }
    if (inside) return true;
  }
  return false;
}

// Null for an unknown map, so callers must check before use.
const SandboxMaps::Map* SandboxMaps::Find(std::int32_t mapId) const {
  auto it = Maps.find(mapId);
  return it == Maps.end() ? nullptr : &it->second;
}

// Takes the first spawn in the order of EntitiesOf, so one in the configuration wins over a common
// one. Empty when the map or configuration is unknown or has no spawn.
std::optional<TilePosition> SandboxMaps::SpawnPosition(std::int32_t mapId, std::int32_t configId) const {
  for (const MapEntityAsset& entity : EntitiesOf(mapId, configId)) {
    if (entity.Type == EntityType::SpawnPosition) return entity.Position;
  }
  return std::nullopt;
}

TilePosition SandboxMaps::Map::LocalOffset() const {
  if (!Config) return {0, 0};
  // Only negative minimums shift the map: a MinX of -64 gives -64, a MinX of 32 gives 0.
  return {std::min(Config->MinX, 0), std::min(Config->MinZ, 0)};
}

// Null when the pack gave no calculator for the stat.
const CalculatorTypeDefinitionData* SandboxMaps::Calculator(StatType type) const {
  auto it = Calculators.find(type);
  return it == Calculators.end() ? nullptr : &it->second;
}

// Without a grid no tile is walkable, so a map whose grid was not loaded refuses them all.
bool SandboxMaps::Map::IsWalkable(TilePosition tile) const { return Grid && Grid->IsWalkable(tile); }

}  // namespace varnhold
