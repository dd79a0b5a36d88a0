#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/definitions/constant_definitions.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/map_collection_definition.h"
#include "engine/asset_system.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "world/grid_assets.h"
#include "world/grid_system_runtime.h"
#include "world/jps_pathfinder_fast.h"

namespace varnhold {
namespace {

std::vector<std::string> Errors(engine::Engine& e) {
  std::vector<std::string> out;
  for (const auto& entry : e.log().Entries()) {
    if (entry.type == engine::LogType::Error || entry.type == engine::LogType::Exception)
      out.push_back(entry.message);
  }
  return out;
}

// The sample content pack, read as the client reads it: the definitions and the map files from one
// pack, the grid runtime fetching the map configurations and the marsh's grid through the asset system.
TEST(SamplePackGrid, TheMarshLoadsThroughTheAssetSystemAndAgreesWithItsDefinition) {
  const char* source = std::getenv("VH_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
  engine::Engine e;
  RegisterDefinitionAssets(e.dataAssets());
  RegisterWorldDataAssets(e.dataAssets());
  ASSERT_TRUE(e.assets().LoadContentPack(std::filesystem::path(source) / "data"));

  auto& runtime = e.CreateObject("grid").AddComponent<GridSystemRuntime>();
  auto load = runtime.StartRoutine(runtime.Load());
  ASSERT_TRUE(e.RunUntil([&] { return !load.IsRunning(); }, 100));
  ASSERT_TRUE(runtime.IsLoaded());
  ASSERT_EQ(runtime.MapTableLength(), 2u);
  ASSERT_NE(runtime.GetMapConfig(0), nullptr);
  EXPECT_EQ(runtime.GetMapConfig(0)->MapName, "SaltreedMarsh");
  ASSERT_NE(runtime.GetMapConfig(1), nullptr);
  EXPECT_EQ(runtime.GetMapConfig(1)->MapName, "BarrowDowns");

  auto bundle = runtime.StartRoutine(runtime.LoadBundle(0, true));
  ASSERT_TRUE(e.RunUntil([&] { return !bundle.IsRunning(); }, 100));
  EXPECT_EQ(Errors(e), std::vector<std::string>{});
  EXPECT_TRUE(runtime.IsGridLoaded(0));
  const NativeJpsMapData* grid = runtime.GetGrid(0);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Width, 24);
  EXPECT_EQ(grid->Height, 16);
  EXPECT_EQ(runtime.LoadedMapId(), 0);

  // The walled border, the pillars in the middle with the gap between them, the safe start corner.
  EXPECT_FALSE(GridSystemRuntime::IsWalkable(*grid, 0, 0));
  EXPECT_FALSE(GridSystemRuntime::IsWalkable(*grid, 23, 15));
  EXPECT_FALSE(GridSystemRuntime::IsWalkable(*grid, 10, 5));
  EXPECT_TRUE(GridSystemRuntime::IsWalkable(*grid, 10, 7));
  EXPECT_TRUE(GridSystemRuntime::IsWalkable(*grid, 12, 3));
  EXPECT_EQ(runtime.GetTileType({3, 0, 3}, 0), TileType::SafeZone);

  // Every entity the map list places on the marsh stands on a walkable tile of its grid.
  auto op = e.assets().LoadAssetAsync<MapCollectionDefinition>(MapCollectionDefinition::kAddress);
  op.WaitForCompletion();
  auto list = op.Result();
  e.assets().Release(op);
  ASSERT_TRUE(list && list->MapItems && list->MapItems->size() == 2u);
  auto map = list->MapItems->front();
  ASSERT_TRUE(map && map->MapDataDefinition);
  EXPECT_EQ(map->MapId(), runtime.GetMapConfig(0)->MapId);
  ASSERT_FALSE(map->MapDataDefinition->CommonMapEntities.empty());
  for (const auto& entity : map->MapDataDefinition->CommonMapEntities) {
    EXPECT_TRUE(grid->IsWalkable(entity.Position)) << entity.ServerId;
  }

  // Paths cross the marsh around the pillars.
  JpsPathfinderFast finder;
  finder.Start(runtime.GetWalkabilityGrid(0), {2, 2}, {20, 12}, 0);
  auto path = finder.Complete();
  ASSERT_TRUE(path.has_value());
  ASSERT_GE(path->size(), 2u);
  EXPECT_EQ(path->front(), TilePosition(2, 2));
  EXPECT_EQ(path->back(), TilePosition(20, 12));
  EXPECT_EQ(Errors(e), std::vector<std::string>{});

  // The downs: their own grid, and their entities on it.
  auto downs = list->MapItems->back();
  ASSERT_TRUE(downs && downs->MapDataDefinition);
  EXPECT_EQ(downs->MapId(), 1);
  EXPECT_EQ(downs->Label, "map-barrow");
  auto second = runtime.StartRoutine(runtime.LoadBundle(1, false));
  ASSERT_TRUE(e.RunUntil([&] { return !second.IsRunning(); }, 100));
  const NativeJpsMapData* downsGrid = runtime.GetGrid(1);
  ASSERT_NE(downsGrid, nullptr);
  EXPECT_EQ(downsGrid->Width, 12);
  for (const auto& config : downs->MapDataDefinition->InstanceMapConfigData) {
    for (const auto& entity : *config->MapEntities)
      EXPECT_TRUE(downsGrid->IsWalkable(entity.Position)) << entity.ServerId;
  }
  EXPECT_EQ(Errors(e), std::vector<std::string>{});
}

}  // namespace
}  // namespace varnhold
