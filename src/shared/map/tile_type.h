/*
 * Gives the kinds of a map tile as single-bit values, so that several can be held in one 32-bit
 * integer, and pairs each value with its name.
 */
#pragma once

#include <cstdint>
#include <span>

#include "shared/text/enum_traits.h"

namespace varnhold {

// The kind of a grid tile as the map grid stores it (bit flags).
enum class TileType : std::int32_t {
  // Each value is one bit: SafeZone with Walkable is 8 + 128 = 136, a combination without a row in
  // the name table.
  Collision = 1,
  InsideBuilding = 2,
  Arena = 4,
  SafeZone = 8,
  BlackWilderness = 16,
  OrangeWilderness = 32,
  RedWilderness = 64,
  Walkable = 128,
};

template <>
struct EnumTraits<TileType> {
  static std::span<const EnumMember<TileType>> Members() {
    using enum TileType;
    static constexpr EnumMember<TileType> kMembers[]{
        {Collision, "Collision"},
        {InsideBuilding, "InsideBuilding"},
        {Arena, "Arena"},
        {SafeZone, "SafeZone"},
        {BlackWilderness, "BlackWilderness"},
        {OrangeWilderness, "OrangeWilderness"},
        {RedWilderness, "RedWilderness"},
        {Walkable, "Walkable"},
    };
    return kMembers;
  }
};

}  // namespace varnhold
