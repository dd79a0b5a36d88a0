#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "shared/map/map_data_definition.h"
#include "shared/map/map_entity_asset.h"

namespace varnhold {

// The maps of a content pack as the game server places things on them: each map's entities by map id and
// configuration index, read from the pack's map list with the client's own readers.
struct SandboxMaps {
  struct Map {
    std::string Name;
    // Per configuration index, its own entities.
    std::vector<MapEntityAssetList> Configurations;
    MapEntityAssetList Common;
  };
  std::map<std::int32_t, Map> Maps;

  // Throws std::runtime_error naming the fault when the pack's map list cannot be read.
  static SandboxMaps Load(const std::filesystem::path& pack);
  // A configuration's own entities, then the map's common ones; empty for a map or configuration the
  // pack does not have.
  MapEntityAssetList EntitiesOf(std::int32_t mapId, std::int32_t configId) const;
};

}  // namespace varnhold
