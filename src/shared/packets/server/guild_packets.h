#pragma once

#include "shared/packets/server_packet.h"

namespace varnhold {

// Guild messages, server to client.

class ServerGuildNameUpdatePacket
    : public ServerPacketOf<ServerGuildNameUpdatePacket, ServerPacketType::ServerGuildNameUpdatePacket> {};

class ServerGuildPrefixUpdatePacket
    : public ServerPacketOf<ServerGuildPrefixUpdatePacket, ServerPacketType::ServerGuildPrefixUpdatePacket> {
};

class ServerGuildDescriptionUpdatePacket
    : public ServerPacketOf<ServerGuildDescriptionUpdatePacket,
                            ServerPacketType::ServerGuildDescriptionUpdatePacket> {};

class ServerGuildAllowRequestsUpdatePacket
    : public ServerPacketOf<ServerGuildAllowRequestsUpdatePacket,
                            ServerPacketType::ServerGuildAllowRequestsUpdatePacket> {};

class ServerGuildMemberUpdatePacket
    : public ServerPacketOf<ServerGuildMemberUpdatePacket, ServerPacketType::ServerGuildMemberUpdatePacket> {
};

class ServerGuildInfoPacket
    : public ServerPacketOf<ServerGuildInfoPacket, ServerPacketType::ServerGuildInfoPacket> {};

class ServerGuildDeleteRequestOrinvitePacket
    : public ServerPacketOf<ServerGuildDeleteRequestOrinvitePacket,
                            ServerPacketType::ServerGuildDeleteRequestOrinvitePacket> {};

class ServerGuildLeavePacket
    : public ServerPacketOf<ServerGuildLeavePacket, ServerPacketType::ServerGuildLeavePacket> {};

class ServerGuildsSearchPacket
    : public ServerPacketOf<ServerGuildsSearchPacket, ServerPacketType::ServerGuildsSearchPacket> {};

class ServerGuildJoinPacket
    : public ServerPacketOf<ServerGuildJoinPacket, ServerPacketType::ServerGuildJoinPacket> {};

class ServerGuildEpUpdatePacket
    : public ServerPacketOf<ServerGuildEpUpdatePacket, ServerPacketType::ServerGuildEpUpdatePacket> {};

class ServerGuildStarSkillUpdatePacket
    : public ServerPacketOf<ServerGuildStarSkillUpdatePacket,
                            ServerPacketType::ServerGuildStarSkillUpdatePacket> {};

}  // namespace varnhold
