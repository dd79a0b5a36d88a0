#include "sandbox/sandbox_maps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include "../support/temp_files.h"

namespace varnhold {
namespace {

TEST(SandboxMapsTest, TheSamplePackHasBothMapsWithTheirEntities) {
  const char* source = std::getenv("VH_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
  const SandboxMaps maps = SandboxMaps::Load(std::filesystem::path(source) / "data");
  ASSERT_EQ(maps.Maps.size(), 2u);
  EXPECT_EQ(maps.Maps.at(0).Name, "SaltreedMarsh");
  EXPECT_EQ(maps.Maps.at(1).Name, "BarrowDowns");
  const auto downs = maps.EntitiesOf(1, 0);
  ASSERT_EQ(downs.size(), 3u);  // its configuration's NPC and static object, then the common spawn point
  EXPECT_EQ(downs[0].Type, EntityType::Npc);
  EXPECT_EQ(downs[2].Type, EntityType::SpawnPosition);
  EXPECT_FALSE(maps.EntitiesOf(0, 0).empty());
  for (auto [mapId, configId] : {std::pair{7, 0}, std::pair{1, 1}, std::pair{1, -1}})
    EXPECT_TRUE(maps.EntitiesOf(mapId, configId).empty()) << mapId << "/" << configId;
}

TEST(SandboxMapsTest, APackWithoutACatalogIsNamed) {
  const auto empty = testing::TempDir("sandbox_maps_empty");
  try {
    SandboxMaps::Load(empty);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("catalog"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace varnhold
