#pragma once

#include "shared/packets/server_packet.h"

namespace varnhold {

// Account, login, binding and version messages, server to client.

class ServerUserAuthenticatedPacket
    : public ServerPacketOf<ServerUserAuthenticatedPacket, ServerPacketType::ServerUserAuthenticatedPacket> {
};

class ServerBoundAccountPacket
    : public ServerPacketOf<ServerBoundAccountPacket, ServerPacketType::ServerBoundAccountPacket> {};

class ServerUnboundAccountPacket
    : public ServerPacketOf<ServerUnboundAccountPacket, ServerPacketType::ServerUnboundAccountPacket> {};

class ServerBeginCreateAccountPacket
    : public ServerPacketOf<ServerBeginCreateAccountPacket,
                            ServerPacketType::ServerBeginCreateAccountPacket> {};

class ServerInvalidVersionPacket
    : public ServerPacketOf<ServerInvalidVersionPacket, ServerPacketType::ServerInvalidVersionPacket> {};

class ServerDeleteAccountPacket
    : public ServerPacketOf<ServerDeleteAccountPacket, ServerPacketType::ServerDeleteAccountPacket> {};

}  // namespace varnhold
