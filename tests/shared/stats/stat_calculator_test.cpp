/*
 * Checks the stat calculators with hand-computed numbers: the registry, combat level, offensive
 * and defensive stats, health and speed, and the rounding and durability helpers. The tests go
 * through the one shared StatCalculator, which picks a calculator by stat and otherwise returns
 * the flat bonus. Offensive and defensive results combine a bonus term with a skill term, scale
 * them by percent and style, and round up at the end. Their inputs come from a definition that
 * caches its set of valid weapon skills, so tests that change it after use need a copy.
 */
#include "shared/stats/stat_calculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/log.h"
#include "shared/stats/stat_calculators.h"

namespace varnhold {
namespace {

// Forwards to the shared calculator with neutral defaults: a sword, no weapon skill, style 1 and
// no definition. The levels and extras are passed on as pointers, so a temporary such as {} lives
// only until the full expression at the call site ends.
std::int32_t Calc(StatType stat, const SkillLevels& levels, const ExtraStats& extra,
                  WeaponTypes weapon = WeaponTypes::Sword,
                  std::optional<SkillType> weaponSkill = std::nullopt, float style = 1.0f,
                  std::int32_t combatLevel = 10, const CalculatorTypeDefinitionData* data = nullptr) {
  return StatCalculator::Instance().Calculate(stat, &levels, &extra, weapon, weaponSkill, style, combatLevel,
                                              data);
}

TEST(StatCalculatorRegistryTest, RegistersTheSixteenCalculatedStats) {
  const auto& calculator = StatCalculator::Instance();
  // The instance is a single object, so it must not carry results from one calculation into the
  // next.
  EXPECT_EQ(&calculator, &StatCalculator::Instance());
  EXPECT_EQ(calculator.CalculatorCount(), 16u);
  for (StatType stat :
       {StatType::CombatLevel, StatType::Attack, StatType::RangedAttack, StatType::MagicAttack,
        StatType::Defence, StatType::RangedDefence, StatType::MagicDefence, StatType::Accuracy,
        StatType::RangedAccuracy, StatType::MagicAccuracy, StatType::Block, StatType::RangedBlock,
        StatType::MagicBlock, StatType::Health, StatType::SpeedPercent, StatType::RidingSpeedPercent}) {
    EXPECT_TRUE(calculator.HasCalculator(stat)) << EnumName(stat);
  }
}

TEST(StatCalculatorRegistryTest, StatsWithoutCalculatorAreTheirFlatBonus) {
  const SkillLevels levels{{SkillType::Strength, 50}};
  const ExtraStats extra{{StatType::CriticalHitChance, 7}, {StatType::Health, 30}};
  // The extras alone decide here: 7 is returned as it stands, and a stat missing from them gives
  // 0. The Strength level has no influence.
  EXPECT_EQ(Calc(StatType::CriticalHitChance, levels, extra), 7);
  EXPECT_EQ(Calc(StatType::CriticalHitDamage, levels, extra), 0);
  // Without skill levels even a calculated stat falls back to its bonus.
  EXPECT_EQ(StatCalculator::Instance().Calculate(StatType::Health, nullptr, &extra, WeaponTypes::None,
                                                 std::nullopt, 1.0f, 1, nullptr),
            30);
  EXPECT_EQ(StatCalculator::Instance().Calculate(StatType::Health, nullptr, nullptr, WeaponTypes::None,
                                                 std::nullopt, 1.0f, 1, nullptr),
            0);
}

TEST(CombatStatCalculatorTest, CombatLevelFromTheFourCombatSkills) {
  struct Case {
    std::int32_t Level;
    std::int32_t Capped;
    std::int32_t Raw;
  };
  // The result is 0.32 times the sum of the four levels, cut to a whole number: 4 gives 1.28 and
  // so 1, 408 gives 130.56 and so 130, and 2000 gives 640, which only the capped form limits to
  // 130.
  const Case cases[] = {{1, 1, 1}, {100, 128, 128}, {102, 130, 130}, {500, 130, 640}};
  for (const auto& c : cases) {
    // The Vitality entry of 1000 is a decoy: if it were counted, even the first row would be far
    // above 1.
    const SkillLevels levels{{SkillType::Strength, c.Level},
                             {SkillType::Dexterity, c.Level},
                             {SkillType::Defence, c.Level},
                             {SkillType::Intuition, c.Level},
                             {SkillType::Vitality, 1000}};
    EXPECT_EQ(Calc(StatType::CombatLevel, levels, {}), c.Capped) << c.Level;
    EXPECT_EQ(CombatStatCalculator::CalculateRaw(&levels, false), c.Raw) << c.Level;
  }
  // Missing skills count as level 1.
  EXPECT_EQ(Calc(StatType::CombatLevel, {}, {}), 1);
  // Raw 0 (all levels 0) is lifted to 1 by Calculate only.
  const SkillLevels zero{{SkillType::Strength, 0},
                         {SkillType::Dexterity, 0},
                         {SkillType::Defence, 0},
                         {SkillType::Intuition, 0}};
  EXPECT_EQ(CombatStatCalculator::CalculateRaw(&zero, true), 0);
  EXPECT_EQ(Calc(StatType::CombatLevel, zero, {}), 1);
}

TEST(CombatStatCalculatorTest, UncappedLevelSaturatesAtInt32Max) {
  // A quarter of the limit keeps the integer sum of the four at 2147483644, just short of
  // overflowing. Converting that sum to float rounds it to 2^31.
  const std::int32_t huge = std::numeric_limits<std::int32_t>::max() / 4;
  const SkillLevels levels{{SkillType::Strength, huge},
                           {SkillType::Dexterity, huge},
                           {SkillType::Defence, huge},
                           {SkillType::Intuition, huge}};
  EXPECT_EQ(CombatStatCalculator::CalculateRaw(&levels, false), 687194752);  // 2^31 * 0.32 in float
  // A larger float sum would pass the int32 limit, whose float form 2^31 does not convert back.
  const SkillLevels beyond{{SkillType::Strength, std::numeric_limits<std::int32_t>::max()}};
  EXPECT_LT(CombatStatCalculator::CalculateRaw(&beyond, false), 0);  // the server's sum wraps first
}

// Levels of 31 with modifier 1 make pow(32, 1.6f) = 256.00003: 1.6f lies just above 1.6, which lifts
// results that would be whole numbers in exact arithmetic just above them, so their ceiling adds one.
class OffenceCalculatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data.StatType = StatType::Attack;
    data.PercentTypeModifier = StatType::AttackPercent;
    data.CombinedSkillAndEquipmentModifier = 1.0f;
    data.AllowNoWeapon = false;
    data.SkillFactors = {{SkillType::Strength, 0.5f}};
    // HeavyWeapons is listed twice on purpose. The first factor, 2, must win; picking the 100 or
    // adding both would change the expected values far beyond rounding.
    data.WeaponSkillFactors = {
        {SkillType::Fencing, 3.0f}, {SkillType::HeavyWeapons, 2.0f}, {SkillType::HeavyWeapons, 100.0f}};
  }

