#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "shared/text/enum_traits.h"
#include "shared/items/item_types.h"
#include "shared/combat/skills.h"
#include "shared/stats/stats.h"

namespace varnhold {

enum class CombatStyleType : std::int32_t {
  Controlled = 0,
  Aggressive = 1,
  Defensive = 2,
};

template <>
struct EnumTraits<CombatStyleType> {
  static std::span<const EnumMember<CombatStyleType>> Members();
};

// Combat tables that the server reads as well.
class Combat {
 public:
  // The combat choices a player can select per weapon class, as bits of one selection mask.
  enum class WeaponClassSkillType : std::int32_t {
    MeleeStrength = 1,
    MeleeDexterity = 2,
    MeleeDefence = 4,
    RangedDexterity = 8,
    RangedDefence = 16,
    MagicIntellect = 32,
    MagicDefence = 64,
  };

  // Combat skill levels are multiplied by this (and floored) before the stat calculators see them.
  static constexpr float DamageMultiplier = 3.0f;

  static const std::unordered_map<WeaponClass, std::vector<WeaponClassSkillType>>& WeaponClassSkills();
  static const std::unordered_map<WeaponClassSkillType, SkillType>& WeaponClassSkillTypeToSkill();
  static const std::unordered_map<WeaponClassSkillType, WeaponClass>& WeaponClassSkillTypeToWeaponClass();

  static bool GetWeaponClassSkillSelected(std::int32_t selectedWeaponSkills,
                                          WeaponClassSkillType weaponClassSkillType);
  // The selected skills of the class in table order; no value for a class without an entry.
  static std::optional<std::vector<SkillType>> GetSelectedSkillsForWeaponClass(
      std::int32_t selectedWeaponSkills, WeaponClass weaponClass);
};

template <>
struct EnumTraits<Combat::WeaponClassSkillType> {
  static std::span<const EnumMember<Combat::WeaponClassSkillType>> Members();
};

// The parameters of one stat of the enemy equipment formula; evaluated by the server only.
struct EnemyConstantObjectData {
  float BaseValue = 0.0f;
  float CurveModifier = 0.0f;
  float TierOffset = 0.0f;
  float FinalMultiplier = 0.0f;
  float TierCurveModifier = 0.0f;
  float TierLevelModifier = 0.0f;
  varnhold::StatType StatType = varnhold::StatType::None;
};

}  // namespace varnhold
