#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/server/info_packets.h"

namespace varnhold {

// Bodies of the info and error-code messages, server to client. A class without fields has an empty body.

template <>
struct WireTable<ServerInfoPacket> {};

}  // namespace varnhold