  // The same definition serves Attack and Accuracy. The requested stat selects the flat bonus and
  // the final formula, while the percent modifier stays AttackPercent for both.
  std::int32_t Run(StatType stat, std::optional<SkillType> weaponSkill,
                   WeaponTypes weapon = WeaponTypes::Sword, float style = 1.0f) {
    return Calc(stat, levels, extra, weapon, weaponSkill, style, 10, &data);
  }

  CalculatorTypeDefinitionData data;
  SkillLevels levels{{SkillType::Strength, 31}, {SkillType::HeavyWeapons, 15}};
  // Attack and Accuracy get the same bonus of 10, so a difference between their results comes from
  // the formula and not from the input.
  ExtraStats extra{{StatType::Attack, 10}, {StatType::Accuracy, 10}, {StatType::AttackPercent, 50}};
};

// Attack applies the percent twice, once to the skill sum (496 * 1.5 = 744) and once to the whole,
// while Accuracy applies it to the skill sum only. Rounding happens once, after the style:
// 2024.0002 * 1.1 is about 2226.4 and becomes 2227.
TEST_F(OffenceCalculatorTest, WeaponSkillBonusAndDoublePercentOnAttack) {
  // w = (15 + 1) * 2 = 32 (first matching factor); sum = 32 * 31 * 0.5 = 496; total = 10 * 256 * 0.5 = 1280;
  // pct 1.5.
  EXPECT_EQ(Run(StatType::Attack, SkillType::HeavyWeapons), 3037);    // 1.5 * (1280.0002 + 744)
  EXPECT_EQ(Run(StatType::Accuracy, SkillType::HeavyWeapons), 2025);  // max(10, 1280.0002 + 744)
  EXPECT_EQ(Run(StatType::Accuracy, SkillType::HeavyWeapons, WeaponTypes::Sword, 1.1f), 2227);
}

