/*
 * Maps the merchant and bank packets to numbered wire fields. The NPC's guid is at field 1
 * throughout, and the four bodies that move an item add its slot at field 2. Those four are
 * identical on the wire, so the type id in the root alone separates buying from selling and
 * withdrawing from depositing.
 */
#pragma once

#include <tuple>

#include "protocol/client/validated_slot_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/client/merchant_packets.h"

namespace varnhold {

// Bodies of the merchant, bank and NPC spawn messages, client to server. A class without fields has an empty
// body.

template <>
struct WireTable<ClientOpenNpcMerchantPacket> {
  // Always writes the guid even when it is empty, so the receiver finds field 1 in either case.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientOpenNpcMerchantPacket::NpcGuid, Wire::Guid, When::Always),
  };
};

template <>
struct WireTable<ClientBuyNpcMerchantItemPacket> {
  // Neither price nor total is sent beside the slot. A null slot drops field 2 and leaves the guid
  // alone.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientBuyNpcMerchantItemPacket::NpcGuid, Wire::Guid, When::Always),
      Field<2>(ValidatedSlotAccessor<&ClientBuyNpcMerchantItemPacket::InventorySlot>(), Wire::Message,
               When::NotNull),
  };
};

template <>
struct WireTable<ClientSellItemToNpcMerchantPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientSellItemToNpcMerchantPacket::NpcGuid, Wire::Guid, When::Always),
      Field<2>(ValidatedSlotAccessor<&ClientSellItemToNpcMerchantPacket::InventorySlot>(), Wire::Message,
               When::NotNull),
  };
};

template <>
struct WireTable<ClientOpenNpcBankPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientOpenNpcBankPacket::NpcGuid, Wire::Guid, When::Always),
  };
};

template <>
struct WireTable<ClientWithdrawNpcBankItemPacket> {
  // The slot goes through the same accessor as in the merchant bodies, so a change to it affects
  // both groups.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientWithdrawNpcBankItemPacket::NpcGuid, Wire::Guid, When::Always),
      Field<2>(ValidatedSlotAccessor<&ClientWithdrawNpcBankItemPacket::InventorySlot>(), Wire::Message,
               When::NotNull),
  };
};

template <>
struct WireTable<ClientDepositItemToNpcBankPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientDepositItemToNpcBankPacket::NpcGuid, Wire::Guid, When::Always),
      Field<2>(ValidatedSlotAccessor<&ClientDepositItemToNpcBankPacket::InventorySlot>(), Wire::Message,
               When::NotNull),
  };
};

}  // namespace varnhold
