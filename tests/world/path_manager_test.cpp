#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "protocol/client/map_file_codec.h"
#include "world/grid_system_runtime.h"
#include "world/path_manager.h"

namespace varnhold {
namespace {

using Path = std::vector<TilePosition>;

// One map (id 0) whose grid is drawn as text: '.' walkable, '#' blocked, row 0 at MinZ.
class OneMap : public IGridAssetSource {
 public:
  std::vector<std::string> rows;
  std::int32_t minX = 0, minZ = 0;

  std::shared_ptr<GridAssetLoad<MapDataConfig>> LoadMapDataConfig(const std::string&) override {
    MapConfigData c;
    c.MapName = "Test";
    auto config = std::make_shared<MapDataConfig>();
    config->MapConfigAssets.push_back({MapFileCodec::WriteMapConfig(c), ""});
    auto load = std::make_shared<ManualGridAssetLoad<MapDataConfig>>();
    load->Finish(config);
    return load;
  }
  std::shared_ptr<GridAssetLoad<JpsMapDataLink>> LoadGridLink(const std::string&) override {
    JpsMapData g;
    g.Width = static_cast<std::int32_t>(rows[0].size());
    g.Height = static_cast<std::int32_t>(rows.size());
    g.MinX = minX;
    g.MinZ = minZ;
    g.Data.emplace();
    for (const auto& row : rows)
      for (char c : row) g.Data->push_back(c == '.' ? 128 : 1);
    auto link = std::make_shared<JpsMapDataLink>();
    link->JpsFile = MapFileCodec::WriteGrid(g);
    auto load = std::make_shared<ManualGridAssetLoad<JpsMapDataLink>>();
    load->Finish(link);
    return load;
  }
};

// Holds every worker of the pool until released, so that a search cannot finish before its request has
// taken its first step.
class HeldWorkers {
 public:
  explicit HeldWorkers(engine::ThreadPool& pool) {
    std::shared_future<void> released = _release.get_future().share();
    for (int i = 0; i < pool.ThreadCount(); ++i) pool.Post([released] { released.wait(); });
  }
  void Release() { _release.set_value(); }

 private:
  std::promise<void> _release;
};

class PathManagerTest : public ::testing::Test {
 protected:
  void Load(std::vector<std::string> rows) {
    source->rows = std::move(rows);
    runtime = &e.CreateObject("grid").AddComponent<GridSystemRuntime>();
    runtime->SetAssetSource(source);
    auto a = runtime->StartRoutine(runtime->Load());
    ASSERT_TRUE(e.RunUntil([&] { return !a.IsRunning(); }, 10));
    auto b = runtime->StartRoutine(runtime->LoadBundle(0, true));
    ASSERT_TRUE(e.RunUntil([&] { return !b.IsRunning(); }, 10));
    ASSERT_NE(runtime->GetGrid(0), nullptr);
    paths = &e.CreateObject("paths").AddComponent<PathManager>();
  }
  // Frames until every request is done; the jobs run on real workers, so the wait is bounded in real time.
  void Finish(const std::vector<std::shared_ptr<PathRequest>>& requests) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto done = [&] {
      for (const auto& r : requests)
        if (!r->IsDone()) return false;
      return true;
    };
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      e.Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(done());
  }

