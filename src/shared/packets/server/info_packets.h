#pragma once

#include "shared/packets/server_packet.h"

namespace varnhold {

// The info and error-code message, server to client.

class ServerInfoPacket : public ServerPacketOf<ServerInfoPacket, ServerPacketType::ServerInfoPacket> {};

}  // namespace varnhold
