/*
 * Describes the bodies of the messages that act on bag items, equipment and skins. Members that
 * name an inventory slot enter their table through ValidatedSlotAccessor instead of a bare member
 * pointer, and a new slot field that skips it would be handled differently from its neighbours.
 * Several bodies have the same shape, so the bytes alone don't tell which action is meant; the
 * message class does.
 */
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
      Field<1>(ValidatedSlotAccessor<&ClientDestroyBagItemPacket::InventorySlot>(), Wire::Message,
               When::NotNull),
  };
};

template <>
struct WireTable<ClientEquipBagItemPacket> {
  // Secondary is written only when true, so a body with the slot alone means false.
  static constexpr auto Fields = std::tuple{
      Field<1>(ValidatedSlotAccessor<&ClientEquipBagItemPacket::InventorySlot>(), Wire::Message,
               When::NotNull),
      Field<2>(&ClientEquipBagItemPacket::Secondary, Wire::Bool, When::True),
  };
};

template <>
struct WireTable<ClientUseBagItemPacket> {
  // Plain use sends just the slot. The three variants that follow add their argument as field 2,
  // each with another wire kind, so a body has to be read with the table of its own class.
  static constexpr auto Fields = std::tuple{
      Field<1>(ValidatedSlotAccessor<&ClientUseBagItemPacket::InventorySlot>(), Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ClientUseChangeCharacterBagItemPacket> {
  // The item and the new character data travel in one body, so neither can arrive without the
  // other being sent along, unless it is null.
  static constexpr auto Fields = std::tuple{
      Field<1>(ValidatedSlotAccessor<&ClientUseChangeCharacterBagItemPacket::InventorySlot>(), Wire::Message,
               When::NotNull),
      Field<2>(&ClientUseChangeCharacterBagItemPacket::CharacterData, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ClientUseNameChangeBagItemPacket> {
  // A null Name leaves only the slot in the body.
  static constexpr auto Fields = std::tuple{
      Field<1>(ValidatedSlotAccessor<&ClientUseNameChangeBagItemPacket::InventorySlot>(), Wire::Message,
               When::NotNull),
      Field<2>(&ClientUseNameChangeBagItemPacket::Name, Wire::String, When::NotNull),
  };
};

template <>
struct WireTable<ClientUseFactionChangeBagItemPacket> {
  // FactionId 0 is not written, so the reader can't tell a chosen 0 from a missing field.
  static constexpr auto Fields = std::tuple{
      Field<1>(ValidatedSlotAccessor<&ClientUseFactionChangeBagItemPacket::InventorySlot>(), Wire::Message,
               When::NotNull),
      Field<2>(&ClientUseFactionChangeBagItemPacket::FactionId, Wire::Int32, When::NotZero),
  };
};

template <>
struct WireTable<ClientUnEquipBagItemPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(ValidatedSlotAccessor<&ClientUnEquipBagItemPacket::InventorySlot>(), Wire::Message,
               When::NotNull),
  };
};

template <>
struct WireTable<ClientRepairBagItemPacket> {
  // The count takes field 1 and the slot field 2, unlike the other slot tables here, where a slot
  // comes first. A count of 0 is still sent.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientRepairBagItemPacket::UseRepairItemCount, Wire::Int32, When::Always),
      Field<2>(ValidatedSlotAccessor<&ClientRepairBagItemPacket::InventorySlotToRepair>(), Wire::Message,
               When::NotNull),
  };
};

template <>
struct WireTable<ClientDismantleBagItemPacket> {
  // Same shape as the destroy message: one slot at field 1.
  static constexpr auto Fields = std::tuple{
      Field<1>(ValidatedSlotAccessor<&ClientDismantleBagItemPacket::InventorySlotToDismantle>(),
               Wire::Message, When::NotNull),
  };
};

// Carries no slots, so the receiver has to know the current equipment itself.
template <>
struct WireTable<ClientSwitchPrimaryAndSecondaryPacket> {};

template <>
struct WireTable<ClientSocketItemPacket> {
  // Both slots have the same kind, so exchanged numbers would parse and swap the item with what
  // goes into it. SocketIndex 0 is left out: index 0 writes fields 1 and 2, index 2 writes all
  // three.
  static constexpr auto Fields = std::tuple{
      Field<1>(ValidatedSlotAccessor<&ClientSocketItemPacket::SocketItem>(), Wire::Message, When::NotNull),
      Field<2>(ValidatedSlotAccessor<&ClientSocketItemPacket::SocketableItem>(), Wire::Message,
               When::NotNull),
      Field<3>(&ClientSocketItemPacket::SocketIndex, Wire::Int32, When::NotZero),
  };
};

template <>
struct WireTable<ClientOpenBagItemPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(ValidatedSlotAccessor<&ClientOpenBagItemPacket::InventorySlot>(), Wire::Message,
               When::NotNull),
  };
};

template <>
struct WireTable<ClientGetSkinsPacket> {};

template <>
struct WireTable<ClientUpdateItemSkinPacket> {
  // SkinnedSlots uses a bare member pointer, without the accessor that the InventorySlot members
  // go through.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientUpdateItemSkinPacket::SkinnedSlots, Wire::Message, When::NotNull),
  };
};

}  // namespace varnhold
