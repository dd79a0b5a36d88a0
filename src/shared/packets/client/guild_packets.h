#pragma once

#include "shared/packets/client_packet.h"

namespace varnhold {

// Guild messages, client to server.

class ClientGuildCreatePacket
    : public ClientPacketOf<ClientGuildCreatePacket, ClientPacketType::ClientGuildCreatePacket> {};

class ClientGuildDisbandPacket
    : public ClientPacketOf<ClientGuildDisbandPacket, ClientPacketType::ClientGuildDisbandPacket> {};

class ClientGuildInviteMemberPacket
    : public ClientPacketOf<ClientGuildInviteMemberPacket, ClientPacketType::ClientGuildInviteMemberPacket> {
};

class ClientGuildAcceptMemberPacket
    : public ClientPacketOf<ClientGuildAcceptMemberPacket, ClientPacketType::ClientGuildAcceptMemberPacket> {
};

class ClientGuildApplyOrAcceptInvitePacket
    : public ClientPacketOf<ClientGuildApplyOrAcceptInvitePacket,
                            ClientPacketType::ClientGuildApplyOrAcceptInvitePacket> {};

class ClientGuildDeleteMemberPacket
    : public ClientPacketOf<ClientGuildDeleteMemberPacket, ClientPacketType::ClientGuildDeleteMemberPacket> {
};

class ClientGuildMemberLeavePacket
    : public ClientPacketOf<ClientGuildMemberLeavePacket, ClientPacketType::ClientGuildMemberLeavePacket> {};

class ClientGuildSetMemberLevelPacket
    : public ClientPacketOf<ClientGuildSetMemberLevelPacket,
                            ClientPacketType::ClientGuildSetMemberLevelPacket> {};

class ClientGuildInfoPacket
    : public ClientPacketOf<ClientGuildInfoPacket, ClientPacketType::ClientGuildInfoPacket> {};

class ClientGuildAllowRequestsUpdatePacket
    : public ClientPacketOf<ClientGuildAllowRequestsUpdatePacket,
                            ClientPacketType::ClientGuildAllowRequestsUpdatePacket> {};

class ClientGuildNameUpdatePacket
    : public ClientPacketOf<ClientGuildNameUpdatePacket, ClientPacketType::ClientGuildNameUpdatePacket> {};

class ClientGuildPrefixUpdatePacket
    : public ClientPacketOf<ClientGuildPrefixUpdatePacket, ClientPacketType::ClientGuildPrefixUpdatePacket> {
};

class ClientGuildDescriptionUpdatePacket
    : public ClientPacketOf<ClientGuildDescriptionUpdatePacket,
                            ClientPacketType::ClientGuildDescriptionUpdatePacket> {};

class ClientGuildCancelRequestPacket
    : public ClientPacketOf<ClientGuildCancelRequestPacket,
                            ClientPacketType::ClientGuildCancelRequestPacket> {};

class ClientGuildsSearchPacket
    : public ClientPacketOf<ClientGuildsSearchPacket, ClientPacketType::ClientGuildsSearchPacket> {};

class ClientGuildsDonateEldrithPointsPacket
    : public ClientPacketOf<ClientGuildsDonateEldrithPointsPacket,
                            ClientPacketType::ClientGuildsDonateEldrithPointsPacket> {};

class ClientGuildStarSkillUpdatePacket
    : public ClientPacketOf<ClientGuildStarSkillUpdatePacket,
                            ClientPacketType::ClientGuildStarSkillUpdatePacket> {};

}  // namespace varnhold
