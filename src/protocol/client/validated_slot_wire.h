#pragma once

#include <memory>
#include <utility>

#include "protocol/records/inventory_slot_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/inventory_slot.h"

namespace varnhold {

template <typename G>
struct SlotGetterOwner;
template <typename Owner>
struct SlotGetterOwner<std::shared_ptr<InventorySlot> (Owner::*)() const> {
  using Type = Owner;
};

// The row access of a client message's slot member: written through the validating getter, and on
// reading merged into what that getter returns (a held slot is raised first) before the setter stores it.
template <auto Get, auto Set>
constexpr auto ValidatedSlotAccessor() {
  using Owner = typename SlotGetterOwner<decltype(Get)>::Type;
  return Accessor<Owner>([](const Owner& p) { return (p.*Get)(); },
                         [](Owner& p, std::shared_ptr<InventorySlot> slot) { (p.*Set)(std::move(slot)); });
}

}  // namespace varnhold
