#pragma once

#include "shared/packets/client_packet.h"

namespace varnhold {

// Work, recipe, worker, benefit, buff, points and static-entity messages, client to server.

class ClientWorkEntityPacket
    : public ClientPacketOf<ClientWorkEntityPacket, ClientPacketType::ClientWorkEntityPacket> {};

class ClientHiredWorkEntityPacket
    : public ClientPacketOf<ClientHiredWorkEntityPacket, ClientPacketType::ClientHiredWorkEntityPacket> {};

class ClientCollectHiredWorkEntityPacket
    : public ClientPacketOf<ClientCollectHiredWorkEntityPacket,
                            ClientPacketType::ClientCollectHiredWorkEntityPacket> {};

class ClientCancelHiredWorkEntityPacket
    : public ClientPacketOf<ClientCancelHiredWorkEntityPacket,
                            ClientPacketType::ClientCancelHiredWorkEntityPacket> {};

class ClientSpeedupHiredWorkEntityPacket
    : public ClientPacketOf<ClientSpeedupHiredWorkEntityPacket,
                            ClientPacketType::ClientSpeedupHiredWorkEntityPacket> {};

class ClientRecipeWorkEntityPacket
    : public ClientPacketOf<ClientRecipeWorkEntityPacket, ClientPacketType::ClientRecipeWorkEntityPacket> {};

class ClientEnhanceRecipeWorkEntityPacket
    : public ClientPacketOf<ClientEnhanceRecipeWorkEntityPacket,
                            ClientPacketType::ClientEnhanceRecipeWorkEntityPacket> {};

class ClientNpcCombineRecipePacket
    : public ClientPacketOf<ClientNpcCombineRecipePacket, ClientPacketType::ClientNpcCombineRecipePacket> {};

class ClientUseBenefitEntityPacket
    : public ClientPacketOf<ClientUseBenefitEntityPacket, ClientPacketType::ClientUseBenefitEntityPacket> {};

}  // namespace varnhold
