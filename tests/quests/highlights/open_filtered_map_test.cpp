/*
 * Checks which tile the filtered map centres on for a set of targets, and when there is nothing to
 * open. A stub asset source supplies a single map 300 tiles wide, which the fixture loads through
 * the grid system first, because the focus rule weighs the spread of the targets against the map's
 * width. The expected tile is either a centre worked out by hand or the same draw repeated in the
 * test from the player's guid.
 */
#include "quests/highlights/open_filtered_map.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hud/minimap/marker_fixture.h"
#include "protocol/client/map_file_codec.h"
#include "shared/util/random.h"
#include "shared/util/tarnwick_random.h"
#include "world/grid_system_runtime.h"

namespace varnhold {
namespace {

// Map 0 is 300 tiles wide.
class WideFocusMap : public IGridAssetSource {
 public:
  std::shared_ptr<GridAssetLoad<MapDataConfig>> LoadMapDataConfig(const std::string&) override {
    MapConfigData c;
    c.MapName = "Wide";
    c.Width = 300;
    c.Height = 20;
    auto config = std::make_shared<MapDataConfig>();
    config->MapConfigAssets.push_back({MapFileCodec::WriteMapConfig(c), ""});
    auto load = std::make_shared<ManualGridAssetLoad<MapDataConfig>>();
    load->Finish(config);
    return load;
  }
  std::shared_ptr<GridAssetLoad<JpsMapDataLink>> LoadGridLink(const std::string&) override {
    JpsMapData g;
    g.Width = 300;
    g.Height = 20;
    // One byte per tile, so the size has to stay Width * Height, here 6000.
    g.Data = std::vector<std::uint8_t>(300 * 20, 128);
    auto link = std::make_shared<JpsMapDataLink>();
    link->JpsFile = MapFileCodec::WriteGrid(g);
    auto load = std::make_shared<ManualGridAssetLoad<JpsMapDataLink>>();
    load->Finish(link);
    return load;
  }
};

class OpenFilteredMapTest : public MarkerTest {
 protected:
  OpenFilteredMapTest() {
    auto& grid = e.CreateObject("Grid").AddComponent<GridSystemRuntime>();
    grid.SetAssetSource(std::make_shared<WideFocusMap>());
    auto a = grid.StartRoutine(grid.Load());
    e.RunUntil([&] { return !a.IsRunning(); }, 10);
    // The bundle is requested only once the map configs are in, and run to its end so that the
    // width can be read in the tests.
    auto b = grid.StartRoutine(grid.LoadBundle(0, true));
    e.RunUntil([&] { return !b.IsRunning(); }, 10);
    // This guid seeds the draw, so it is set before any focus is asked for; Picked reads the same
    // one.
    Local().PlayerGuid = Guid::NewGuid();
  }
  static MapEntityList At(std::vector<TilePosition> tiles) {
    MapEntityList list;
    for (TilePosition t : tiles) list.push_back(std::make_shared<MapEntityDefinition>(t, EntityType::Npc, Guid::NewGuid(), 1, 0));
    return list;
  }
  // The target the player's own seeded draw picks, off the player's map.
  TilePosition Picked(const MapEntityList& list) {
    // A fresh generator on each call makes this the first draw for the guid. The list must not be
    // empty, as the draw is used as an index into it.
    TarnwickRandom random(Random::ConvertToSeed(Local().PlayerGuid));
    return list[static_cast<std::size_t>(random.Next(static_cast<std::int32_t>(list.size())))]->Position;
  }
};

TEST_F(OpenFilteredMapTest, FocusOnTheCentreUnlessSpreadWideOrAskedForTheClosest) {
  // Half of this width, 150, is the limit the cases are built around, so they mean nothing if the
  // map did not load.
  ASSERT_EQ(GridSystemRuntime::Instance()->GetMapWidth(0), 300);
  struct Case {
    const char* name;
    std::vector<TilePosition> tiles;
    bool closest;
    bool centred;
    TilePosition centre;
  };
  // Centres are averages: (10 + 20) / 2 = 15 and (10 + 21) / 2 = 15.5, cut to 15, while -1.5
  // becomes -1. Targets at 0 and 300 lie exactly 150 from their centre and still count as close.
  // With 0, 302 and 10 the average is 104, which leaves the target at 302 a full 198 away.
  const std::vector<Case> cases = {
      {"close together", {{10, 10}, {20, 21}}, false, true, {15, 15}},
      {"averages truncate toward zero", {{-3, 0}, {0, 1}}, false, true, {-1, 0}},
      {"exactly half the width away", {{0, 0}, {300, 0}}, false, true, {150, 0}},
      {"spread wider", {{0, 0}, {302, 0}, {10, 5}}, false, false, {}},
      {"the closest asked for", {{10, 10}, {20, 21}}, true, false, {}},
      {"one target", {{7, 8}}, false, true, {7, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto list = At(c.tiles);
    const TilePosition focus = OpenFilteredMap::GetFocusForEntities(0, list, c.closest);
    // The fixture's player stands on no map, so a target off the centre is the player's own draw.
    EXPECT_EQ(focus, c.centred ? c.centre : Picked(list));
    EXPECT_EQ(OpenFilteredMap::GetFocusForEntities(0, list, c.closest), focus);  // the same every time
  }
}

TEST_F(OpenFilteredMapTest, NothingToOpenWithoutAQuestOrTargets) {
  auto& o = e.CreateObject("Filtered");
  auto& filtered = o.AddComponent<OpenFilteredMap>();
  EXPECT_FALSE(filtered.CanOpen(""));
  EXPECT_FALSE(filtered.CanOpen("quest.none"));  // the player has no quest controller
  // Opening regardless of the refusal above must leave the map window closed.
  filtered.Open("quest.none");
  EXPECT_FALSE(menu->IsScreenOpen(ScreenKeys::MapWindow));
  EXPECT_FALSE(OpenFilteredMap::GetMapEntities({}).has_value());
}

}  // namespace
}  // namespace varnhold
