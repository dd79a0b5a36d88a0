#pragma once

#include "shared/packets/client_packet.h"

namespace varnhold {

// Task quest messages, client to server.

class ClientOpenNpcTaskQuestPacket
    : public ClientPacketOf<ClientOpenNpcTaskQuestPacket, ClientPacketType::ClientOpenNpcTaskQuestPacket> {};

class ClientNpcAcceptTaskQuestPacket
    : public ClientPacketOf<ClientNpcAcceptTaskQuestPacket,
                            ClientPacketType::ClientNpcAcceptTaskQuestPacket> {};

class ClientNpcCompleteTaskQuestPacket
    : public ClientPacketOf<ClientNpcCompleteTaskQuestPacket,
                            ClientPacketType::ClientCompleteTaskQuestPacket> {};

class ClientNpcAbandonTaskQuestPacket
    : public ClientPacketOf<ClientNpcAbandonTaskQuestPacket, ClientPacketType::ClientAbandonTaskQuestPacket> {
};

}  // namespace varnhold
