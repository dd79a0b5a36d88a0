#pragma once

#include "shared/packets/server_packet.h"

namespace varnhold {

// Task quest messages, server to client.

class ServerTaskQuestsUpdatePacket
    : public ServerPacketOf<ServerTaskQuestsUpdatePacket, ServerPacketType::ServerTaskQuestsUpdatePacket> {};

class ServerNpcTaskQuestInventoryPacket
    : public ServerPacketOf<ServerNpcTaskQuestInventoryPacket,
                            ServerPacketType::ServerNpcTaskQuestInventoryPacket> {};

class ServerAcceptTaskQuestPacket
    : public ServerPacketOf<ServerAcceptTaskQuestPacket, ServerPacketType::ServerAcceptTaskQuestPacket> {};

class ServerRemovedTaskQuestPacket
    : public ServerPacketOf<ServerRemovedTaskQuestPacket, ServerPacketType::ServerRemovedTaskQuestPacket> {};

class ServerCompletedTaskQuestPacket
    : public ServerPacketOf<ServerCompletedTaskQuestPacket,
                            ServerPacketType::ServerCompletedTaskQuestPacket> {};

}  // namespace varnhold
