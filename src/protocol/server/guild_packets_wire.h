#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/server/guild_packets.h"

namespace varnhold {

// Bodies of the guild messages, server to client. A class without fields has an empty body.

template <>
struct WireTable<ServerGuildNameUpdatePacket> {};

template <>
struct WireTable<ServerGuildPrefixUpdatePacket> {};

template <>
struct WireTable<ServerGuildDescriptionUpdatePacket> {};

template <>
struct WireTable<ServerGuildAllowRequestsUpdatePacket> {};

template <>
struct WireTable<ServerGuildMemberUpdatePacket> {};

template <>
struct WireTable<ServerGuildInfoPacket> {};

template <>
struct WireTable<ServerGuildDeleteRequestOrinvitePacket> {};

template <>
struct WireTable<ServerGuildLeavePacket> {};

template <>
struct WireTable<ServerGuildsSearchPacket> {};

template <>
struct WireTable<ServerGuildJoinPacket> {};

template <>
struct WireTable<ServerGuildEpUpdatePacket> {};

template <>
struct WireTable<ServerGuildStarSkillUpdatePacket> {};

}  // namespace varnhold
