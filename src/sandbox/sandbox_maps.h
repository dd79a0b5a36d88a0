#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shared/map/jps_map_data.h"
#include "shared/map/map_config_data.h"
#include "shared/map/map_data_definition.h"
#include "shared/map/map_entity_asset.h"
#include "shared/map/tile_position.h"
#include "shared/npcs/npc_data.h"
#include "shared/stats/calculator_type_definition_data.h"

namespace varnhold {

class WalkabilityGrid;

// What the world reads of an NPC definition: its common block and, for an enemy, its fighting block.
class StaticObject;
class TaskQuest;
class TaskMobGroup;

struct WorldNpcDefinition {
  NpcData Npc;
  std::optional<EnemyNpcData> Enemy;
  // A merchant's stock.
  std::optional<MerchantNpcData> Merchant;
  // A quest giver's controller.
  std::optional<QuestNpcData> Quest;
  // A gem artisan's recipes.
  std::optional<GemArtisanNpcData> GemArtisan;
  // A recipe NPC's recipes and kind.
  std::optional<RecipeNpcData> Recipe;
};

// The maps of a content pack as the game server places things on them: each map's entities by map id and
// configuration index, read from the pack's map list with the client's own readers; and the definitions
// the world fights by, read from the pack's definition groups the same way.
struct SandboxMaps {
  struct Map {
    std::string Name;
    // Per configuration index, its own entities.
    std::vector<MapEntityAssetList> Configurations;
    MapEntityAssetList Common;
    // The map's configuration and walkability grid, read as the client reads them; none when the pack
    // holds no readable grid for the map (logged), and then nothing on that map can walk.
    std::optional<MapConfigData> Config;
    std::shared_ptr<NativeJpsMapData> Grid;
    std::shared_ptr<const WalkabilityGrid> Walk;

    // What a grid tile is in the map-local tiles of move messages: the grid tile less this.
    TilePosition LocalOffset() const;
    bool IsWalkable(TilePosition tile) const;
  };
  std::map<std::int32_t, Map> Maps;
  // The NPC definitions by server id; empty when the pack has none (logged).
  std::map<std::int32_t, WorldNpcDefinition> Npcs;
  // The static objects' definitions by server id (their kind, reach and data).
  std::map<std::int32_t, std::shared_ptr<const StaticObject>> Statics;
  // The task-quest definitions and the mob groups they name, by server id; empty when the pack has none
  // (logged).
  std::map<std::int32_t, std::shared_ptr<const TaskQuest>> Tasks;
  std::map<std::int32_t, std::shared_ptr<const TaskMobGroup>> MobGroups;
  // The calculator definitions of the players' stats by stat type; empty when the pack has none (logged).
  std::map<StatType, CalculatorTypeDefinitionData> Calculators;
  // A named zone of the world: its level range and its outline on each map it covers, in grid x and z.
  struct Zone {
    struct Outline {
      std::int32_t MapId = 0;
      std::vector<std::pair<float, float>> Points;
    };
    std::string Name;
    bool HasLevelRange = false;
    std::int32_t MinLevel = 0;
    std::int32_t MaxLevel = 0;
    std::vector<Outline> Outlines;

    // The point of the map lies inside one of its outlines.
    bool Contains(std::int32_t mapId, float x, float z) const;
  };
  // The zones, in the pack's order; empty when the pack has none (logged).
  std::vector<Zone> Zones;
  // What of the pack could not be read and was left out, for the server that uses it to log.
  std::vector<std::string> Problems;

  // Throws std::runtime_error naming the fault when the pack's map list cannot be read.
  static SandboxMaps Load(const std::filesystem::path& pack);
  // A configuration's own entities, then the map's common ones; empty for a map or configuration the
  // pack does not have.
  MapEntityAssetList EntitiesOf(std::int32_t mapId, std::int32_t configId) const;
  const Map* Find(std::int32_t mapId) const;
  // Where a player without a usable tile starts on the map: the configuration's (then the map's common)
  // spawn point; none when the map has none.
  std::optional<TilePosition> SpawnPosition(std::int32_t mapId, std::int32_t configId) const;
  // The calculator definition of the stat; null when the pack has none.
  const CalculatorTypeDefinitionData* Calculator(StatType type) const;
};

}  // namespace varnhold
