#pragma once

#include "shared/packets/client_packet.h"

namespace varnhold {

// Marketplace, gem artisan and collection messages, client to server.

class ClientFetchMarketplaceItemsPacket
    : public ClientPacketOf<ClientFetchMarketplaceItemsPacket,
                            ClientPacketType::ClientFetchMarketplaceItemsPacket> {};

class ClientBuyMarketplaceItemPacket
    : public ClientPacketOf<ClientBuyMarketplaceItemPacket,
                            ClientPacketType::ClientBuyMarketplaceItemPacket> {};

class ClientListMarketplaceItemPacket
    : public ClientPacketOf<ClientListMarketplaceItemPacket,
                            ClientPacketType::ClientListMarketplaceItemPacket> {};

class ClientRelistMarketplaceItemPacket
    : public ClientPacketOf<ClientRelistMarketplaceItemPacket,
                            ClientPacketType::ClientRelistMarketplaceItemPacket> {};

class ClientUnlistMarketplaceItemPacket
    : public ClientPacketOf<ClientUnlistMarketplaceItemPacket,
                            ClientPacketType::ClientUnlistMarketplaceItemPacket> {};

class ClientCollectRewardMarketplaceItemPacket
    : public ClientPacketOf<ClientCollectRewardMarketplaceItemPacket,
                            ClientPacketType::ClientCollectRewardMarketplaceItemPacket> {};

class ClientCollectUnlistedMarketplaceItemPacket
    : public ClientPacketOf<ClientCollectUnlistedMarketplaceItemPacket,
                            ClientPacketType::ClientCollectUnlistedMarketplaceItemPacket> {};

class ClientOpenMarketplacePacket
    : public ClientPacketOf<ClientOpenMarketplacePacket, ClientPacketType::ClientOpenMarketplacePacket> {};

class ClientOpenNpcGemArtisanPacket
    : public ClientPacketOf<ClientOpenNpcGemArtisanPacket, ClientPacketType::ClientOpenNpcGemArtisanPacket> {
};

class ClientNpcUnsocketItemPacket
    : public ClientPacketOf<ClientNpcUnsocketItemPacket, ClientPacketType::ClientNpcUnsocketItemPacket> {};

class ClientCollectionGetItemsPacket
    : public ClientPacketOf<ClientCollectionGetItemsPacket,
                            ClientPacketType::ClientCollectionGetItemsPacket> {};

class ClientCollectionItemAddPacket
    : public ClientPacketOf<ClientCollectionItemAddPacket, ClientPacketType::ClientCollectionItemAddPacket> {
};

class ClientCollectionItemActionPacket
    : public ClientPacketOf<ClientCollectionItemActionPacket,
                            ClientPacketType::ClientCollectionItemActionPacket> {};

}  // namespace varnhold
