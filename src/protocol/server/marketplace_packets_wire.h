#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/server/marketplace_packets.h"

namespace varnhold {

// Bodies of the marketplace, gem artisan and collection messages, server to client. A class without fields
// has an empty body.

template <>
struct WireTable<ServerUpdateMarketplaceItemPacket> {};

template <>
struct WireTable<ServerMarketplaceFilterResultsPacket> {};

template <>
struct WireTable<ServerPurchasedMarketplaceItemPacket> {};

template <>
struct WireTable<ServerClearMarketplaceSlot> {};

template <>
struct WireTable<ServerNpcMarketplacePlayerItemsPacket> {};

template <>
struct WireTable<ServerNpcOpenGemArtisanPacket> {};

template <>
struct WireTable<ServerNpcCombineSuccessPacket> {};

template <>
struct WireTable<ServerCollectionGetItemsPacket> {};

template <>
struct WireTable<ServerCollectionNewItemPacket> {};

}  // namespace varnhold
