#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/account/player_membership_data.h"

namespace varnhold {

// The end date travels in the scaled date-time form, unlike the other expiry dates.
template <>
struct WireTable<PlayerMembershipData> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&PlayerMembershipData::MembershipUntilDate, Wire::DateTime, When::HasValue),
      Field<2>(&PlayerMembershipData::MembershipType, Wire::Enum, When::NotZero),
  };
};

}  // namespace varnhold