// Uncapped, the weapon skill would give w = 201 * 2 = 402 instead of 212. The expected value is
// 1280 + 4929 = 6209, with no extra 1 from the ceiling, because floats of this size are about
// 0.0005 apart and the 0.0002 is lost in the addition.
TEST_F(OffenceCalculatorTest, WeaponSkillAboveTheCapCountsAsTheCap) {
  levels[SkillType::HeavyWeapons] = 200;  // combat level 10: cap 105, w = 106 * 2
  // 1280.0002 + 3286 * 1.5: the excess vanishes in single precision at this magnitude.
  EXPECT_EQ(Run(StatType::Accuracy, SkillType::HeavyWeapons), 1280 + 212 * 31 / 2 * 3 / 2);
}

TEST_F(OffenceCalculatorTest, WeaponSkillWithoutLevelOrFactorLeavesBonusAtOne) {
  // With the level gone the bonus stays 1, although a factor for the skill exists: 15.5 * 1.5 =
  // 23.25, and 1303.25 rounds up to 1304. Counting the missing level as 1 would give w = 4
  // instead. The defensive calculators do count it as 1.
  levels.erase(SkillType::HeavyWeapons);
  EXPECT_EQ(Run(StatType::Accuracy, SkillType::HeavyWeapons), 1280 + 24);  // sum = 31 * 0.5 = 15.5
  EXPECT_EQ(Run(StatType::Accuracy, SkillType::Piercing), 1304);
  EXPECT_EQ(Run(StatType::Accuracy, std::nullopt), 1304);
}

TEST_F(OffenceCalculatorTest, NoWeaponOrInvalidWeaponSkillGivesZero) {
  // A bonus this large shows that the zero wins over the Accuracy floor as well, which would
  // otherwise return at least 100000.
  extra[StatType::Accuracy] = 100000;
  EXPECT_EQ(Run(StatType::Accuracy, std::nullopt, WeaponTypes::None), 0);
  EXPECT_EQ(Run(StatType::Attack, std::nullopt, WeaponTypes::None), 0);
  data.AllowNoWeapon = true;
  EXPECT_GT(Run(StatType::Accuracy, std::nullopt, WeaponTypes::None), 100000);

  // A list with entries admits only the skills in it, so HeavyWeapons now gives 0 and Fencing
  // still works. An empty list admits any skill, which is why the earlier tests could use
  // HeavyWeapons.
  data.ValidWeaponSkillTypes = {SkillType::Fencing};
  CalculatorTypeDefinitionData fresh = data;  // the set is cached on first use, so use a fresh copy
  EXPECT_EQ(
      Calc(StatType::Attack, levels, extra, WeaponTypes::Sword, SkillType::HeavyWeapons, 1.0f, 10, &fresh),
      0);
  EXPECT_EQ(
      Calc(StatType::Accuracy, levels, extra, WeaponTypes::Sword, SkillType::HeavyWeapons, 1.0f, 10, &fresh),
      0);
  EXPECT_GT(Calc(StatType::Accuracy, levels, extra, WeaponTypes::Sword, SkillType::Fencing, 1.0f, 10, &fresh),
            0);
}

TEST_F(OffenceCalculatorTest, EmptySkillFactorsKeepOnlyTheAccuracyFloor) {
  // Without skill factors both terms vanish. Accuracy still returns its bonus times the style, 50
  // * 1.25 = 62.5, while Attack has no such floor and drops to 0.
  data.SkillFactors.clear();
  extra = {{StatType::Attack, 50}, {StatType::Accuracy, 50}};
  EXPECT_EQ(Run(StatType::Accuracy, std::nullopt, WeaponTypes::Sword, 1.25f), 63);  // 62.5 rounded up
  EXPECT_EQ(Run(StatType::Attack, std::nullopt, WeaponTypes::Sword, 1.25f), 0);
}

TEST_F(OffenceCalculatorTest, MissingDefinitionIsLoggedNotDereferenced) {
  // The log is shared, so entries left by earlier tests would spoil the exact count of one error
  // below.
  engine::CurrentLog().Clear();
  EXPECT_EQ(Calc(StatType::Attack, levels, extra, WeaponTypes::Sword, std::nullopt, 1.0f, 10, nullptr), 0);
  EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), 1);
}

class DefensiveCalculatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data.StatType = StatType::Defence;
    data.PercentTypeModifier = StatType::DefencePercent;
    data.CombinedSkillAndEquipmentModifier = 1.0f;
    // These two values turn the Defence level into the multiplier of the weapon term: 31 * 0.5 +
    // 0.5 = 16.
    data.SkillBonusFactorToWeaponSkill = 0.5f;
    data.MinWeaponSkillBonusFactor = 0.5f;
    data.SkillFactors = {{SkillType::Defence, 0.5f}};
    data.WeaponSkillFactors = {{SkillType::HeavyWeapons, 2.0f}};
    data.ValidWeaponSkillTypes = {SkillType::Fencing};  // ignored by defence and block
  }

  // No weapon is equipped in these runs, yet full values are expected: unlike Attack and Accuracy,
  // Defence and Block do not drop to zero without one.
  std::int32_t Run(StatType stat, std::optional<SkillType> weaponSkill, float style = 1.0f) {
    return Calc(stat, levels, extra, WeaponTypes::None, weaponSkill, style, 10, &data);
  }

  CalculatorTypeDefinitionData data;
  SkillLevels levels{{SkillType::Defence, 31}, {SkillType::HeavyWeapons, 31}};
  ExtraStats extra{{StatType::Defence, 10}, {StatType::Block, 10}, {StatType::DefencePercent, 50}};
};

// The percent is applied once, to the skill and weapon terms together, and the bonus term of 1280
// stays outside it. Defence therefore lacks the second multiplication that Attack has. Without a
// weapon skill only 496 * 1.5 = 744 remains beside the 1280.
TEST_F(DefensiveCalculatorTest, SkillAndWeaponSkillTerms) {
  // c = 31; sum = 31 * 32 * 0.5 = 496; total = 256 * 10 * 0.5 = 1280; weapon term
  // (31 * 0.5 + 0.5) * (31 * 256 * 2) = 253952; pct 1.5.
  // The weapon term is 253952.03 with pow(32, 1.6f) = 256.00003.
  EXPECT_EQ(Run(StatType::Defence, SkillType::HeavyWeapons), 1280 + (496 + 253952) * 3 / 2 + 1);
  EXPECT_EQ(Run(StatType::Block, SkillType::HeavyWeapons), 1280 + (496 + 253952) * 3 / 2 + 1);
  EXPECT_EQ(Run(StatType::Defence, std::nullopt), 1280 + 744 + 1);
}

TEST_F(DefensiveCalculatorTest, MissingWeaponSkillLevelCountsAsOne) {
  levels.erase(SkillType::HeavyWeapons);
  // x = 1: (16) * (1 * pow(2, 1.6) * 2)
  const float weaponTerm = 16.0f * ((1.0f * std::pow(2.0f, 1.6f)) * 2.0f);
  const float expected = 1280.0f + (496.0f + weaponTerm) * 1.5f;
  EXPECT_EQ(Run(StatType::Defence, SkillType::HeavyWeapons), static_cast<std::int32_t>(std::ceil(expected)));
}

TEST_F(DefensiveCalculatorTest, OnlyDefenceIsFlooredAtItsBonus) {
  data.SkillFactors.clear();
  // The extras are replaced as a whole, which also removes the percent bonus, so 50 * 1.25 = 62.5
  // is all that can remain. Defence keeps it as its floor; Block does not and gives 0.
  extra = {{StatType::Defence, 50}, {StatType::Block, 50}};
  EXPECT_EQ(Run(StatType::Defence, std::nullopt, 1.25f), 63);
  EXPECT_EQ(Run(StatType::Block, std::nullopt, 1.25f), 0);
}

class VitalStatCalculatorTest : public ::testing::Test {};

TEST_F(VitalStatCalculatorTest, HealthFromVitalityAndBonuses) {
  struct Case {
    SkillLevels Levels;
    ExtraStats Extra;
    std::int32_t Health;
  };
  // Health is 100 plus five times g, plus the flat bonus, rounded up: 150.005 gives 151.
  // HealthPercent doubles g but not the base 100, so the last row gives 200.01 and then 201, not
  // 302. A missing Vitality counts as level 1, which adds nothing.
  const Case cases[] = {
      {{}, {}, 100},
      {{{SkillType::Vitality, 1}}, {}, 100},
      {{{SkillType::Vitality, 11}}, {}, 151},  // g = 10.001; 10.001 + 40.004 + 100
      {{{SkillType::Vitality, 11}}, {{StatType::Health, 20}}, 171},
      {{{SkillType::Vitality, 11}}, {{StatType::HealthPercent, 100}}, 201},  // g = 20.002
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Calc(StatType::Health, c.Levels, c.Extra), c.Health);
  }
}

