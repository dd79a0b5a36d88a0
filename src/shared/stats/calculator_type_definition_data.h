#pragma once

#include <optional>
#include <unordered_set>
#include <vector>

#include "shared/skills.h"
#include "shared/stats.h"

namespace varnhold {

struct SkillFactor {
  varnhold::SkillType SkillType = varnhold::SkillType::None;
  float Factor = 0.0f;

  friend bool operator==(const SkillFactor&, const SkillFactor&) = default;
};

struct WeaponSkillFactor {
  varnhold::SkillType SkillType = varnhold::SkillType::None;
  float Factor = 0.0f;

  friend bool operator==(const WeaponSkillFactor&, const WeaponSkillFactor&) = default;
};

// The static parameters of one calculated stat.
struct CalculatorTypeDefinitionData {
  varnhold::StatType StatType = varnhold::StatType::None;
  // The percent stat whose flat bonus scales this stat.
  varnhold::StatType PercentTypeModifier = varnhold::StatType::None;
  float CombinedSkillAndEquipmentModifier = 0.0f;
  float SkillBonusFactorToWeaponSkill = 0.0f;
  float MinWeaponSkillBonusFactor = 0.0f;
  bool AllowNoWeapon = false;
  // Empty means every weapon skill.
  std::vector<SkillType> ValidWeaponSkillTypes;
  std::vector<SkillFactor> SkillFactors;
  std::vector<WeaponSkillFactor> WeaponSkillFactors;

  // Built from ValidWeaponSkillTypes on first use and kept, as the server does.
  const std::unordered_set<SkillType>& ValidWeaponSkillTypesSet() const {
    if (!_validWeaponSkillTypesSet) {
      _validWeaponSkillTypesSet.emplace(ValidWeaponSkillTypes.begin(), ValidWeaponSkillTypes.end());
    }
    return *_validWeaponSkillTypesSet;
  }

 private:
  mutable std::optional<std::unordered_set<SkillType>> _validWeaponSkillTypesSet;
};

}  // namespace varnhold
