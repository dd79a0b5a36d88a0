/*
 * Checks the fast path search against the literal one on generated grids. The first test compares
 * the building blocks, neighbours, forced neighbours and single scans, tile by tile, so a mismatch
 * points at one rule. The second compares finished paths, which also covers node order, budgets
 * and the joining of both passes. The seeds are fixed and failure messages name the grid and
 * query.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "world/jps_pathfinder_job.h"
#include "world/walkability_grid.h"
#include "jps_reference.h"
#include "test_grid_generator.h"

namespace varnhold {
namespace {

// Grids up to a size get a precomputed straight-scan table; larger ones scan the packed words. Both are
// tested on small grids.
std::shared_ptr<const WalkabilityGrid> Pack(const TestGrid& g, std::int32_t minX = 0, std::int32_t minZ = 0,
                                            bool table = true) {
  return table ? WalkabilityGrid::Build(g.width, g.height, minX, minZ, g.bytes)
               : WalkabilityGrid::BuildWithoutJumpTable(g.width, g.height, minX, minZ, g.bytes);
}

// The result only views g.bytes, so g must stay alive and unchanged while the reference job uses
// it.
JpsReferenceGrid RefGrid(const TestGrid& g, std::int32_t minX = 0, std::int32_t minZ = 0) {
  return JpsReferenceGrid{g.bytes, g.width, g.height, minX, minZ};
}

// Runs one search with the offsets and size taken from the packed grid itself. Path may hold more
// than the result, so only its first PathSize entries are copied.
std::vector<TilePosition> FastPath(const std::shared_ptr<const WalkabilityGrid>& grid, JpsPoint start, JpsPoint goal,
                                   std::int32_t steps, std::int32_t proximity) {
  JpsPathfinderJob job;
  job.Settings.MapData = grid;
  job.Settings.Width = grid->Width();
  job.Settings.Height = grid->Height();
  job.Settings.MinX = grid->MinX();
  job.Settings.MinZ = grid->MinZ();
  job.Settings.Start = start;
  job.Settings.Goal = goal;
  job.Settings.StepCount = steps;
  job.Settings.Proximity = proximity;
  job.Execute();
  return {job.Path.begin(), job.Path.begin() + job.PathSize};
}

// Turns a path into one string, so that a failed comparison prints both paths whole.
std::string Describe(const std::vector<TilePosition>& path) {
  std::string s;
  for (auto p : path) s += "(" + std::to_string(p.X) + "," + std::to_string(p.Z) + ")";
  return s;
}

// Every scan from every tile in every direction, against the literal rules.
TEST(JpsSearch, JumpOrNullMatchesTheLiteralScanOnEveryTile) {
  TestGridGenerator gen(7);
  const GridFamily families[] = {GridFamily::Open, GridFamily::Random, GridFamily::Rooms, GridFamily::Maze,
                                 GridFamily::Town};
  int checked = 0;
  // Thirty rounds give each of the five families six grids. Since 5 is odd, a family's rounds
  // alternate between even and odd, so it gets three grids with the table and three without.
  for (int round = 0; round < 30; ++round) {
    const GridFamily family = families[round % 5];
    const std::int32_t w = 1 + static_cast<std::int32_t>(gen.Next(130)), h = 1 + static_cast<std::int32_t>(gen.Next(70));
    TestGrid g = gen.Make(family, w, h, 10 + static_cast<int>(gen.Next(40)));
    auto packed = Pack(g, 0, 0, round % 2 == 0);
    ASSERT_EQ(packed->HasJumpTable(), round % 2 == 0);
    // The start, goal, budget and stop range given here play no part: only the rule methods are
    // called, and they take their tiles as arguments.
    JpsReferenceJob ref(RefGrid(g), {0, 0}, {0, 0}, 1, 0);
    JpsSearch fast;
    fast.SetGrid(packed.get());
    // Targets inside, on the edge of and outside the grid.
    const JpsPoint target{static_cast<std::int32_t>(gen.Next(static_cast<std::uint32_t>(w + 4))) - 2,
                          static_cast<std::int32_t>(gen.Next(static_cast<std::uint32_t>(h + 4))) - 2};
    for (std::int32_t y = 0; y < h; ++y) {
      for (std::int32_t x = 0; x < w; ++x) {
        const JpsPoint p{x, y};
        ASSERT_EQ(fast.NeighbourDir(p), ref.NeighbourDir(p)) << x << "," << y;
        for (int bit = 1; bit <= 128; bit <<= 1) {
          const auto dir = static_cast<EDirFlags>(bit);
          ASSERT_EQ(fast.ForcedNeighbourDir(p, dir), ref.ForcedNeighbourDir(p, dir));
          // Both start from the same value outside the grid, so a jump point that one side forgot
          // to write would stand out. They are compared only on a hit, since after a miss next is
          // no jump point.
          JpsPoint n1{-7, -7}, n2{-7, -7}, m1, m2;
          std::int32_t h1, h2;
          const bool f1 = fast.JumpOrNull(p, dir, target, n1, h1, m1);
          const bool f2 = ref.JumpOrNull(p, dir, target, n2, h2, m2);
          ASSERT_EQ(f1, f2) << GridFamilyName(family) << " " << x << "," << y << " dir " << bit;
          if (f1) {
            ASSERT_EQ(n1, n2) << x << "," << y << " dir " << bit;
          }
          ASSERT_EQ(h1, h2) << x << "," << y << " dir " << bit;
          // A scan that took no step has no nearest tile, so the two positions need not agree
          // then.
          if (h1 != JpsConstants::MaxH) {
            ASSERT_EQ(m1, m2) << x << "," << y << " dir " << bit;
          }
          ++checked;
        }
      }
    }
  }
  // Guards against a loop that passes because it compared almost nothing.
  EXPECT_GT(checked, 10000);
}

// Whole searches, both passes, against the literal rules: thousands of grids of every family, with goals
// reachable, blocked, walled off and off the grid, budgets from tiny to full, and stop ranges.
TEST(JpsSearch, PathsMatchTheLiteralRulesOnSeededGridsOfEveryFamily) {
  TestGridGenerator gen(20261227);
  const GridFamily families[] = {GridFamily::Open, GridFamily::Random, GridFamily::Rooms, GridFamily::Maze,
                                 GridFamily::Town};
  int compared = 0, nonTrivial = 0;
  for (int round = 0; round < 2500; ++round) {
    const GridFamily family = families[round % 5];
    const std::int32_t w = 2 + static_cast<std::int32_t>(gen.Next(90));
    const std::int32_t h = 2 + static_cast<std::int32_t>(gen.Next(90));
    const std::int32_t minX = static_cast<std::int32_t>(gen.Next(200)) - 100;
    const std::int32_t minZ = static_cast<std::int32_t>(gen.Next(200)) - 100;
    TestGrid g = gen.Make(family, w, h, 5 + static_cast<int>(gen.Next(45)));
    // Every third round goes without the table. As 3 and 5 share no factor, each family is still
    // searched both ways.
    auto packed = Pack(g, minX, minZ, round % 3 != 0);
    for (int q = 0; q < 4; ++q) {
      auto [sx, sy] = gen.WalkableTile(g);
      JpsPoint start{sx, sy};
      JpsPoint goal;
      // Four of the six cases pick a walkable goal, so that most queries can yield a real path;
      // the other two bring in goals that are blocked or off the grid.
      switch (gen.Next(6)) {
        case 0: goal = {static_cast<std::int32_t>(gen.Next(static_cast<std::uint32_t>(w + 20))) - 10,
                        static_cast<std::int32_t>(gen.Next(static_cast<std::uint32_t>(h + 20))) - 10}; break;
        case 1: goal = {gen.RandX(g), gen.RandY(g)}; break;  // often blocked
        default: { auto [gx, gy] = gen.WalkableTile(g); goal = {gx, gy}; }
      }
      if (gen.Next(20) == 0) start = {gen.RandX(g), gen.RandY(g)};
      // A start off the grid must give an empty path, as FindPath returns 0 for it.
      if (gen.Next(40) == 0) start = {-1, 0};
      // The small budgets run out early and force the second search towards the closest tile. 1024
      // and 4096 are the two values JpsReferenceStepCount can return.
      const std::int32_t steps = gen.Next(4) == 0 ? 1 + static_cast<std::int32_t>(gen.Next(20))
                                                  : (gen.Next(2) ? 1024 : 4096);
      // Zero switches the stop range off, so the second pass runs whenever the first one got
      // anywhere.
      const std::int32_t proximity = gen.Next(3) == 0 ? static_cast<std::int32_t>(gen.Next(12)) : 0;
      JpsReferenceJob ref(RefGrid(g, minX, minZ), start, goal, steps, proximity);
      const auto expected = ref.Execute();
      const auto actual = FastPath(packed, start, goal, steps, proximity);
      ASSERT_EQ(Describe(actual), Describe(expected))
          << GridFamilyName(family) << " round " << round << " " << w << "x" << h << " start " << start.x << ","
          << start.y << " goal " << goal.x << "," << goal.y << " steps " << steps << " proximity " << proximity;
      ++compared;
      // More than two points means at least one jump point between the ends. The lower bound below
      // shows that agreement does not rest on empty or straight paths alone.
      if (expected.size() > 2) ++nonTrivial;
    }
  }
  EXPECT_EQ(compared, 10000);
  EXPECT_GT(nonTrivial, 3000);
}

}  // namespace
}  // namespace varnhold
