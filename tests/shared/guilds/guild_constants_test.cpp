/*
 * Tests the guild skill tables and the lookups built on them. Experience becomes a level on the
 * guild curve, the level selects an entry in the skill's table, and levels outside the table are
 * held to its first or last value. The skill map adds one more step in front, where an absent map
 * or skill counts as zero experience. The remaining checks fix the stat mapping, rank limits and
 * costs.
 */
#include "shared/guilds/guild_constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "shared/guilds/guild.h"
#include "shared/guilds/guild_experiance.h"

namespace varnhold {
namespace {

using enum GuildSkillType;

struct SkillLevelCase {
  GuildSkillType skill;
  std::int32_t level;
  std::int32_t value;
};

// Levels count from 1, so level 1 reads the first entry. The boost tables start at 0 and skip 9,
// which is why level 9 gives 8 but level 10 gives 10. Past the end the last value holds:
// Membership stays at 100 for level 40, and a block boost at level 13 stays at 12.
TEST(GuildConstantsTest, SkillValueByLevel) {
  const SkillLevelCase cases[] = {
      {HealthPercentBoost, 1, 0},
      {HealthPercentBoost, 9, 8},
      {HealthPercentBoost, 10, 10},
      {HealthPercentBoost, 20, 20},
      {HealthPercentBoost, 25, 20},
      {AttackPercentBoost, 1, 0},
      {AttackPercentBoost, 9, 8},
      {AttackPercentBoost, 10, 10},
      {AttackPercentBoost, 12, 12},
      {BlockPercentBoost, 13, 12},
      {SkillXpPercentBoost, 10, 10},
      {CombatXpPercentBoost, 11, 10},
      {Membership, 1, 25},
      {Membership, 6, 50},
      {Membership, 7, 60},
      {Membership, 10, 100},
      {Membership, 40, 100},
      // Below the first level the first value holds rather than reading before the table.
      {Membership, 0, 25},
      {AttackPercentBoost, 0, 0},
      {Membership, -3, 25},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GuildConstants::GetSkillValueFromLevel(c.skill, c.level), c.value)
        << EnumName(c.skill) << " level " << c.level;
  }
}

TEST(GuildConstantsTest, TablesHaveTheirLengthsAndNeverNine) {
  const std::pair<GuildSkillType, std::int32_t> lengths[] = {
      {AttackPercentBoost, 12},   {DefencePercentBoost, 12}, {AccuracyPercentBoost, 12},
      {BlockPercentBoost, 12},    {HealthPercentBoost, 20},  {SkillXpPercentBoost, 10},
      {CombatXpPercentBoost, 10}, {Membership, 10}};
  for (const auto& [skill, length] : lengths) {
    // The maximum level is expected to equal the table length, so adding or removing an entry
    // moves the level cap as well.
    EXPECT_EQ(GuildConstants::MaxSkillLevel(skill), length) << EnumName(skill);
    const auto& table = GuildConstants::SkillValues().at(skill);
    EXPECT_EQ(std::count(table.begin(), table.end(), 9), 0) << EnumName(skill);
    // Sorted values mean that a higher level can never lower a bonus.
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end()));
  }
  EXPECT_EQ(GuildConstants::GuildSkillTypes().size(), 8u);
  EXPECT_TRUE(
      std::is_sorted(GuildConstants::GuildSkillTypes().begin(), GuildConstants::GuildSkillTypes().end()));
}

TEST(GuildConstantsTest, SkillValueFromExperience) {
  EXPECT_EQ(GuildConstants::GetSkillValueFromXp(Membership, 0), 25);
  // 31000 points are exactly the start of level 2, whose Membership value is 30. One step more in
  // the same table, 242000 points, is level 3 and gives 35.
  EXPECT_EQ(GuildConstants::GetSkillValueFromXp(Membership, 31000), 30);
  EXPECT_EQ(GuildConstants::GetSkillValueFromXp(HealthPercentBoost, GuildExperiance::XpForLevel(10)), 10);
  // Negative experience is level 0, which reads the first value.
  EXPECT_EQ(GuildConstants::GetSkillValueFromXp(Membership, -1), 25);
}

TEST(GuildConstantsTest, SkillValueFromSkillMap) {
  // Without a map the experience is 0, which is level 1 and not "no skill". That yields 0 for a
  // boost but 25 for Membership, so callers must not expect zero for every skill.
  EXPECT_EQ(GuildUtils::GetSkillValue(std::nullopt, AttackPercentBoost), 0);
  EXPECT_EQ(GuildUtils::GetSkillValue(std::nullopt, Membership), 25);
  const std::optional<GuildUtils::SkillMap> skills =
      GuildUtils::SkillMap{{Membership, 242000}, {AttackPercentBoost, 3124000}};
  EXPECT_EQ(GuildUtils::GetSkillXp(skills, Membership), 242000);
  EXPECT_EQ(GuildUtils::GetSkillXp(skills, HealthPercentBoost), 0);
  EXPECT_EQ(GuildUtils::GetSkillValue(skills, Membership), 35);
  // 3124000 points start level 5, and the fifth entry of the attack table is 4.
  EXPECT_EQ(GuildUtils::GetSkillValue(skills, AttackPercentBoost), 4);
  EXPECT_EQ(GuildUtils::GetSkillValue(skills, HealthPercentBoost), 0);
}

TEST(GuildConstantsTest, EveryPercentStatMapsToOneSkill) {
  std::set<StatType> stats;
  for (const auto& [stat, skill] : GuildConstants::MapToStat()) {
    // The insert reports false for a stat seen before, so a stat listed twice fails here. Several
    // stats may share a skill: there are 13 stats, but only seven skills besides Membership.
    EXPECT_TRUE(stats.insert(stat).second) << EnumName(stat);
    // Membership gives no stat bonus, so no stat may point to it.
    EXPECT_NE(skill, Membership);
  }
  EXPECT_EQ(stats.size(), 13u);
  EXPECT_EQ(GuildConstants::MaxMembersOfRank().at(GuildMemberRank::Leader), 1);
  EXPECT_EQ(GuildConstants::MaxMembersOfRank().at(GuildMemberRank::R4), 10);
  EXPECT_EQ(GuildConstants::MaxMembersOfRank().at(GuildMemberRank::Requested), 50);
  // Creating and renaming are paid with the same item, and renaming costs a tenth as much.
  EXPECT_EQ(GuildConstants::CreateGuildCost().ItemId, 5);
  EXPECT_EQ(GuildConstants::CreateGuildCost().ItemCount, 1000000);
  EXPECT_EQ(GuildConstants::RenameGuildCost().ItemId, 5);
  EXPECT_EQ(GuildConstants::RenameGuildCost().ItemCount, 100000);
}

}  // namespace
}  // namespace varnhold
