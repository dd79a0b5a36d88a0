/*
 * Holds the formulas behind the calculated stats. Attack and accuracy gather their input through
 * OffenceInputs, defence and block through DefensiveTerms; both produce a Sum driven by skill
 * levels and a Total driven by the flat bonus, which the calculators combine with the percent
 * factor and the combat style multiplier. Health and the speed stats use short formulas of their
 * own. Results are rounded up once at the end, except the combat level, which is truncated. The
 * grouping of the float operations is part of the result, as regrouping can change the last bit
 * and so the rounded number.
 */
#include "shared/stats/stat_calculators.h"

#include <cmath>

#include "shared/util/logger.h"
#include "shared/characters/player_constants.h"

namespace varnhold {

namespace {

// The single-precision power, as the server's.
float Pow(float x, float y) { return std::pow(x, y); }

// A missing level counts as 1.
float LevelOr1(const SkillLevels& levels, SkillType skill) {
  const auto entry = levels.find(skill);
  return entry == levels.end() ? 1.0f : static_cast<float>(entry->second);
}

// Stays in integers, unlike LevelOr1, because the combat level sums its skills before converting
// to float.
std::int32_t IntLevelOr1(const SkillLevels* levels, SkillType skill) {
  if (levels == nullptr) return 1;
  const auto entry = levels->find(skill);
  return entry == levels->end() ? 1 : entry->second;
}

std::optional<std::int32_t> Find(const ExtraStats* stats, StatType stat) {
  if (stats == nullptr) return std::nullopt;
  const auto entry = stats->find(stat);
  if (entry == stats->end()) return std::nullopt;
  return entry->second;
}

float Base(const ExtraStats* stats, StatType stat) {
  return static_cast<float>(Find(stats, stat).value_or(0));
}

// 1 + bonus% of the given percent stat.
float PercentFactor(const ExtraStats* stats, StatType percentStat) {
  // A bonus of 25 gives 1.25 and one of -20 gives 0.8; an absent bonus leaves the stat unchanged.
  const auto bonus = Find(stats, percentStat);
  return bonus ? 1.0f + static_cast<float>(*bonus) * 0.01f : 1.0f;
}

// Ties the usable weapon skill to the combat level, so a weapon skill trained far ahead of it
// stops adding.
float Cap(std::int32_t combatLevel) {
  return PlayerConstants::WeaponSkillMultiplierForCap * static_cast<float>(combatLevel);
}

// The server's maximum: a NaN on either side propagates.
float Max(float a, float b) { return (a > b || std::isnan(a)) ? a : b; }

// Math.Min's order: the cap only when it is below the level.
float CappedLevel(float cap, float level) { return cap < level ? cap : level; }

// With duplicate entries the first one wins. The pointer refers into data and is valid only as
// long as that list is unchanged.
const WeaponSkillFactor* FirstWeaponSkillFactor(const CalculatorTypeDefinitionData& data, SkillType skill) {
  for (const auto& factor : data.WeaponSkillFactors) {
    if (factor.SkillType == skill) return &factor;
  }
  return nullptr;
}

// Logs on every failing call. CalculateStatsInto checks NeedsDefinition beforehand, so its gaps do
// not reach this log.
bool RequireData(const CalculatorTypeDefinitionData* data, StatType statType) {
  if (data != nullptr) return true;
  Logger::Instance().LogError("No calculator definition for stat " + EnumName(statType));
  return false;
}

// The summed skill terms shared by accuracy and attack; no value when the stat does not exist for the
// weapon in hand.
struct SkillTerms {
  // Sum grows with the skill levels alone; Total is the flat bonus scaled by them and is 0 without
  // a bonus. They stay apart because the percent factor is applied to Sum first.
  float Sum = 0.0f;
  float Total = 0.0f;
};

std::optional<SkillTerms> OffenceTerms(const SkillLevels& levels, float base, WeaponTypes weaponType,
                                       std::optional<SkillType> weaponSkillType, std::int32_t combatLevel,
                                       const CalculatorTypeDefinitionData& data) {
  if (weaponType == WeaponTypes::None && !data.AllowNoWeapon) return std::nullopt;
  const float m = data.CombinedSkillAndEquipmentModifier;
  float w = 1.0f;
  // The weapon multiplier w stays 1 without a weapon skill, without a matching factor, or when the
  // player has no level in that skill.
  if (weaponSkillType) {
    const auto& valid = data.ValidWeaponSkillTypesSet();
    // An empty set accepts all weapon skills. A skill outside a filled set ends the calculation,
    // so the stat becomes 0 and not merely its flat bonus.
    if (!valid.empty() && !valid.contains(*weaponSkillType)) return std::nullopt;
    if (!data.WeaponSkillFactors.empty()) {
      const WeaponSkillFactor* factor = FirstWeaponSkillFactor(data, *weaponSkillType);
      const auto level = levels.find(*weaponSkillType);
      if (factor != nullptr && level != levels.end()) {
        // With m 0.01, weapon level 50, a cap of 60 and factor 2, w is (0.5 + 1) * 2 = 3. At a cap
        // of 40 the level counts as 40 and w is 2.8.
        w = (m * CappedLevel(Cap(combatLevel), static_cast<float>(level->second)) + 1.0f) * factor->Factor;
      }
    }
  }
  SkillTerms terms;
  for (const auto& [skill, f] : data.SkillFactors) {
    const float l = LevelOr1(levels, skill);
    terms.Sum += (w * l) * f;
    // The weapon multiplier does not enter here. For base 10, level 50, m 0.01 and f 1 this adds
    // 10 * 1.5^1.6, about 19.1.
    terms.Total += (base * Pow(l * m + 1.0f, 1.6f)) * f;
  }
  return terms;
}

// What accuracy and attack both start from: the base, the skill terms and the percent factor; no value
// (0 for the stat) without a definition or when the stat does not exist for the weapon in hand.
struct OffenceInput {
  // Kept beside the terms because accuracy uses it as a lower bound; attack does not read it.
  float Base = 0.0f;
  SkillTerms Terms;
  float Percent = 1.0f;
};

std::optional<OffenceInput> OffenceInputs(StatType statType, const SkillLevels* skillsLevels,
                                          const ExtraStats* extraStats, WeaponTypes weaponType,
                                          std::optional<SkillType> weaponSkillType, std::int32_t combatLevel,
                                          const CalculatorTypeDefinitionData* data) {
  // Must come first, as data is dereferenced further down.
  if (!RequireData(data, statType)) return std::nullopt;
  // Stands in for null levels, so that each skill factor counts at level 1. The terms are returned
  // by value, so nothing refers to this map afterwards.
  const SkillLevels none;
  OffenceInput in;
  in.Base = Base(extraStats, statType);
  const auto terms = OffenceTerms(skillsLevels ? *skillsLevels : none, in.Base, weaponType, weaponSkillType,
                                  combatLevel, *data);
  if (!terms) return std::nullopt;
  in.Terms = *terms;
  in.Percent = PercentFactor(extraStats, data->PercentTypeModifier);
  return in;
}

SkillTerms DefensiveTerms(const SkillLevels& levels, float base, std::optional<SkillType> weaponSkillType,
                          std::int32_t combatLevel, const CalculatorTypeDefinitionData& data) {
  const float m = data.CombinedSkillAndEquipmentModifier;
  SkillTerms terms;
  // Collects level times m over all the skill factors, without their weights f, to strengthen the
  // weapon skill term after the loop.
  float accumulated = 0.0f;
  for (const auto& [skill, f] : data.SkillFactors) {
    const float l = LevelOr1(levels, skill);
    const float c = l * m;
    // The level counts more than linearly: level 50 with m 0.01 and f 1 adds 50 * 1.5 = 75.
    terms.Sum += (l * (c + 1.0f)) * f;
    terms.Total += (Pow(c + 1.0f, 1.6f) * base) * f;
    accumulated += c;
  }
  // Defence and block ignore the valid weapon-skill list and need no weapon.
  if (weaponSkillType && !data.WeaponSkillFactors.empty()) {
    // The weapon skill is an added term here, not a multiplier as in OffenceTerms, and a missing
    // level counts as 1.
    if (const WeaponSkillFactor* factor = FirstWeaponSkillFactor(data, *weaponSkillType)) {
      const float x = CappedLevel(Cap(combatLevel), LevelOr1(levels, *weaponSkillType));
      // With 0.5 accumulated, a bonus factor of 0.2 and a minimum of 0.1, the first bracket is
      // 0.2. For x 50, m 0.01 and factor 1 the second is about 95.7, so Sum gains about 19.1.
      terms.Sum += (accumulated * data.SkillBonusFactorToWeaponSkill + data.MinWeaponSkillBonusFactor) *
                   ((x * Pow(m * x + 1.0f, 1.6f)) * factor->Factor);
    }
  }
  return terms;
}

}  // namespace

std::int32_t CombatStatCalculator::CalculateRaw(const SkillLevels* skillsLevels, bool applyLevelCap) {
  // The server sums in wrapping 32-bit arithmetic.
  std::uint32_t sum = static_cast<std::uint32_t>(IntLevelOr1(skillsLevels, SkillType::Strength));
  sum += static_cast<std::uint32_t>(IntLevelOr1(skillsLevels, SkillType::Dexterity));
  sum += static_cast<std::uint32_t>(IntLevelOr1(skillsLevels, SkillType::Defence));
  sum += static_cast<std::uint32_t>(IntLevelOr1(skillsLevels, SkillType::Intuition));
  // Levels 10, 20, 30 and 35 sum to 95, giving 30.4 and so combat level 30. With no skills the
  // four defaults of 1 give 1.28, which becomes 1.
  float raw = static_cast<float>(static_cast<std::int32_t>(sum)) * 0.32f;
  if (applyLevelCap) {
    raw = std::fmin(raw, static_cast<float>(PlayerConstants::CombatLevelCap));
  } else if (raw >= 2147483648.0f) {
    // The uncapped limit, int32's largest value, rounds up to 2^31 in single precision and would not
    // convert back: saturate instead.
    return 2147483647;
  }
  return static_cast<std::int32_t>(raw);  // truncation toward zero; raw lies in int32 range here
}

std::int32_t CombatStatCalculator::Calculate(StatType, const SkillLevels* skillsLevels, const ExtraStats*,
                                             WeaponTypes, std::optional<SkillType>, float, std::int32_t,
                                             const CalculatorTypeDefinitionData*) const {
  const std::int32_t raw = CalculateRaw(skillsLevels, true);
  // A level sum from -3 to 3 truncates to 0 and is lifted to 1. CalculateRaw itself does not do
  // this, so its direct callers can receive 0.
  return raw == 0 ? 1 : raw;
}

std::int32_t AccuracyStatCalculator::Calculate(StatType statType, const SkillLevels* skillsLevels,
                                               const ExtraStats* extraStats, WeaponTypes weaponType,
                                               std::optional<SkillType> weaponSkillType,
                                               float combatStyleMultiplier, std::int32_t combatLevel,
                                               const CalculatorTypeDefinitionData* data) const {
  const auto in =
      OffenceInputs(statType, skillsLevels, extraStats, weaponType, weaponSkillType, combatLevel, data);
  if (!in) return 0;
  // The flat bonus is a lower bound, taken before the style multiplier. Base 100, Total 60, Sum 20
  // and percent 1.25 give max(100, 85) = 100, and a style of 1.5 makes it 150.
  return StatCalculatorHelpers::RoundUp(Max(in->Base, in->Terms.Total + in->Terms.Sum * in->Percent) *
                                        combatStyleMultiplier);
}

std::int32_t AttackStatCalculator::Calculate(StatType statType, const SkillLevels* skillsLevels,
                                             const ExtraStats* extraStats, WeaponTypes weaponType,
                                             std::optional<SkillType> weaponSkillType,
                                             float combatStyleMultiplier, std::int32_t combatLevel,
                                             const CalculatorTypeDefinitionData* data) const {
  const auto in =
      OffenceInputs(statType, skillsLevels, extraStats, weaponType, weaponSkillType, combatLevel, data);
  // There is no lower bound at the flat bonus, unlike accuracy. Total 60, Sum 20 and percent 1.25
  // give 85, then 106.25, and 107 at a style multiplier of 1.
  if (!in) return 0;
  // The percent bonus applies twice to the skill part, as on the server.
  return StatCalculatorHelpers::RoundUp((in->Percent * (in->Terms.Total + in->Terms.Sum * in->Percent)) *
                                        combatStyleMultiplier);
}

std::int32_t DefenceStatCalculator::Calculate(StatType statType, const SkillLevels* skillsLevels,
                                              const ExtraStats* extraStats, WeaponTypes,
                                              std::optional<SkillType> weaponSkillType,
                                              float combatStyleMultiplier, std::int32_t combatLevel,
                                              const CalculatorTypeDefinitionData* data) const {
  // A missing definition gives 0 even when the player has flat bonuses for the stat.
  if (!RequireData(data, statType)) return 0;
  const SkillLevels none;
  const float base = Base(extraStats, statType);
  const auto terms =
      DefensiveTerms(skillsLevels ? *skillsLevels : none, base, weaponSkillType, combatLevel, *data);
  const float pct = PercentFactor(extraStats, data->PercentTypeModifier);
  // Takes the larger of bonus and computed value, as accuracy does, so low skills cannot push
  // defence under its equipment bonus before the style multiplier.
  return StatCalculatorHelpers::RoundUp(Max(base, terms.Total + terms.Sum * pct) * combatStyleMultiplier);
}

std::int32_t BlockStatCalculator::Calculate(StatType statType, const SkillLevels* skillsLevels,
                                            const ExtraStats* extraStats, WeaponTypes,
                                            std::optional<SkillType> weaponSkillType,
                                            float combatStyleMultiplier, std::int32_t combatLevel,
                                            const CalculatorTypeDefinitionData* data) const {
  if (!RequireData(data, statType)) return 0;
  const SkillLevels none;
  const float base = Base(extraStats, statType);
  const auto terms =
      DefensiveTerms(skillsLevels ? *skillsLevels : none, base, weaponSkillType, combatLevel, *data);
  const float pct = PercentFactor(extraStats, data->PercentTypeModifier);
  // Same terms as defence but without the lower bound: base 100, Total 60, Sum 20 and percent 1.25
  // give 85 here, where defence gives 100.
  return StatCalculatorHelpers::RoundUp((terms.Total + terms.Sum * pct) * combatStyleMultiplier);
}

std::int32_t HealthStatCalculator::Calculate(StatType statType, const SkillLevels* skillsLevels,
                                             const ExtraStats* extraStats, WeaponTypes,
                                             std::optional<SkillType>, float, std::int32_t,
                                             const CalculatorTypeDefinitionData*) const {
  const float hp = PercentFactor(extraStats, StatType::HealthPercent);
  float v = 0.0f;
  if (skillsLevels != nullptr) {
    const auto vitality = skillsLevels->find(SkillType::Vitality);
    // Counts levels above the first, so Vitality 1 and no Vitality at all give the same health.
    if (vitality != skillsLevels->end()) v = static_cast<float>(vitality->second) - 1.0f;
  }
  // The percent bonus scales this skill part alone; the flat bonus and the fixed 100 are added
  // unscaled.
  const float g = hp * (v * ((v * 0.001f) * 0.01f + 1.0f));
  // The skill part counts five times in total. Vitality 100 without bonuses has g of about 99.1,
  // which gives 595.49 and so 596 health.
  return StatCalculatorHelpers::RoundUp(g + ((Base(extraStats, statType) + g * 4.0f) + 100.0f));
}

std::int32_t SpeedStatCalculator::Calculate(StatType statType, const SkillLevels*,
                                            const ExtraStats* extraStats, WeaponTypes,
                                            std::optional<SkillType>, float, std::int32_t,
                                            const CalculatorTypeDefinitionData*) const {
  // Skill levels play no part: a bonus of 15 gives 115, and none gives 100.
  return StatCalculatorHelpers::RoundUp(Base(extraStats, statType) + 100.0f);
}

std::int32_t RidingSpeedStatCalculator::Calculate(StatType statType, const SkillLevels* skillsLevels,
                                                  const ExtraStats* extraStats, WeaponTypes,
                                                  std::optional<SkillType>, float, std::int32_t,
                                                  const CalculatorTypeDefinitionData*) const {
  float riding = 0.0f;
  if (skillsLevels != nullptr) {
    const auto level = skillsLevels->find(SkillType::Riding);
    // As with Vitality, the first level adds nothing.
    if (level != skillsLevels->end()) riding = static_cast<float>(level->second) - 1.0f;
  }
  // Riding level 20 with a bonus of 10 gives 130 + 19 = 149; without skill or bonus it is 120.
  return StatCalculatorHelpers::RoundUp((Base(extraStats, statType) + 120.0f) + riding);
}

}  // namespace varnhold
