#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/client/guild_packets.h"

namespace varnhold {

// Bodies of the guild messages, client to server. A class without fields has an empty body.

template <>
struct WireTable<ClientGuildCreatePacket> {};

template <>
struct WireTable<ClientGuildDisbandPacket> {};

template <>
struct WireTable<ClientGuildInviteMemberPacket> {};

template <>
struct WireTable<ClientGuildAcceptMemberPacket> {};

template <>
struct WireTable<ClientGuildApplyOrAcceptInvitePacket> {};

template <>
struct WireTable<ClientGuildDeleteMemberPacket> {};

template <>
struct WireTable<ClientGuildMemberLeavePacket> {};

template <>
struct WireTable<ClientGuildSetMemberLevelPacket> {};

template <>
struct WireTable<ClientGuildInfoPacket> {};

template <>
struct WireTable<ClientGuildAllowRequestsUpdatePacket> {};

template <>
struct WireTable<ClientGuildNameUpdatePacket> {};

template <>
struct WireTable<ClientGuildPrefixUpdatePacket> {};

template <>
struct WireTable<ClientGuildDescriptionUpdatePacket> {};

template <>
struct WireTable<ClientGuildCancelRequestPacket> {};

template <>
struct WireTable<ClientGuildsSearchPacket> {};

template <>
struct WireTable<ClientGuildsDonateEldrithPointsPacket> {};

template <>
struct WireTable<ClientGuildStarSkillUpdatePacket> {};

}  // namespace varnhold
