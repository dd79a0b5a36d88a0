/*
 * Checks how player stats are gathered and computed: bonuses and gem shares are added to an
 * extra-stats table, which together with skill experience and weapon data yields the full stat
 * table. Skills are passed as experience, so the tests convert the wanted levels with XpForLevel.
 * The definition lookups return null here, so the checks rely on results that need no definition.
 */
#include "shared/stats/player_stat_rules.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "shared/combat/experience.h"
#include "shared/stats/stat_calculators.h"

namespace varnhold {
namespace {

TEST(PlayerStatRulesTest, AddingIntoATableInsertsOrRaisesAndWrapsLikeTheServer) {
  ExtraStats table;
  PlayerStatRules::AddInto(table, StatType::Attack, 5);
  PlayerStatRules::AddInto(table, StatType::Attack, -7);
  EXPECT_EQ(table.at(StatType::Attack), -2);
  PlayerStatRules::AddInto(table, StatType::Health, std::numeric_limits<std::int32_t>::max());
  // The maximum plus 1 has to come out as the minimum. Plain signed overflow is undefined in C++,
  // so the addition must wrap in a defined way.
  PlayerStatRules::AddInto(table, StatType::Health, 1);
  EXPECT_EQ(table.at(StatType::Health), std::numeric_limits<std::int32_t>::min());
}

TEST(PlayerStatRulesTest, AGemAddsItsShareOfTheHostOnlyWhenItAsksForTheHostsStat) {
  EquipableItemData piece;
  piece.StatForGem = StatValue(StatType::Attack, 40);
  SocketableItemData gem;
  gem.Modifiers.Stats = {StatValueFloat(StatType::AttackPercentAsHeatDamage, 10),
                         StatValueFloat(StatType::DefensePercentAsHeatResistance, 10)};
  ExtraStats table;
  PlayerStatRules::AddGem(table, piece, 1.0f, gem);
  // 10 percent of the host's 40 Attack is 4 HeatDamage. The other modifier asks for Defence, and
  // comparing the whole table shows that it leaves not even a zero entry.
  EXPECT_EQ(table, (ExtraStats{{StatType::HeatDamage, 4}}));
  // The factor scales the share, so half of 4 is added to the 4 already present.
  PlayerStatRules::AddGem(table, piece, 0.5f, gem);
  EXPECT_EQ(table.at(StatType::HeatDamage), 6);
  piece.StatForGem = StatValue();
  PlayerStatRules::AddGem(table, piece, 1.0f, gem);
  EXPECT_EQ(table.at(StatType::HeatDamage), 6);
}

TEST(PlayerStatRulesTest, TheTableHoldsEveryTypeButNoneAndListsTheMissingDefinitionsOnce) {
  WeaponTypeDefinitionData weapon;
  // This 20 must not show up in the speed checked below, which is 100 + 10.
  weapon.Controlled.StatModifiers.Stats = {StatValue(StatType::SpeedPercent, 20)};
  const SkillExperience skills{{SkillType::Strength, Experience::XpForLevel(SkillType::Strength, 30)}};
  const ExtraStats extra{{StatType::SpeedPercent, 10}, {StatType::CriticalHitChance, 3}};
  std::vector<StatType> missing;
  const StatTable table = PlayerStatRules::CalculateStats(
      weapon, [](StatType) { return nullptr; }, skills, extra, CombatStyleType::Controlled, &missing);
  EXPECT_EQ(table.size(), Stats::AllTypes().size() - 1);
  EXPECT_FALSE(table.contains(StatType::None));
  EXPECT_EQ(table.at(StatType::CriticalHitChance), 3);
  // Speed is 100 plus its bonus; the style multiplier is not an input of its calculator.
  EXPECT_EQ(table.at(StatType::SpeedPercent), 110);
  EXPECT_EQ(table.at(StatType::Attack), 0);
  EXPECT_EQ(table.at(StatType::CombatLevel), 10);  // (30 + 3) * 0.32
  // Twelve is the sixteen calculated stats less combat level, health and the two speeds, which are
  // computed without a definition.
  EXPECT_EQ(missing.size(), 12u);
  for (StatType stat : missing) EXPECT_TRUE(StatCalculator::NeedsDefinition(stat)) << EnumName(stat);
}

TEST(PlayerStatRulesTest, ATableComputedAfterAnotherPlayersKeepsNothingOfIt) {
  const WeaponTypeDefinitionData weapon;
  const auto none = [](StatType) -> const CalculatorTypeDefinitionData* { return nullptr; };
  const StatTable fresh = PlayerStatRules::CalculateStats(weapon, none, {}, {}, CombatStyleType::Controlled);
  const SkillExperience strong{{SkillType::Vitality, Experience::XpForLevel(SkillType::Vitality, 80)},
                               {SkillType::Strength, Experience::XpForLevel(SkillType::Strength, 80)}};
  StatTable reused = PlayerStatRules::CalculateStats(weapon, none, strong, {}, CombatStyleType::Controlled);
  // Makes sure the first player's table really differs; otherwise the reuse below would prove
  // nothing.
  EXPECT_GT(reused.at(StatType::Health), fresh.at(StatType::Health));
  PlayerStatRules::CalculateStatsInto(reused, weapon, none, {}, {}, CombatStyleType::Controlled);
  EXPECT_EQ(reused, fresh);
}

TEST(PlayerStatRulesTest, TheCombatLevelIsCappedAndCountsAbsentAttributesAsLevelOne) {
  // Four absent skills count 1 each, and 4 * 0.32 = 1.28 is cut to 1.
  EXPECT_EQ(PlayerStatRules::CombatLevel({}), 1);
  SkillExperience maxed;
  // Four levels of 102 already reach the cap, since 408 * 0.32 = 130.56, so these lie well past
  // it.
  for (SkillType s : {SkillType::Strength, SkillType::Dexterity, SkillType::Defence, SkillType::Intuition}) {
    maxed[s] = Experience::XpForLevel(s, 400);
  }
  EXPECT_EQ(PlayerStatRules::CombatLevel(maxed), 130);
}

}  // namespace
}  // namespace varnhold
