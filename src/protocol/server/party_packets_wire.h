/*
 * Defines the wire bodies for party changes and the membership update. Joining and inviting can
 * carry the Party record, while leaving, kicking, connection changes and a new leader send one
 * Guid under tag 1. Those single-Guid bodies are identical in form, so the packet type gives the
 * Guid its meaning.
 */
#pragma once

#include <tuple>

#include "protocol/records/party_wire.h"
#include "protocol/records/player_membership_data_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/server/party_packets.h"

namespace varnhold {

// Bodies of the party and membership messages, server to client. A class without fields has an empty body.

template <>
struct WireTable<ServerMembershipUpdatePacket> {
  using P = ServerMembershipUpdatePacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::PlayerMembershipData, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerPartyJoinPacket> {
  using P = ServerPartyJoinPacket;
  // PlayerGuid is written even when empty, while Party is left out when null, so the body can
  // consist of the Guid alone.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::PlayerGuid, Wire::Guid, When::Always),
      Field<2>(&P::Party, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<ServerPartyMemberUpdatePacket> {
  using P = ServerPartyMemberUpdatePacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::PartyMember, Wire::Message, When::NotNull),
  };
};

// No party or player is named in the body.
template <>
struct WireTable<ServerPartyDisbandPacket> {};

template <>
struct WireTable<ServerPartyMemberLeftPacket> {
  using P = ServerPartyMemberLeftPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::PlayerGuid, Wire::Guid, When::Always),
  };
};

template <>
struct WireTable<ServerPartyMemberKickPacket> {
  using P = ServerPartyMemberKickPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::PlayerGuid, Wire::Guid, When::Always),
  };
};

template <>
struct WireTable<ServerPartyNewLeaderPacket> {
  using P = ServerPartyNewLeaderPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::PartyLeaderGuid, Wire::Guid, When::Always),
  };
};

template <>
struct WireTable<ServerPartyMemberDisconnectedPacket> {
  using P = ServerPartyMemberDisconnectedPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::PlayerGuid, Wire::Guid, When::Always),
  };
};

template <>
struct WireTable<ServerPartyMemberConnectedPacket> {
  using P = ServerPartyMemberConnectedPacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::PlayerGuid, Wire::Guid, When::Always),
  };
};

template <>
struct WireTable<ServerPartyInvitePacket> {
  using P = ServerPartyInvitePacket;
  // An empty InviterGuid is left out, but an empty PlayerGuid is written. ExpiresAt is always
  // present and uses Wire::DateTime, not the Wire::Timestamp of LastLoginDateTime in
  // ServerSpawnPlayerPacket, so the two entries are not interchangeable.
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::PlayerGuid, Wire::Guid, When::Always),
      Field<2>(&P::InviterGuid, Wire::Guid, When::NotEmpty),
      Field<3>(&P::Party, Wire::Message, When::NotNull),
      Field<4>(&P::ExpiresAt, Wire::DateTime, When::Always),
  };
};

}  // namespace varnhold
