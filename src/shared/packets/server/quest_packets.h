#pragma once

#include "shared/packets/server_packet.h"

namespace varnhold {

// Quest and PvP messages, server to client.

class ServerUpdatePlayerPvpDataPacket
    : public ServerPacketOf<ServerUpdatePlayerPvpDataPacket,
                            ServerPacketType::ServerUpdatePlayerPvpDataPacket> {};

class ServerProgressQuestPacket
    : public ServerPacketOf<ServerProgressQuestPacket, ServerPacketType::ServerProgressQuestPacket> {};

class ServerClearQuestsPacket
    : public ServerPacketOf<ServerClearQuestsPacket, ServerPacketType::ServerClearQuestsPacket> {};

class ServerStartQuestsPacket
    : public ServerPacketOf<ServerStartQuestsPacket, ServerPacketType::ServerStartQuestsPacket> {};

class ServerTalkNpcQuestPacket
    : public ServerPacketOf<ServerTalkNpcQuestPacket, ServerPacketType::ServerTalkNpcQuestPacket> {};

class ServerContinueQuestChainPacket
    : public ServerPacketOf<ServerContinueQuestChainPacket,
                            ServerPacketType::ServerContinueQuestChainPacket> {};

}  // namespace varnhold
