#pragma once

#include "shared/stats/player_stat_rules.h"

namespace vhtest {

// Stat definitions for fights: attack and accuracy from strength, so that a player with no gear still
// lands blows; every other stat reads 0.
inline const varnhold::CalculatorTypeDefinitionData* StrengthDefinitions(varnhold::StatType type) {
  using varnhold::StatType;
  static const auto make = [](StatType stat) {
    varnhold::CalculatorTypeDefinitionData d;
    d.StatType = stat;
    d.AllowNoWeapon = true;
    d.SkillFactors = {{varnhold::SkillType::Strength, 2.0f}};
    return d;
  };
  static const varnhold::CalculatorTypeDefinitionData attack = make(StatType::Attack),
                                                      accuracy = make(StatType::Accuracy);
  if (type == StatType::Attack) return &attack;
  if (type == StatType::Accuracy) return &accuracy;
  return nullptr;
}

}  // namespace vhtest
