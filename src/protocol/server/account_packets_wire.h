#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/server/account_packets.h"

namespace varnhold {

// Bodies of the account, login, binding and version messages, server to client. A class without fields has an
// empty body.

template <>
struct WireTable<ServerUserAuthenticatedPacket> {};

template <>
struct WireTable<ServerBoundAccountPacket> {};

template <>
struct WireTable<ServerUnboundAccountPacket> {};

template <>
struct WireTable<ServerBeginCreateAccountPacket> {};

template <>
struct WireTable<ServerInvalidVersionPacket> {};

template <>
struct WireTable<ServerDeleteAccountPacket> {};

}  // namespace varnhold
