#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/combat/skills.h"

namespace varnhold {

template <>
struct WireTable<Skill> {
  static constexpr auto Fields = std::tuple{Field<1>(&Skill::SkillType, Wire::Enum, When::Always),
                                            Field<2>(&Skill::TotalXp, Wire::Int64, When::NotZero)};
};

template <>
struct WireTable<PlayerSkills> {
  static constexpr auto Fields = std::tuple{Field<1>(&PlayerSkills::Skills, Wire::Message, When::NotNull)};
};

}  // namespace varnhold
