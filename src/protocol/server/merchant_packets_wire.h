/*
 * Describes the wire bodies for NPC spawns and for the merchant and bank packets. The spawn table
 * mixes required identity and position with optional state, while the trade and bank tables each
 * carry inventory slots under tag 1. Several of those bodies look alike, so only the packet type
 * tells a sale from a purchase, or added bank items from destroyed ones.
 */
#pragma once

#include <tuple>

#include "protocol/records/character_action_wire.h"
#include "protocol/records/inventory_slot_wire.h"
#include "protocol/records/tile_position_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/server/merchant_packets.h"

namespace varnhold {

// Bodies of the merchant, bank and NPC spawn messages, server to client. A class without fields has an empty
// body.

template <>
struct WireTable<ServerSpawnNpcPacket> {
  using P = ServerSpawnNpcPacket;
  // NpcId and Position are always present. Health 0 is left out while a non-zero MaxHealth is
  // written, so the reader must take a missing Health as 0 and not as full. RotationY is also
  // dropped at 0, unlike in ServerTeleportEntityPacket, where a held 0 is written.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::NpcId, Wire::Int32, When::Always),
      Field<2>(&P::Position, Wire::Message, When::Always),
      Field<3>(&P::MovePath, Wire::Message, When::NotNull),
      Field<4>(&P::MoveSpeed, Wire::Float, When::NotZero),
      Field<5>(&P::CurrentCharacterAction, Wire::Message, When::NotNull),
      Field<6>(&P::Health, Wire::Int32, When::NotZero),
      Field<7>(&P::MaxHealth, Wire::Int32, When::NotZero),
      Field<8>(&P::MapId, Wire::Int32, When::NotZero),
      Field<9>(&P::RotationY, Wire::Int32, When::NotZero),
      Field<10>(&P::SpawnImmediately, Wire::Bool, When::True),
      Field<11>(&P::MapConfigId, Wire::Int32, When::NotZero),
  };
};

template <>
struct WireTable<ServerNpcMerchantItemsPacket> {
  using P = ServerNpcMerchantItemsPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::InventorySlots, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerNpcMerchantSaleSuccessfulToPacket> {
  using P = ServerNpcMerchantSaleSuccessfulToPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::InventorySlot, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerNpcMerchantBuySuccessfulToPacket> {
  using P = ServerNpcMerchantBuySuccessfulToPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::InventorySlot, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerNpcBankItemsPacket> {
  using P = ServerNpcBankItemsPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::InventorySlots, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerAddBankItemsPacket> {
  using P = ServerAddBankItemsPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::InventorySlots, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerDestroyBankItemsPacket> {
  using P = ServerDestroyBankItemsPacket;
  // Has the same layout as ServerAddBankItemsPacket, so a body read under the wrong type would
  // decode without an error.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::InventorySlots, Wire::Message, When::NotNull),
  };
};

}  // namespace varnhold
