#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/server/party_packets.h"

namespace varnhold {

// Bodies of the party and membership messages, server to client. A class without fields has an empty body.

template <>
struct WireTable<ServerMembershipUpdatePacket> {};

template <>
struct WireTable<ServerPartyJoinPacket> {};

template <>
struct WireTable<ServerPartyMemberUpdatePacket> {};

template <>
struct WireTable<ServerPartyDisbandPacket> {};

template <>
struct WireTable<ServerPartyMemberLeftPacket> {};

template <>
struct WireTable<ServerPartyMemberKickPacket> {};

template <>
struct WireTable<ServerPartyNewLeaderPacket> {};

template <>
struct WireTable<ServerPartyMemberDisconnectedPacket> {};

template <>
struct WireTable<ServerPartyMemberConnectedPacket> {};

template <>
struct WireTable<ServerPartyInvitePacket> {};

}  // namespace varnhold
