#pragma once

#include <memory>
#include <string>

#include "core/definitions/constant_definition_managers.h"
#include "entities/characters/stats_controller.h"

namespace varnhold {

// A player's table: equipment scaled by durability, gems, guild skills, stat drinks and the weapon type's
// modifiers as extra stats over the skill levels, through the shared stat rules. Holds no state: players
// in the world share one instance; an inspected player gets one of its own.
class PlayerStatsCalculator : public IEntityStatsCalculator {
 public:
  static std::shared_ptr<PlayerStatsCalculator> Instance();

  // A missing skills or equipment controller (or, for a player entity, guild controller) or a missing
  // definition is logged and the table is computed without it; a missing weapon definition falls back
  // to the None weapon type's.
  using IEntityStatsCalculator::CalculateStats;
  void CalculateStats(const varnhold::NetworkEntity& entity, StatTable& table) const override;

  // The worn pieces' modifiers and their gems' shares.
  static ExtraStats CalculateEquipmentStats(const varnhold::NetworkEntity& entity);

  // Without an entity: the weapon definition (the None weapon type's data when null), the calculator
  // definitions, the skills' experience, the extra stats and the combat style.
  static StatTable CalculateStats(const WeaponTypeDefinitionObject* weaponDefinition,
                                  const CalculatorTypeDefinitionMap& calculators,
                                  const SkillExperience& skills, const ExtraStats& extraStats,
                                  CombatStyleType combatStyle);

 private:
  static void Calculate(StatTable& table, const WeaponTypeDefinitionData& weapon,
                        const CalculatorTypeDefinitionMap& calculators, const SkillExperience& skills,
                        const ExtraStats& extraStats, CombatStyleType combatStyle,
                        const varnhold::NetworkEntity* owner);
};

// An enemy's table: its definition's stats, 0 for every type the definition does not list.
class NpcStatsCalculator : public IEntityStatsCalculator {
 public:
  static std::shared_ptr<NpcStatsCalculator> Instance();

  using IEntityStatsCalculator::CalculateStats;
  void CalculateStats(const varnhold::NetworkEntity& entity, StatTable& table) const override;
};

// How a log line names the entity whose stats are computed.
std::string DescribeStatsOwner(const varnhold::NetworkEntity& entity);

}  // namespace varnhold
