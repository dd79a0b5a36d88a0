#pragma once

#include <memory>
#include <utility>

#include "protocol/records/inventory_slot_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/packets/client/validated_slot.h"

namespace varnhold {

template <typename M>
struct SlotMemberOwner;
template <typename Owner>
struct SlotMemberOwner<ValidatedSlotMember Owner::*> {
  using Type = Owner;
};

// The row access of a message's validated slot member: written through its validating read, and on
// reading merged into what that read returns (a held slot is raised first) before it is stored.
template <auto Member>
constexpr auto ValidatedSlotAccessor() {
  using Owner = typename SlotMemberOwner<decltype(Member)>::Type;
  return Accessor<Owner>(
      [](const Owner& p) { return (p.*Member).Get(); },
      [](Owner& p, std::shared_ptr<InventorySlot> slot) { (p.*Member).Set(std::move(slot)); });
}

}  // namespace varnhold
