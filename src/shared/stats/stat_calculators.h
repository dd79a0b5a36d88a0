/*
 * Declares eight stat calculators behind one virtual entry point, Calculate, so a caller can hold
 * any of them as an IStatCalculator and pass the same argument list. The classes add no fields of
 * their own: skill levels, extra stats, weapon details and type data arrive with the call, and the
 * result goes back as a whole number. The combat level is an input too, so the caller needs one
 * before it asks.
 */
#pragma once

#include "shared/stats/stat_calculator.h"

namespace varnhold {

// CalculateRaw is static and takes neither weapon nor extra stats, so code that holds only skill
// levels can call it without an instance.
class CombatStatCalculator : public IStatCalculator {
 public:
  // Because of override, the compiler rejects this declaration once it stops matching
  // IStatCalculator; a parameter change has to be made in the base and in all eight classes
  // together.
  std::int32_t Calculate(StatType statType, const SkillLevels* skillsLevels, const ExtraStats* extraStats,
                         WeaponTypes weaponType, std::optional<SkillType> weaponSkillType,
                         float combatStyleMultiplier, std::int32_t combatLevel,
                         const CalculatorTypeDefinitionData* data) const override;

  // The combat level before the minimum of 1; the skills display shows it directly.
  static std::int32_t CalculateRaw(const SkillLevels* skillsLevels, bool applyLevelCap);
};

class AccuracyStatCalculator : public IStatCalculator {
 public:
  // An empty weaponSkillType is a separate case from SkillType::None, so the two must not be
  // treated as the same input.
  std::int32_t Calculate(StatType statType, const SkillLevels* skillsLevels, const ExtraStats* extraStats,
                         WeaponTypes weaponType, std::optional<SkillType> weaponSkillType,
                         float combatStyleMultiplier, std::int32_t combatLevel,
                         const CalculatorTypeDefinitionData* data) const override;
};

class AttackStatCalculator : public IStatCalculator {
 public:
  // The multiplier is a float but the return type is an integer, so no fraction reaches the
  // caller.
  std::int32_t Calculate(StatType statType, const SkillLevels* skillsLevels, const ExtraStats* extraStats,
                         WeaponTypes weaponType, std::optional<SkillType> weaponSkillType,
                         float combatStyleMultiplier, std::int32_t combatLevel,
                         const CalculatorTypeDefinitionData* data) const override;
};

class DefenceStatCalculator : public IStatCalculator {
 public:
  std::int32_t Calculate(StatType statType, const SkillLevels* skillsLevels, const ExtraStats* extraStats,
                         WeaponTypes weaponType, std::optional<SkillType> weaponSkillType,
                         float combatStyleMultiplier, std::int32_t combatLevel,
                         const CalculatorTypeDefinitionData* data) const override;
};

class BlockStatCalculator : public IStatCalculator {
 public:
  std::int32_t Calculate(StatType statType, const SkillLevels* skillsLevels, const ExtraStats* extraStats,
                         WeaponTypes weaponType, std::optional<SkillType> weaponSkillType,
                         float combatStyleMultiplier, std::int32_t combatLevel,
                         const CalculatorTypeDefinitionData* data) const override;
};

class HealthStatCalculator : public IStatCalculator {
 public:
  std::int32_t Calculate(StatType statType, const SkillLevels* skillsLevels, const ExtraStats* extraStats,
                         WeaponTypes weaponType, std::optional<SkillType> weaponSkillType,
                         float combatStyleMultiplier, std::int32_t combatLevel,
                         const CalculatorTypeDefinitionData* data) const override;
};

class SpeedStatCalculator : public IStatCalculator {
 public:
  std::int32_t Calculate(StatType statType, const SkillLevels* skillsLevels, const ExtraStats* extraStats,
                         WeaponTypes weaponType, std::optional<SkillType> weaponSkillType,
                         float combatStyleMultiplier, std::int32_t combatLevel,
                         const CalculatorTypeDefinitionData* data) const override;
};

// Kept apart from SpeedStatCalculator just as StatType keeps RidingSpeedPercent apart from
// SpeedPercent.
class RidingSpeedStatCalculator : public IStatCalculator {
 public:
  std::int32_t Calculate(StatType statType, const SkillLevels* skillsLevels, const ExtraStats* extraStats,
                         WeaponTypes weaponType, std::optional<SkillType> weaponSkillType,
                         float combatStyleMultiplier, std::int32_t combatLevel,
                         const CalculatorTypeDefinitionData* data) const override;
};

}  // namespace varnhold
