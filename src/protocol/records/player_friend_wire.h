#pragma once

#include <tuple>

#include "protocol/records/sign_in_records_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/social/player_friend.h"

namespace varnhold {

template <>
struct WireTable<PlayerFriend> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&PlayerFriend::FriendPlayerGuid, Wire::Guid, When::Always),
      Field<2>(&PlayerFriend::FriendState, Wire::Enum, When::NotZero),
      Field<3>(&PlayerFriend::Name, Wire::String, When::NotNull),
      Field<4>(&PlayerFriend::OnlineStatus, Wire::Enum, When::NotZero),
      Field<5>(&PlayerFriend::ChannelIdentifier, Wire::Message, When::NotNull),
  };
};

}  // namespace varnhold
