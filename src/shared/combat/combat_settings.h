#pragma once

#include <cstdint>

#include "shared/combat/combat.h"

namespace varnhold {

// A player's combat choices as they arrive with its spawn; the combat settings controller keeps the record
// and updates it from the style, helmet and weapon-skill messages.
struct CombatSettings {
  CombatStyleType CombatStyle = CombatStyleType::Controlled;
  // A bit set of Combat::WeaponClassSkillType values.
  std::int32_t WeaponClassSelectedSkills = 0;
  bool ShowHelmet = false;

  friend bool operator==(const CombatSettings&, const CombatSettings&) = default;
};

}  // namespace varnhold
