#pragma once

#include "shared/packets/server_packet.h"

namespace varnhold {

// Party and membership messages, server to client.

class ServerMembershipUpdatePacket
    : public ServerPacketOf<ServerMembershipUpdatePacket, ServerPacketType::ServerMembershipUpdatePacket> {};

class ServerPartyJoinPacket
    : public ServerPacketOf<ServerPartyJoinPacket, ServerPacketType::ServerPartyJoinPacket> {};

class ServerPartyMemberUpdatePacket
    : public ServerPacketOf<ServerPartyMemberUpdatePacket, ServerPacketType::ServerPartyMemberUpdatePacket> {
};

class ServerPartyDisbandPacket
    : public ServerPacketOf<ServerPartyDisbandPacket, ServerPacketType::ServerPartyDisbandPacket> {};

class ServerPartyMemberLeftPacket
    : public ServerPacketOf<ServerPartyMemberLeftPacket, ServerPacketType::ServerPartyMemberLeftPacket> {};

class ServerPartyMemberKickPacket
    : public ServerPacketOf<ServerPartyMemberKickPacket, ServerPacketType::ServerPartyMemberKickPacket> {};

class ServerPartyNewLeaderPacket
    : public ServerPacketOf<ServerPartyNewLeaderPacket, ServerPacketType::ServerPartyNewLeaderPacket> {};

class ServerPartyMemberDisconnectedPacket
    : public ServerPacketOf<ServerPartyMemberDisconnectedPacket,
                            ServerPacketType::ServerPartyMemberDisconnectedPacket> {};

class ServerPartyMemberConnectedPacket
    : public ServerPacketOf<ServerPartyMemberConnectedPacket,
                            ServerPacketType::ServerPartyMemberConnectedPacket> {};

class ServerPartyInvitePacket
    : public ServerPacketOf<ServerPartyInvitePacket, ServerPacketType::ServerPartyInvitePacket> {};

}  // namespace varnhold
