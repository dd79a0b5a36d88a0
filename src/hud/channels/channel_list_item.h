#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "shared/account/sign_in_records.h"

namespace varnhold {

// The tabs of the channel popup, by index.
enum class ChannelFilter : std::int32_t {
  Faction = 0,
  Open = 1,
  Friends = 2,
  Guild = 3,
};

// The online count's colour name: lime below 100, yellow to 199, orange to 299, red from 300.
struct ChannelHelpers {
  static std::string GetOnlineCountColor(std::int32_t onlineCount);
};

// One row of the channel list: a channel, and on the Friends and Guild tabs the player in it. A friend
// in a channel the list does not hold has no channel.
struct ChannelListItem {
  std::shared_ptr<varnhold::ChannelInstance> ChannelInstance;
  std::optional<std::string> PlayerName;

  // Channels compared as channels (two absent ones are equal), names as exact text.
  friend bool operator==(const ChannelListItem& a, const ChannelListItem& b);
  // Null is never equal; the same row always is.
  bool Equals(const ChannelListItem* other) const;
  std::int32_t GetHashCode() const;
};

}  // namespace varnhold
