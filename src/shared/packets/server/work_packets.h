#pragma once

#include "shared/packets/server_packet.h"

namespace varnhold {

// Work, recipe, worker, benefit, buff, points and static-entity messages, server to client.

class ServerSpawnStaticEntityPacket
    : public ServerPacketOf<ServerSpawnStaticEntityPacket, ServerPacketType::ServerSpawnStaticEntityPacket> {
};

class ServerSpawnDepletableStaticEntityPacket
    : public ServerPacketOf<ServerSpawnDepletableStaticEntityPacket,
                            ServerPacketType::ServerSpawnDepletableStaticEntityPacket> {};

class ServerUpdateDepletableStaticEntityPacket
    : public ServerPacketOf<ServerUpdateDepletableStaticEntityPacket,
                            ServerPacketType::ServerUpdateDepletableStaticEntityPacket> {};

class ServerStartWorkEntityPacket
    : public ServerPacketOf<ServerStartWorkEntityPacket, ServerPacketType::ServerStartWorkEntityPacket> {};

class ServerCancelWorkEntityPacket
    : public ServerPacketOf<ServerCancelWorkEntityPacket, ServerPacketType::ServerCancelWorkEntityPacket> {};

class ServerUpdatePlayerTaskPacket
    : public ServerPacketOf<ServerUpdatePlayerTaskPacket, ServerPacketType::ServerUpdatePlayerTaskPacket> {};

class ServerRemovePlayerTaskPacket
    : public ServerPacketOf<ServerRemovePlayerTaskPacket, ServerPacketType::ServerRemovePlayerTaskPacket> {};

class ServerUpdatePlayerBuffPacket
    : public ServerPacketOf<ServerUpdatePlayerBuffPacket, ServerPacketType::ServerUpdatePlayerBuffPacket> {};

class ServerRemovePlayerBuffPacket
    : public ServerPacketOf<ServerRemovePlayerBuffPacket, ServerPacketType::ServerRemovePlayerBuffPacket> {};

class ServerUpdatePlayerEldrithPointsPacket
    : public ServerPacketOf<ServerUpdatePlayerEldrithPointsPacket,
                            ServerPacketType::ServerUpdatePlayerEldrithPointsPacket> {};

class ServerEnhanceResultRecipeWorkEntityPacket
    : public ServerPacketOf<ServerEnhanceResultRecipeWorkEntityPacket,
                            ServerPacketType::ServerEnhanceResultRecipeWorkEntityPacket> {};

}  // namespace varnhold
