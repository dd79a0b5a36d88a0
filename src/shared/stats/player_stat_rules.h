#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "shared/combat/combat.h"
#include "shared/combat/skills.h"
#include "shared/combat/weapon_type_definition_data.h"
#include "shared/items/item_data.h"
#include "shared/stats/calculator_type_definition_data.h"
#include "shared/stats/stat_calculator.h"
#include "shared/stats/stats.h"

namespace varnhold {

using StatTable = std::unordered_map<StatType, std::int32_t>;
// Total experience by skill.
using SkillExperience = std::unordered_map<SkillType, std::int64_t>;
// The calculator definition of a stat type, or null when there is none.
using CalculatorDefinitionLookup = std::function<const CalculatorTypeDefinitionData*(StatType)>;

// A player's stat table from plain data: the worn pieces, their gems and the skills. The game server runs
// the same steps, so the client shows the numbers a fight will use: single precision, fixed order.
class PlayerStatRules {
 public:
  // Adds value into the entry (inserting it when absent), wrapping like the server's integers.
  static void AddInto(ExtraStats& table, StatType statType, std::int32_t value);

  // A worn piece's modifiers, each scaled by the durability factor and rounded up.
  static void AddEquipmentModifiers(ExtraStats& table, const EquipableItemData& piece, float factor);
  // A gem set in the piece: each of its percentages of the piece's gem stat goes to the linked stat,
  // only when the gem asks for the stat the piece carries.
  static void AddGem(ExtraStats& table, const EquipableItemData& piece, float factor,
                     const SocketableItemData& gem);

  // Every stat type but None: the per-stat calculators over the skill levels (combat skills at the
  // damage multiplier), the extra stats, the weapon type and the combat style's multipliers, and the
  // combat level from the plain levels. Stats whose calculator needs a definition the lookup lacks come
  // out 0 and are listed in missingDefinitions when given.
  static StatTable CalculateStats(const WeaponTypeDefinitionData& weapon,
                                  const CalculatorDefinitionLookup& definitions,
                                  const SkillExperience& skills, const ExtraStats& extraStats,
                                  CombatStyleType combatStyle,
                                  std::vector<StatType>* missingDefinitions = nullptr);

  // The same into a table, every entry of which is replaced (the key set is always the same), so that a
  // table computed again reuses its storage.
  static void CalculateStatsInto(StatTable& table, const WeaponTypeDefinitionData& weapon,
                                 const CalculatorDefinitionLookup& definitions, const SkillExperience& skills,
                                 const ExtraStats& extraStats, CombatStyleType combatStyle,
                                 std::vector<StatType>* missingDefinitions = nullptr);

  // The combat level of the experience table: the plain levels, capped.
  static std::int32_t CombatLevel(const SkillExperience& skills);
};

}  // namespace varnhold
