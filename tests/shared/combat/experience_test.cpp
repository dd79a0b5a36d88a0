/*
 * Verifies the two experience curves, one cubic and one linear, that turn experience into levels
 * and back. The factory picks the curve by skill, and the Experience helpers give the same answers
 * through a skill argument. The threshold tests walk both directions against each other, so a
 * rounding slip at any checked level shows up. The last test covers the 15-digit decimal rounding
 * on its own.
 */
#include "shared/combat/experience.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace varnhold {
namespace {

// Level n starts at 10 * n^3 - 10 points, so level 2 starts at 70 and 69 is still level 1. Testing
// both sides of each threshold catches a cube root that lands slightly under or over a whole
// number.
TEST(ExperienceTest, ExponentialLevelsChangeExactlyAtEveryThreshold) {
  const auto& curve = ExperienceStrategyFactory::GetStrategy(SkillType::Strength);
  for (std::int32_t level = 2; level <= 2000; ++level) {
    const std::int64_t threshold = curve.XpForLevel(level);
    // The cast comes first so that the product is computed in 64 bits; at level 2000 it reaches 80
    // billion, too much for int32.
    ASSERT_EQ(threshold, static_cast<std::int64_t>(level) * level * level * 10 - 10) << level;
    ASSERT_EQ(curve.ToLevel(threshold), level) << "at " << threshold;
    ASSERT_EQ(curve.ToLevel(threshold - 1), level - 1) << "at " << threshold - 1;
  }
}

TEST(ExperienceTest, LinearLevelsChangeExactlyAtEveryThreshold) {
  const auto& curve = ExperienceStrategyFactory::GetStrategy(SkillType::Riding);
  for (std::int32_t level = 2; level <= 2000; ++level) {
    const std::int64_t threshold = curve.XpForLevel(level);
    ASSERT_EQ(threshold, (level - 1) * 10);
    ASSERT_EQ(curve.ToLevel(threshold), level);
    ASSERT_EQ(curve.ToLevel(threshold - 1), level - 1);
  }
}

TEST(ExperienceTest, KnownLevelsOfBothCurves) {
  struct Case {
    SkillType Skill;
    std::int64_t Xp;
    std::int32_t Level;
    std::int64_t NextLevelXp;
  };
  // Riding uses the linear curve, and the other skills listed, None included, use the cubic one.
  // Experience exactly on a threshold already has the new level, so its next goal is one further:
  // 9990 is level 10 and aims for 10 * 11^3 - 10 = 13300.
  const Case cases[] = {
      {SkillType::Strength, 0, 1, 70},        {SkillType::Strength, 69, 1, 70},
      {SkillType::Strength, 70, 2, 260},      {SkillType::Woodcutting, 629, 3, 630},
      {SkillType::Woodcutting, 630, 4, 1240}, {SkillType::None, 9989, 9, 9990},
      {SkillType::Geology, 9990, 10, 13300},  {SkillType::Geology, 9999990, 100, 10303000},
      {SkillType::Riding, 0, 1, 10},          {SkillType::Riding, 9, 1, 10},
      {SkillType::Riding, 10, 2, 20},         {SkillType::Riding, 15, 2, 20},
      {SkillType::Riding, 20, 3, 30},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Experience::ToLevel(c.Skill, c.Xp), c.Level) << c.Xp;
    EXPECT_EQ(ExperienceStrategyFactory::GetStrategy(c.Skill).NextLevelXp(c.Xp), c.NextLevelXp) << c.Xp;
  }
  EXPECT_EQ(Experience::XpForLevel(SkillType::Strength, 1), 0);
  EXPECT_EQ(Experience::XpForLevel(SkillType::Strength, 4), 630);
  EXPECT_EQ(Experience::XpForLevel(SkillType::Riding, 1), 0);
  EXPECT_EQ(Experience::XpForLevel(SkillType::Riding, 3), 20);
  // The cap is kept apart from the curve, which went on to level 2000 for the same skill above.
  EXPECT_EQ(Experience::SkillLevelCaps().at(SkillType::Riding), 80);
}

TEST(ExperienceTest, ExtremeInputRaisesOverflowInsteadOfWrapping) {
  const auto& exponential = ExperienceStrategyFactory::GetStrategy(SkillType::Strength);
  const auto& linear = ExperienceStrategyFactory::GetStrategy(SkillType::Riding);
  EXPECT_THROW(exponential.ToLevel(-11), std::overflow_error);  // root of a negative number
  // 10 * 2000000^3 is 8e19, beyond the int64 limit of about 9.2e18. In the next check the
  // experience fits, but the level, near 1.1e11, does not fit int32.
  EXPECT_THROW(exponential.XpForLevel(2'000'000), std::overflow_error);
  EXPECT_THROW(linear.ToLevel(std::int64_t{1} << 40), std::overflow_error);
  // The largest experience still has a level on the exponential curve.
  EXPECT_GT(exponential.ToLevel(INT64_MAX - 10), 2'000'000 / 3);
}

// The server's decimal conversion scales in double precision and rounds half to even, so a value
// whose scaled form lands on a tie rounds to even even where the exact binary value lies above it.
TEST(ExperienceTest, DecimalConversionRoundsTo15SignificantDigits) {
  struct Case {
    double Value;
    std::int64_t Mantissa;
    std::int32_t Scale;
  };
  // The value equals Mantissa divided by 10^Scale, with 15 digits kept even when they are trailing
  // zeros. A negative scale means the number had more than 15 whole digits: 1e15 is stored as
  // 10^14 with scale -1. In the last row the scaled value lands on 144792719367780.5, and the tie
  // goes to the even 780.
  const Case cases[] = {
      {3.9999999999999996, 400000000000000, 14},
      {1.0, 100000000000000, 14},
      {0.1, 100000000000000, 15},
      {123456789.123456789, 123456789123457, 6},
      {1e15, 100000000000000, -1},
      {1000030000300001.0, 100003000030000, -1},
      {-2.5, -250000000000000, 14},
      {1.4479271936778051, 144792719367780, 14},
  };
  for (const auto& c : cases) {
    const auto d = ToDecimal15(c.Value);
    EXPECT_EQ(d.Mantissa, c.Mantissa) << c.Value;
    EXPECT_EQ(d.Scale, c.Scale) << c.Value;
  }
  EXPECT_EQ(ToDecimal15(0.0).Mantissa, 0);
  EXPECT_THROW(ToDecimal15(1e29), std::overflow_error);
  EXPECT_THROW(ToDecimal15(std::nan("")), std::overflow_error);
}

}  // namespace
}  // namespace varnhold
