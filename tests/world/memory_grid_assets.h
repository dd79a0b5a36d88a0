/*
 * Stands in for the asset source of the grid system without touching files. Configurations and
 * grids are encoded with MapFileCodec when added, so a reader still decodes them as it would real
 * data, and each load is already finished when returned.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "protocol/client/map_file_codec.h"
#include "world/grid_assets.h"

namespace varnhold {

// Map configurations and grids in memory, loaded at once.
class MemoryGridAssets : public IGridAssetSource {
 public:
  std::shared_ptr<MapDataConfig> config = std::make_shared<MapDataConfig>();
  std::map<std::string, std::shared_ptr<JpsMapDataLink>> links;

  // The address is ignored, and each load hands out the same shared config, not a copy.
  std::shared_ptr<GridAssetLoad<MapDataConfig>> LoadMapDataConfig(const std::string&) override {
    auto load = std::make_shared<ManualGridAssetLoad<MapDataConfig>>();
    load->Finish(config);
    return load;
  }
  std::shared_ptr<GridAssetLoad<JpsMapDataLink>> LoadGridLink(const std::string& address) override {
    auto load = std::make_shared<ManualGridAssetLoad<JpsMapDataLink>>();
    auto it = links.find(address);
    // An unknown address finishes with null instead of staying pending, so a waiting caller goes
    // on.
    load->Finish(it == links.end() ? nullptr : it->second);
    return load;
  }

  static MapConfigAsset MapConfig(std::int32_t mapId, const std::string& name, std::int32_t minX,
                                  std::int32_t minZ, std::int32_t width) {
    MapConfigData c;
    c.MapId = mapId;
    c.MapName = name;
    c.WaterHeight = 2;
    c.MinX = minX;
    c.MinZ = minZ;
    c.Width = width;
    return MapConfigAsset{MapFileCodec::WriteMapConfig(c), ""};
  }
  // The grid of map "name" from its tile bytes, row after row.
  void AddGrid(const std::string& name, std::int32_t size, std::vector<std::uint8_t> tiles) {
    // The grid is square, so tiles should hold size * size bytes.
    JpsMapData g;
    g.Width = size;
    g.Height = size;
    g.Data = std::move(tiles);
    auto link = std::make_shared<JpsMapDataLink>();
    link->JpsFile = MapFileCodec::WriteGrid(g);
    // The key must equal the address later passed to LoadGridLink. Adding a name again replaces
    // its grid.
    links["Assets/Data/Maps/JpsData/" + name + "_Link.asset"] = link;
  }
  // Map 0, "World": size by size walkable tiles.
  static std::shared_ptr<MemoryGridAssets> Flat(std::int32_t size) {
    // The byte 128 sets the bit that marks a tile walkable.
    auto assets = std::make_shared<MemoryGridAssets>();
    assets->config->MapConfigAssets = {MapConfig(0, "World", 0, 0, size)};
    assets->AddGrid("World", size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size, 128));
    return assets;
  }
};

}  // namespace varnhold
