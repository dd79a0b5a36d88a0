#pragma once

#include "shared/packets/client_packet.h"

namespace varnhold {

// Merchant, bank and NPC spawn messages, client to server.

class ClientOpenNpcMerchantPacket
    : public ClientPacketOf<ClientOpenNpcMerchantPacket, ClientPacketType::ClientOpenNpcMerchantPacket> {};

class ClientBuyNpcMerchantItemPacket
    : public ClientPacketOf<ClientBuyNpcMerchantItemPacket,
                            ClientPacketType::ClientBuyNpcMerchantItemPacket> {};

class ClientSellItemToNpcMerchantPacket
    : public ClientPacketOf<ClientSellItemToNpcMerchantPacket,
                            ClientPacketType::ClientSellItemToNpcMerchantPacket> {};

class ClientOpenNpcBankPacket
    : public ClientPacketOf<ClientOpenNpcBankPacket, ClientPacketType::ClientOpenNpcBankPacket> {};

class ClientWithdrawNpcBankItemPacket
    : public ClientPacketOf<ClientWithdrawNpcBankItemPacket,
                            ClientPacketType::ClientWithdrawNpcBankItemPacket> {};

class ClientDepositItemToNpcBankPacket
    : public ClientPacketOf<ClientDepositItemToNpcBankPacket,
                            ClientPacketType::ClientDepositItemToNpcBankPacket> {};

}  // namespace varnhold
