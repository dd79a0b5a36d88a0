/*
 * Maps stat types to the calculators that compute them and hands each request to the matching one.
 * The map is filled in the constructor and no method shown changes it afterwards. Stats outside it
 * fall back to their entry in the extra stats. The helpers at the end supply the durability factor
 * and the rounding with which the calculators finish.
 */
#include "shared/stats/stat_calculator.h"

#include <cmath>
#include <stdexcept>

#include "shared/characters/player_constants.h"
#include "shared/stats/stat_calculators.h"
#include "shared/util/checked_convert.h"
#include "shared/util/singleton.h"

namespace varnhold {

StatCalculator::StatCalculator() {
  _calculators.emplace(StatType::CombatLevel, std::make_unique<CombatStatCalculator>());
  // The three stats of a family share one formula. The stat type passed to Calculate selects the
  // flat bonus, and the definition supplies the skills and factors.
  for (StatType stat : {StatType::Attack, StatType::RangedAttack, StatType::MagicAttack}) {
    _calculators.emplace(stat, std::make_unique<AttackStatCalculator>());
  }
  for (StatType stat : {StatType::Defence, StatType::RangedDefence, StatType::MagicDefence}) {
    _calculators.emplace(stat, std::make_unique<DefenceStatCalculator>());
  }
  for (StatType stat : {StatType::Accuracy, StatType::RangedAccuracy, StatType::MagicAccuracy}) {
    _calculators.emplace(stat, std::make_unique<AccuracyStatCalculator>());
  }
  for (StatType stat : {StatType::Block, StatType::RangedBlock, StatType::MagicBlock}) {
    _calculators.emplace(stat, std::make_unique<BlockStatCalculator>());
  }
  _calculators.emplace(StatType::Health, std::make_unique<HealthStatCalculator>());
  _calculators.emplace(StatType::SpeedPercent, std::make_unique<SpeedStatCalculator>());
  _calculators.emplace(StatType::RidingSpeedPercent, std::make_unique<RidingSpeedStatCalculator>());
}

StatCalculator& StatCalculator::Instance() { return Singleton<StatCalculator>::Instance(); }

std::int32_t StatCalculator::Calculate(StatType statType, const SkillLevels* skillsLevels,
                                       const ExtraStats* extraStats, WeaponTypes weaponType,
                                       std::optional<SkillType> weaponSkillType, float combatStyleMultiplier,
                                       std::int32_t combatLevel,
                                       const CalculatorTypeDefinitionData* data) const {
  const auto calculator = _calculators.find(statType);
  // Without skill levels the calculators are bypassed, so even Health is then just its flat bonus,
  // without the 100 its formula adds.
  if (calculator != _calculators.end() && skillsLevels != nullptr) {
    return calculator->second->Calculate(statType, skillsLevels, extraStats, weaponType, weaponSkillType,
                                         combatStyleMultiplier, combatLevel, data);
  }
  if (extraStats != nullptr) {
    const auto bonus = extraStats->find(statType);
    if (bonus != extraStats->end()) return bonus->second;
  }
  return 0;
}

// Has to list the stats whose calculators read the definition; PlayerStatRules relies on it to
// report a gap instead of calling them. Health and the two speed stats work without one.
bool StatCalculator::NeedsDefinition(StatType statType) {
  switch (statType) {
    case StatType::Attack:
    case StatType::RangedAttack:
    case StatType::MagicAttack:
    case StatType::Accuracy:
    case StatType::RangedAccuracy:
    case StatType::MagicAccuracy:
    case StatType::Defence:
    case StatType::RangedDefence:
    case StatType::MagicDefence:
    case StatType::Block:
    case StatType::RangedBlock:
    case StatType::MagicBlock:
      return true;
    default:
      return false;
  }
}

float StatCalculatorHelpers::CalculateItemDurabilityEffectAmount(std::int32_t currentDurability,
                                                                 std::int32_t maxDurability,
                                                                 float effectAmount) {
  // A broken item contributes nothing. Testing this first also keeps 0 / 0 out of the ratio.
  if (currentDurability <= 0) return 0.0f;
  const float ratio = static_cast<float>(currentDurability) / static_cast<float>(maxDurability);
  // The reduction is one step, not a slope: with an effect amount of 0.25, the factor is 0.75
  // anywhere from the threshold down to just above zero.
  return ratio <= PlayerConstants::DamagedItemEffectStartPercentage ? 1.0f - effectAmount : 1.0f;
}

// Rounds toward positive infinity: 2.1 becomes 3 and -2.1 becomes -2.
std::int32_t StatCalculatorHelpers::RoundUp(float value) { return CheckedToInt32(std::ceil(value)); }

}  // namespace varnhold
