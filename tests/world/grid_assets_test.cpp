#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/asset_system.h"
#include "engine/engine.h"
#include "protocol/client/map_file_codec.h"
#include "world/grid_assets.h"
#include "world/grid_system_runtime.h"
#include "world/jps_pathfinder_fast.h"

namespace varnhold {
namespace {

TEST(GridAssets, Base64RoundTripsAndRefusesMalformedText) {
  for (std::vector<std::uint8_t> bytes : {std::vector<std::uint8_t>{}, {0}, {1, 2}, {0xFF, 0xFE, 0xFD}, {9, 8, 7, 6}}) {
    EXPECT_EQ(DecodeBase64(EncodeBase64(bytes)), bytes);
  }
  EXPECT_EQ(EncodeBase64({'M', 'a'}), "TWE=");
  for (const char* bad : {"TWE", "TW=E", "T===", "TWE*", "=WEE", "TQ==TQ=="}) EXPECT_EQ(DecodeBase64(bad), std::nullopt) << bad;
}

TEST(GridAssets, DataAssetsReadTheirFilesAsBase64) {
  engine::Engine e;
  RegisterWorldDataAssets(e.dataAssets());
  auto link = e.dataAssets().ReadAs<JpsMapDataLink>({{"$type", "JpsMapDataLink"}, {"JpsFile", "AQID"}});
  EXPECT_EQ(link->JpsFile, (std::vector<std::uint8_t>{1, 2, 3}));
  auto config = e.dataAssets().ReadAs<MapDataConfig>(
      {{"$type", "MapDataConfig"}, {"Path", "Maps"}, {"MapConfigAssets", {{{"ConfigFile", "SA=="}, {"BundleFile", "b"}}}}});
  ASSERT_EQ(config->MapConfigAssets.size(), 1u);
  EXPECT_EQ(config->MapConfigAssets[0].ConfigFile, std::vector<std::uint8_t>{0x48});
  EXPECT_THROW(e.dataAssets().Read({{"$type", "JpsMapDataLink"}, {"JpsFile", "not base64!"}}), engine::DataAssetError);
  EXPECT_THROW(e.dataAssets().Read({{"$type", "MapDataConfig"}, {"MapConfigAssets", 5}}), engine::DataAssetError);
}

// The map configuration list is not part of this pack; one is made here for the sample map.
class ConfigInCode : public EngineGridAssetSource {
 public:
  std::shared_ptr<GridAssetLoad<MapDataConfig>> LoadMapDataConfig(const std::string&) override {
    auto load = std::make_shared<ManualGridAssetLoad<MapDataConfig>>();
    auto config = std::make_shared<MapDataConfig>();
    MapConfigData c;
    c.MapName = "Varnhold";
    c.Width = 256;
    c.Height = 256;
    c.MinX = -128;
    c.MinZ = -128;
    c.MaxX = 127;
    c.MaxZ = 127;
    c.WaterHeight = 6.5f;
    config->MapConfigAssets.push_back({MapFileCodec::WriteMapConfig(c), ""});
    load->Finish(config);
    return load;
  }
};

TEST(GridAssets, TheSampleMapsGridLoadsFromThePackAndCarriesPaths) {
  const char* source = std::getenv("VH_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
  engine::Engine e;
  RegisterWorldDataAssets(e.dataAssets());
  e.assets().Configure({std::filesystem::path(source) / "data", {}, {}, nullptr});
  auto init = e.assets().InitializeAsync();
  init.WaitForCompletion();
  ASSERT_EQ(init.Status(), engine::OpStatus::Succeeded);

  auto& runtime = e.CreateObject("grid").AddComponent<GridSystemRuntime>();
  runtime.SetAssetSource(std::make_shared<ConfigInCode>());
  auto load = runtime.StartRoutine(runtime.Load());
  ASSERT_TRUE(e.RunUntil([&] { return !load.IsRunning(); }, 100));
  auto bundle = runtime.StartRoutine(runtime.LoadBundle(0, true));
  ASSERT_TRUE(e.RunUntil([&] { return !bundle.IsRunning(); }, 100));
  ASSERT_NE(runtime.GetGrid(0), nullptr) << (e.log().Entries().empty() ? "" : e.log().Entries()[0].message);
  EXPECT_EQ(runtime.GetGrid(0)->Width, 256);
  EXPECT_EQ(runtime.GetGrid(0)->MinX, -128);
  EXPECT_EQ(runtime.GetTileType({0, 0, 0}, 0), TileType::SafeZone);          // the town
  EXPECT_EQ(runtime.GetTileType({0, 0, -120}, 0), TileType::RedWilderness);  // the far north
  EXPECT_EQ(runtime.GetTileType({90, 0, 2}, 0), TileType::Arena);

  JpsPathfinderFast finder;
  finder.Start(runtime.GetWalkabilityGrid(0), {-100, 20}, {20, 100}, 0);
  auto path = finder.Complete();
  ASSERT_TRUE(path.has_value());
  ASSERT_GE(path->size(), 2u);
  EXPECT_EQ(path->front(), TilePosition(-100, 20));
  EXPECT_EQ(path->back(), TilePosition(20, 100));
}

}  // namespace
}  // namespace varnhold
