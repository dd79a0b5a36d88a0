#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared/combat/combat.h"
#include "shared/items/item_types.h"
#include "shared/combat/skills.h"
#include "shared/stats/stats.h"

namespace varnhold {

// One combat style of a weapon type.
struct CombatStyleConstantObjectData {
  std::string Name;
  StatList StatModifiers;

  // The style's multiplier for a stat: 1 + Value / 100 of the stat's first entry, 1 without one.
  float GetStatMultiplier(StatType statType) const;
};

// Static definition of one weapon type and its three combat styles.
struct WeaponTypeDefinitionData {
  WeaponTypes WeaponType = WeaponTypes::None;
  varnhold::WeaponClass WeaponClass = varnhold::WeaponClass::Melee;
  bool IsWorkItem = false;
  SkillType WorkRelatedSkill = SkillType::None;
  std::string Description;
  std::vector<SkillType> CombatRelatedSkills;
  std::string AnimationName;
  CombatStyleConstantObjectData Aggressive;
  CombatStyleConstantObjectData Controlled;
  CombatStyleConstantObjectData Defensive;
  StatList StatModifiers;

  // The weapon skill of the stat calculators.
  std::optional<SkillType> GetCombatRelatedSkill() const;
  // Any value but aggressive or defensive selects the controlled style.
  const CombatStyleConstantObjectData& GetCombatStyleData(CombatStyleType combatStyle) const;
};

}  // namespace varnhold
