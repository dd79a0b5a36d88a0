/*
 * Describes how chest requests name their chest and, for a single item, the slot to collect.
 * Opening, closing and collecting everything share one layout, so only the message class separates
 * them.
 */
#pragma once

#include <tuple>

#include "protocol/client/validated_slot_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/client/chest_packets.h"

namespace varnhold {

// Bodies of the chest messages, client to server. A class without fields has an empty body.

template <>
struct WireTable<ClientCollectChestItemPacket> {
  // The slot takes field 1, which moves ChestGuid to 2, and here an empty guid is left out.
  static constexpr auto Fields = std::tuple{
      Field<1>(ValidatedSlotAccessor<&ClientCollectChestItemPacket::InventorySlot>(), Wire::Message,
               When::NotNull),
      Field<2>(&ClientCollectChestItemPacket::ChestGuid, Wire::Guid, When::NotEmpty),
  };
};

template <>
struct WireTable<ClientCollectAllChestItemsPacket> {
  // The guid is always written, even when empty, unlike in the single-item message.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientCollectAllChestItemsPacket::ChestGuid, Wire::Guid, When::Always),
  };
};

template <>
struct WireTable<ClientOpenChestItemPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientOpenChestItemPacket::ChestGuid, Wire::Guid, When::Always),
  };
};

template <>
struct WireTable<ClientCloseChestItemPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientCloseChestItemPacket::ChestGuid, Wire::Guid, When::Always),
  };
};

}  // namespace varnhold
