#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/client/marketplace_packets.h"

namespace varnhold {

// Bodies of the marketplace, gem artisan and collection messages, client to server. A class without fields
// has an empty body.

template <>
struct WireTable<ClientFetchMarketplaceItemsPacket> {};

template <>
struct WireTable<ClientBuyMarketplaceItemPacket> {};

template <>
struct WireTable<ClientListMarketplaceItemPacket> {};

template <>
struct WireTable<ClientRelistMarketplaceItemPacket> {};

template <>
struct WireTable<ClientUnlistMarketplaceItemPacket> {};

template <>
struct WireTable<ClientCollectRewardMarketplaceItemPacket> {};

template <>
struct WireTable<ClientCollectUnlistedMarketplaceItemPacket> {};

template <>
struct WireTable<ClientOpenMarketplacePacket> {};

template <>
struct WireTable<ClientOpenNpcGemArtisanPacket> {};

template <>
struct WireTable<ClientNpcUnsocketItemPacket> {};

template <>
struct WireTable<ClientCollectionGetItemsPacket> {};

template <>
struct WireTable<ClientCollectionItemAddPacket> {};

template <>
struct WireTable<ClientCollectionItemActionPacket> {};

}  // namespace varnhold
