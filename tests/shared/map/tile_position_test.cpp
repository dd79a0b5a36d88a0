/*
 * Pins the integer tile arithmetic at its edges: rounding from floats, wrapping sums, saturating
 * distances, half-tile proximity, hashing and text. Conversion from float throws when the value
 * doesn't fit an int32, addition and subtraction wrap, and distances stop at 2147483647. The last
 * test covers LatencyCompensate, which replaces the part of a path the mover has already passed
 * with the mover's own tile.
 */
#include "shared/map/tile_position.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_set>
#include <vector>

namespace varnhold {
namespace {

TEST(TilePositionTest, FloatConstructorRoundsHalfToEven) {
  struct Case {
    float x, z;
    TilePosition expected;
  };
  // Exact halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. The pair 2.4999998 and
  // 2.5000002 lies just beside the half and rounds to the nearer tile, 2 and 3.
  const Case cases[] = {
      {2.5f, -3.5f, {2, -4}},
      {0.5f, 1.5f, {0, 2}},
      {-2.5f, -0.5f, {-2, 0}},
      {2.4999998f, 2.5000002f, {2, 3}},
      {-1.5f, 3.5f, {-2, 4}},
      {1e9f, -1e9f, {1000000000, -1000000000}},
      {-2147483648.0f, 0.0f, {std::numeric_limits<std::int32_t>::min(), 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TilePosition(c.x, c.z), c.expected) << c.x << ", " << c.z;
  }
}

TEST(TilePositionTest, FloatConstructorRejectsValuesOutsideInt32) {
  // NaN compares false with everything, so a range check has to be written in a form that refuses
  // it too. The finite negative value, -2147483904, is the next float below -2^31, as floats of
  // that size are 256 apart.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // 2^31 is the first float above the int32 range.
  for (float bad : {2147483648.0f, -2147483904.0f, nan, inf, -inf}) {
    EXPECT_THROW(TilePosition(bad, 0.0f), std::overflow_error) << bad;
    EXPECT_THROW(TilePosition(0.0f, bad), std::overflow_error) << bad;
  }
  // 2^30 * 2 is 2^31, one past the largest int32, so scaling meets the same limit as the
  // constructor.
  EXPECT_THROW(TilePosition(1 << 30, 0) * 2.0f, std::overflow_error);
}

TEST(TilePositionTest, ArithmeticWrapsAndScalesThroughFloats) {
  const TilePosition max{std::numeric_limits<std::int32_t>::max(), 0};
  // Sums wrap instead of throwing, unlike the float conversion: the largest int32 plus 1 becomes
  // the smallest.
  EXPECT_EQ(max + TilePosition(1, 0), TilePosition(std::numeric_limits<std::int32_t>::min(), 0));
  EXPECT_EQ(TilePosition(std::numeric_limits<std::int32_t>::min(), 5) - TilePosition(1, 7),
            TilePosition(std::numeric_limits<std::int32_t>::max(), -2));
  EXPECT_EQ(TilePosition(3, -5) * 0.5f, TilePosition(2, -2));  // 1.5 -> 2, -2.5 -> -2
  // The int converts to float first, losing the low bits above 2^24.
  EXPECT_EQ(TilePosition(16777217, 0) * 1.0f, TilePosition(16777216, 0));
}

TEST(TilePositionTest, DistancesSaturate) {
  EXPECT_EQ(TilePosition::Distance({3, 4}), 5);
  EXPECT_EQ(TilePosition::DistanceSquared({3, 4}), 25);
  EXPECT_EQ(TilePosition::DistanceSquared({-3, -4}), 25);
  EXPECT_EQ(TilePosition::Distance({1, 1}), 1);  // 1.414...
  EXPECT_EQ(TilePosition::Distance({1, 2}), 2);  // 2.236...
  EXPECT_EQ(TilePosition::DistanceSquared({50000, 50000}), 2147483647);
  // 46341 squared is 2147488281, just over the int32 maximum, so the result is clamped.
  EXPECT_EQ(TilePosition::DistanceSquared({46341, 0}), 2147483647);
  // The exact square is 2147395600. Floats of this size are 128 apart, and the nearest one is
  // 2147395584, so the expected value includes the float rounding.
  EXPECT_EQ(TilePosition::DistanceSquared({46340, 0}), 2147395584);
  const std::int32_t min = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(TilePosition::Distance({min, min}), 2147483647);
  EXPECT_EQ(TilePosition::Distance({min, 0}), 2147483647);
  EXPECT_EQ(TilePosition::Distance({2000000000, 0}), 2000000000);
}

TEST(TilePositionTest, DistanceSquaredBetweenFarEndsDoesNotWrap) {
  const std::int32_t max = std::numeric_limits<std::int32_t>::max();
  const std::int32_t min = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(TilePosition::DistanceSquaredBetween({max, 0}, {min, 0}), max);  // b - a wraps to 1
  EXPECT_EQ(TilePosition::DistanceSquaredBetween({min, min}, {max, max}), max);
  // The differences are -3 and -4, giving 9 + 16 = 25 even next to the int32 limit.
  EXPECT_EQ(TilePosition::DistanceSquaredBetween({max, max}, {max - 3, max - 4}), 25);
  EXPECT_EQ(TilePosition::DistanceSquaredBetween({1, 2}, {4, 6}), TilePosition::DistanceSquared({3, 4}));
}

TEST(TilePositionTest, InProximityCountsHalfTiles) {
  const std::int32_t max = std::numeric_limits<std::int32_t>::max();
  const std::int32_t min = std::numeric_limits<std::int32_t>::min();
  struct Case {
    TilePosition a, b;
    std::int32_t proximity;
    bool expected;
  };
  // Proximity is in half tiles, so the test is 4 * (dx² + dz²) <= proximity². For (5,5) and (6,6)
  // that is 8, which fits within 3² = 9 but not within 2² = 4. A squared distance of 2^31 or more
  // is out of range whatever the proximity.
  const Case cases[] = {
      {{0, 0}, {2, 0}, 4, true},  {{0, 0}, {3, 0}, 4, false}, {{0, 0}, {0, 0}, 0, true},
      {{5, 5}, {6, 6}, 3, true},  {{5, 5}, {6, 6}, 2, false}, {{-1, -1}, {1, 1}, 6, true},
      {{0, 0}, {1, 0}, -2, true},  // the squared proximity decides
      // Far tiles at the edges of the 32-bit range: beyond any range, never a failure.
      {{1500000000, 10}, {0, 0}, 4, false},
      {{0, 0}, {1500000000, 0}, 65536, false},
      {{max, max}, {min, min}, max, false},
      {{min, 0}, {max, 0}, 4, false},
      {{max, max}, {max, max}, 0, true},
      {{max, max}, {max - 1, max}, 2, true},
      {{min, min}, {min + 2, min}, 3, false},
      {{1 << 30, 0}, {(1 << 30) - 128, 0}, 256, true},
      // Ranges whose square passes 2^31 hold every squared distance below 2^31.
      {{0, 0}, {23170, 0}, 46341, true},
      {{0, 0}, {23170, 0}, max, true},
      {{0, 0}, {23171, 0}, max, false},  // 46342^2 is 2^31 or more
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TilePosition::InProximity(c.a, c.b, c.proximity), c.expected)
        << c.a.ToString() << " / " << c.b.ToString() << " within " << c.proximity;
  }
}

TEST(TilePositionTest, EqualityHashAndText) {
  EXPECT_EQ(TilePosition(1, 0).GetHashCode(), 397);
  EXPECT_EQ(TilePosition(0, 1).GetHashCode(), 1);
  EXPECT_EQ(TilePosition(-1, 0).GetHashCode(), -397);
  // The product wraps to 0x7FFFFE73, and the xor with 3 gives 0x7FFFFE70, or 2147483248.
  EXPECT_EQ(TilePosition(0x7FFFFFFF, 3).GetHashCode(), static_cast<std::int32_t>(0x7FFFFFFFu * 397u ^ 3u));
  EXPECT_EQ(TilePosition::NullValue, TilePosition(-99999, -99999));
  EXPECT_TRUE(TilePosition(2, 3).Equals(TilePosition(2, 3)));
  EXPECT_NE(TilePosition(2, 3), TilePosition(3, 2));

  std::unordered_set<TilePosition> set{{1, 2}, {1, 2}, {2, 1}};
  EXPECT_EQ(set.size(), 2u);

  EXPECT_EQ(TilePosition(-3, 12).ToString(), "X:-3 Z:12");
  EXPECT_EQ(TilePositionF(1.5f, -0.25f).ToString(), "X:1.5 Z:-0.25");
  EXPECT_EQ(TilePositionF(0.1f, 3.0f).ToString(), "X:0.1 Z:3");
  // Z goes into the third component with a height of 0, while the two-component vector below takes
  // Z as its second.
  EXPECT_EQ(TilePosition(4, -2).ToVector3(), engine::Vector3(4.0f, 0.0f, -2.0f));
  EXPECT_EQ(TilePosition(4, -2).ToVector(), engine::Vector2(4.0f, -2.0f));
}

TEST(TilePositionHelpersTest, LatencyCompensate) {
  using Path = std::vector<TilePosition>;
  struct Case {
    const char* name;
    TilePosition mover;
    Path path;
    Path expected;
  };
  // The result is the mover followed by the points after the start of the nearest segment. For
  // (10,3) that segment runs from (10,0) to (10,10), so (0,0) and (10,0) are dropped and (10,10)
  // stays. Paths with fewer than two points have no segment and come back unchanged, without the
  // mover.
  const Case cases[] = {
      {"empty", {4, 4}, {}, {}},
      {"one point is left alone", {4, 4}, {{1, 1}}, {{1, 1}}},
      {"second segment", {10, 3}, {{0, 0}, {10, 0}, {10, 10}}, {{10, 3}, {10, 10}}},
      {"first segment", {3, 1}, {{0, 0}, {10, 0}, {10, 10}}, {{3, 1}, {10, 0}, {10, 10}}},
      // The segment end is not part of the segment, so (10,0) itself belongs to the second one.
      {"at a corner", {10, 0}, {{0, 0}, {10, 0}, {10, 10}}, {{10, 0}, {10, 10}}},
      // A tie keeps the earlier segment: (5,1) is 1 away from (5,0) and from (5,2).
      {"tie", {5, 1}, {{0, 0}, {10, 0}, {10, 2}, {0, 2}}, {{5, 1}, {10, 0}, {10, 2}, {0, 2}}},
      {"last segment", {1, 2}, {{0, 0}, {10, 0}, {10, 2}, {0, 2}}, {{1, 2}, {0, 2}}},
      // Every tile saturates, none beats the start value: the whole path from the mover.
      {"far away", {60000, 60000}, {{0, 0}, {1, 0}, {2, 0}}, {{60000, 60000}, {1, 0}, {2, 0}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TilePositionHelpers::LatencyCompensate(c.mover, c.path), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace varnhold
