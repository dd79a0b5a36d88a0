#pragma once

#include "shared/packets/client_packet.h"

namespace varnhold {

// Chest messages, client to server.

class ClientCollectChestItemPacket
    : public ClientPacketOf<ClientCollectChestItemPacket, ClientPacketType::ClientCollectChestItemPacket> {};

class ClientCollectAllChestItemsPacket
    : public ClientPacketOf<ClientCollectAllChestItemsPacket,
                            ClientPacketType::ClientCollectAllChestItemsPacket> {};

class ClientOpenChestItemPacket
    : public ClientPacketOf<ClientOpenChestItemPacket, ClientPacketType::ClientOpenChestItemPacket> {};

class ClientCloseChestItemPacket
    : public ClientPacketOf<ClientCloseChestItemPacket, ClientPacketType::ClientCloseChestItemPacket> {};

}  // namespace varnhold
