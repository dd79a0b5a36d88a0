/*
 * Gives each bag, equipment and skin packet its wire layout by specialising WireTable, so the
 * layout is found from the packet type at compile time. A Fields entry ties a tag number to a
 * member, an encoding and the condition under which that member is written. Sender and receiver
 * must agree on tag and encoding, so a number in use cannot move to another member. The tables
 * hold no mutable state, and a specialisation has to be visible before WireTable is first
 * instantiated for its packet.
 */
#pragma once

#include <tuple>

#include "protocol/records/inventory_slot_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/server/bag_packets.h"

namespace varnhold {

// Bodies of the bag, equipment and skin messages, server to client. A class without fields has an empty body.

template <>
struct WireTable<ServerAddBagItemPacket> {
  using P = ServerAddBagItemPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::InventorySlot, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerDestroyBagItemPacket> {
  using P = ServerDestroyBagItemPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::InventorySlot, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerDestroyBagItemsPacket> {
  using P = ServerDestroyBagItemsPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::InventorySlots, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerSetBagItemsPacket> {
  using P = ServerSetBagItemsPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::InventorySlots, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerBagErrorPacket> {
  using P = ServerBagErrorPacket;
  // Written unconditionally, so an error whose enum value is 0 still appears in the body.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::ErrorType, Wire::Enum, When::Always),
  };
};

template <>
struct WireTable<ServerAddBagItemsPacket> {
  using P = ServerAddBagItemsPacket;
  // ShowPopup takes wire space only when true. A missing tag 2 therefore means false, and the
  // reader has to start from false.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::InventorySlots, Wire::Message, When::NotNull),
      Field<2>(&P::ShowPopup, Wire::Bool, When::True),
  };
};

template <>
struct WireTable<ServerUsedBagItemPacket> {
  using P = ServerUsedBagItemPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::InventorySlot, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerOpenedBagItemPacket> {
  using P = ServerOpenedBagItemPacket;
  // Each part has its own null check, so any of the three can be missing without shifting the
  // others: with ItemsAdded null, tags 1 and 2 keep their meaning.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::OpenedInventorySlot, Wire::Message, When::NotNull),
      Field<2>(&P::ContentsInventorySlots, Wire::Message, When::NotNull),
      Field<3>(&P::ItemsAdded, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerUsedMountHornItemPacket> {
  using P = ServerUsedMountHornItemPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::UsedItemId, Wire::Int32, When::Always),
      Field<2>(&P::Reward, Wire::Message, When::NotNull),
  };
};

// The body is empty, so the packet type alone carries the message. A member added to the class
// needs a Fields entry here to reach the wire.
template <>
struct WireTable<ServerUseBagItemCoolDownCompletePacket> {};

template <>
struct WireTable<ServerSwitchWeaponCoolDownCompletePacket> {};

template <>
struct WireTable<ServerChangeEquipmentItemPacket> {
  using P = ServerChangeEquipmentItemPacket;
  // The three members are tested separately. With Equipped set and the other two null, only tag 1
  // is written; a swap that sets Equipped and UnEquipped writes tags 1 and 2.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::Equipped, Wire::Message, When::NotNull),
      Field<2>(&P::UnEquipped, Wire::Message, When::NotNull),
      Field<3>(&P::BagItemsEquipped, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerUpdateBagItemPacket> {
  using P = ServerUpdateBagItemPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::InventorySlot, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerUpdateBagItemsPacket> {
  using P = ServerUpdateBagItemsPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::InventorySlots, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerGetSkinsPacket> {
  using P = ServerGetSkinsPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::AvailableSkinSlots, Wire::Message, When::NotNull),
  };
};

}  // namespace varnhold
