#pragma once

#include <tuple>

#include "protocol/client/validated_slot_wire.h"
#include "protocol/records/character_data_wire.h"
#include "protocol/records/skinned_slot_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/client/bag_packets.h"

namespace varnhold {

// Bodies of the bag, equipment and skin messages, client to server. A class without fields has an empty body.

template <>
struct WireTable<ClientDestroyBagItemPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(ValidatedSlotAccessor<&ClientDestroyBagItemPacket::GetInventorySlot,
                                     &ClientDestroyBagItemPacket::SetInventorySlot>(),
               Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ClientEquipBagItemPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(ValidatedSlotAccessor<&ClientEquipBagItemPacket::GetInventorySlot,
                                     &ClientEquipBagItemPacket::SetInventorySlot>(),
               Wire::Message, When::NotNull),
      Field<2>(&ClientEquipBagItemPacket::Secondary, Wire::Bool, When::True),
  };
};

template <>
struct WireTable<ClientUseBagItemPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(ValidatedSlotAccessor<&ClientUseBagItemPacket::GetInventorySlot,
                                     &ClientUseBagItemPacket::SetInventorySlot>(),
               Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ClientUseChangeCharacterBagItemPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(ValidatedSlotAccessor<&ClientUseChangeCharacterBagItemPacket::GetInventorySlot,
                                     &ClientUseChangeCharacterBagItemPacket::SetInventorySlot>(),
               Wire::Message, When::NotNull),
      Field<2>(&ClientUseChangeCharacterBagItemPacket::CharacterData, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ClientUseNameChangeBagItemPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(ValidatedSlotAccessor<&ClientUseNameChangeBagItemPacket::GetInventorySlot,
                                     &ClientUseNameChangeBagItemPacket::SetInventorySlot>(),
               Wire::Message, When::NotNull),
      Field<2>(&ClientUseNameChangeBagItemPacket::Name, Wire::String, When::NotNull),
  };
};

template <>
struct WireTable<ClientUseFactionChangeBagItemPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(ValidatedSlotAccessor<&ClientUseFactionChangeBagItemPacket::GetInventorySlot,
                                     &ClientUseFactionChangeBagItemPacket::SetInventorySlot>(),
               Wire::Message, When::NotNull),
      Field<2>(&ClientUseFactionChangeBagItemPacket::FactionId, Wire::Int32, When::NotZero),
  };
};

template <>
struct WireTable<ClientUnEquipBagItemPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(ValidatedSlotAccessor<&ClientUnEquipBagItemPacket::GetInventorySlot,
                                     &ClientUnEquipBagItemPacket::SetInventorySlot>(),
               Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ClientRepairBagItemPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientRepairBagItemPacket::UseRepairItemCount, Wire::Int32, When::Always),
      Field<2>(ValidatedSlotAccessor<&ClientRepairBagItemPacket::GetInventorySlotToRepair,
                                     &ClientRepairBagItemPacket::SetInventorySlotToRepair>(),
               Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ClientDismantleBagItemPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(ValidatedSlotAccessor<&ClientDismantleBagItemPacket::GetInventorySlotToDismantle,
                                     &ClientDismantleBagItemPacket::SetInventorySlotToDismantle>(),
               Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ClientSwitchPrimaryAndSecondaryPacket> {};

template <>
struct WireTable<ClientSocketItemPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(ValidatedSlotAccessor<&ClientSocketItemPacket::GetSocketItem,
                                     &ClientSocketItemPacket::SetSocketItem>(),
               Wire::Message, When::NotNull),
      Field<2>(ValidatedSlotAccessor<&ClientSocketItemPacket::GetSocketableItem,
                                     &ClientSocketItemPacket::SetSocketableItem>(),
               Wire::Message, When::NotNull),
      Field<3>(&ClientSocketItemPacket::SocketIndex, Wire::Int32, When::NotZero),
  };
};

template <>
struct WireTable<ClientOpenBagItemPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(ValidatedSlotAccessor<&ClientOpenBagItemPacket::GetInventorySlot,
                                     &ClientOpenBagItemPacket::SetInventorySlot>(),
               Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ClientGetSkinsPacket> {};

template <>
struct WireTable<ClientUpdateItemSkinPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientUpdateItemSkinPacket::SkinnedSlots, Wire::Message, When::NotNull),
  };
};

}  // namespace varnhold
