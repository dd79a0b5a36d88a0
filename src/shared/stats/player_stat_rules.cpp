/*
 * Builds a player's stats in two stages. Equipment and gem modifiers are first summed into an
 * ExtraStats table, scaled by a factor and rounded one by one; CalculateStatsInto then passes that
 * table, the skill levels and the weapon data to StatCalculator for one stat after another. Two
 * sets of levels run side by side: plain ones for the combat level, and ones with combat skills
 * multiplied for the other stats. The level maps are kept per thread, so they must be trimmed
 * before each use.
 */
#include "shared/stats/player_stat_rules.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "shared/combat/experience.h"
#include "shared/stats/stat_calculators.h"
#include "shared/text/attributes.h"

namespace varnhold {

namespace {

bool IsCombatSkill(SkillType skill) {
  const std::vector<SkillType>& combat = Skills::CombatSkills();
  return std::find(combat.begin(), combat.end(), skill) != combat.end();
}

SkillLevels PlainLevels(const SkillExperience& skills) {
  SkillLevels levels;
  levels.reserve(skills.size());
  for (const auto& [skill, xp] : skills) levels.emplace(skill, Experience::ToLevel(skill, xp));
  return levels;
}

// Drops the levels of skills the experience table lacks.
void KeepOnly(SkillLevels& levels, const SkillExperience& skills) {
  for (auto it = levels.begin(); it != levels.end();) {
    // erase returns the following iterator; advancing an erased one would be undefined.
    it = skills.contains(it->first) ? std::next(it) : levels.erase(it);
  }
}

}  // namespace

void PlayerStatRules::AddInto(ExtraStats& table, StatType statType, std::int32_t value) {
  std::int32_t& entry = table[statType];
  // An absent entry starts at 0. The sum is made unsigned because signed overflow is undefined:
  // 2147483647 plus 1 becomes -2147483648.
  entry = static_cast<std::int32_t>(static_cast<std::uint32_t>(entry) + static_cast<std::uint32_t>(value));
}

void PlayerStatRules::AddEquipmentModifiers(ExtraStats& table, const EquipableItemData& piece, float factor) {
  for (const StatValue& modifier : piece.Modifiers.Stats) {
    // Rounding happens per modifier, before the sum: at factor 0.5, modifiers of 3 and 5 add 2 and
    // 3, giving 5 and not 4. A negative one moves toward zero, so -3 adds -1.
    AddInto(table, modifier.StatType,
            StatCalculatorHelpers::RoundUp(factor * static_cast<float>(modifier.Value)));
  }
}

void PlayerStatRules::AddGem(ExtraStats& table, const EquipableItemData& piece, float factor,
                             const SocketableItemData& gem) {
  const StatValue& host = piece.StatForGem;
  if (!host.IsValid()) return;
  for (const StatValueFloat& modifier : gem.Modifiers.Stats) {
    const std::optional<StatType> required = Attributes::GetRequiredStat(modifier.StatType);
    if (!required || *required != host.StatType) continue;
    const std::optional<StatType> linked = Attributes::GetLinkedStat(modifier.StatType);
    if (!linked) continue;
    // A gem value of 15 on a host stat of 30 gives 4.5, which adds 5 to the linked stat at factor
    // 1.
    const float share = (modifier.Value / 100.0f) * static_cast<float>(host.Value);
    AddInto(table, *linked, StatCalculatorHelpers::RoundUp(factor * share));
  }
}

std::int32_t PlayerStatRules::CombatLevel(const SkillExperience& skills) {
  const SkillLevels plain = PlainLevels(skills);
  return CombatStatCalculator::CalculateRaw(&plain, true);
}

StatTable PlayerStatRules::CalculateStats(const WeaponTypeDefinitionData& weapon,
                                          const CalculatorDefinitionLookup& definitions,
                                          const SkillExperience& skills, const ExtraStats& extraStats,
                                          CombatStyleType combatStyle,
                                          std::vector<StatType>* missingDefinitions) {
  StatTable table;
  table.reserve(Stats::AllTypes().size());
  CalculateStatsInto(table, weapon, definitions, skills, extraStats, combatStyle, missingDefinitions);
  return table;
}

void PlayerStatRules::CalculateStatsInto(StatTable& table, const WeaponTypeDefinitionData& weapon,
                                         const CalculatorDefinitionLookup& definitions,
                                         const SkillExperience& skills, const ExtraStats& extraStats,
                                         CombatStyleType combatStyle,
                                         std::vector<StatType>* missingDefinitions) {
  // Looked up once, since the style stays the same for the whole table; the loop asks it for a
  // multiplier per stat.
  const CombatStyleConstantObjectData& styleData = weapon.GetCombatStyleData(combatStyle);

  // Kept from one computation to the next: most players hold the same skills, so the nodes are reused.
  thread_local SkillLevels skillLevels;
  thread_local SkillLevels plainLevels;
  // The maps still hold the skills of the last computation on this thread. A skill this player
  // lacks must go, or its old level would be used where the calculators count a missing one as 1.
  KeepOnly(skillLevels, skills);
  KeepOnly(plainLevels, skills);
  for (const auto& [skill, xp] : skills) {
    const std::int32_t plain = ExperienceStrategyFactory::GetStrategy(skill).ToLevel(xp);
    plainLevels[skill] = plain;
    // The product is floored back to a whole level; a multiplier of 1.5 would turn level 7 into
    // 10.
    skillLevels[skill] =
        IsCombatSkill(skill)
            ? static_cast<std::int32_t>(std::floor(Combat::DamageMultiplier * static_cast<float>(plain)))
            : plain;
  }
  // Needed before the loop, because the calculators limit the weapon skill by it. Using the
  // multiplied levels here would raise the combat level itself.
  const std::int32_t combatLevel = CombatStatCalculator::CalculateRaw(&plainLevels, true);
  const std::optional<SkillType> weaponSkill = weapon.GetCombatRelatedSkill();
  const StatCalculator& calculator = StatCalculator::Instance();

  // The loop skips None, so an entry left in a reused table would otherwise survive.
  table.erase(StatType::None);
  for (const StatType statType : Stats::AllTypes()) {
    if (statType == StatType::None || statType == StatType::CombatLevel) continue;
    const CalculatorTypeDefinitionData* definition = definitions ? definitions(statType) : nullptr;
    if (!definition && StatCalculator::NeedsDefinition(statType)) {
      // The calculator would only log the gap once per stat; the caller reports it once per table.
      if (missingDefinitions) missingDefinitions->push_back(statType);
      // Written even without a definition, so that a reused table does not keep its earlier value.
      table[statType] = 0;
      continue;
    }
    table[statType] =
        calculator.Calculate(statType, &skillLevels, &extraStats, weapon.WeaponType, weaponSkill,
                             styleData.GetStatMultiplier(statType), combatLevel, definition);
  }
  table[StatType::CombatLevel] = combatLevel;
}

}  // namespace varnhold
