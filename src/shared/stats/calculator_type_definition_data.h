#pragma once

#include <optional>
#include <unordered_set>
#include <vector>

#include "shared/combat/skills.h"
#include "shared/stats/stats.h"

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

  // Built from ValidWeaponSkillTypes on first use and kept, as the server does. A copy starts without
  // it, so a copy edited after the original's first use builds its own.
  const std::unordered_set<SkillType>& ValidWeaponSkillTypesSet() const {
    if (!_validWeaponSkillTypesSet.Value) {
      _validWeaponSkillTypesSet.Value.emplace(ValidWeaponSkillTypes.begin(), ValidWeaponSkillTypes.end());
    }
    return *_validWeaponSkillTypesSet.Value;
  }

 private:
  // Empty after every copy or move, in both directions.
  struct Cache {
    Cache() = default;
    Cache(const Cache&) {}
    Cache& operator=(const Cache&) {
      Value.reset();
      return *this;
    }
    std::optional<std::unordered_set<SkillType>> Value;
  };
  mutable Cache _validWeaponSkillTypesSet;
};

}  // namespace varnhold
