/*
 * Lays out the chest packets on the wire: spawning the chest object, filling it, removing one or
 * several items and forcing it closed. Item changes travel as inventory slot messages, and closing
 * needs no data beyond the packet type.
 */
#pragma once

#include <tuple>

#include "protocol/records/inventory_slot_wire.h"
#include "protocol/records/tile_position_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/server/chest_packets.h"

namespace varnhold {

// Bodies of the chest messages, server to client. A class without fields has an empty body.

template <>
struct WireTable<ServerSpawnChestObjectPacket> {
  using P = ServerSpawnChestObjectPacket;
  // ItemId and Position are present in every spawn. MapId, HighestRarity and ConfigId are dropped
  // at zero, so a chest with MapId 7 and zero for the other two carries tags 1, 2 and 3 only.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::ItemId, Wire::Int32, When::Always),
      Field<2>(&P::Position, Wire::Message, When::Always),
      Field<3>(&P::MapId, Wire::Int32, When::NotZero),
      Field<4>(&P::HighestRarity, Wire::Enum, When::NotZero),
      Field<5>(&P::ConfigId, Wire::Int32, When::NotZero),
  };
};

template <>
struct WireTable<ServerSetChestItemsPacket> {
  using P = ServerSetChestItemsPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::InventorySlots, Wire::Message, When::NotNull),
  };
};

// Has no entries, so the body carries nothing that names a chest.
template <>
struct WireTable<ServerForceCloseChestPacket> {};

template <>
struct WireTable<ServerDestroyChestItemPacket> {
  using P = ServerDestroyChestItemPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::InventorySlot, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerDestroyChestItemsPacket> {
  using P = ServerDestroyChestItemsPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::InventorySlots, Wire::Message, When::NotNull),
  };
};

}  // namespace varnhold
