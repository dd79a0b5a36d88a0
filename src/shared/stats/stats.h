#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "shared/text/enum_traits.h"
#include "shared/text/hash_utils.h"
#include "shared/combat/skills.h"

namespace varnhold {

// "Defence" and "Defense" are both part of the shared names.
enum class StatType : std::int32_t {
  None = 0,
  CombatLevel = 10,
  Attack = 100,
  RangedAttack = 101,
  MagicAttack = 102,
  Accuracy = 110,
  RangedAccuracy = 111,
  MagicAccuracy = 112,
  Defence = 120,
  RangedDefence = 121,
  MagicDefence = 122,
  Block = 130,
  RangedBlock = 131,
  MagicBlock = 132,
  CriticalHitChance = 135,
  CriticalHitDamage = 136,
  Health = 140,
  AttackPercent = 150,
  RangedAttackPercent = 151,
  MagicAttackPercent = 152,
  AccuracyPercent = 160,
  RangedAccuracyPercent = 161,
  MagicAccuracyPercent = 162,
  DefencePercent = 170,
  RangedDefencePercent = 171,
  MagicDefencePercent = 172,
  BlockPercent = 180,
  RangedBlockPercent = 181,
  MagicBlockPercent = 182,
  HealthPercent = 190,
  PhysicalDamage = 200,
  HeatDamage = 210,
  ColdDamage = 220,
  PoisonDamage = 230,
  EldrithDamage = 240,
  ArcaneDamage = 250,
  PhysicalDefence = 300,
  HeatResistance = 310,
  ColdResistance = 320,
  PoisonResistance = 330,
  ArcaneResistance = 340,
  AttackPercentAsPhysicalDamage = 400,
  AttackPercentAsHeatDamage = 410,
  AttackPercentAsColdDamage = 420,
  AttackPercentAsPoisonDamage = 430,
  AttackPercentAsEldrithDamage = 440,
  AttackPercentAsArcaneDamage = 450,
  DefensePercentAsPhysicalDefence = 500,
  DefensePercentAsHeatResistance = 510,
  DefensePercentAsColdResistance = 520,
  DefensePercentAsPoisonResistance = 530,
  DefensePercentAsArcaneResistance = 540,
  SpeedPercent = 550,
  RidingSpeedPercent = 560,
};

enum class StatCategoryTypes : std::int32_t {
  General = 2,
  Melee = 5,
  Ranged = 10,
  Magic = 15,
  Elements = 20,
};

template <>
struct EnumTraits<StatType> {
  static std::span<const EnumMember<StatType>> Members();
};

template <>
struct EnumTraits<StatCategoryTypes> {
  static std::span<const EnumMember<StatCategoryTypes>> Members();
};

struct Stat {
  varnhold::StatType StatType = varnhold::StatType::None;
  std::int16_t Value = 0;

  friend bool operator==(const Stat&, const Stat&) = default;
};

// A stat, or (when IsSkill) a skill level, with a value: requirements and modifiers of definitions.
struct StatValue {
  bool IsSkill = false;
  varnhold::StatType StatType = varnhold::StatType::None;
  varnhold::SkillType SkillType = varnhold::SkillType::None;
  std::int32_t Value = 0;

  StatValue() = default;
  StatValue(varnhold::StatType statType, std::int32_t value) : StatType(statType), Value(value) {}

  bool IsValid() const {
    return SkillType != varnhold::SkillType::None || StatType != varnhold::StatType::None;
  }

  // Only this entry's IsSkill decides which type is compared, so the relation is not symmetric.
  bool Equals(const StatValue& other) const;
  friend bool operator==(const StatValue& a, const StatValue& b) { return a.Equals(b); }
  // Only the value: the compared type depends on the side, so it cannot take part.
  std::int32_t GetHashCode() const { return Value; }
};

struct StatList {
  std::vector<StatValue> Stats;

  std::size_t Count() const { return Stats.size(); }
};

struct StatValueFloat {
  varnhold::StatType StatType = varnhold::StatType::None;
  float Value = 0.0f;

  StatValueFloat() = default;
  StatValueFloat(varnhold::StatType statType, float value) : StatType(statType), Value(value) {}

  // Values closer than 0.01 count as equal.
  friend bool operator==(const StatValueFloat& a, const StatValueFloat& b);
  std::int32_t GetHashCode() const { return static_cast<std::int32_t>(StatType); }
};

// Fixed stat orderings; built once, shared afterwards.
class Stats {
 public:
  // The stats shown to players, in display order.
  static const std::vector<StatType>& VisibleOrderedStats();
  static const std::vector<StatType>& AllTypes();
};

}  // namespace varnhold

template <>
struct std::hash<varnhold::Stat> {
  std::size_t operator()(const varnhold::Stat& stat) const noexcept {
    return static_cast<std::size_t>(
        static_cast<std::uint32_t>(varnhold::HashMembers(stat.StatType, stat.Value)));
  }
};

template <>
struct std::hash<varnhold::StatValueFloat> {
  std::size_t operator()(const varnhold::StatValueFloat& value) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(value.GetHashCode()));
  }
};
