#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/inventory/inventory_slot.h"

namespace varnhold {

template <>
struct WireTable<SkinSlot> {
  static constexpr auto Fields = std::tuple{Field<1>(&SkinSlot::ItemId, Wire::Int32, When::Always)};
};

template <>
struct WireTable<SocketSlot> {
  static constexpr auto Fields = std::tuple{Field<1>(&SocketSlot::ItemId, Wire::Int32, When::Always)};
};

// Field 3 is retired.
template <>
struct WireTable<InventorySlot> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&InventorySlot::ItemId, Wire::Int32, When::Always),
                 Field<2>(&InventorySlot::ItemCount, Wire::Int32, When::NotZero),
                 Field<4>(&InventorySlot::Durability, Wire::Int32, When::NotZero),
                 Field<5>(&InventorySlot::SlotId, Wire::Int32, When::NotZero),
                 Field<6>(&InventorySlot::FailedEnhanceCount, Wire::Int32, When::NotZero),
                 Field<7>(&InventorySlot::Skin, Wire::Message, When::NotNull),
                 Field<8>(&InventorySlot::Sockets, Wire::Message, When::NotNull),
                 Field<9>(&InventorySlot::Augment, Wire::Message, When::NotNull)};
};

template <>
struct WireTable<EquipmentInventorySlot> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&EquipmentInventorySlot::ItemId, Wire::Int32, When::Always),
                 Field<5>(&EquipmentInventorySlot::SlotId, Wire::Int32, When::NotZero),
                 Field<6>(&EquipmentInventorySlot::Secondary, Wire::Bool, When::True)};
};

}  // namespace varnhold
