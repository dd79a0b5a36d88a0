#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "shared/combat/skills.h"
#include "shared/items/item_types.h"
#include "shared/stats/calculator_type_definition_data.h"
#include "shared/stats/stats.h"

namespace varnhold {

using SkillLevels = std::unordered_map<SkillType, std::int32_t>;
using ExtraStats = std::unordered_map<StatType, std::int32_t>;

// Computes one stat from skill levels, flat bonuses and the weapon in hand. The server runs the same
// formulas, so every step is single precision in a fixed order.
class IStatCalculator {
 public:
  virtual ~IStatCalculator() = default;
  // skillsLevels and extraStats may be null (no skills, no bonuses); data may be null for the calculators
  // that do not read it.
  virtual std::int32_t Calculate(StatType statType, const SkillLevels* skillsLevels,
                                 const ExtraStats* extraStats, WeaponTypes weaponType,
                                 std::optional<SkillType> weaponSkillType, float combatStyleMultiplier,
                                 std::int32_t combatLevel,
                                 const CalculatorTypeDefinitionData* data) const = 0;
};

// The registry of calculated stats.
class StatCalculator {
 public:
  StatCalculator();

  static StatCalculator& Instance();

  // A stat without a calculator (or without skill levels) is the sum of its flat bonuses.
  std::int32_t Calculate(StatType statType, const SkillLevels* skillsLevels, const ExtraStats* extraStats,
                         WeaponTypes weaponType, std::optional<SkillType> weaponSkillType,
                         float combatStyleMultiplier, std::int32_t combatLevel,
                         const CalculatorTypeDefinitionData* data) const;

  bool HasCalculator(StatType statType) const { return _calculators.contains(statType); }
  // The attack, accuracy, defence and block families read their calculator definition; without one they
  // come out 0.
  static bool NeedsDefinition(StatType statType);
  std::size_t CalculatorCount() const { return _calculators.size(); }

 private:
  std::unordered_map<StatType, std::unique_ptr<IStatCalculator>> _calculators;
};

class StatCalculatorHelpers {
 public:
  // The factor applied to a damaged item's stats.
  static float CalculateItemDurabilityEffectAmount(std::int32_t currentDurability, std::int32_t maxDurability,
                                                   float effectAmount);
  // Ceiling converted to int32; out of range or NaN raises std::overflow_error, as the server's checked
  // conversion does.
  static std::int32_t RoundUp(float value);
};

}  // namespace varnhold
