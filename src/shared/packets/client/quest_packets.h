#pragma once

#include "shared/packets/client_packet.h"

namespace varnhold {

// Quest and PvP messages, client to server.

class ClientTalkNpcQuestPacket
    : public ClientPacketOf<ClientTalkNpcQuestPacket, ClientPacketType::ClientTalkNpcQuestPacket> {};

class ClientProgressQuestPacket
    : public ClientPacketOf<ClientProgressQuestPacket, ClientPacketType::ClientProgressQuestPacket> {};

class ClientInteractQuestControllersPacket
    : public ClientPacketOf<ClientInteractQuestControllersPacket,
                            ClientPacketType::ClientInteractQuestControllersPacket> {};

class ClientSendEventQuestPacket
    : public ClientPacketOf<ClientSendEventQuestPacket, ClientPacketType::ClientSendEventQuestPacket> {};

}  // namespace varnhold
