#pragma once

#include <tuple>

#include "protocol/records/sign_in_records_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/server/account_packets.h"

namespace varnhold {

// Bodies of the account, login, binding and version messages, server to client. A class without fields
// has an empty body.

// The server's clock always travels, even at the Unix epoch (an empty Timestamp).
template <>
struct WireTable<ServerUserAuthenticatedPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ServerUserAuthenticatedPacket::PlayerExists, Wire::Bool, When::Always),
      Field<2>(&ServerUserAuthenticatedPacket::CleaningUp, Wire::Bool, When::True),
      Field<3>(&ServerUserAuthenticatedPacket::BanUntilDate, Wire::String, When::NotNull),
      Field<4>(&ServerUserAuthenticatedPacket::AuthType, Wire::Enum, When::NotZero),
      Field<5>(&ServerUserAuthenticatedPacket::RefreshToken, Wire::Bool, When::True),
      Field<6>(&ServerUserAuthenticatedPacket::ServerUtcTime, Wire::Timestamp, When::Always),
      Field<7>(&ServerUserAuthenticatedPacket::BanReason, Wire::String, When::NotNull),
  };
};

template <>
struct WireTable<ServerBoundAccountPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ServerBoundAccountPacket::AuthIdentifier, Wire::Message, When::NotNull),
      Field<2>(&ServerBoundAccountPacket::RequireNewToken, Wire::Bool, When::True),
      Field<3>(&ServerBoundAccountPacket::Email, Wire::String, When::NotNull),
  };
};

// Field 1 is not used: a field 1 that arrives is skipped.
template <>
struct WireTable<ServerUnboundAccountPacket> {
  static constexpr auto Fields = std::tuple{
      Field<2>(&ServerUnboundAccountPacket::AuthIdentifier, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerBeginCreateAccountPacket> {};

template <>
struct WireTable<ServerInvalidVersionPacket> {};

template <>
struct WireTable<ServerDeleteAccountPacket> {};

}  // namespace varnhold
