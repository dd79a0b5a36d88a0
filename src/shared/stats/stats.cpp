/*
 * Supplies the name tables for the stat enums, the equality rules for stat values, and two fixed
 * lists of stats. The member table for StatType is the source for AllTypes, which copies its
 * values in table order, while the visible list is written out by hand and has to be edited
 * separately. The tables and lists are function-local statics that are not changed after they are
 * built, so the spans and references handed out stay valid and no call has to come before another.
 */
#include "shared/stats/stats.h"

#include <array>
#include <cmath>

namespace varnhold {

// The second string repeats the enumerator's spelling; the third, where given, is separate
// wording, such as "Melee Defense" for Defence. That wording is not unique: Attack and
// AttackPercent both carry "Melee Attack", so it cannot identify a stat.
std::span<const EnumMember<StatType>> EnumTraits<StatType>::Members() {
  using enum StatType;
  // The size must follow the rows. One row too many fails to compile, but one too few compiles and
  // leaves a zeroed entry at the end, which reads as a second None. The conversion rows further
  // down contain colour tags, so their wording is markup and not plain text.
  static constexpr std::array<EnumMember<StatType>, 54> kMembers{{
      {None, "None"},
      {CombatLevel, "CombatLevel", "Combat Level"},
      {Attack, "Attack", "Melee Attack"},
      {RangedAttack, "RangedAttack", "Ranged Attack"},
      {MagicAttack, "MagicAttack", "Magic Attack"},
      {Accuracy, "Accuracy", "Melee Accuracy"},
      {RangedAccuracy, "RangedAccuracy", "Ranged Accuracy"},
      {MagicAccuracy, "MagicAccuracy", "Magic Accuracy"},
      {Defence, "Defence", "Melee Defense"},
      {RangedDefence, "RangedDefence", "Ranged Defense"},
      {MagicDefence, "MagicDefence", "Magic Defense"},
      {Block, "Block", "Melee Block"},
      {RangedBlock, "RangedBlock", "Ranged Block"},
      {MagicBlock, "MagicBlock", "Magic Block"},
      {CriticalHitChance, "CriticalHitChance", "Critical Hit Chance"},
      {CriticalHitDamage, "CriticalHitDamage", "Critical Hit Damage"},
      {Health, "Health", "Health"},
      {AttackPercent, "AttackPercent", "Melee Attack"},
      {RangedAttackPercent, "RangedAttackPercent", "Ranged Attack"},
      {MagicAttackPercent, "MagicAttackPercent", "Magic Attack"},
      {AccuracyPercent, "AccuracyPercent", "Melee Accuracy"},
      {RangedAccuracyPercent, "RangedAccuracyPercent", "Ranged Accuracy"},
      {MagicAccuracyPercent, "MagicAccuracyPercent", "Magic Accuracy"},
      {DefencePercent, "DefencePercent", "Defense"},
      {RangedDefencePercent, "RangedDefencePercent", "Ranged Defense"},
      {MagicDefencePercent, "MagicDefencePercent", "Magic Defense"},
      {BlockPercent, "BlockPercent", "Block"},
      {RangedBlockPercent, "RangedBlockPercent", "Ranged Block"},
      {MagicBlockPercent, "MagicBlockPercent", "Magic Block"},
      {HealthPercent, "HealthPercent", "Health"},
      {PhysicalDamage, "PhysicalDamage", "Physical Damage"},
      {HeatDamage, "HeatDamage", "Heat Damage"},
      {ColdDamage, "ColdDamage", "Cold Damage"},
      {PoisonDamage, "PoisonDamage", "Poison Damage"},
      {EldrithDamage, "EldrithDamage", "Eldrith Damage"},
      {ArcaneDamage, "ArcaneDamage", "Arcane Damage"},
      {PhysicalDefence, "PhysicalDefence", "Physical Defense"},
      {HeatResistance, "HeatResistance", "Heat Resistance"},
      {ColdResistance, "ColdResistance", "Cold Resistance"},
      {PoisonResistance, "PoisonResistance", "Poison Resistance"},
      {ArcaneResistance, "ArcaneResistance", "Arcane Resistance"},
      {AttackPercentAsPhysicalDamage, "AttackPercentAsPhysicalDamage",
       "<color=orange>Weapon:</color> Attack as Physical Damage"},
      {AttackPercentAsHeatDamage, "AttackPercentAsHeatDamage",
       "<color=orange>Weapon:</color> Attack as Heat Damage"},
      {AttackPercentAsColdDamage, "AttackPercentAsColdDamage",
       "<color=orange>Weapon:</color> Attack as Cold Damage"},
      {AttackPercentAsPoisonDamage, "AttackPercentAsPoisonDamage",
       "<color=orange>Weapon:</color> Attack as Poison Damage"},
      {AttackPercentAsEldrithDamage, "AttackPercentAsEldrithDamage",
       "<color=orange>Weapon:</color> Attack as Eldrith Damage"},
      {AttackPercentAsArcaneDamage, "AttackPercentAsArcaneDamage",
       "<color=orange>Weapon:</color> Attack as Arcane Damage"},
      {DefensePercentAsPhysicalDefence, "DefensePercentAsPhysicalDefence",
       "<color=orange>Other:</color> Defense as Physical Defense"},
      {DefensePercentAsHeatResistance, "DefensePercentAsHeatResistance",
       "<color=orange>Other:</color> Defense as Heat Resistance"},
      {DefensePercentAsColdResistance, "DefensePercentAsColdResistance",
       "<color=orange>Other:</color> Defense as Cold Resistance"},
      {DefensePercentAsPoisonResistance, "DefensePercentAsPoisonResistance",
       "<color=orange>Other:</color> Defense as Poison Resistance"},
      {DefensePercentAsArcaneResistance, "DefensePercentAsArcaneResistance",
       "<color=orange>Other:</color> Defense as Arcane Resistance"},
      {SpeedPercent, "SpeedPercent", "Speed"},
      {RidingSpeedPercent, "RidingSpeedPercent", "Mount Speed"},
  }};
  return kMembers;
}

std::span<const EnumMember<StatCategoryTypes>> EnumTraits<StatCategoryTypes>::Members() {
  using enum StatCategoryTypes;
  // These rows give one string, as the enumerator name already serves as readable text.
  static constexpr std::array<EnumMember<StatCategoryTypes>, 5> kMembers{{
      {General, "General"},
      {Melee, "Melee"},
      {Ranged, "Ranged"},
      {Magic, "Magic"},
      {Elements, "Elements"},
  }};
  return kMembers;
}

// The value is compared first, then one type field chosen by this entry's flag. Take s as Strength
// 5 with IsSkill set, and t as a default entry with value 5. s == t compares Strength with None
// and is false; t == s compares None with None and is true.
bool StatValue::Equals(const StatValue& other) const {
  if (Value != other.Value) return false;
  // SkillType and StatType are the data members here; inside the struct they hide the enums of the
  // same name.
  return IsSkill ? SkillType == other.SkillType : StatType == other.StatType;
}

bool operator==(const StatValueFloat& a, const StatValueFloat& b) {
  return a.StatType == b.StatType && std::fabs(a.Value - b.Value) < 0.01f;
}

const std::vector<StatType>& Stats::VisibleOrderedStats() {
  using enum StatType;
  // Leaves out None, CombatLevel and the percent stats other than the two speeds. A new StatType
  // does not show up here until it is added by hand.
  static const std::vector<StatType> kStats{
      Attack,
      RangedAttack,
      MagicAttack,
      Accuracy,
      RangedAccuracy,
      MagicAccuracy,
      Defence,
      RangedDefence,
      MagicDefence,
      Block,
      RangedBlock,
      MagicBlock,
      Health,
      SpeedPercent,
      RidingSpeedPercent,
      CriticalHitChance,
      CriticalHitDamage,
      PhysicalDamage,
      HeatDamage,
      ColdDamage,
      PoisonDamage,
      ArcaneDamage,
      EldrithDamage,
      PhysicalDefence,
      HeatResistance,
      ColdResistance,
      PoisonResistance,
      ArcaneResistance,
  };
  return kStats;
}

const std::vector<StatType>& Stats::AllTypes() {
  // The lambda runs once, on the first call, and later calls return the same vector. None is the
  // first element, so a loop over real stats has to skip it.
  static const std::vector<StatType> kStats = [] {
    std::vector<StatType> all;
    for (const auto& member : EnumTraits<StatType>::Members()) all.push_back(member.Value);
    return all;
  }();
  return kStats;
}

}  // namespace varnhold
