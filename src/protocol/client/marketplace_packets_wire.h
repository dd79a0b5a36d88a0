/*
 * Maps the marketplace, gem artisan and collection packets to numbered wire fields, which the
 * serializer looks up by packet class once the root table has chosen the type id. The marketplace
 * and artisan bodies start with the guid of the NPC at field 1, while the collection bodies carry
 * no NPC. Items already on the market are named by a MarketplaceItemIdentifier, and items still
 * held by the player by an inventory slot. Both are nested messages with wire tables of their own,
 * so a change to those tables changes these bodies too.
 */
#pragma once

#include <tuple>

#include "protocol/client/validated_slot_wire.h"
#include "protocol/records/collection_item_wire.h"
#include "protocol/records/marketplace_item_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/client/marketplace_packets.h"

namespace varnhold {

// Bodies of the marketplace, gem artisan and collection messages, client to server. A class without fields
// has an empty body.

template <>
struct WireTable<ClientFetchMarketplaceItemsPacket> {
  // A null Category leaves field 2 out. Page index 0 is omitted as well, so a request for index 0
  // has no field 3, while index 2 sends the value 2 there.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientFetchMarketplaceItemsPacket::NpcGuid, Wire::Guid, When::Always),
      Field<2>(&ClientFetchMarketplaceItemsPacket::Category, Wire::Enum, When::NotNull),
      Field<3>(&ClientFetchMarketplaceItemsPacket::ResultsPageIndex, Wire::Int32, When::NotZero),
  };
};

template <>
struct WireTable<ClientBuyMarketplaceItemPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientBuyMarketplaceItemPacket::NpcGuid, Wire::Guid, When::Always),
      Field<2>(&ClientBuyMarketplaceItemPacket::MarketplaceItemIdentifier, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ClientListMarketplaceItemPacket> {
  // The slot is reached through ValidatedSlotAccessor instead of a plain member pointer; keep it
  // that way when editing, or the slot bypasses that accessor. A PricePerItem of 0 is not written,
  // so on the wire it looks the same as a price that was never set.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientListMarketplaceItemPacket::NpcGuid, Wire::Guid, When::Always),
      Field<2>(ValidatedSlotAccessor<&ClientListMarketplaceItemPacket::InventorySlot>(), Wire::Message,
               When::NotNull),
      Field<3>(&ClientListMarketplaceItemPacket::PricePerItem, Wire::Int32, When::NotZero),
  };
};

template <>
struct WireTable<ClientRelistMarketplaceItemPacket> {
  // Has no price field, so a new price cannot be sent with a relist.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientRelistMarketplaceItemPacket::NpcGuid, Wire::Guid, When::Always),
      Field<2>(&ClientRelistMarketplaceItemPacket::MarketplaceItemIdentifier, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ClientUnlistMarketplaceItemPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientUnlistMarketplaceItemPacket::NpcGuid, Wire::Guid, When::Always),
      Field<2>(&ClientUnlistMarketplaceItemPacket::MarketplaceItemIdentifier, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ClientCollectRewardMarketplaceItemPacket> {
  // Same layout as the buy, relist, unlist and collect-unlisted bodies. Only the type id in the
  // root tells them apart, so the bytes of one body would also parse as another.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientCollectRewardMarketplaceItemPacket::NpcGuid, Wire::Guid, When::Always),
      Field<2>(&ClientCollectRewardMarketplaceItemPacket::MarketplaceItemIdentifier, Wire::Message,
               When::NotNull),
  };
};

template <>
struct WireTable<ClientCollectUnlistedMarketplaceItemPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientCollectUnlistedMarketplaceItemPacket::NpcGuid, Wire::Guid, When::Always),
      Field<2>(&ClientCollectUnlistedMarketplaceItemPacket::MarketplaceItemIdentifier, Wire::Message,
               When::NotNull),
  };
};

template <>
struct WireTable<ClientOpenMarketplacePacket> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientOpenMarketplacePacket::NpcGuid, Wire::Guid, When::Always)};
};

template <>
struct WireTable<ClientOpenNpcGemArtisanPacket> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientOpenNpcGemArtisanPacket::NpcGuid, Wire::Guid, When::Always)};
};

template <>
struct WireTable<ClientNpcUnsocketItemPacket> {
  // Names the slot of the item only; there is no field to pick a single gem.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientNpcUnsocketItemPacket::NpcGuid, Wire::Guid, When::Always),
      Field<2>(ValidatedSlotAccessor<&ClientNpcUnsocketItemPacket::InventorySlot>(), Wire::Message,
               When::NotNull),
  };
};

template <>
struct WireTable<ClientCollectionGetItemsPacket> {};

template <>
struct WireTable<ClientCollectionItemAddPacket> {
  // Without an NPC guid the slot moves up to field 1, unlike the field 2 it has in the listing and
  // unsocket bodies.
  static constexpr auto Fields = std::tuple{
      Field<1>(ValidatedSlotAccessor<&ClientCollectionItemAddPacket::InventorySlot>(), Wire::Message,
               When::NotNull),
  };
};

template <>
struct WireTable<ClientCollectionItemActionPacket> {
  // Takes a plain member pointer, since CollectionItem is a record and not an inventory slot.
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientCollectionItemActionPacket::CollectionItem, Wire::Message, When::NotNull)};
};

}  // namespace varnhold
