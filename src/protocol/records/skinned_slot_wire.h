#pragma once

#include <memory>
#include <tuple>

#include "protocol/client/validated_slot_wire.h"
#include "protocol/records/inventory_slot_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/skinned_slot.h"

namespace varnhold {

// The slot is written and merged through the validating accessor, so it never goes out with a count
// below 1.
template <>
struct WireTable<SkinnedSlot> {
  static constexpr auto Fields = std::tuple{
      Field<1>(ValidatedSlotAccessor<&SkinnedSlot::InventorySlot>(), Wire::Message, When::NotNull),
      Field<2>(&SkinnedSlot::SkinItemId, Wire::Int32, When::NotZero),
  };
};

}  // namespace varnhold
