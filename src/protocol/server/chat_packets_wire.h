#pragma once

#include <tuple>

#include "protocol/records/player_friend_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/packets/server/chat_packets.h"

namespace varnhold {

// Bodies of the chat and friend messages, server to client. A class without fields has an empty body.

template <>
struct WireTable<ServerChatMessagePacket> {
  using P = ServerChatMessagePacket;
  static constexpr auto Fields = std::tuple{
      Field<1>(&P::Channel, Wire::Enum, When::Always),
      Field<2>(&P::Message, Wire::String, When::NotNull),
      Field<3>(&P::Name, Wire::String, When::NotNull),
      Field<4>(&P::AvatarId, Wire::UInt32, When::NotZero),
      Field<5>(&P::Room, Wire::String, When::NotNull),
      Field<6>(&P::MessageType, Wire::Enum, When::NotZero),
      Field<7>(&P::PlayerGuid, Wire::Guid, When::NotEmpty),
      Field<8>(&P::ClassType, Wire::UInt32, When::NotZero),
      Field<9>(&P::SentAt, Wire::String, When::NotNull),
      Field<10>(&P::ToPlayer, Wire::Guid, When::HasValue),
      Field<12>(&P::UserLevel, Wire::Enum, When::NotZero),
      Field<13>(&P::FactionId, Wire::Int32, When::NotZero),
      Field<14>(&P::GuildPrefix, Wire::String, When::NotNull),
      Field<15>(&P::MembershipType, Wire::Enum, When::NotZero),
      Field<16>(&P::IsInvader, Wire::Bool, When::True),
  };
};

// Each element is a whole server root; an element that reads as another class fails the read.
template <>
struct WireTable<ServerChatRoomPacket> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ServerChatRoomPacket::Messages, Wire::Root<ServerPacket>, When::NotNull),
  };
};

template <>
struct WireTable<ServerUpdatePlayerFriend> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&ServerUpdatePlayerFriend::PlayerFriend, Wire::Message, When::NotNull),
  };
};

}  // namespace varnhold
