/*
 * Maps the request and response bodies of the account service to numbered wire fields. Each table
 * row joins a field number, a member, its wire kind and the condition under which it is written.
 * The number is what identifies a member on the wire, so members may be renamed or rows moved, but
 * a number in use has to keep its meaning on both ends.
 */
#pragma once

#include <tuple>

#include "protocol/records/character_data_wire.h"
#include "protocol/records/inventory_slot_wire.h"
#include "protocol/records/sign_in_records_wire.h"
#include "protocol/records/skill_leaderboard_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/account/account_bodies.h"

namespace varnhold {

// Bodies of the account service: the message's fields from the first byte of the HTTP body to its end.

template <>
struct WireTable<PlayerAuthRequest> {
  // A DeviceType of 0 is left out, so its absence stands for the zero value.
  static constexpr auto Fields = std::tuple{
      Field<1>(&PlayerAuthRequest::AuthToken, Wire::Message, When::NotNull),
      Field<2>(&PlayerAuthRequest::ClientVersion, Wire::String, When::NotNull),
      Field<3>(&PlayerAuthRequest::DeviceGuid, Wire::String, When::NotNull),
      Field<4>(&PlayerAuthRequest::DeviceType, Wire::Enum, When::NotZero),
  };
};

// Tags 2, 3 and 8 are retired.
template <>
struct WireTable<PlayerAuthResponse> {
  // PlayerExists is written even when false, while the other flags go out only when true. A new
  // field needs an unused number: taking a retired one would let an older peer read the new data
  // under the old meaning.
  static constexpr auto Fields = std::tuple{
      Field<1>(&PlayerAuthResponse::PlayerExists, Wire::Bool, When::Always),
      Field<4>(&PlayerAuthResponse::Maintenance, Wire::Bool, When::True),
      Field<5>(&PlayerAuthResponse::AuthTokenOutDated, Wire::Bool, When::True),
      Field<6>(&PlayerAuthResponse::Factions, Wire::Message, When::NotNull),
      Field<7>(&PlayerAuthResponse::MinClientVersion, Wire::String, When::NotNull),
      Field<9>(&PlayerAuthResponse::FactionId, Wire::Int32, When::NotZero),
      Field<10>(&PlayerAuthResponse::Channel, Wire::Message, When::NotNull),
      Field<11>(&PlayerAuthResponse::AuthType, Wire::Enum, When::NotZero),
      Field<12>(&PlayerAuthResponse::Legacy, Wire::Bool, When::True),
      Field<13>(&PlayerAuthResponse::ClientAccessToken, Wire::String, When::NotNull),
      Field<14>(&PlayerAuthResponse::CharacterData, Wire::Message, When::NotNull),
      Field<15>(&PlayerAuthResponse::EquipmentInventory, Wire::Message, When::NotNull),
      Field<16>(&PlayerAuthResponse::MinClientTcpVersion, Wire::String, When::NotNull),
  };
};

template <>
struct WireTable<PlayerBindRequest> {
  // Both tokens have the same wire kind, so exchanging numbers 1 and 2 would still parse and
  // silently swap the new token with the existing one.
  static constexpr auto Fields = std::tuple{
      Field<1>(&PlayerBindRequest::NewAuthToken, Wire::Message, When::NotNull),
      Field<2>(&PlayerBindRequest::ExistingAuthToken, Wire::Message, When::NotNull),
      Field<3>(&PlayerBindRequest::DeviceGuid, Wire::String, When::NotNull),
      Field<4>(&PlayerBindRequest::DeviceType, Wire::Enum, When::NotZero),
  };
};

template <>
struct WireTable<PlayerBindResponse> {
  // Information depends on having a value, not on being non-zero: a set value of 0 is sent, and
  // absence means that no value was set. NotZero would merge the two cases.
  static constexpr auto Fields = std::tuple{
      Field<1>(&PlayerBindResponse::Information, Wire::Enum, When::HasValue),
      Field<2>(&PlayerBindResponse::RequireNewToken, Wire::Bool, When::True),
      Field<3>(&PlayerBindResponse::AuthIdentifier, Wire::Message, When::NotNull),
  };
};

template <>
struct WireTable<LeaderboardRequest> {
  // Faction 0 is sent explicitly, while an empty PlayerGuid is left out. A request for faction 0
  // with no player and both flags false therefore writes field 1 alone.
  static constexpr auto Fields = std::tuple{
      Field<1>(&LeaderboardRequest::Faction, Wire::Int32, When::Always),
      Field<2>(&LeaderboardRequest::PlayerGuid, Wire::Guid, When::NotEmpty),
      Field<3>(&LeaderboardRequest::Global, Wire::Bool, When::True),
      Field<4>(&LeaderboardRequest::IncludeInactive, Wire::Bool, When::True),
  };
};

template <>
struct WireTable<LeaderboardResponse> {
  // With this single field, a null leaderboard gives a body without fields.
  static constexpr auto Fields =
      std::tuple{Field<1>(&LeaderboardResponse::SkillLeaderboard, Wire::Message, When::NotNull)};
};

// Repeated occurrences of a field append their bytes.
template <>
struct WireTable<RSAPacket> {
  // Uses the same numbers and kinds as the table of ClientRSAPacket, so a change to one layout
  // makes the two differ.
  static constexpr auto Fields = std::tuple{
      Field<1>(&RSAPacket::EncryptedData, Wire::Bytes, When::NotNull),
      Field<2>(&RSAPacket::Key, Wire::Bytes, When::NotNull),
  };
};

}  // namespace varnhold
