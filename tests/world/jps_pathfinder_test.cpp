#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>
#include <chrono>
#include <future>
#include <thread>

#include "engine/engine.h"
#include "world/faster_heap_open_list.h"
#include "world/jps_pathfinder_fast.h"
#include "jps_reference.h"
#include "test_grid_generator.h"

namespace varnhold {
namespace {

// '.' walkable, '#' blocked; row 0 first.
TestGrid Parse(const std::vector<std::string>& rows) {
  TestGrid g;
  g.height = static_cast<std::int32_t>(rows.size());
  g.width = static_cast<std::int32_t>(rows[0].size());
  g.bytes.assign(static_cast<std::size_t>(g.width * g.height), 128);
  for (std::int32_t y = 0; y < g.height; ++y)
    for (std::int32_t x = 0; x < g.width; ++x) g.Set(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '.');
  return g;
}

std::vector<TilePosition> Find(const TestGrid& g, TilePosition start, TilePosition goal, std::int32_t proximity = 0,
                               std::int32_t minX = 0, std::int32_t minZ = 0, std::int32_t steps = 0) {
  JpsPathfinderJob job;
  job.Settings.MapData = WalkabilityGrid::Build(g.width, g.height, minX, minZ, g.bytes);
  job.Settings.MinX = minX;
  job.Settings.MinZ = minZ;
  job.Settings.Start = {start.X - minX, start.Z - minZ};
  job.Settings.Goal = {goal.X - minX, goal.Z - minZ};
  job.Settings.StepCount = steps > 0 ? steps : JpsPathfinderFast::StepCountFor(start, goal);
  job.Settings.Proximity = proximity;
  job.Execute();
  JpsReferenceJob ref({g.bytes, g.width, g.height, minX, minZ}, job.Settings.Start, job.Settings.Goal,
                      job.Settings.StepCount, proximity);
  const auto expected = ref.Execute();
  std::vector<TilePosition> path(job.Path.begin(), job.Path.begin() + job.PathSize);
  EXPECT_EQ(path, expected) << "fast and literal disagree";
  return path;
}

using Path = std::vector<TilePosition>;

TEST(JpsPathfinder, ExactPathsOnSmallGrids) {
  const TestGrid open = Parse({".....", ".....", "....."});
  EXPECT_EQ(Find(open, {2, 1}, {2, 1}), (Path{{2, 1}}));
  EXPECT_EQ(Find(open, {0, 0}, {4, 0}), (Path{{0, 0}, {4, 0}}));
  EXPECT_EQ(Find(open, {0, 0}, {2, 2}), (Path{{0, 0}, {2, 2}}));
  // Offsets: the path comes back in map tiles.
  EXPECT_EQ(Find(open, {-50, 7}, {-46, 7}, 0, -50, 7), (Path{{-50, 7}, {-46, 7}}));

  // A diagonal may pass one blocked corner but not two.
  EXPECT_EQ(Find(Parse({".#", "#."}), {0, 0}, {1, 1}), Path{});
  EXPECT_EQ(Find(Parse({"..", "#."}), {0, 0}, {1, 1}), (Path{{0, 0}, {1, 1}}));

  // Around a wall: the jump points are the wall's end and the goal.
  const TestGrid wall = Parse({".....", ".###.", "....."});
  EXPECT_EQ(Find(wall, {2, 0}, {2, 2}), (Path{{2, 0}, {1, 0}, {0, 1}, {1, 2}, {2, 2}}));
}

TEST(JpsPathfinder, BlockedOffGridAndUnreachableGoals) {
  // A blocked goal: the path leads to the reachable tile closest to it. The second pass from there only
  // finds tiles farther away, so it adds nothing.
  const TestGrid corridor = Parse({"....#"});
  EXPECT_EQ(Find(corridor, {0, 0}, {4, 0}), (Path{{0, 0}, {3, 0}}));
  // Off the grid, beyond the east edge and beside the west edge (whose key must not alias a tile).
  EXPECT_EQ(Find(Parse({"....."}), {0, 0}, {10, 0}), (Path{{0, 0}, {4, 0}}));
  EXPECT_EQ(Find(Parse({"...", "...", "..."}), {2, 2}, {-1, 1}), (Path{{2, 2}, {1, 1}, {0, 1}}));
  // Walled in: nothing comes closer than the start, no path.
  EXPECT_EQ(Find(Parse({".#...", "##..."}), {0, 0}, {4, 1}), Path{});
  // A start off the grid or absurdly far goals give no path.
  EXPECT_EQ(Find(corridor, {-1, 0}, {2, 0}), Path{});
  EXPECT_EQ(Find(corridor, {0, 0}, {1 << 30, 0}), Path{});
}

TEST(JpsPathfinder, BudgetAndStopRange) {
  const TestGrid corridor = Parse({"....."});
  // One expansion finds the goal without taking it from the open list: the chain still leads there.
  EXPECT_EQ(Find(corridor, {0, 0}, {4, 0}, 0, 0, 0, 1), (Path{{0, 0}, {4, 0}}));

  struct Case {
    TilePosition end;
    std::int32_t steps;
  } budgets[] = {{{512, 0}, 4096}, {{511, 0}, 1024}, {{362, 362}, 4096}, {{361, 361}, 1024}, {{0, -512}, 4096}};
  for (const Case& c : budgets) EXPECT_EQ(JpsPathfinderFast::StepCountFor({0, 0}, c.end), c.steps) << c.end.ToString();
  EXPECT_EQ(JpsPathfinderFast::StepCountFor({0, 0}, {2147483647, 2147483647}), 4096);
  EXPECT_EQ(JpsPathfinderFast::StepCountFor({-2147483647, 0}, {2147483647, 0}), 1024);  // wraps to 2 tiles

  // The first pass ends 2 tiles short of a blocked goal: within a stop range of 4 half tiles.
  JpsPathfinderJob job;
  const TestGrid blocked = Parse({"...##"});
  job.Settings.MapData = WalkabilityGrid::Build(blocked.width, blocked.height, 0, 0, blocked.bytes);
  job.Settings.Goal = {4, 0};
  job.Settings.StepCount = 1024;
  job.Settings.Proximity = 4;
  job.Execute();
  EXPECT_EQ(Path(job.Path.begin(), job.Path.begin() + job.PathSize), (Path{{0, 0}, {2, 0}}));
}

TEST(FasterHeapOpenList, EqualKeysKeepTheirSlotsAsTheRulesSay) {
  FasterHeapOpenList open(8, 0, 99);
  open.Enqueue_Impl(1, 5);
  open.Enqueue_Impl(2, 5);  // equal to its parent: stays below
  EXPECT_EQ(open.Slot(1).value, 1);
  EXPECT_EQ(open.Slot(2).value, 2);
  open.Enqueue_Impl(3, 5);
  open.Enqueue_Impl(4, 1);
  EXPECT_EQ(open.Dequeue_Impl(), 4);
  // Two children of equal key: the left one moves up.
  EXPECT_EQ(open.Slot(1).value, 1);
  EXPECT_EQ(open.Slot(2).value, 2);
  EXPECT_EQ(open.Dequeue_Impl(), 1);
  EXPECT_EQ(open.Slot(1).value, 2);
  EXPECT_EQ(open.Slot(3).key, 99);  // emptied slots hold the supremum
  EXPECT_EQ(open.Length(), 2);
  open.Clear();
  EXPECT_EQ(open.Length(), 0);
  EXPECT_EQ(open.Slot(1).key, 99);
  EXPECT_THROW(open.Dequeue_Impl(), std::out_of_range);
  for (int i = 0; i < 8; ++i) open.Enqueue_Impl(i, i);
  EXPECT_THROW(open.Enqueue_Impl(9, 9), std::length_error);
}

TEST(FasterHeapOpenList, SequencesWithManyEqualKeysMatchTheLiteralHeap) {
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    FasterHeapOpenList fast(256, 0, 1000);
    JpsReferenceOpenList ref(256, 0, 1000);
    for (int op = 0; op < 400; ++op) {
      if (fast.Length() < 256 && (fast.Length() == 0 || rng() % 3 != 0)) {
        const auto key = static_cast<std::int32_t>(rng() % 4), value = op;
        fast.Enqueue_Impl(value, key);
        ref.Enqueue_Impl(value, key);
      } else {
        ASSERT_EQ(fast.Dequeue_Impl(), ref.Dequeue_Impl());
      }
      if (rng() % 97 == 0) {
        fast.Clear();
        ref.Clear();
      }
      ASSERT_EQ(fast.Length(), ref.size);
      for (std::int32_t s = 0; s <= 257; ++s) ASSERT_EQ(fast.Slot(s).key, ref.data[static_cast<std::size_t>(s)].key);
    }
  }
}

TEST(JpsPathfinderFast, PolledOncePerFrameAndTakenOnce) {
  engine::EngineOptions options;
  options.poolThreads = 1;
  engine::Engine e(options);
  // The only worker is held until the routine has taken its first step, so the job cannot finish first.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  e.pool().Post([released] { released.wait(); });
  const TestGrid g = Parse({".....", ".###.", "....."});
  auto grid = WalkabilityGrid::Build(g.width, g.height, 100, 200, g.bytes);
  JpsPathfinderFast finder;
  finder.Start(grid, {102, 200}, {102, 202}, 0);
  EXPECT_EQ(finder.Settings().Start, (JpsPoint{2, 0}));
  EXPECT_EQ(finder.Settings().StepCount, 1024);

  std::optional<JpsPathfinderFast::PathResult> result;
  auto& host = e.CreateObject("host").AddComponent<engine::Component>();
  auto running = host.StartRoutine(finder.CompleteAsync([&](JpsPathfinderFast::PathResult r) { result = std::move(r); }));
  EXPECT_TRUE(running.IsRunning());
  release.set_value();
  // The job runs on a real worker: a bounded wait for it, then the frame that collects it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!finder.IsCompleted() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(finder.IsCompleted());
  EXPECT_FALSE(result.has_value());
  e.Frame();
  ASSERT_TRUE(result->has_value());
  EXPECT_EQ(**result, (Path{{102, 200}, {101, 200}, {100, 201}, {101, 202}, {102, 202}}));
  EXPECT_TRUE(finder.IsDisposed());
  EXPECT_EQ(finder.Complete(), std::nullopt);

  // Collected by Complete first, CompleteAsync then answers none.
  JpsPathfinderFast second;
  second.Start(grid, {100, 200}, {104, 200}, 0);
  EXPECT_EQ(second.Complete(), (Path{{100, 200}, {103, 200}, {104, 200}}));  // (103, 200) has a forced neighbour
  std::optional<JpsPathfinderFast::PathResult> late;
  host.StartRoutine(second.CompleteAsync([&](JpsPathfinderFast::PathResult r) { late = std::move(r); }));
  ASSERT_TRUE(late.has_value());
  EXPECT_EQ(*late, std::nullopt);

  // No grid: an empty path, not a failure.
  JpsPathfinderFast none;
  none.Start(nullptr, {0, 0}, {1, 1}, 0);
  EXPECT_EQ(none.Complete(), Path{});
}

TEST(JpsPathfinderFast, ManyConcurrentJobsOverOneGridAgreeWithSequentialRuns) {
  engine::Engine e;
  TestGridGenerator gen(99);
  const TestGrid g = gen.Make(GridFamily::Town, 200, 200);
  auto grid = WalkabilityGrid::Build(g.width, g.height, -100, -100, g.bytes);
  std::vector<std::unique_ptr<JpsPathfinderFast>> finders;
  std::vector<std::pair<TilePosition, TilePosition>> queries;
  for (int i = 0; i < 64; ++i) {
    auto [sx, sy] = gen.WalkableTile(g);
    auto [gx, gy] = gen.WalkableTile(g);
    queries.emplace_back(TilePosition(sx - 100, sy - 100), TilePosition(gx - 100, gy - 100));
    finders.push_back(std::make_unique<JpsPathfinderFast>());
    finders.back()->Start(grid, queries.back().first, queries.back().second, 0);
  }
  grid.reset();  // the owner lets go while the jobs run
  for (std::size_t i = 0; i < finders.size(); ++i) {
    auto path = finders[i]->Complete();
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, Find(g, queries[i].first, queries[i].second, 0, -100, -100)) << i;
  }
}

}  // namespace
}  // namespace varnhold
