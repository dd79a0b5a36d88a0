#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/characters/character_action.h"

namespace varnhold {

template <>
struct WireTable<CharacterAction> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&CharacterAction::CharacterState, Wire::Enum, When::Always),
                 Field<2>(&CharacterAction::Target, Wire::Guid, When::NotZero)};
};

}  // namespace varnhold