  engine::Engine e;
  std::shared_ptr<OneMap> source = std::make_shared<OneMap>();
  GridSystemRuntime* runtime = nullptr;
  PathManager* paths = nullptr;
};

const std::vector<std::string> kRoom = {
    "......................",
    "......................",
    "..........#...........",
    "..........#...........",
    "..........#...........",
    "......................",
};

TEST_F(PathManagerTest, PathsAreSmoothedAndTheLatestRequestOfARequesterWins) {
  Load(kRoom);
  int tap = 0, guide = 0;
  auto first = paths->FindPath({2, 3}, {18, 3}, 0, 0, &tap);
  auto second = paths->FindPath({2, 3}, {18, 4}, 0, 0, &tap);
  auto other = paths->FindPath({2, 3}, {18, 3}, 0, 0, &guide);  // its own slot: supersedes nothing
  Finish({first, second, other});
  EXPECT_EQ(first->Result(), std::nullopt);
  ASSERT_TRUE(second->Result().has_value());
  EXPECT_EQ(second->Result()->front(), TilePosition(2, 3));
  EXPECT_EQ(second->Result()->back(), TilePosition(18, 4));
  ASSERT_TRUE(other->Result().has_value());
  // Around the wall's end: start, a corner point, the end.
  EXPECT_EQ(other->Result()->size(), 3u);
  EXPECT_EQ(paths->RunningSearches(), 0u);

  // The same tile: the one-point search smooths to an empty list.
  auto same = paths->FindPath({4, 4}, {4, 4}, 0, 0);
  Finish({same});
  EXPECT_EQ(same->Result(), Path{});

  auto missing = paths->FindPath({0, 0}, {1, 1}, 7, 0);
  EXPECT_TRUE(missing->IsDone());
  EXPECT_EQ(missing->Result(), std::nullopt);
  EXPECT_TRUE(e.log().Contains("FindPath: Map 7 not loaded"));
}

// After shutdown the pool runs each search inside FindPath, so a search is done before the next call.
TEST_F(PathManagerTest, ASearchDoneAtOnceStillLosesToALaterCallOfTheSameFrame) {
  Load(kRoom);
  e.pool().Shutdown();
  constexpr int kRequesters = 5;
  int requesters[kRequesters] = {};
  std::vector<std::shared_ptr<PathRequest>> all, latest;
  for (int k = 0; k < 3; ++k) {
    for (int& r : requesters) {
      all.push_back(paths->FindPath({2, 3}, {18, 2 + k}, 0, 0, &r));
      if (k == 2) latest.push_back(all.back());
    }
  }
  all.push_back(paths->FindPath({2, 3}, {18, 3}, 0, 0));
  all.push_back(paths->FindPath({2, 3}, {18, 5}, 0, 0));
  latest.push_back(all.back());
  for (const auto& r : all) EXPECT_FALSE(r->IsDone());
  e.Frame();
  for (const auto& r : all) {
    ASSERT_TRUE(r->IsDone());
    const bool isLatest = std::find(latest.begin(), latest.end(), r) != latest.end();
    EXPECT_EQ(r->Result().has_value(), isLatest);
  }
  EXPECT_EQ(latest[0]->Result()->back(), TilePosition(18, 4));
  EXPECT_EQ(latest.back()->Result()->back(), TilePosition(18, 5));
  EXPECT_EQ(paths->RunningSearches(), 0u);
  EXPECT_EQ(paths->RequesterSlots(), 0u);

  // A request decided on an earlier frame is not taken back by the next call.
  auto before = paths->FindPath({2, 3}, {18, 3}, 0, 0, &requesters[0]);
  e.Frame();
  auto after = paths->FindPath({2, 3}, {18, 4}, 0, 0, &requesters[0]);
  e.Frame();
  EXPECT_TRUE(before->Result().has_value());
  EXPECT_TRUE(after->Result().has_value());
}

TEST_F(PathManagerTest, ManyRequestersRacingOnRealWorkersEachKeepTheirLatest) {
  Load(kRoom);
  constexpr int kRequesters = 12;
  int requesters[kRequesters] = {};
  for (int round = 0; round < 10; ++round) {
    std::vector<std::shared_ptr<PathRequest>> all, latest;
    for (int k = 0; k < 3; ++k) {
      for (int& r : requesters) {
        all.push_back(paths->FindPath({2, 3}, {18, 2 + k}, 0, 0, &r));
        if (k == 2) latest.push_back(all.back());
      }
      // Some searches of this frame finish on their workers before the next calls are made.
      if (k == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Finish(all);
    for (std::size_t i = 0; i < all.size(); ++i) {
      const bool isLatest = std::find(latest.begin(), latest.end(), all[i]) != latest.end();
      ASSERT_EQ(all[i]->Result().has_value(), isLatest) << "round " << round << ", request " << i;
      if (isLatest) {
        EXPECT_EQ(all[i]->Result()->back(), TilePosition(18, 4));
      }
    }
  }
  EXPECT_EQ(paths->RunningSearches(), 0u);
  EXPECT_EQ(paths->RequesterSlots(), 0u);
}

// Searches for a walled-off goal on a large grid run for milliseconds (budget, fallback and second pass),
// so they are still running when the forced completion comes.
std::vector<std::string> WalledGoal() {
  std::vector<std::string> rows(300, std::string(300, '.'));
  rows[290].replace(280, 20, std::string(20, '#'));
  for (int y = 291; y < 300; ++y) rows[static_cast<std::size_t>(y)][280] = '#';
  return rows;
}

TEST_F(PathManagerTest, ForcedCompletionReachesSupersededSearchesAndGivesNoPath) {
  Load(WalledGoal());
  HeldWorkers first(e.pool());
  auto a = paths->FindPath({0, 0}, {295, 295}, 0, 0);
  auto b = paths->FindPath({0, 5}, {296, 296}, 0, 0);
  first.Release();
  paths->ForceCompleteJobForDispose();
  Finish({a, b});
  EXPECT_EQ(a->Result(), std::nullopt);
  EXPECT_EQ(b->Result(), std::nullopt);
  EXPECT_EQ(paths->RunningSearches(), 0u);

  // A map change completes the searches before the grid goes.
  HeldWorkers second(e.pool());
  auto c = paths->FindPath({0, 0}, {295, 295}, 0, 0);
  second.Release();
  e.DestroyImmediate(&runtime->object());
  Finish({c});
  EXPECT_EQ(c->Result(), std::nullopt);
}

TEST_F(PathManagerTest, TheEndMovesBackToTheStopRange) {
  Load(kRoom);
  auto r = paths->FindPath({0, 0}, {20, 0}, 0, 10);
  Finish({r});
  EXPECT_EQ(r->Result(), (Path{{0, 0}, {15, 0}}));  // (2 * 5)^2 = 100 <= 100; 6 tiles away is out of range

  struct Case {
    Path path;
    TilePosition end;
    std::int32_t range;
    TilePosition last;
  } cases[] = {
      {{{0, 0}, {20, 0}}, {20, 0}, 10, {15, 0}},
      {{{0, 0}, {20, 0}}, {20, 0}, 0, {20, 0}},
      {{{0, 0}, {20, 0}}, {30, 0}, 4, {20, 0}},  // already out of range: stays
      {{{3, 3}, {5, 5}}, {5, 5}, 12, {3, 3}},    // an exact diagonal inside the range reaches the waypoint
      {{{0, 0}, {0, -9}}, {0, -9}, 3, {0, -8}},
  };
  for (auto& c : cases) {
    Path p = c.path;
    PathManager::ShortenPathToStopInRange(c.end, c.range, p);
    EXPECT_EQ(p.back(), c.last) << c.range;
    EXPECT_EQ(p.front(), c.path.front());
  }
}

TEST_F(PathManagerTest, LinesOfSightAreSymmetricAndFindGaps) {
  Load({
      "..##.",
      ".....",
      "#....",
  });
  EXPECT_TRUE(paths->HasLineOfSight({4, 1}, {0, 1}, 0));
  EXPECT_EQ(paths->HasLineOfSight({0, 0}, {4, 2}, 0), paths->HasLineOfSight({4, 2}, {0, 0}, 0));
  struct Case {
    TilePosition a, b;
    bool sight, withoutGap;
  } cases[] = {
      {{0, 0}, {3, 0}, false, true},   // walkable, walkable, blocked, blocked
      {{2, 0}, {4, 0}, false, false},  // blocked, blocked, walkable
      {{0, 2}, {1, 2}, false, false},  // blocked, walkable
      {{1, 1}, {1, 1}, true, true},
      {{4, 0}, {5, 0}, false, true},   // beyond the east edge: blocked, never the next row
      {{0, 1}, {-1, 1}, false, false},  // ordered from the west: off-grid first, then walkable
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paths->HasLineOfSight(c.a, c.b, 0), c.sight) << c.a.ToString() << " " << c.b.ToString();
    EXPECT_EQ(paths->HasLineOfSight(c.b, c.a, 0), c.sight);
    EXPECT_EQ(paths->HasLineOfSightWithoutGap(c.a, c.b, 0), c.withoutGap) << c.a.ToString() << " " << c.b.ToString();
    EXPECT_EQ(paths->HasLineOfSightWithoutGap(c.b, c.a, 0), c.withoutGap);
  }
  e.log().Clear();
  EXPECT_FALSE(paths->HasLineOfSight({0, 0}, {1, 1}, 3));
  EXPECT_FALSE(paths->HasLineOfSightWithoutGap({0, 0}, {1, 1}, 3));
  EXPECT_EQ(e.log().Count(engine::LogType::Error), 2);
  EXPECT_TRUE(e.log().Contains("HasLineOfSight: Map 3 not loaded"));
}

}  // namespace
}  // namespace varnhold
