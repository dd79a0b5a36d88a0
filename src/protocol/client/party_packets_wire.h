#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/client/party_packets.h"

namespace varnhold {

// Bodies of the party and membership messages, client to server. A class without fields has an empty body.

template <>
struct WireTable<ClientPartyInvitePacket> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientPartyInvitePacket::PlayerToInviteGuid, Wire::Guid, When::Always)};
};

template <>
struct WireTable<ClientPartyLeavePacket> {};

template <>
struct WireTable<ClientPartyKickPacket> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientPartyKickPacket::PlayerToKickGuid, Wire::Guid, When::Always)};
};

template <>
struct WireTable<ClientPartyMakeLeaderPacket> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientPartyMakeLeaderPacket::PlayerToMakeLeaderGuid, Wire::Guid, When::Always)};
};

template <>
struct WireTable<ClientPartyInviteResultPacket> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientPartyInviteResultPacket::Accepted, Wire::Bool, When::Always)};
};

}  // namespace varnhold
