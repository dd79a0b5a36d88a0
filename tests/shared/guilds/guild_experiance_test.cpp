#include "shared/guilds/guild_experiance.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace varnhold {
namespace {

struct LevelCase {
  std::int64_t xp;
  std::int32_t level;
};

TEST(GuildExperianceTest, ToLevelAtAndAroundThresholds) {
  // The single-precision step lets some levels begin a few points before their exact start.
  const LevelCase cases[] = {
      {0, 1},         {30999, 1},     {31000, 2},      {241999, 2},   {242000, 3},
      {1022999, 3},   {1023000, 4},   {3123999, 4},    {3124000, 5},  {7774998, 5},
      {7774999, 6},   {7775000, 6},   {32766995, 7},   {32766996, 8}, {99998976, 9},
      {99998977, 10}, {99999000, 10}, {248831000, 12}, {-500, 0},     {-1000, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GuildExperiance::ToLevel(c.xp), c.level) << "xp " << c.xp;
  }
}

TEST(GuildExperianceTest, XpForLevelAndNextLevel) {
  const LevelCase cases[] = {{0, 1},       {31000, 2},   {242000, 3},    {1023000, 4},
                             {3124000, 5}, {7775000, 6}, {99999000, 10}, {248831000, 12}};
  for (const auto& c : cases) {
    EXPECT_EQ(GuildExperiance::XpForLevel(c.level), c.xp) << "level " << c.level;
  }
  EXPECT_EQ(GuildExperiance::NextLevelXp(0), 31000);
  EXPECT_EQ(GuildExperiance::NextLevelXp(30999), 31000);
  EXPECT_EQ(GuildExperiance::NextLevelXp(31000), 242000);
  // Already level 6 by the curve, so the next goal is level 7.
  EXPECT_EQ(GuildExperiance::NextLevelXp(7774999), GuildExperiance::XpForLevel(7));
}

TEST(GuildExperianceTest, OutOfRangeRaisesOverflow) {
  EXPECT_THROW(GuildExperiance::ToLevel(-2000), std::overflow_error);  // root of a negative number
  EXPECT_THROW(GuildExperiance::XpForLevel(100000), std::overflow_error);
}

}  // namespace
}  // namespace varnhold
