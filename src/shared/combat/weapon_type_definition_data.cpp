/*
 * Answers lookups on a weapon type's static data, with a fallback where nothing matches.
 */
#include "shared/combat/weapon_type_definition_data.h"

namespace varnhold {

float CombatStyleConstantObjectData::GetStatMultiplier(StatType statType) const {
  // The first entry for the stat wins and later duplicates are not added. A Value of 25 gives
  // 1.25, and -10 gives 0.9.
  for (const auto& modifier : StatModifiers.Stats) {
    if (modifier.StatType == statType) {
      return 1.0f + static_cast<float>(modifier.Value) / 100.0f;
    }
  }
  return 1.0f;
}

std::optional<SkillType> WeaponTypeDefinitionData::GetCombatRelatedSkill() const {
  if (CombatRelatedSkills.empty()) return std::nullopt;
  return CombatRelatedSkills.front();
}

const CombatStyleConstantObjectData& WeaponTypeDefinitionData::GetCombatStyleData(
    CombatStyleType combatStyle) const {
  switch (combatStyle) {
    case CombatStyleType::Aggressive:
      return Aggressive;
    case CombatStyleType::Defensive:
      return Defensive;
    default:
      return Controlled;
  }
}

}  // namespace varnhold
