#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "shared/text/enum_traits.h"

namespace varnhold {

enum class MembershipType : std::int32_t {
  None = 0,
  // The old-style membership.
  Membership = 1,
  SubscriptionSilver = 2,
  SubscriptionGold = 3,
};

template <>
struct EnumTraits<MembershipType> {
  static std::span<const EnumMember<MembershipType>> Members() {
    using enum MembershipType;
    static constexpr std::array<EnumMember<MembershipType>, 4> kMembers{{
        {None, "None"},
        {Membership, "Membership"},
        {SubscriptionSilver, "SubscriptionSilver"},
        {SubscriptionGold, "SubscriptionGold"},
    }};
    return kMembers;
  }
};

}  // namespace varnhold
