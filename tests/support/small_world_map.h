#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sandbox/sandbox_maps.h"
#include "world/walkability_grid.h"

namespace varnhold::testing {

// Map 3: a 12 x 8 grid from (-2, -1) with a wall along x = 4 that is open at both ends, a walkable tile
// (8, 3) walled in on every side, an NPC at (2, 2), a static object at (3, 5) and the spawn point (0, 0).
// The walkable tiles from x = 5 eastwards also carry the zone flag given, if any.
inline std::shared_ptr<SandboxMaps> SmallWorldMaps(std::uint8_t eastZone = 0) {
  const std::vector<std::string> rows = {"............", "......#.....", "......#.....", "......#..###",
                                         "......#..#.#", "......#..###", "......#.....", "............"};
  JpsMapData file;
  file.Width = 12;
  file.Height = 8;
  file.MinX = -2;
  file.MinZ = -1;
  file.Data.emplace();
  for (const std::string& row : rows) {
    for (std::size_t x = 0; x < row.size(); ++x)
      file.Data->push_back(row[x] == '#' ? 0 : static_cast<std::uint8_t>(128 | (x >= 7 ? eastZone : 0)));
  }
  auto maps = std::make_shared<SandboxMaps>();
  SandboxMaps::Map& map = maps->Maps[3];
  map.Name = "Small";
  MapConfigData config;
  config.MapId = 3;
  config.MinX = -2;
  config.MinZ = -1;
  map.Config = config;
  map.Grid = std::make_shared<NativeJpsMapData>(file.ToNative());
  map.Walk = WalkabilityGrid::Build(*map.Grid);
  auto entity = [](EntityType type, TilePosition tile, const char* guid) {
    MapEntityAsset asset;
    asset.Type = type;
    asset.Position = tile;
    asset.ServerId = 7;
    asset.InstanceIdGuid = guid;
    return asset;
  };
  map.Configurations.push_back(
      {entity(EntityType::Npc, {2, 2}, "6f1c2a4e-1b7d-4f7e-9a51-3d2f1e0a9b01"),
       entity(EntityType::StaticEntity, {3, 5}, "6f1c2a4e-1b7d-4f7e-9a51-3d2f1e0a9b02")});
  map.Common.push_back(entity(EntityType::SpawnPosition, {0, 0}, ""));
  return maps;
}

}  // namespace varnhold::testing
