#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "shared/text/enum_traits.h"
#include "shared/util/guid.h"
#include "shared/account/sign_in_records.h"

namespace varnhold {

// The order of the values is the order of the friends list.
enum class PlayerFriendState : std::int32_t {
  // The other player asked.
  RequestFrom = 0,
  // This player asked.
  RequestTo = 1,
  Accepted = 2,
  Blocked = 3,
  // The entry is to be removed.
  Delete = 4,
};

// Guild members use it too.
enum class PlayerOnlineStatusType : std::int32_t {
  Online = 0,
  Offline = 1,
  Unknown = 2,
};

template <>
struct EnumTraits<PlayerFriendState> {
  static std::span<const EnumMember<PlayerFriendState>> Members() {
    using enum PlayerFriendState;
    static constexpr std::array<EnumMember<PlayerFriendState>, 5> kMembers{{
        {RequestFrom, "RequestFrom"},
        {RequestTo, "RequestTo"},
        {Accepted, "Accepted"},
        {Blocked, "Blocked"},
        {Delete, "Delete"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<PlayerOnlineStatusType> {
  static std::span<const EnumMember<PlayerOnlineStatusType>> Members() {
    using enum PlayerOnlineStatusType;
    static constexpr std::array<EnumMember<PlayerOnlineStatusType>, 3> kMembers{{
        {Online, "Online"},
        {Offline, "Offline"},
        {Unknown, "Unknown"},
    }};
    return kMembers;
  }
};

// One entry of the friends list: a friend, a friend request either way, or a blocked player.
class PlayerFriend {
 public:
  Guid FriendPlayerGuid;
  PlayerFriendState FriendState = PlayerFriendState::RequestFrom;
  // Null until set, and then left off the wire.
  std::optional<std::string> Name;
  PlayerOnlineStatusType OnlineStatus = PlayerOnlineStatusType::Online;
  // Where the friend is online.
  std::shared_ptr<varnhold::ChannelIdentifier> ChannelIdentifier;

  // Incoming requests, outgoing requests, friends, blocked players; online first within each; then by
  // name, ordinal ignoring case. Anything sorts after nothing.
  int CompareTo(const PlayerFriend* other) const;
};

}  // namespace varnhold
