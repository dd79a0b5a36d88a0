#pragma once

#include <cstdint>
#include <string>

namespace varnhold {

// Switches and limits that the game server sets for the client.
enum class RemoteConfigKey : std::int32_t {
  ShowReviewPopup = 0,
  FtTaskSystem = 1000,
  FtPvpSystem = 1010,
  EnableReviewQuestion = 1020,
  EnableDirectGoogleReview = 1030,
  HideMultiBind = 1040,
  FriendsLimitStandard = 1060,
  FriendsLimitMember = 1070,
  ShopSubscriptions = 1080,
};

struct RemoteConfigKeyHelper {
  // The key's name on the wire. Both review keys share one name. Throws std::out_of_range for a value
  // outside the enumeration.
  static const std::string& ToKeyString(RemoteConfigKey key);
};

}  // namespace varnhold
