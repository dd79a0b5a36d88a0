/*
 * Covers the small value types for skills and stats, and the fixed lists that order them. The main
 * concern is equality, which differs by type: some compare only a kind, some kind and amount, and
 * one depends on which side asks. The list checks guard sizes and positions that a careless
 * insertion would shift.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_set>

#include "shared/combat/skills.h"
#include "shared/stats/stats.h"

namespace varnhold {
namespace {

TEST(SkillRecordsTest, SkillsAreEqualByTypeAlone) {
  const Skill a(SkillType::Fishing, 100);
  const Skill b(SkillType::Fishing, 99999);
  // Experience plays no part in equality, so the hash must ignore it too. Otherwise equal skills
  // could land in different buckets, and the set below would hold three entries instead of two.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  EXPECT_EQ(a.GetHashCode(), 260);
  EXPECT_NE(a, Skill(SkillType::Cooking, 100));
  std::unordered_set<Skill> set{a, b, Skill(SkillType::Cooking, 1)};
  EXPECT_EQ(set.size(), 2u);

  EXPECT_EQ(SkillValue(SkillType::Riding, 3), SkillValue(SkillType::Riding, 3));
  EXPECT_NE(SkillValue(SkillType::Riding, 3), SkillValue(SkillType::Riding, 4));
  // Multiplication binds tighter than ^, so this is (360 * 397) ^ 3 = 142920 ^ 3 = 142923.
  EXPECT_EQ(SkillValue(SkillType::Riding, 3).GetHashCode(), 360 * 397 ^ 3);
}

TEST(SkillRecordsTest, FixedOrderings) {
  EXPECT_EQ(Skills::CombatSkills().size(), 10u);
  EXPECT_EQ(Skills::CombatSkills()[3], SkillType::Intuition);
  EXPECT_EQ(Skills::CombatSkills()[4], SkillType::Vitality);
  EXPECT_EQ(Skills::GeneralSkills().size(), 11u);
  EXPECT_EQ(Skills::GeneralSkills().back(), SkillType::Tailoring);
  EXPECT_EQ(Skills::AllTypes().size(), 28u);
  EXPECT_TRUE(std::is_sorted(Skills::AllTypes().begin(), Skills::AllTypes().end()));
  // Equal addresses show that every call returns the same list, not a fresh copy.
  EXPECT_EQ(&Skills::AllTypes(), &Skills::AllTypes());

  EXPECT_EQ(Stats::AllTypes().size(), 54u);
  EXPECT_TRUE(std::is_sorted(Stats::AllTypes().begin(), Stats::AllTypes().end()));
  const auto& visible = Stats::VisibleOrderedStats();
  ASSERT_EQ(visible.size(), 28u);
  EXPECT_EQ(visible[13], StatType::SpeedPercent);
  // Arcane before Eldrith.
  EXPECT_EQ(visible[21], StatType::ArcaneDamage);
  EXPECT_EQ(visible[22], StatType::EldrithDamage);
}

// Equals is not symmetric: the object it is called on decides, through its own IsSkill, whether
// stat types or skill types are compared. Swapping the two sides can change the answer.
TEST(StatRecordsTest, StatValueComparesByThisEntrysKind) {
  StatValue stat(StatType::Attack, 5);
  StatValue skill;
  skill.IsSkill = true;
  skill.SkillType = SkillType::Strength;
  skill.StatType = StatType::Attack;
  skill.Value = 5;
  EXPECT_TRUE(stat.Equals(skill));  // this entry is a stat: compares StatType
  // The copy keeps Strength as its skill type, and that leftover is what the skill-side comparison
  // matches.
  StatValue otherSkill = skill;
  otherSkill.IsSkill = false;
  otherSkill.StatType = StatType::Block;
  EXPECT_TRUE(skill.Equals(otherSkill));   // this entry is a skill: compares SkillType only
  EXPECT_FALSE(otherSkill.Equals(skill));  // and the other way round the stat types differ
  EXPECT_FALSE(stat.Equals(StatValue(StatType::Attack, 6)));
}

TEST(StatRecordsTest, ValidityAndFloatTolerance) {
  EXPECT_FALSE(StatValue(StatType::None, 100).IsValid());
  EXPECT_TRUE(StatValue(StatType::Health, 0).IsValid());
  // A skill type alone makes the entry valid, even with IsSkill left unset. The amount does not
  // matter: 0 passes for Health, and 100 does not save None.
  StatValue skillOnly;
  skillOnly.SkillType = SkillType::Riding;
  EXPECT_TRUE(skillOnly.IsValid());

  // A difference of 0.005 counts as equal and 0.02 does not. Such equality does not carry along a
  // chain of close values, so it is a poor basis for hashing.
  EXPECT_EQ(StatValueFloat(StatType::Attack, 1.0f), StatValueFloat(StatType::Attack, 1.005f));
  EXPECT_NE(StatValueFloat(StatType::Attack, 1.0f), StatValueFloat(StatType::Attack, 1.02f));
  EXPECT_NE(StatValueFloat(StatType::Attack, 1.0f), StatValueFloat(StatType::Block, 1.0f));

  StatList list;
  list.Stats.emplace_back(StatType::Attack, 1);
  EXPECT_EQ(list.Count(), 1u);
}

}  // namespace
}  // namespace varnhold
