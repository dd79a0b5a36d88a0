#include "shared/util/tarnwick_random.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

#include "shared/util/random.h"

namespace varnhold {
namespace {

std::vector<int> Draws(int seed, int max, int count) {
  TarnwickRandom r(seed);
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(r.Next(max));
  return out;
}

TEST(TarnwickRandomTest, SeededSequencesMatchTheServer) {
  struct Case {
    int seed;
    std::vector<int> draws;
  } cases[] = {
      {0, {23, 54, 18, 51, 65, 60}},
      {1, {96, 2, 61, 87, 84, 65}},
      {12345, {74, 71, 51, 33, 98, 6}},
  };
  for (const auto& c : cases) EXPECT_EQ(Draws(c.seed, 100, 6), c.draws) << c.seed;
}

TEST(TarnwickRandomTest, NegativeSeedsMirrorPositiveOnes) {
  for (int seed : {1, 12345, 7, std::numeric_limits<int>::max()}) {
    EXPECT_EQ(Draws(seed, 1000, 20), Draws(-seed, 1000, 20)) << seed;
  }
  // The most negative seed has no positive twin; it must still make a usable generator.
  XorShiftRandom r(std::numeric_limits<int>::min());
  EXPECT_EQ(r.Seed(), 0x80000000u);
  int v = r.Next(10);
  EXPECT_GE(v, 0);
  EXPECT_LT(v, 10);
}

TEST(TarnwickRandomTest, ZeroBoundStillConsumesADraw) {
  TarnwickRandom a(1);
  EXPECT_EQ(a.Next(0), 0);
  EXPECT_EQ(a.Next(100), 2);  // the second value of seed 1
}

TEST(TarnwickRandomTest, DrawKindsShareOneStream) {
  XorShiftRandom r(1);
  // The first unit draw is the spare half of the seeding step, so Next(100) of it is 96.
  EXPECT_EQ(static_cast<int>(r.NextUnit() * 100), 96);
  EXPECT_EQ(r.Next(0, 100), 2);
  EXPECT_THROW(r.Next(-1), std::invalid_argument);
  EXPECT_THROW(r.Next(5, 4), std::invalid_argument);
  EXPECT_THROW(r.NextDouble(2.0, 1.0), std::invalid_argument);
  EXPECT_THROW(r.NextDouble(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()),
               std::invalid_argument);
  for (int i = 0; i < 1000; ++i) {
    double d = r.NextDouble(-2.0, 3.0);
    EXPECT_GE(d, -2.0);
    EXPECT_LT(d, 3.0);
    int n = r.Next();
    EXPECT_GE(n, 0);
    EXPECT_LT(n, std::numeric_limits<int>::max());
  }
}

TEST(RandomTest, Ranges) {
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(Random::Range(3, 3), 3);
    EXPECT_EQ(Random::Range(5, 4), 5);
    int v = Random::Range(-2, 2);
    EXPECT_GE(v, -2);
    EXPECT_LE(v, 2);
    float f = Random::Range(0.5f, 1.5f);
    EXPECT_GE(f, 0.5f);
    EXPECT_LE(f, 1.5f);  // narrowing to single precision may round up to the bound
  }
  EXPECT_THROW(Random::Range(5, 3), std::invalid_argument);
  // The inclusive bound 2^31 - 1 must not overflow when made exclusive.
  constexpr int kMax = std::numeric_limits<int>::max();
  EXPECT_EQ(Random::Range(kMax, kMax), kMax);
  for (int i = 0; i < 100; ++i) EXPECT_GE(Random::Range(kMax - 1, kMax), kMax - 1);
  int full = Random::Range(std::numeric_limits<int>::min(), kMax);
  (void)full;  // any value is fine; the point is that the span of 2^32 is accepted
}

TEST(RandomTest, ConvertToSeed) {
  Guid g(Guid::Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  EXPECT_EQ(Random::ConvertToSeed(g), 15);
  // The text form shows the first group reversed: 04030201-...
  EXPECT_EQ(Random::ConvertToSeed(Guid::Parse("04030201-0605-0807-090a-0b0c0d0e0f10")), 15);
  EXPECT_EQ(Random::ConvertToSeed(Guid::Parse("ffffffff-ffff-0000-0000-000000000000")), 5 * 255);
  EXPECT_EQ(Random::ConvertToSeed(Guid::Empty), 0);
  EXPECT_EQ(Random::ConvertToSeed(DateTime(2026, 2, 1, 14, 30, 15)), 129723);
  EXPECT_EQ(Random::ConvertToSeed(DateTime(9999, 12, 31, 23, 59, 59)), 23 + 59 + 59 + 365 * 12 * 9999);
}

}  // namespace
}  // namespace varnhold
