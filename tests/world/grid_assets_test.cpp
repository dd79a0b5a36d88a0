/*
 * Reads map data assets from JSON, once RegisterWorldDataAssets has made their types known to the
 * engine, and checks that file fields arrive as decoded bytes.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "world/grid_assets.h"

namespace varnhold {
namespace {

TEST(GridAssets, DataAssetsReadTheirFilesAsBase64) {
  engine::Engine e;
  RegisterWorldDataAssets(e.dataAssets());
  auto link = e.dataAssets().ReadAs<JpsMapDataLink>({{"$type", "JpsMapDataLink"}, {"JpsFile", "AQID"}});
  EXPECT_EQ(link->JpsFile, (std::vector<std::uint8_t>{1, 2, 3}));
  auto config = e.dataAssets().ReadAs<MapDataConfig>(
      {{"$type", "MapDataConfig"}, {"Path", "Maps"}, {"MapConfigAssets", {{{"ConfigFile", "SA=="}, {"BundleFile", "b"}}}}});
  ASSERT_EQ(config->MapConfigAssets.size(), 1u);
  EXPECT_EQ(config->MapConfigAssets[0].ConfigFile, std::vector<std::uint8_t>{0x48});
  // Text that is not base64, or a number where a list belongs, throws instead of yielding an empty
  // asset.
  EXPECT_THROW(e.dataAssets().Read({{"$type", "JpsMapDataLink"}, {"JpsFile", "not base64!"}}), engine::DataAssetError);
  EXPECT_THROW(e.dataAssets().Read({{"$type", "MapDataConfig"}, {"MapConfigAssets", 5}}), engine::DataAssetError);
}

}  // namespace
}  // namespace varnhold
