#pragma once

#include "shared/packets/server_packet.h"

namespace varnhold {

// Merchant, bank and NPC spawn messages, server to client.

class ServerSpawnNpcPacket
    : public ServerPacketOf<ServerSpawnNpcPacket, ServerPacketType::ServerSpawnNpcPacket> {};

class ServerNpcMerchantItemsPacket
    : public ServerPacketOf<ServerNpcMerchantItemsPacket, ServerPacketType::ServerNpcMerchantItemsPacket> {};

class ServerNpcMerchantSaleSuccessfulToPacket
    : public ServerPacketOf<ServerNpcMerchantSaleSuccessfulToPacket,
                            ServerPacketType::ServerNpcMerchantSaleSuccessfulToPacket> {};

class ServerNpcMerchantBuySuccessfulToPacket
    : public ServerPacketOf<ServerNpcMerchantBuySuccessfulToPacket,
                            ServerPacketType::ServerNpcMerchantBuySuccessfulToPacket> {};

class ServerNpcBankItemsPacket
    : public ServerPacketOf<ServerNpcBankItemsPacket, ServerPacketType::ServerNpcBankItemsPacket> {};

class ServerAddBankItemsPacket
    : public ServerPacketOf<ServerAddBankItemsPacket, ServerPacketType::ServerAddBankItemsPacket> {};

class ServerDestroyBankItemsPacket
    : public ServerPacketOf<ServerDestroyBankItemsPacket, ServerPacketType::ServerDestroyBankItemsPacket> {};

}  // namespace varnhold
