/*
 * Pins the enhancement chances for tiers and failure counts, and a damage cap constant derived
 * from a combat constant. The chance is a base value for the tier plus 5 for each failed attempt,
 * held at 100; a tier without a base stays at 0.
 */
#include "shared/inventory/enhancing_constants.h"

#include <gtest/gtest.h>

#include <limits>

#include "shared/characters/player_constants.h"

namespace varnhold {
namespace {

TEST(EnhancingConstantsTest, Chances) {
  struct Case {
    int failed, tier, chance;
  } cases[] = {
      {0, 1, 50}, {3, 1, 65}, {10, 1, 100}, {11, 1, 100},  // capped
      {0, 2, 40}, {3, 2, 55}, {12, 2, 100},                // +5 per failure for tier 2 as well
      {0, 3, 0},  {50, 3, 0}, {5, 0, 0},    {5, -1, 0},
  };
  for (const auto& c : cases) {
    // Tier 1 with 3 failures gives 50 + 3 * 5 = 65, and 11 failures would give 105 but stop at
    // 100. Tier 3 stays at 0 even after 50 failures.
    EXPECT_EQ(EnhancingConstants::GetEnhanceChance(c.failed, c.tier), c.chance) << c.failed << " " << c.tier;
  }
  EXPECT_EQ(EnhancingConstants::GetBaseEnhanceChance(1), 50);
  EXPECT_EQ(EnhancingConstants::GetBaseEnhanceChance(2), 40);
  EXPECT_EQ(EnhancingConstants::GetBaseEnhanceChance(3), 0);
  EXPECT_EQ(EnhancingConstants::GetCurrentBaseChanceIncrease(3), 15);
  EXPECT_EQ(EnhancingConstants::GetIncreaseOnFailChanceAmount(1), 5);
  EXPECT_EQ(EnhancingConstants::GetIncreaseOnFailChanceAmount(2), 10);
  EXPECT_EQ(EnhancingConstants::GetIncreaseOnFailChanceAmount(3), 0);
  // Huge counts from outside wrap like the server's int arithmetic instead of being undefined.
  EXPECT_EQ(EnhancingConstants::GetCurrentBaseChanceIncrease(std::numeric_limits<int>::max()), 2147483643);
}

TEST(PlayerConstantsTest, DerivedCap) {
  // The first check fails at compile time, the second ties the value to the combat multiplier.
  // Exact float comparison works since 10.5 and 3.5 have exact binary forms.
  static_assert(PlayerConstants::WeaponSkillMultiplierForCap == 10.5f);
  EXPECT_EQ(PlayerConstants::WeaponSkillMultiplierForCap, Combat::DamageMultiplier * 3.5f);
}

}  // namespace
}  // namespace varnhold
