/*
 * Picks the colour for a channel's online count, and compares and hashes channel list rows by
 * channel and player name.
 */
#include "hud/channels/channel_list_item.h"

#include "shared/text/hash_utils.h"

namespace varnhold {

std::string ChannelHelpers::GetOnlineCountColor(std::int32_t onlineCount) {
  // Thresholds are tested from the top: 250 fails the first and is orange, while 150 passes none
  // of the three and falls through to yellow.
  if (onlineCount >= 300) return "red";
  if (onlineCount >= 200) return "orange";
  if (onlineCount < 100) return "lime";
  return "yellow";
}

bool operator==(const ChannelListItem& a, const ChannelListItem& b) {
  // A row with a channel never equals one without.
  const bool sameChannel = a.ChannelInstance && b.ChannelInstance ? *a.ChannelInstance == *b.ChannelInstance
                                                                  : !a.ChannelInstance && !b.ChannelInstance;
  return sameChannel && a.PlayerName == b.PlayerName;
}

bool ChannelListItem::Equals(const ChannelListItem* other) const {
  if (!other) return false;
  return other == this || *this == *other;
}

std::int32_t ChannelListItem::GetHashCode() const {
  const std::int32_t channel = ChannelInstance ? ChannelInstance->GetHashCode() : 0;
  const std::int32_t name = PlayerName ? HashOf(*PlayerName) : 0;
  // The product is unsigned so that it wraps; an absent channel or name contributes 0.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(channel) * 397u) ^ name;
}

}  // namespace varnhold
