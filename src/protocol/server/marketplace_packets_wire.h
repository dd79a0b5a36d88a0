/*
 * Lays out marketplace, gem artisan and collection packets on the wire. Single listings and
 * created or collected items travel as nested records, and a search answer adds paging numbers to
 * its results. Opening the gem artisan has no body, so receiving that packet type is the whole
 * signal.
 */
#pragma once

#include <tuple>

#include "protocol/records/collection_item_wire.h"
#include "protocol/records/inventory_slot_wire.h"
#include "protocol/records/marketplace_item_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/server/marketplace_packets.h"

namespace varnhold {

// Bodies of the marketplace, gem artisan and collection messages, server to client. A class without fields
// has an empty body.

template <>
struct WireTable<ServerUpdateMarketplaceItemPacket> {
  using P = ServerUpdateMarketplaceItemPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::MarketplaceItem, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerMarketplaceFilterResultsPacket> {
  using P = ServerMarketplaceFilterResultsPacket;
  // The paging numbers are dropped at zero. A search with 45 matches on 3 pages writes tags 2 and
  // 4 for page index 0 and leaves tag 3 out; for index 2 it writes all three. The reader must
  // therefore take a missing index as 0, the first page.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::Results, Wire::Message, When::NotNull),
      Field<2>(&P::TotalPages, Wire::Int32, When::NotZero),
      Field<3>(&P::CurrentPageIndex, Wire::Int32, When::NotZero),
      Field<4>(&P::TotalCount, Wire::Int32, When::NotZero),
  };
};

template <>
struct WireTable<ServerPurchasedMarketplaceItemPacket> {
  using P = ServerPurchasedMarketplaceItemPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::MarketplaceItem, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerClearMarketplaceSlot> {
  using P = ServerClearMarketplaceSlot;
  // The slot type is the whole message, so its zero enum value is written too.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::SlotType, Wire::Enum, When::Always),
  };
};

template <>
struct WireTable<ServerNpcMarketplacePlayerItemsPacket> {
  using P = ServerNpcMarketplacePlayerItemsPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::MarketplaceItems, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerNpcOpenGemArtisanPacket> {};

template <>
struct WireTable<ServerNpcCombineSuccessPacket> {
  using P = ServerNpcCombineSuccessPacket;
  // Holds just the created item; the items that went into the combination are not part of this
  // body.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::CreatedItem, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerCollectionGetItemsPacket> {
  using P = ServerCollectionGetItemsPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::CollectionItems, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerCollectionNewItemPacket> {
  using P = ServerCollectionNewItemPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::NewCollectionItem, Wire::Message, When::NotNull),
  };
};

}  // namespace varnhold
