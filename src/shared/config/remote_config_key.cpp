/*
 * Gives each remote config key its text name from one table, built on the first call and only read
 * after that, so the returned reference stays valid while the program runs.
 */
#include "shared/config/remote_config_key.h"

#include <stdexcept>
#include <unordered_map>

namespace varnhold {

const std::string& RemoteConfigKeyHelper::ToKeyString(RemoteConfigKey key) {
  static const std::unordered_map<RemoteConfigKey, std::string> kKeys{
      {RemoteConfigKey::ShowReviewPopup, "show_review_popup"},
      {RemoteConfigKey::FtTaskSystem, "ft_task_system"},
      {RemoteConfigKey::FtPvpSystem, "ft_pvp_system"},
      {RemoteConfigKey::EnableReviewQuestion, "enable_direct_google_review"},
      {RemoteConfigKey::EnableDirectGoogleReview, "enable_direct_google_review"},
      {RemoteConfigKey::HideMultiBind, "hide_multi_bind"},
      {RemoteConfigKey::FriendsLimitStandard, "friends_limit_standard"},
      {RemoteConfigKey::FriendsLimitMember, "friends_limit_member"},
      {RemoteConfigKey::ShopSubscriptions, "shop_subscriptions"},
  };
  auto it = kKeys.find(key);
  // A number cast to the enum without a row in the table ends here, so a new enumerator needs its
  // row before its name is asked for.
  if (it == kKeys.end()) {
    throw std::out_of_range("Unknown remote config key " + std::to_string(static_cast<std::int32_t>(key)));
  }
  return it->second;
}

}  // namespace varnhold
