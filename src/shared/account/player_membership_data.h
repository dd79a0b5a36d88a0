#pragma once

#include <optional>

#include "shared/time/date_time.h"
#include "shared/account/membership_type.h"

namespace varnhold {

// The player's membership state, with its spawn and on every change.
struct PlayerMembershipData {
  // No value when the membership has no end date.
  std::optional<DateTime> MembershipUntilDate;
  ::varnhold::MembershipType MembershipType = ::varnhold::MembershipType::None;

  friend bool operator==(const PlayerMembershipData&, const PlayerMembershipData&) = default;
};

}  // namespace varnhold