TEST_F(VitalStatCalculatorTest, MovementAndRidingSpeed) {
  EXPECT_EQ(Calc(StatType::SpeedPercent, {}, {}), 100);
  EXPECT_EQ(Calc(StatType::SpeedPercent, {}, {{StatType::SpeedPercent, 15}}), 115);
  // Riding starts at 120 and gains 1 for each level above the first, so level 30 with a bonus of 5
  // gives 120 + 29 + 5 = 154. A missing Riding skill equals level 1.
  EXPECT_EQ(Calc(StatType::RidingSpeedPercent, {}, {}), 120);
  EXPECT_EQ(Calc(StatType::RidingSpeedPercent, {{SkillType::Riding, 1}}, {}), 120);
  EXPECT_EQ(
      Calc(StatType::RidingSpeedPercent, {{SkillType::Riding, 30}}, {{StatType::RidingSpeedPercent, 5}}),
      154);
}

TEST(StatCalculatorHelpersTest, DurabilityFactor) {
  struct Case {
    std::int32_t Current;
    std::int32_t Max;
    float Expected;
  };
  // At a quarter of the maximum or less the item loses the given penalty, 1 - 0.3 = 0.7; 26 of 100
  // is already unaffected. Zero or negative durability gives 0, and a maximum of 0 counts as
  // undamaged instead of causing a division by zero.
  const Case cases[] = {{25, 100, 0.7f}, {1, 100, 0.7f},  {26, 100, 1.0f}, {100, 100, 1.0f},
                        {0, 100, 0.0f},  {-5, 100, 0.0f}, {5, 0, 1.0f}};
  for (const auto& c : cases) {
    EXPECT_EQ(StatCalculatorHelpers::CalculateItemDurabilityEffectAmount(c.Current, c.Max, 0.3f), c.Expected)
        << c.Current << "/" << c.Max;
  }
}

TEST(StatCalculatorHelpersTest, RoundUpRaisesOverflowOutsideInt32) {
  EXPECT_EQ(StatCalculatorHelpers::RoundUp(2.0001f), 3);
  EXPECT_EQ(StatCalculatorHelpers::RoundUp(-2.5f), -2);
  // The lower limit is exactly representable as a float and is accepted. The upper one is not:
  // 2147483647 becomes 2^31 as a float, which must be refused.
  EXPECT_EQ(StatCalculatorHelpers::RoundUp(-2147483648.0f), std::numeric_limits<std::int32_t>::min());
  EXPECT_THROW(StatCalculatorHelpers::RoundUp(2147483648.0f), std::overflow_error);
  // A NaN fails every ordered comparison, so a range check that only looks for values too large or
  // too small would let it through.
  EXPECT_THROW(StatCalculatorHelpers::RoundUp(std::nanf("")), std::overflow_error);
  // The exception leaves Calculate unhandled, so callers with extreme bonuses must expect it.
  EXPECT_THROW(
      Calc(StatType::SpeedPercent, {}, {{StatType::SpeedPercent, std::numeric_limits<std::int32_t>::max()}}),
      std::overflow_error);
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

TEST(CalculatorTypeDefinitionDataTest, ACopyBuildsItsOwnWeaponSkillSet) {
  CalculatorTypeDefinitionData original;
  original.ValidWeaponSkillTypes = {SkillType::Fencing};
  EXPECT_EQ(original.ValidWeaponSkillTypesSet().size(), 1u);  // cached from here on

  // Copied after the set was cached. If the cache travelled with the copy, the skill added next
  // would be missing from the copy's set.
  CalculatorTypeDefinitionData copy = original;
  copy.ValidWeaponSkillTypes.push_back(SkillType::HeavyWeapons);
  EXPECT_TRUE(copy.ValidWeaponSkillTypesSet().contains(SkillType::HeavyWeapons));

  CalculatorTypeDefinitionData assigned;
  // Caches an empty set first, so the assignment below has to discard it as well as copy the list.
  EXPECT_TRUE(assigned.ValidWeaponSkillTypesSet().empty());
  assigned = original;
  EXPECT_TRUE(assigned.ValidWeaponSkillTypesSet().contains(SkillType::Fencing));
  EXPECT_EQ(original.ValidWeaponSkillTypesSet().size(), 1u);
}

}  // namespace
}  // namespace varnhold
