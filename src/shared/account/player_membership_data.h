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

  // A membership counts while its end date lies ahead, or for a silver or gold subscription whatever the
  // date: the one rule of the client and of the servers that play it.
  bool IsActiveAt(DateTime utcNow) const {
    return (MembershipUntilDate && *MembershipUntilDate > utcNow) ||
           MembershipType == ::varnhold::MembershipType::SubscriptionSilver ||
           MembershipType == ::varnhold::MembershipType::SubscriptionGold;
  }
};

}  // namespace varnhold
