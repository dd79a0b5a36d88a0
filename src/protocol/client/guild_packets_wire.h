/*
 * Maps guild packet classes to numbered wire fields; there is no code here that runs by itself.
 * The root table of ClientPacket places one of these bodies at the field numbered by the packet's
 * type id, and the serializer then walks the Fields tuple of the matching specialization. Field
 * numbers, wire kinds and write conditions form the contract with the other end, so changing one
 * breaks peers that still use the old layout, while renaming a member does not.
 */
#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/client/guild_packets.h"

namespace varnhold {

// Bodies of the guild messages, client to server. A class without fields has an empty body.

template <>
struct WireTable<ClientGuildCreatePacket> {
  // NotNull tests for presence, not for content: a null Name leaves field 1 out, but an empty
  // string is still written.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientGuildCreatePacket::Name, Wire::String, When::NotNull),
      Field<2>(&ClientGuildCreatePacket::Prefix, Wire::String, When::NotNull),
  };
};

// The body names neither guild nor player, so the handler has to know both from the sender.
template <>
struct WireTable<ClientGuildDisbandPacket> {};

template <>
struct WireTable<ClientGuildInviteMemberPacket> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientGuildInviteMemberPacket::PlayerGuid, Wire::Guid, When::Always)};
};

template <>
struct WireTable<ClientGuildAcceptMemberPacket> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientGuildAcceptMemberPacket::PlayerGuid, Wire::Guid, When::Always)};
};

// Carries a guild's guid, where the invite, accept and delete bodies carry a player's.
template <>
struct WireTable<ClientGuildApplyOrAcceptInvitePacket> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientGuildApplyOrAcceptInvitePacket::GuildGuid, Wire::Guid, When::Always)};
};

template <>
struct WireTable<ClientGuildDeleteMemberPacket> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientGuildDeleteMemberPacket::PlayerGuid, Wire::Guid, When::Always)};
};

template <>
struct WireTable<ClientGuildMemberLeavePacket> {};

template <>
struct WireTable<ClientGuildSetMemberLevelPacket> {
  // A MemberLevel whose value is 0 is left out, so a body with field 1 alone stands for level 0.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientGuildSetMemberLevelPacket::PlayerGuid, Wire::Guid, When::Always),
      Field<2>(&ClientGuildSetMemberLevelPacket::MemberLevel, Wire::Enum, When::NotZero),
  };
};

template <>
struct WireTable<ClientGuildInfoPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientGuildInfoPacket::GuildGuid, Wire::Guid, When::Always),
      Field<2>(&ClientGuildInfoPacket::FactionId, Wire::Int32, When::NotZero),
  };
};

template <>
struct WireTable<ClientGuildAllowRequestsUpdatePacket> {
  // Always makes false explicit: it goes out as the two bytes 08 00 instead of an empty body.
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientGuildAllowRequestsUpdatePacket::AllowRequests, Wire::Bool, When::Always)};
};

template <>
struct WireTable<ClientGuildNameUpdatePacket> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientGuildNameUpdatePacket::Name, Wire::String, When::NotNull)};
};

template <>
struct WireTable<ClientGuildPrefixUpdatePacket> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientGuildPrefixUpdatePacket::Prefix, Wire::String, When::NotNull)};
};

template <>
struct WireTable<ClientGuildDescriptionUpdatePacket> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientGuildDescriptionUpdatePacket::Description, Wire::String, When::NotNull)};
};

template <>
struct WireTable<ClientGuildCancelRequestPacket> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientGuildCancelRequestPacket::GuildGuid, Wire::Guid, When::Always)};
};

template <>
struct WireTable<ClientGuildsSearchPacket> {};

template <>
struct WireTable<ClientGuildsDonateEldrithPointsPacket> {
  // A donation of 0 is still written, while a GuildSkillType of 0 is omitted.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientGuildsDonateEldrithPointsPacket::EldrithPoints, Wire::Int64, When::Always),
      Field<2>(&ClientGuildsDonateEldrithPointsPacket::GuildSkillType, Wire::Enum, When::NotZero),
  };
};

template <>
struct WireTable<ClientGuildStarSkillUpdatePacket> {
  // HasValue looks at whether Skill is set, not at its number, so a set skill of value 0 is sent
  // and an unset one gives an empty body.
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientGuildStarSkillUpdatePacket::Skill, Wire::Enum, When::HasValue)};
};

}  // namespace varnhold
