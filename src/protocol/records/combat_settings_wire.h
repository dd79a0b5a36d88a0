#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/combat/combat_settings.h"

namespace varnhold {

template <>
struct WireTable<CombatSettings> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&CombatSettings::CombatStyle, Wire::Enum, When::Always),
      Field<2>(&CombatSettings::WeaponClassSelectedSkills, Wire::Int32, When::NotZero),
      Field<3>(&CombatSettings::ShowHelmet, Wire::Bool, When::True),
  };
};

}  // namespace varnhold
