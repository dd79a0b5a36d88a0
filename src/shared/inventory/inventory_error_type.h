/*
 * Gives each refusal code of a bag operation a fixed 32-bit value and pairs it with its text name,
 * so a new code needs an entry in both the enum and the table.
 */
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "shared/text/enum_traits.h"

namespace varnhold {

// Why the server refused a bag operation.
enum class InventoryErrorType : std::int32_t {
  CantCollectFullInventory = 0,
};

template <>
struct EnumTraits<InventoryErrorType> {
  static std::span<const EnumMember<InventoryErrorType>> Members() {
    static constexpr std::array<EnumMember<InventoryErrorType>, 1> kMembers{{
        {InventoryErrorType::CantCollectFullInventory, "CantCollectFullInventory"},
    }};
    return kMembers;
  }
};

}  // namespace varnhold
