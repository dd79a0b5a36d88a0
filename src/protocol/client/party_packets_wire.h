#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/client/party_packets.h"

namespace varnhold {

// Bodies of the party and membership messages, client to server. A class without fields has an empty body.

template <>
struct WireTable<ClientPartyInvitePacket> {};

template <>
struct WireTable<ClientPartyLeavePacket> {};

template <>
struct WireTable<ClientPartyKickPacket> {};

template <>
struct WireTable<ClientPartyMakeLeaderPacket> {};

template <>
struct WireTable<ClientPartyInviteResultPacket> {};

}  // namespace varnhold
