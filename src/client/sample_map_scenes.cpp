/*
 * Turns three constant tables of maps, boxes and zone rectangles into split scene descriptions and
 * registers them with the engine. Each map is cut into square cells, and every cell yields a
 * ground, an objects and a zones scene, in that order. Ground and zones are clipped to the cell,
 * while a scenery box goes whole to the cell that holds its lowest corner. The maps' names tie the
 * tables together, so an entry with an unknown map name ends up in no scene.
 */
#include "client/sample_map_scenes.h"

#include <algorithm>
#include <string>

#include "client/sample_scenery.h"

namespace varnhold {

namespace {

// Tiles run from 0 to Width - 1 and 0 to Height - 1; a tile's ground spans [x, x + 1).
struct SampleMap {
  const char* Name;
  int Width;
  int Height;
  float GroundHeight;
};

// A box standing on the ground: its footprint in tiles and its height.
struct Scenery {
  const char* Map;
  const char* Name;
  int X;
  int Z;
  int SizeX;
  int SizeZ;
  float Height;
  int Layer;
};

// A rectangle of tiles, both corners included, that belongs to a game zone.
struct ZoneArea {
  const char* Map;
  const char* Zone;
  int MinX;
  int MinZ;
  int MaxX;
  int MaxZ;
};

constexpr SampleMap kMaps[] = {{"SaltreedMarsh", 24, 16, 1.0f}, {"BarrowDowns", 12, 12, 2.0f}};

constexpr Scenery kScenery[] = {
    {"SaltreedMarsh", "FerryHut", 10, 2, 3, 3, 2.5f, WorldLayers::WorldObject},
    {"SaltreedMarsh", "FerryHutRoof", 10, 2, 3, 3, 0.4f, WorldLayers::Roof},
    {"SaltreedMarsh", "ReedFence", 0, 15, 9, 1, 1.0f, WorldLayers::WorldObject},
    {"SaltreedMarsh", "MereJetty", 18, 8, 5, 1, 0.3f, WorldLayers::WorldObject},
    {"BarrowDowns", "Barrow", 8, 2, 2, 2, 1.5f, WorldLayers::WorldObject},
    {"BarrowDowns", "StandingStone", 2, 2, 1, 1, 2.0f, WorldLayers::WorldObject},
};

// A zone may take several rectangles: zone.reeds is an L shape made of two.
constexpr ZoneArea kZones[] = {
    {"SaltreedMarsh", "zone.ford", 0, 0, 5, 5},   {"SaltreedMarsh", "zone.reeds", 0, 6, 8, 15},
    {"SaltreedMarsh", "zone.reeds", 6, 0, 8, 5},  {"SaltreedMarsh", "zone.mere", 9, 0, 23, 15},
    {"BarrowDowns", "zone.barrow", 0, 0, 11, 11},
};

// The objects of the marsh's second cell along x become "SaltreedMarsh_Objects_x1_z0".
std::string SplitName(const std::string& map, const std::string& kind, int cellX, int cellZ) {
  return map + kind + "_x" + std::to_string(cellX) + "_z" + std::to_string(cellZ);
}

// A box over tiles [minX, maxX] x [minZ, maxZ] from bottom to bottom + height.
SplitSceneObject Box(std::string name, int minX, int minZ, int maxX, int maxZ, float bottom, float height,
                     int layer) {
  SplitSceneObject object;
  object.Name = std::move(name);
  object.Layer = layer;
  // Both end tiles count, hence the + 1. The ferry hut over tiles 10 to 12 is 3 wide with its
  // centre at x 11.5; standing on ground 1 with height 2.5, its centre is at y 2.25.
  const float sizeX = static_cast<float>(maxX - minX + 1);
  const float sizeZ = static_cast<float>(maxZ - minZ + 1);
  object.Position = {static_cast<float>(minX) + sizeX / 2, bottom + height / 2,
                     static_cast<float>(minZ) + sizeZ / 2};
  object.BoxSize = engine::Vector3{sizeX, height, sizeZ};
  return object;
}

}  // namespace

std::vector<SplitSceneDescription> SampleMapScenes::Descriptions() {
  // The marsh has 2 x 2 cells and the downs one, which makes 15 scenes in all. A cell's scene is
  // listed even when it holds nothing, as with the marsh's objects at x1, z1.
  std::vector<SplitSceneDescription> scenes;
  for (const SampleMap& map : kMaps) {
    // Rounds up, so that a leftover strip gets its own cell: a height of 16 gives (16 + 11) / 12 =
    // 2 cells.
    const int cellsX = (map.Width + kCellSize - 1) / kCellSize;
    const int cellsZ = (map.Height + kCellSize - 1) / kCellSize;
    for (int cz = 0; cz < cellsZ; ++cz) {
      for (int cx = 0; cx < cellsX; ++cx) {
        const int minX = cx * kCellSize;
        const int minZ = cz * kCellSize;
        // The last cell stops at the map's edge: in the marsh the second row covers z 12 to 15,
        // not 12 to 23.
        const int maxX = std::min(minX + kCellSize, map.Width) - 1;
        const int maxZ = std::min(minZ + kCellSize, map.Height) - 1;
        auto inCell = [&](int x, int z) { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; };

        SplitSceneDescription ground{SplitName(map.Name, "", cx, cz), {}};
        // The ground's top is the map's height; the grid casts down onto it.
        ground.Objects.push_back(
            Box("Ground", minX, minZ, maxX, maxZ, map.GroundHeight - 1, 1, WorldLayers::Ground));
        scenes.push_back(std::move(ground));

        SplitSceneDescription objects{SplitName(map.Name, "_Objects", cx, cz), {}};
        for (const Scenery& item : kScenery) {
          // Only the corner tile decides, so no box is cut or listed twice. The ferry hut starts
          // at x 10 and goes to cell 0, though its last tile, 12, lies in cell 1.
          if (std::string(item.Map) != map.Name || !inCell(item.X, item.Z)) continue;
          // Roofs start 2.5 above the ground, which is the ferry hut's height; a roof over a
          // building of another height would need its own value.
          const float bottom = item.Layer == WorldLayers::Roof ? map.GroundHeight + 2.5f : map.GroundHeight;
          objects.Objects.push_back(Box(item.Name, item.X, item.Z, item.X + item.SizeX - 1,
                                        item.Z + item.SizeZ - 1, bottom, item.Height, item.Layer));
        }
        for (auto& item : SampleScenery::Objects(map.Name, map.GroundHeight, minX, minZ, maxX, maxZ))
          objects.Objects.push_back(std::move(item));
        scenes.push_back(std::move(objects));

        SplitSceneDescription zones{SplitName(map.Name, "_Zones", cx, cz), {}};
        for (const ZoneArea& area : kZones) {
          if (std::string(area.Map) != map.Name) continue;
          // The part of the area inside this cell.
          const int x0 = std::max(area.MinX, minX), z0 = std::max(area.MinZ, minZ);
          const int x1 = std::min(area.MaxX, maxX), z1 = std::min(area.MaxZ, maxZ);
          // No overlap: for zone.ford in the cell from x 12, x0 is 12 and x1 is 5.
          if (x0 > x1 || z0 > z1) continue;
          // Each zone has one holder in a cell, however many rectangles reach it. In the marsh's
          // first cell both parts of zone.reeds become children of the same holder.
          auto zone = std::find_if(zones.Objects.begin(), zones.Objects.end(),
                                   [&](const SplitSceneObject& o) { return o.Zone == area.Zone; });
          if (zone == zones.Objects.end()) {
            SplitSceneObject holder;
            holder.Name = area.Zone;
            holder.Zone = area.Zone;
            zones.Objects.push_back(holder);
            // The push may move the vector's storage, so the iterator is taken anew.
            zone = zones.Objects.end() - 1;
          }
          // The volume reaches from 1 below the ground's top to 5 above it.
          SplitSceneObject collider = Box(std::string(area.Zone) + "_Area", x0, z0, x1, z1,
                                          map.GroundHeight - 1, 6, WorldLayers::ZoneCollider);
          collider.IsTrigger = true;
          zone->Children.push_back(std::move(collider));
        }
        scenes.push_back(std::move(zones));
      }
    }
  }
  return scenes;
}

void SampleMapScenes::Register(engine::Engine& engine) {
  for (auto& scene : Descriptions()) SplitSceneBuilder::Register(engine, kSplitsPath, std::move(scene));
}

}  // namespace varnhold
