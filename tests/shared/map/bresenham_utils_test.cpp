/*
 * Pins the tile lines of BresenHamUtils and the path functions that go with them. A line comes in
 * two forms, a lazy range and a step-by-step walker, and both are held to the same tiles. Smoothed
 * paths are checked by walking their segments against a set of blocked tiles. The later tables
 * cover movement: one advance towards a target, and travel along a whole path for a given speed
 * and time.
 */
#include "shared/map/bresenham_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <span>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/log.h"

namespace varnhold {
namespace {

using Path = std::vector<TilePosition>;

Path Line(TilePosition a, TilePosition b, bool finalPointInclusive = true) {
  return BresenHamUtils::PopulatePathTo(a, b, finalPointInclusive).ToVector();
}

// TryGetNext yields the tiles after the start, so the start is put in by hand; the loop ends once
// the end tile has been handed out.
Path Walk(TilePosition a, TilePosition b) {
  BresenHam walker;
  walker.Init(a, b);
  Path tiles{a};
  TilePosition next;
  while (walker.TryGetNext(next)) tiles.push_back(next);
  return tiles;
}

TEST(BresenHamUtilsTest, LineTable) {
  struct Case {
    TilePosition a, b;
    bool inclusive;
    Path expected;
  };
  // Half-way rows decide the shape: from (0, 0) to (2, 1) the row at x = 1 is 0.5 and becomes 1,
  // and the way back passes (1, 1) too. Without the final point the last tile is dropped, except
  // on exact diagonals and single-tile lines, which keep it.
  const Case cases[] = {
      {{0, 0}, {5, 2}, true, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {{0, 0}, {5, 2}, false, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      {{0, 0}, {2, 1}, true, {{0, 0}, {1, 1}, {2, 1}}},
      {{0, 0}, {-2, 1}, true, {{0, 0}, {-1, 1}, {-2, 1}}},
      {{2, 1}, {0, 0}, true, {{2, 1}, {1, 1}, {0, 0}}},
      {{0, 0}, {3, 3}, false, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {{0, 0}, {-2, -2}, false, {{0, 0}, {-1, -1}, {-2, -2}}},
      {{4, 4}, {4, 4}, false, {{4, 4}}},
      {{4, 4}, {4, 4}, true, {{4, 4}}},
      {{0, 0}, {0, 3}, true, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
      {{0, 0}, {-3, 0}, false, {{0, 0}, {-1, 0}, {-2, 0}}},
      {{1, 0}, {0, 0}, false, {{1, 0}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Line(c.a, c.b, c.inclusive), c.expected)
        << c.a.ToString() << " -> " << c.b.ToString() << (c.inclusive ? "" : " without end");
  }
}

// Over every pair of end points in a square: the tile count, connectedness, reversal, and that the
// step-by-step walker visits the same tiles.
TEST(BresenHamUtilsTest, LinePropertiesOverASquare) {
  constexpr int kR = 6;
  for (int ax = -kR; ax <= kR; ax += 3) {
    for (int az = -kR; az <= kR; az += 2) {
      for (int bx = -kR; bx <= kR; ++bx) {
        for (int bz = -kR; bz <= kR; ++bz) {
          const TilePosition a{ax, az}, b{bx, bz};
          Path line = Line(a, b);
          const int dx = std::abs(bx - ax), dz = std::abs(bz - az);
          SCOPED_TRACE(a.ToString() + " -> " + b.ToString());
          // Asserted, since front and back need a line that is not empty. The longer axis moves
          // one tile per step, and the start adds one.
          ASSERT_EQ(line.size(), static_cast<std::size_t>(std::max(dx, dz) + 1));
          EXPECT_EQ(line.front(), a);
          EXPECT_EQ(line.back(), b);
          for (std::size_t i = 1; i < line.size(); ++i) {
            EXPECT_LE(std::abs(line[i].X - line[i - 1].X), 1);
            EXPECT_LE(std::abs(line[i].Z - line[i - 1].Z), 1);
          }
          Path reversed = Line(b, a);
          std::reverse(reversed.begin(), reversed.end());
          EXPECT_EQ(reversed, line);
          EXPECT_EQ(Walk(a, b), line);

          Path open = Line(a, b, false);
          if (a == b || dx == dz) {
            EXPECT_EQ(open, line);
          } else {
            // Shortens the line itself, so this comes after the comparisons that need all of it.
            line.pop_back();
            EXPECT_EQ(open, line);
          }
        }
      }
    }
  }
}

TEST(BresenHamUtilsTest, LineIsLazyAndRestartable) {
  const TileLine line = BresenHamUtils::PopulatePathTo({0, 0}, {9, 4});
  const Path first = line.ToVector();
  EXPECT_EQ(line.ToVector(), first);

  Path a, b;
  // Both threads iterate the same object, so iteration must keep no state in it. Each writes its
  // own vector, which is read after the joins.
  std::thread t1([&] { a = line.ToVector(); });
  std::thread t2([&] { b = line.ToVector(); });
  t1.join();
  t2.join();
  EXPECT_EQ(a, first);
  EXPECT_EQ(b, first);

  // A line across the whole coordinate range is produced tile by tile, not materialised.
  const std::int32_t min = std::numeric_limits<std::int32_t>::min();
  const std::int32_t max = std::numeric_limits<std::int32_t>::max();
  // The x distance is 2^32 - 1, too large for 32 bits. The slope is just above one half, so the
  // first step already moves z. The TileLine is a temporary, so the iterator has to work after it
  // is gone.
  auto it = BresenHamUtils::PopulatePathTo({min, min}, {max, 0}).begin();
  EXPECT_EQ(*it, TilePosition(min, min));
  ++it;
  EXPECT_EQ(*it, TilePosition(min + 1, min + 1));
  auto far = BresenHamUtils::PopulatePathTo({max, max}, {min, max - 2}).begin();
  ++far;
  EXPECT_EQ(*far, TilePosition(max - 1, max));
}

struct Blocked {
  std::unordered_set<TilePosition> Tiles;
};

// SmoothPath is given this check together with the map to pass to it, so the smoothing does not
// depend on how a map stores its tiles.
bool IsOpen(TilePosition t, const Blocked& map) { return !map.Tiles.contains(t); }

bool Sees(TilePosition a, TilePosition b, const Blocked& map) {
  for (TilePosition t : Walk(a, b)) {
    // The start tile is exempt, the end tile is not.
    if (t != a && !IsOpen(t, map)) return false;
  }
  return true;
}

TEST(BresenHamUtilsTest, SmoothPathExamples) {
  engine::CurrentLog().Clear();
  struct Case {
    const char* name;
    Path path;
    Blocked map;
    Path expected;
  };
  // A waypoint stays when the line past it is blocked: (0, 0) to (3, 1) crosses (2, 1), so (2, 0)
  // is kept. A path of one point gives an empty result, not that point.
  const Case cases[] = {
      {"open ground", {{0, 0}, {1, 0}, {2, 0}, {3, 1}}, {}, {{0, 0}, {3, 1}}},
      {"blocked corner", {{0, 0}, {1, 0}, {2, 0}, {3, 1}}, {{{2, 1}}}, {{0, 0}, {2, 0}, {3, 1}}},
      {"single point", {{5, 5}}, {}, {}},
      {"empty", {}, {}, {}},
      // The first segment is never tested.
      {"two points", {{0, 0}, {9, 9}}, {{{4, 4}}}, {{0, 0}, {9, 9}}},
      {"straight run", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, {}, {{0, 0}, {5, 0}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BresenHamUtils::SmoothPath(std::span<const TilePosition>(c.path), c.map, IsOpen), c.expected)
        << c.name;
  }
  EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), 0);
}

// Around a wall at x = 3 (z = 0..3) through the gap at z = 4: the smoothed path keeps only corners
// that see each other, in the order of the input, from its first point to its last.
TEST(BresenHamUtilsTest, SmoothPathAroundAWall) {
  Blocked wall;
  for (int z = 0; z <= 3; ++z) wall.Tiles.insert({3, z});
  const Path path{{0, 0}, {1, 1}, {2, 2}, {2, 3}, {3, 4}, {4, 3}, {5, 2}, {6, 1}, {6, 0}};
  // SmoothPath relies on neighbouring waypoints that see each other; the next test shows what
  // happens otherwise.
  for (std::size_t i = 1; i < path.size(); ++i) ASSERT_TRUE(Sees(path[i - 1], path[i], wall));

  const Path smoothed = BresenHamUtils::SmoothPath(std::span<const TilePosition>(path), wall, IsOpen);
  // The direct line along z = 0 meets the wall at (3, 0), so at least one corner must stay.
  ASSERT_GE(smoothed.size(), 3u);
  EXPECT_LT(smoothed.size(), path.size());
  EXPECT_EQ(smoothed.front(), path.front());
  EXPECT_EQ(smoothed.back(), path.back());
  auto from = path.begin();
  for (TilePosition p : smoothed) {
    // The search goes on from the last match, so a point out of order is not found.
    from = std::find(from, path.end(), p);
    ASSERT_NE(from, path.end()) << p.ToString() << " is not a waypoint in order";
  }
  for (std::size_t i = 2; i < smoothed.size(); ++i) {
    EXPECT_TRUE(Sees(smoothed[i - 1], smoothed[i], wall)) << smoothed[i - 1].ToString();
  }
}

TEST(BresenHamUtilsTest, SmoothPathStopsWhenConsecutiveWaypointsAreBlind) {
  engine::CurrentLog().Clear();
  Blocked map{{{3, 0}}};
  // The line from (2, 0) to (4, 0) crosses (3, 0), so no kept corner helps. The result is the
  // whole input, repeated waypoint included, and not the part smoothed so far.
  const Path cases[] = {
      {{0, 0}, {2, 0}, {4, 0}},
      // Repeated waypoint: the walk from the kept copy is blocked again.
      {{0, 0}, {2, 0}, {2, 0}, {4, 0}, {5, 0}},
  };
  for (const Path& path : cases) {
    engine::CurrentLog().Clear();
    EXPECT_EQ(BresenHamUtils::SmoothPath(std::span<const TilePosition>(path), map, IsOpen), path);
    EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), 1);
    EXPECT_TRUE(engine::CurrentLog().Contains("SmoothPath"));
  }
}

TEST(BresenHamUtilsTest, NextNodeIndexTable) {
  struct Case {
    Path path;
    std::int32_t current;
    bool result;
    std::int32_t next;
  };
  // The next node is the first later one on a different tile, so {1, 1}, {1, 1}, {2, 1} goes from
  // 0 to 2. On false the index is still written and may look valid, as 0 does for current -1, so
  // the return value decides.
  const Case cases[] = {
      {{{1, 1}, {1, 1}, {2, 1}}, 0, true, 2},
      {{}, 0, false, 1},
      {{{1, 1}}, 0, false, 1},
      {{{1, 1}, {2, 1}}, 0, true, 1},
      {{{1, 1}, {2, 1}}, 1, false, 2},
      {{{1, 1}, {1, 1}}, 0, false, 2},
      {{{1, 1}, {2, 1}}, 5, false, 6},
      {{{1, 1}, {2, 1}}, -1, false, 0},
  };
  for (const Case& c : cases) {
    std::int32_t next = -7;
    EXPECT_EQ(BresenHamUtils::NextNodeIndex(c.path, c.current, next), c.result) << c.current;
    EXPECT_EQ(next, c.next);
  }
}

TEST(BresenHamUtilsTest, UpdatePositionTable) {
  struct Case {
    TilePosition current, target;
    float moveDelta;
    TilePosition expected;
    float remaining;
  };
  // Movement ends on whole tiles and a leftover fraction is lost: 2.5 gives 2 tiles and 0
  // remaining. Distance is handed back once the target is reached, 12 - 10 = 2, so a remaining 0
  // does not tell whether it was.
  const Case cases[] = {
      {{0, 0}, {10, 0}, 2.5f, {2, 0}, 0.0f},
      {{0, 0}, {10, 0}, 12.0f, {10, 0}, 2.0f},
      {{0, 0}, {10, 0}, 10.0f, {10, 0}, 0.0f},
      {{0, 0}, {10, 0}, 0.5f, {0, 0}, 0.0f},  // less than one tile step: no move
      {{0, 0}, {3, 3}, 2.0f, {1, 1}, 0.0f},   // one diagonal step is 1.414
      {{0, 0}, {3, 3}, 2.9f, {2, 2}, 0.0f},
      {{5, 5}, {0, 5}, 2.5f, {3, 5}, 0.0f},
      {{0, 0}, {4, 1}, 3.0f, {2, 1}, 0.0f},
      // The margin is subtracted going backwards, so the half-way row rounds the other way.
      {{0, 0}, {-4, -1}, 3.0f, {-2, 0}, 0.0f},
      {{2, 2}, {2, 2}, 1.0f, {2, 2}, 1.0f},
  };
  for (const Case& c : cases) {
    float remaining = -1.0f;
    EXPECT_EQ(BresenHamUtils::UpdatePosition(c.current, c.target, c.moveDelta, remaining), c.expected)
        << c.current.ToString() << " -> " << c.target.ToString() << " by " << c.moveDelta;
    EXPECT_FLOAT_EQ(remaining, c.remaining);
  }
}

TEST(BresenHamUtilsTest, InterpolatePathTable) {
  struct Case {
    const char* name;
    Path path;
    float speed, time;
    TilePosition expected;
    std::optional<Path> remaining;
  };
  // Distance is speed x time and carries over between segments: 2 x 6 = 12 uses 10 on the first
  // and 2 on the second, giving (10, 2). The remaining path starts at the reached tile, so
  // stopping exactly on a node lists it twice. Nullopt means nothing is left to walk.
  const Case cases[] = {
      {"empty path", {}, 1.0f, 1.0f, TilePosition::NullValue, std::nullopt},
      {"single point", {{3, 3}}, 1.0f, 1.0f, {3, 3}, std::nullopt},
      {"part of a segment", {{0, 0}, {10, 0}}, 1.0f, 2.5f, {2, 0}, Path{{2, 0}, {10, 0}}},
      {"into the second segment", {{0, 0}, {10, 0}, {10, 10}}, 2.0f, 6.0f, {10, 2}, Path{{10, 2}, {10, 10}}},
      {"past the end", {{0, 0}, {3, 0}}, 1.0f, 10.0f, {3, 0}, std::nullopt},
      {"repeated tiles", {{0, 0}, {0, 0}, {4, 0}}, 1.0f, 1.0f, {1, 0}, Path{{1, 0}, {4, 0}}},
      {"too little time", {{0, 0}, {10, 0}}, 1.0f, 0.5f, {0, 0}, Path{{0, 0}, {10, 0}}},
      {"exactly at a node", {{0, 0}, {2, 0}, {2, 2}}, 1.0f, 2.0f, {2, 0}, Path{{2, 0}, {2, 0}, {2, 2}}},
      {"standing still", {{0, 0}, {5, 0}}, 0.0f, 3.0f, {0, 0}, Path{{0, 0}, {5, 0}}},
  };
  for (const Case& c : cases) {
    // Starts as a dummy path, so the nullopt cases prove that the output is cleared.
    std::optional<Path> remaining = Path{{7, 7}};
    EXPECT_EQ(BresenHamUtils::InterpolatePath(c.path, c.speed, c.time, remaining), c.expected) << c.name;
    EXPECT_EQ(remaining, c.remaining) << c.name;
  }
}

}  // namespace
}  // namespace varnhold
