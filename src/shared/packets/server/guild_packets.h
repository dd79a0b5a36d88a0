#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/util/guid.h"
#include "shared/guilds/guild.h"
#include "shared/guilds/guild_types.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

// Guild messages, server to client.

class ServerGuildNameUpdatePacket
    : public ServerPacketOf<ServerGuildNameUpdatePacket, ServerPacketType::ServerGuildNameUpdatePacket> {
 public:
  // An empty name travels; an absent one leaves the body empty.
  std::optional<std::string> Name;
};

class ServerGuildPrefixUpdatePacket
    : public ServerPacketOf<ServerGuildPrefixUpdatePacket, ServerPacketType::ServerGuildPrefixUpdatePacket> {
 public:
  std::optional<std::string> Prefix;
};

class ServerGuildDescriptionUpdatePacket
    : public ServerPacketOf<ServerGuildDescriptionUpdatePacket,
                            ServerPacketType::ServerGuildDescriptionUpdatePacket> {
 public:
  std::optional<std::string> Description;
};

class ServerGuildAllowRequestsUpdatePacket
    : public ServerPacketOf<ServerGuildAllowRequestsUpdatePacket,
                            ServerPacketType::ServerGuildAllowRequestsUpdatePacket> {
 public:
  bool AllowRequests = false;
};

class ServerGuildMemberUpdatePacket
    : public ServerPacketOf<ServerGuildMemberUpdatePacket, ServerPacketType::ServerGuildMemberUpdatePacket> {
 public:
  // A member, request or invitation added or changed.
  std::shared_ptr<::varnhold::GuildMember> GuildMember;
};

class ServerGuildInfoPacket
    : public ServerPacketOf<ServerGuildInfoPacket, ServerPacketType::ServerGuildInfoPacket> {
 public:
  std::shared_ptr<::varnhold::Guild> Guild;
};

class ServerGuildDeleteRequestOrinvitePacket
    : public ServerPacketOf<ServerGuildDeleteRequestOrinvitePacket,
                            ServerPacketType::ServerGuildDeleteRequestOrinvitePacket> {
 public:
  // The guild whose request or invitation is gone.
  Guid GuildGuid;
};

class ServerGuildLeavePacket
    : public ServerPacketOf<ServerGuildLeavePacket, ServerPacketType::ServerGuildLeavePacket> {
 public:
  // The member who left.
  Guid PlayerGuid;
};

class ServerGuildsSearchPacket
    : public ServerPacketOf<ServerGuildsSearchPacket, ServerPacketType::ServerGuildsSearchPacket> {
 public:
  std::vector<std::shared_ptr<SearchGuild>> Results;
};

class ServerGuildJoinPacket
    : public ServerPacketOf<ServerGuildJoinPacket, ServerPacketType::ServerGuildJoinPacket> {
 public:
  // The guild that the player joined.
  std::shared_ptr<::varnhold::Guild> Guild;
};

class ServerGuildEpUpdatePacket
    : public ServerPacketOf<ServerGuildEpUpdatePacket, ServerPacketType::ServerGuildEpUpdatePacket> {
 public:
  std::int64_t TotalEldrithPoints = 0;
  std::int64_t GuildFund = 0;
  // The skill whose experience is GuildSkillXp.
  ::varnhold::GuildSkillType GuildSkillType = ::varnhold::GuildSkillType::AttackPercentBoost;
  std::int64_t GuildSkillXp = 0;
  std::int32_t GuildLevel = 0;
};

class ServerGuildStarSkillUpdatePacket
    : public ServerPacketOf<ServerGuildStarSkillUpdatePacket,
                            ServerPacketType::ServerGuildStarSkillUpdatePacket> {
 public:
  // No value: no skill is starred any more.
  std::optional<GuildSkillType> Skill;
};

}  // namespace varnhold
