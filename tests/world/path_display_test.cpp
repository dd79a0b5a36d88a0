/*
 * Tests the guide trail that leads the player to a target, from choosing a target to the fading of
 * the last footprint. The first tests check the distance rules on plain parameters. The GuidePath
 * tests run an engine with a grid, a path manager and the display, where searches finish on worker
 * threads, so they wait for a state instead of counting frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/engine.h"
#include "protocol/client/map_file_codec.h"
#include "world/grid_system_runtime.h"
#include "world/path_display_manager.h"
#include "world/path_manager.h"

namespace varnhold {
namespace {

PathDisplayParams At(TilePosition start, std::vector<PathDisplayTarget> targets) {
  PathDisplayParams p;
  p.StartPos = start;
  p.StartMapId = 0;
  p.Targets = std::move(targets);
  return p;
}

TEST(PathDisplayParams, TargetsAreDrawnWithinRangeAndOutsideTheirStopRange) {
  // D is the squared distance in half tiles: 80 tiles give (2 * 80)^2 = 25600. A target is drawn
  // while D is at most 200^2 = 40000 and above stop^2, here 25.
  struct Case {
    TilePosition target;
    std::int32_t stop;
    bool drawn;
  } cases[] = {
      {{80, 0}, 5, true},    // D = 25600 <= 40000
      {{101, 0}, 5, false},  // D = 40804
      {{1, 0}, 5, false},    // D = 4, not above 25
      {{2, 0}, 5, false},    // D = 16
      {{3, 0}, 5, true},     // D = 36
      {{0, 0}, 0, true},     // no stop range: even on the spot
  };
  for (const Case& c : cases) {
    EXPECT_EQ(At({0, 0}, {{c.target, 0, c.stop}}).HasValidDisplayTarget(200), c.drawn) << c.target.ToString();
  }
  EXPECT_FALSE(At({0, 0}, {{{3, 0}, 1, 5}}).HasValidDisplayTarget(200));  // another map
  // Doubled and squared, each axis gives 2^42, and the sum 2^43 does not fit in 32 bits, so the
  // result is capped at the largest int32.
  EXPECT_EQ(PathDisplayParams::HalfTileDistance({0, 0}, {1 << 20, 1 << 20}), 2147483647);
}

// Being within half the stop range of any target, not just the first, leaves nothing to guide to.
// The half is an integer division, so 5 gives 2.
TEST(PathDisplayParams, NearestTargetIsNoneWhenThePlayerIsThere) {
  // One tile from the second target: D = 4 <= (5 / 2)^2 = 4.
  EXPECT_EQ(At({0, 0}, {{{30, 0}, 0, 5}, {{1, 0}, 0, 5}}).NearestTarget(), std::nullopt);
  // The first two targets are 9 tiles away, D = 324; the third has D = 36 + 36 = 72 and wins
  // although it is listed last.
  auto two = At({0, 0}, {{{0, 9}, 0, 5}, {{9, 0}, 0, 5}, {{3, 3}, 0, 5}}).NearestTarget();
  ASSERT_TRUE(two.has_value());
  EXPECT_EQ(two->TargetPos, TilePosition(3, 3));
  auto tie = At({0, 0}, {{{0, 9}, 0, 5}, {{9, 0}, 0, 5}}).NearestTarget();
  EXPECT_EQ(tie->TargetPos, TilePosition(0, 9));  // equal distances: the first listed
  // The target lies on map 2 while At starts on map 0, so it is no candidate.
  EXPECT_EQ(At({0, 0}, {{{4, 4}, 2, 5}}).NearestTarget(), std::nullopt);
}

// A player the test moves by setting fields. The body stands at the tile's own coordinates, one
// unit per tile, and the start row 10 is the middle of the 21 rows of OpenMap.
class Player : public ILocalPlayerView {
 public:
  bool exists = true, moving = false;
  TilePosition tile{0, 10};
  bool Exists() const override { return exists; }
  TilePosition Position() const override { return tile; }
  std::int32_t MapId() const override { return 0; }
  bool IsMoving() const override { return moving; }
  engine::Vector3 BodyPosition() const override { return {static_cast<float>(tile.X), 0, static_cast<float>(tile.Z)}; }
};

// Serves one map, 300 by 21 walkable tiles, whatever address is asked for. With no obstacles, a
// trail along row 10 stays straight.
class OpenMap : public IGridAssetSource {
 public:
  std::shared_ptr<GridAssetLoad<MapDataConfig>> LoadMapDataConfig(const std::string&) override {
    MapConfigData c;
    c.MapName = "Open";
    auto config = std::make_shared<MapDataConfig>();
    config->MapConfigAssets.push_back({MapFileCodec::WriteMapConfig(c), ""});
    auto load = std::make_shared<ManualGridAssetLoad<MapDataConfig>>();
    load->Finish(config);
    return load;
  }
  std::shared_ptr<GridAssetLoad<JpsMapDataLink>> LoadGridLink(const std::string&) override {
    JpsMapData g;
    g.Width = 300;
    g.Height = 21;
    g.Data = std::vector<std::uint8_t>(300 * 21, 128);
    auto link = std::make_shared<JpsMapDataLink>();
    link->JpsFile = MapFileCodec::WriteGrid(g);
    auto load = std::make_shared<ManualGridAssetLoad<JpsMapDataLink>>();
    load->Finish(link);
    return load;
  }
};

class GuidePath : public ::testing::Test {
 protected:
  // The map configuration must be loaded before the bundle of map 0, so each routine is run to its
  // end first. The guide's object stays inactive until the template and the player are set,
  // because its walkers are made from that template when it wakes.
  void SetUp() override {
    auto& grid = e.CreateObject("grid").AddComponent<GridSystemRuntime>();
    grid.SetAssetSource(std::make_shared<OpenMap>());
    auto a = grid.StartRoutine(grid.Load());
    e.RunUntil([&] { return !a.IsRunning(); }, 10);
    auto b = grid.StartRoutine(grid.LoadBundle(0, true));
    e.RunUntil([&] { return !b.IsRunning(); }, 10);
    ASSERT_NE(grid.GetGrid(0), nullptr);
    paths = &e.CreateObject("paths").AddComponent<PathManager>();
    auto& holder = e.CreateObject("guide");
    holder.SetActive(false);
    display = &holder.AddComponent<PathDisplayManager>();
    display->ParticleRouteDisplayTemplate = [](engine::SceneObject& parent) -> FootStepsPlacer& {
      auto& o = parent.engine().CreateObject("walker", &parent);
      auto& particles = o.AddComponent<engine::ParticleSystem>();
      particles.loop = false;  // fresh walkers start non-looping
      // Keeps the emitted footprints, which the trail test reads back through Emitted.
      particles.recordEmitted = true;
      return o.AddComponent<FootStepsPlacer>();
    };
    display->SetLocalPlayer(player);
    holder.SetActive(true);
    ASSERT_EQ(display->Walkers().size(), 3u);
    e.Frame();
    for (auto* w : display->Walkers()) ASSERT_TRUE(w->Ready);
  }
  // Frames until cond holds; path jobs run on real workers, so the wait is bounded in real time.
  bool Until(const std::function<bool()>& cond) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!cond()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      e.Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
  }

  engine::Engine e;
  std::shared_ptr<Player> player = std::make_shared<Player>();
  PathManager* paths = nullptr;
  PathDisplayManager* display = nullptr;
};

TEST_F(GuidePath, FootprintsAlternateAndTheTrailStopsAtItsMaximum) {
  // 200 tiles give D = 400^2 = 160000, which is within 500^2 = 250000.
  display->DrawWithinProximity = 500;  // a target 200 tiles away, for a trail longer than the maximum
  display->ShowPath({{{200, 10}, 0, 5}});
  FootStepsPlacer* walker = display->Walkers()[0];
  ASSERT_TRUE(Until([&] { return walker->IsWalking(); }));
  // One target needs one walker; the second stays free.
  EXPECT_TRUE(display->Walkers()[1]->Ready);
  ASSERT_TRUE(Until([&] { return !walker->IsWalking(); }));
  engine::ParticleSystem& ps = *walker->ParticleSystem;
  EXPECT_EQ(ps.maxParticles, 200);
  const auto& prints = ps.Emitted();
  // Cut once the trail is longer than 100 units: one footprint per unit.
  EXPECT_GE(prints.size(), 100u);
  EXPECT_LE(prints.size(), 101u);
  EXPECT_GT(walker->CurrentDistance(), walker->MaxDistance);
  for (std::size_t i = 1; i < prints.size(); ++i) {
    // Along +x the sides alternate across the line z = 10.
    EXPECT_NEAR(prints[i].position.z + prints[i - 1].position.z, 20.0f, 1e-3f) << i;
    // The prints lie at z = 9.5 and 10.5 in turn, so neighbours add up to 20.
    EXPECT_NEAR(std::fabs(prints[i].position.z - 10.0f), 0.5f, 1e-3f);
    EXPECT_NEAR(prints[i].position.y, 0.1f, 1e-4f);
    EXPECT_GT(prints[i].position.x, prints[i - 1].position.x);
  }
  EXPECT_NEAR(prints[0].rotation, 90.0f, 1e-3f);  // facing east

  // Cleared: the footprints, kept while the trail stood, now fade out.
  EXPECT_FALSE(display->Walkers()[1]->IsWalking());
  display->ClearPath();
  e.Frame();
  EXPECT_GT(ps.particleCount(), 0);
  // The lifetime is in seconds and is turned into frames at 60 per second; five more frames allow
  // for rounding.
  e.RunFrames(static_cast<int>(ps.startLifetime * 60) + 5);
  EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(GuidePath, AWalkerIsReadyOnlyAfterItsLastFootprintFaded) {
  FootStepsPlacer* walker = display->Walkers()[2];
  engine::ParticleSystem& ps = *walker->ParticleSystem;
  // Three particles stand in for a trail still fading. The test stops ten frames short of their
  // lifetime, where the walker must still wait, then runs twenty more to pass it.
  ps.Emit({}, 3);
  walker->Reset();
  walker->Ready = false;
  e.Frame();
  EXPECT_FALSE(walker->Ready);
  e.RunFrames(static_cast<int>(ps.startLifetime * 60) - 10);
  EXPECT_GT(ps.particleCount(), 0);
  EXPECT_FALSE(walker->Ready);
  e.RunFrames(20);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_TRUE(walker->Ready);
  // The template made this walker non-looping, so becoming ready must also have restored its
  // particle settings.
  EXPECT_TRUE(ps.loop);
  EXPECT_EQ(ps.ringBufferMode, engine::ParticleRingBufferMode::PauseUntilReplaced);
}

TEST_F(GuidePath, RePlansAfterTenTilesAndHidesWithoutAPlayer) {
  display->ShowPath({{{90, 10}, 0, 5}});
  ASSERT_TRUE(Until([&] { return display->Walkers()[0]->IsWalking(); }));
  player->moving = true;
  player->tile = {10, 10};  // D = 400, not above 20^2
  e.Frame();
  EXPECT_EQ(display->Current()->StartPos, TilePosition(0, 10));
  // Eleven tiles from the planned start give D = 22^2 = 484, above 400, so the path is planned
  // anew from here.
  player->tile = {11, 10};
  e.Frame();
  EXPECT_EQ(display->Current()->StartPos, TilePosition(11, 10));

  // A tap-to-move request in flight is not swallowed by the guide's re-plan.
  int tap = 0;
  auto move = paths->FindPath({11, 10}, {40, 12}, 0, 0, &tap);
  // Nineteen tiles from the last planned start, D = 38^2 = 1444, so the guide plans again right
  // after the other request was made.
  player->tile = {30, 10};
  e.Frame();
  ASSERT_TRUE(Until([&] { return move->IsDone(); }));
  EXPECT_TRUE(move->Result().has_value());

  // Without a player every walker is reset each frame, also one whose search lands meanwhile.
  player->exists = false;
  // Waits for the running searches first, so that a late result has the chance to start a walker
  // wrongly before the check.
  ASSERT_TRUE(Until([&] { return paths->RunningSearches() == 0; }));
  e.RunFrames(2);
  for (auto* w : display->Walkers()) EXPECT_FALSE(w->IsWalking());
  // The trail is hidden, not forgotten: the request outlives the player's absence.
  EXPECT_TRUE(display->Current().has_value());
}

}  // namespace
}  // namespace varnhold
