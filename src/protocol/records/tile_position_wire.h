#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/map/tile_position.h"

namespace varnhold {

// Structures: always written as members; X always present, Z only when not 0.
template <>
struct WireTable<TilePosition> {
  static constexpr auto Fields = std::tuple{Field<1>(&TilePosition::X, Wire::Int32, When::Always),
                                            Field<2>(&TilePosition::Z, Wire::Int32, When::NotZero)};
};

template <>
struct WireTable<TilePositionF> {
  static constexpr auto Fields = std::tuple{Field<1>(&TilePositionF::X, Wire::Float, When::Always),
                                            Field<2>(&TilePositionF::Z, Wire::Float, When::NotZero)};
};

}  // namespace varnhold
