#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/server/info_packets.h"

namespace varnhold {

// Bodies of the info and error-code messages, server to client. Codes are repeated varints, also read in
// the packed form; Information is written whenever it holds a code, 0 included.

template <>
struct WireTable<ServerInfoPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ServerInfoPacket::Informations, Wire::Enum, When::NotNull),
      Field<2>(&ServerInfoPacket::Information, Wire::Enum, When::HasValue),
      Field<3>(&ServerInfoPacket::Arguments, Wire::String, When::NotNull),
  };
};

}  // namespace varnhold
