#pragma once

#include <cstdint>

#include "shared/packets/server_packet.h"

namespace varnhold {

// Marketplace, gem artisan and collection messages, server to client.

class ServerUpdateMarketplaceItemPacket
    : public ServerPacketOf<ServerUpdateMarketplaceItemPacket,
                            ServerPacketType::ServerUpdateMarketplaceItemPacket> {};

class ServerMarketplaceFilterResultsPacket
    : public ServerPacketOf<ServerMarketplaceFilterResultsPacket,
                            ServerPacketType::ServerMarketplaceFilterResultsPacket> {};

class ServerPurchasedMarketplaceItemPacket
    : public ServerPacketOf<ServerPurchasedMarketplaceItemPacket,
                            ServerPacketType::ServerPurchasedMarketplaceItemPacket> {};

class ServerClearMarketplaceSlot
    : public ServerPacketOf<ServerClearMarketplaceSlot, ServerPacketType::ServerClearMarketplaceSlot> {};

class ServerNpcMarketplacePlayerItemsPacket
    : public ServerPacketOf<ServerNpcMarketplacePlayerItemsPacket,
                            ServerPacketType::ServerNpcMarketplacePlayerItemsPacket> {};

class ServerNpcOpenGemArtisanPacket
    : public ServerPacketOf<ServerNpcOpenGemArtisanPacket, ServerPacketType::ServerNpcOpenGemArtisanPacket> {
};

class ServerNpcCombineSuccessPacket
    : public ServerPacketOf<ServerNpcCombineSuccessPacket, ServerPacketType::ServerNpcCombineSuccessPacket> {
};

class ServerCollectionGetItemsPacket
    : public ServerPacketOf<ServerCollectionGetItemsPacket,
                            ServerPacketType::ServerCollectionGetItemsPacket> {};

class ServerCollectionNewItemPacket
    : public ServerPacketOf<ServerCollectionNewItemPacket, ServerPacketType::ServerCollectionNewItemPacket> {
};

// Part of the shared model only: it has no type id, no registry names it and no codec can write it.
class ServerAddCollectionItemPacket : public ServerPacket {
 public:
  std::int32_t ItemId = 0;
};

}  // namespace varnhold
