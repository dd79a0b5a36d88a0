/*
 * Defines the wire bodies for guild changes, mostly one packet per changed property, so a rename
 * or a new prefix does not resend the guild. ServerGuildInfoPacket and ServerGuildJoinPacket carry
 * the Guild record itself instead. Flags and Guids that form the whole message are written
 * unconditionally, and records and strings only when not null.
 */
#pragma once

#include <tuple>

#include "protocol/records/guild_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/server/guild_packets.h"

namespace varnhold {

// Bodies of the guild messages, server to client. A class without fields has an empty body.

template <>
struct WireTable<ServerGuildNameUpdatePacket> {
  using P = ServerGuildNameUpdatePacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::Name, Wire::String, When::NotNull),
  };
};

template <>
struct WireTable<ServerGuildPrefixUpdatePacket> {
  using P = ServerGuildPrefixUpdatePacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::Prefix, Wire::String, When::NotNull),
  };
};

template <>
struct WireTable<ServerGuildDescriptionUpdatePacket> {
  using P = ServerGuildDescriptionUpdatePacket;
  // The condition looks at null and not at length, so clearing the text with an empty, non-null
  // string still writes the field.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::Description, Wire::String, When::NotNull),
  };
};

template <>
struct WireTable<ServerGuildAllowRequestsUpdatePacket> {
  using P = ServerGuildAllowRequestsUpdatePacket;
  // Closing the guild to requests is sent as an explicit false.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::AllowRequests, Wire::Bool, When::Always),
  };
};

template <>
struct WireTable<ServerGuildMemberUpdatePacket> {
  using P = ServerGuildMemberUpdatePacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::GuildMember, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerGuildInfoPacket> {
  using P = ServerGuildInfoPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::Guild, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerGuildDeleteRequestOrinvitePacket> {
  using P = ServerGuildDeleteRequestOrinvitePacket;
  // Carries the guild's Guid and no player, whereas ServerGuildLeavePacket carries the player's
  // Guid and no guild. Both use tag 1, so the packet type decides how the Guid is read.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::GuildGuid, Wire::Guid, When::Always),
  };
};

template <>
struct WireTable<ServerGuildLeavePacket> {
  using P = ServerGuildLeavePacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::PlayerGuid, Wire::Guid, When::Always),
  };
};

template <>
struct WireTable<ServerGuildsSearchPacket> {
  using P = ServerGuildsSearchPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::Results, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerGuildJoinPacket> {
  using P = ServerGuildJoinPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::Guild, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerGuildEpUpdatePacket> {
  using P = ServerGuildEpUpdatePacket;
  // Only the total is unconditional. With a total of 0, a fund of 500 and zeros elsewhere, the
  // body holds tag 1 as 0 and tag 2 as 500. A GuildSkillType of value 0 is left out even when
  // GuildSkillXp is written, so the reader must take a missing type as 0. Points, fund and xp are
  // 64-bit, the level 32-bit.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::TotalEldrithPoints, Wire::Int64, When::Always),
      Field<2>(&P::GuildFund, Wire::Int64, When::NotZero),
      Field<3>(&P::GuildSkillType, Wire::Enum, When::NotZero),
      Field<4>(&P::GuildSkillXp, Wire::Int64, When::NotZero),
      Field<5>(&P::GuildLevel, Wire::Int32, When::NotZero),
  };
};

template <>
struct WireTable<ServerGuildStarSkillUpdatePacket> {
  using P = ServerGuildStarSkillUpdatePacket;
  // Depends on a value being held, so skill value 0 is written and only an unset Skill gives an
  // empty body.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::Skill, Wire::Enum, When::HasValue),
  };
};

}  // namespace varnhold
