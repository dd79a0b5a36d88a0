#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/party/party.h"

namespace varnhold {

template <>
struct WireTable<PartyData> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&PartyData::PartyGuid, Wire::Guid, When::Always),
  };
};

// Disconnected is kept by the client and never travels.
template <>
struct WireTable<PartyMember> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&PartyMember::PlayerGuid, Wire::Guid, When::Always),
      Field<2>(&PartyMember::PartyGuid, Wire::Guid, When::NotZero),
      Field<3>(&PartyMember::Rank, Wire::Enum, When::NotZero),
      Field<4>(&PartyMember::Name, Wire::String, When::NotNull),
      Field<5>(&PartyMember::Avatar, Wire::Int32, When::NotZero),
      Field<6>(&PartyMember::ClassType, Wire::Int32, When::NotZero),
      Field<7>(&PartyMember::LastLoginTime, Wire::DateTime, When::Always),
      Field<8>(&PartyMember::LastLogoutTime, Wire::DateTime, When::Always),
      Field<9>(&PartyMember::InviteExpiryTime, Wire::DateTime, When::Always),
  };
};

template <>
struct WireTable<Party> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&Party::PartyData, Wire::Message, When::NotNull),
      Field<2>(&Party::PartyMembers, Wire::Message, When::NotNull),
  };
};

}  // namespace varnhold
