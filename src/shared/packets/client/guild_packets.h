/*
 * Requests about founding, joining, ranking and editing a guild, each class bound to one type id
 * through ClientPacketOf. Messages about a person carry a PlayerGuid and some others a GuildGuid;
 * those that edit or disband the guild carry neither, so the packet alone does not tell which
 * guild is meant. Name, prefix and description have separate update messages, so one can change
 * without resending the others.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "shared/util/guid.h"
#include "shared/guilds/guild_types.h"
#include "shared/packets/client_packet.h"

namespace varnhold {

// Guild messages, client to server.

class ClientGuildCreatePacket
    : public ClientPacketOf<ClientGuildCreatePacket, ClientPacketType::ClientGuildCreatePacket> {
 public:
  // The optional keeps a missing name apart from an empty one; the same holds for the other texts
  // in these messages.
  std::optional<std::string> Name;
  std::optional<std::string> Prefix;
};

class ClientGuildDisbandPacket
    : public ClientPacketOf<ClientGuildDisbandPacket, ClientPacketType::ClientGuildDisbandPacket> {};

class ClientGuildInviteMemberPacket
    : public ClientPacketOf<ClientGuildInviteMemberPacket, ClientPacketType::ClientGuildInviteMemberPacket> {
 public:
  Guid PlayerGuid;
};

class ClientGuildAcceptMemberPacket
    : public ClientPacketOf<ClientGuildAcceptMemberPacket, ClientPacketType::ClientGuildAcceptMemberPacket> {
 public:
  Guid PlayerGuid;
};

// Applies to the guild, or accepts its invitation.
class ClientGuildApplyOrAcceptInvitePacket
    : public ClientPacketOf<ClientGuildApplyOrAcceptInvitePacket,
                            ClientPacketType::ClientGuildApplyOrAcceptInvitePacket> {
 public:
  // One id serves both cases and no field says which is meant; the difference lies in whether an
  // invitation exists.
  Guid GuildGuid;
};

// Kicks a member, declines a join request or withdraws an invitation.
class ClientGuildDeleteMemberPacket
    : public ClientPacketOf<ClientGuildDeleteMemberPacket, ClientPacketType::ClientGuildDeleteMemberPacket> {
 public:
  // The packet does not say which of the three cases applies, so code that needs the distinction
  // has to find it from the player's standing in the guild.
  Guid PlayerGuid;
};

class ClientGuildMemberLeavePacket
    : public ClientPacketOf<ClientGuildMemberLeavePacket, ClientPacketType::ClientGuildMemberLeavePacket> {};

class ClientGuildSetMemberLevelPacket
    : public ClientPacketOf<ClientGuildSetMemberLevelPacket,
                            ClientPacketType::ClientGuildSetMemberLevelPacket> {
 public:
  // The member whose rank changes. MemberLevel is the rank to reach, not a step, so sending the
  // same packet twice names the same rank.
  Guid PlayerGuid;
  // A promotion sends the current rank plus one, a demotion the chosen rank.
  GuildMemberRank MemberLevel = GuildMemberRank::Invited;
};

class ClientGuildInfoPacket
    : public ClientPacketOf<ClientGuildInfoPacket, ClientPacketType::ClientGuildInfoPacket> {
 public:
  Guid GuildGuid;
  std::int32_t FactionId = 0;
};

class ClientGuildAllowRequestsUpdatePacket
    : public ClientPacketOf<ClientGuildAllowRequestsUpdatePacket,
                            ClientPacketType::ClientGuildAllowRequestsUpdatePacket> {
 public:
  // Holds the setting itself, not a request to flip it; an unfilled packet says false.
  bool AllowRequests = false;
};

class ClientGuildNameUpdatePacket
    : public ClientPacketOf<ClientGuildNameUpdatePacket, ClientPacketType::ClientGuildNameUpdatePacket> {
 public:
  std::optional<std::string> Name;
};

class ClientGuildPrefixUpdatePacket
    : public ClientPacketOf<ClientGuildPrefixUpdatePacket, ClientPacketType::ClientGuildPrefixUpdatePacket> {
 public:
  std::optional<std::string> Prefix;
};

class ClientGuildDescriptionUpdatePacket
    : public ClientPacketOf<ClientGuildDescriptionUpdatePacket,
                            ClientPacketType::ClientGuildDescriptionUpdatePacket> {
 public:
  std::optional<std::string> Description;
};

// Withdraws the own join request, or declines the guild's invitation.
class ClientGuildCancelRequestPacket
    : public ClientPacketOf<ClientGuildCancelRequestPacket,
                            ClientPacketType::ClientGuildCancelRequestPacket> {
 public:
  Guid GuildGuid;
};

class ClientGuildsSearchPacket
    : public ClientPacketOf<ClientGuildsSearchPacket, ClientPacketType::ClientGuildsSearchPacket> {};

// The skill's type needs its namespace because the member takes the same name;
// ClientGuildStarSkillUpdatePacket calls its member Skill and can use the short form. Unfilled,
// the packet names AttackPercentBoost with 0 points.
class ClientGuildsDonateEldrithPointsPacket
    : public ClientPacketOf<ClientGuildsDonateEldrithPointsPacket,
                            ClientPacketType::ClientGuildsDonateEldrithPointsPacket> {
 public:
  std::int64_t EldrithPoints = 0;
  ::varnhold::GuildSkillType GuildSkillType = ::varnhold::GuildSkillType::AttackPercentBoost;
};

class ClientGuildStarSkillUpdatePacket
    : public ClientPacketOf<ClientGuildStarSkillUpdatePacket,
                            ClientPacketType::ClientGuildStarSkillUpdatePacket> {
 public:
  // No value clears the star; the skill numbered 0 is a value like any other.
  std::optional<GuildSkillType> Skill;
};

}  // namespace varnhold
