/*
 * Checks what is loaded from a data pack: maps with their entities, NPCs, stat calculators and
 * zones. The tests on the sample pack are skipped when the environment variable that locates it is
 * not set. The last two tests separate the two kinds of failure: a pack without its definitions
 * still loads and lists what is missing in Problems, while a folder without a catalog makes Load
 * throw.
 */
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
  // An unknown map, a configuration index that is too high and a negative one all give an empty
  // list instead of an error.
  for (auto [mapId, configId] : {std::pair{7, 0}, std::pair{1, 1}, std::pair{1, -1}})
    EXPECT_TRUE(maps.EntitiesOf(mapId, configId).empty()) << mapId << "/" << configId;
}

TEST(SandboxMapsTest, TheSamplePackDefinesItsEnemiesAndThePlayersCalculators) {
  const char* source = std::getenv("VH_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
  const SandboxMaps maps = SandboxMaps::Load(std::filesystem::path(source) / "data");
  EXPECT_TRUE(maps.Problems.empty());
  const WorldNpcDefinition& wolf = maps.Npcs.at(1001);
  EXPECT_EQ(wolf.Npc.Type, NpcTypes::Enemy);
  // Enemy has to be set before it is followed on the next line; an NPC that does not fight, such
  // as the trader below, has none.
  ASSERT_TRUE(wolf.Enemy);
  EXPECT_EQ(wolf.Enemy->ExperienceBase, 6);
  EXPECT_FALSE(maps.Npcs.at(1011).Enemy);  // the trader
  ASSERT_NE(maps.Calculator(StatType::Health), nullptr);
  // A result alone is not enough: it must be the calculator of the stat that was asked for.
  EXPECT_EQ(maps.Calculator(StatType::Health)->StatType, StatType::Health);
  EXPECT_EQ(maps.Calculator(StatType::None), nullptr);
}

TEST(SandboxMapsTest, TheSamplePacksZonesHoldTheirOutlinesOnTheirOwnMap) {
  const char* source = std::getenv("VH_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
  const SandboxMaps maps = SandboxMaps::Load(std::filesystem::path(source) / "data");
  ASSERT_EQ(maps.Zones.size(), 4u);
  // The index relies on the order in which zones are loaded, and the name check confirms that this
  // is the intended one.
  const SandboxMaps::Zone& mere = maps.Zones[2];
  EXPECT_EQ(mere.Name, "zone.mere");
  EXPECT_TRUE(mere.HasLevelRange);
  EXPECT_EQ(std::pair(mere.MinLevel, mere.MaxLevel), std::pair(4, 12));
  struct Case {
    std::int32_t mapId;
    float x, z;
    bool inside;
  };
  // The points bracket the outline: at z 0.5, x 9.5 is inside and 8.5 outside, and on the far
  // sides 22.5 and 14.5 are inside while 23.5 and 15.5 are not. The last point lies within the
  // same spans but on map 1, so the map id has to exclude it.
  const Case cases[] = {{0, 9.5f, 0.5f, true},   {0, 22.5f, 14.5f, true},  {0, 8.5f, 0.5f, false},
                        {0, 23.5f, 3.5f, false}, {0, 12.5f, 15.5f, false}, {1, 12.5f, 3.5f, false}};
  for (const Case& c : cases)
    EXPECT_EQ(mere.Contains(c.mapId, c.x, c.z), c.inside) << c.mapId << " " << c.x << "," << c.z;
}

// A damaged definitions bundle leaves the maps standing; what is missing is listed for the server's log.
TEST(SandboxMapsTest, APackWithoutItsDefinitionsBundleStillHasItsMaps) {
  const char* source = std::getenv("VH_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
  const auto pack = testing::TempDir("sandbox_maps_no_definitions");
  // The test removes a file, so it works on a copy and leaves the source pack alone. Without the
  // recursive option the subfolders, bundles among them, would not be copied.
  std::filesystem::copy(std::filesystem::path(source) / "data", pack,
                        std::filesystem::copy_options::recursive);
  std::filesystem::remove(pack / "bundles" / "gamedata.json");
  const SandboxMaps maps = SandboxMaps::Load(pack);
  EXPECT_EQ(maps.Maps.size(), 2u);
  EXPECT_TRUE(maps.Npcs.empty());
  EXPECT_TRUE(maps.Calculators.empty());
  EXPECT_TRUE(maps.Statics.empty());
  EXPECT_TRUE(maps.Zones.empty());
  EXPECT_TRUE(maps.Tasks.empty());
  EXPECT_TRUE(maps.MobGroups.empty());
  // Six tables are empty but five problems are listed: the mob groups have no line of their own.
  // The size must hold before the entries are indexed, and their order is part of what is checked.
  ASSERT_EQ(maps.Problems.size(), 5u);
  EXPECT_NE(maps.Problems[0].find("No NPC definitions"), std::string::npos) << maps.Problems[0];
  EXPECT_NE(maps.Problems[1].find("No calculator definitions"), std::string::npos) << maps.Problems[1];
  EXPECT_NE(maps.Problems[2].find("No static object definitions"), std::string::npos) << maps.Problems[2];
  EXPECT_NE(maps.Problems[3].find("No zones"), std::string::npos) << maps.Problems[3];
  EXPECT_NE(maps.Problems[4].find("No task quests"), std::string::npos) << maps.Problems[4];
  std::filesystem::remove_all(pack);
}

TEST(SandboxMapsTest, APackWithoutACatalogIsNamed) {
  const auto empty = testing::TempDir("sandbox_maps_empty");
  // A try block is used because the message is checked as well as the type. FAIL returns from the
  // test without throwing, so the handler below does not catch it.
  try {
    SandboxMaps::Load(empty);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("catalog"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace varnhold
