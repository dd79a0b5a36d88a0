/*
 * Sets the wire layout of chat messages and of the requests that concern another player. Apart
 * from the chat message, each body is a single guid that is always written, so these requests
 * differ on the wire only by their message class.
 */
#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/client/chat_packets.h"

namespace varnhold {

// Bodies of the chat and friend messages, client to server. A class without fields has an empty body.

template <>
struct WireTable<ClientChatMessagePacket> {
  // Channel is written even when 0, while ToPlayer needs a value and AsModerator has to be true. A
  // message on channel 0 with text, a null Room, no recipient and no moderator flag writes fields
  // 1 and 2.
  static constexpr auto Fields = std::tuple{
      Field<1>(&ClientChatMessagePacket::Channel, Wire::Enum, When::Always),
      Field<2>(&ClientChatMessagePacket::ChatMessage, Wire::String, When::NotNull),
      Field<3>(&ClientChatMessagePacket::Room, Wire::String, When::NotNull),
      Field<4>(&ClientChatMessagePacket::ToPlayer, Wire::Guid, When::HasValue),
      Field<5>(&ClientChatMessagePacket::AsModerator, Wire::Bool, When::True),
  };
};

template <>
struct WireTable<ClientGetPrivateChatMessagesPacket> {
  // Only the other player is named; the request carries no range or count.
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientGetPrivateChatMessagesPacket::ForPlayer, Wire::Guid, When::Always)};
};

template <>
struct WireTable<ClientRequestPlayerFriendPacket> {
  // The five tables that follow repeat this layout, so a body decoded as the wrong class would
  // parse without complaint and trigger a different action on the same player.
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientRequestPlayerFriendPacket::PlayerGuid, Wire::Guid, When::Always)};
};

template <>
struct WireTable<ClientAcceptPlayerFriendPacket> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientAcceptPlayerFriendPacket::PlayerGuid, Wire::Guid, When::Always)};
};

template <>
struct WireTable<ClientDeclinePlayerFriendPacket> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientDeclinePlayerFriendPacket::PlayerGuid, Wire::Guid, When::Always)};
};

template <>
struct WireTable<ClientCancelRequestPlayerFriendPacket> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientCancelRequestPlayerFriendPacket::PlayerGuid, Wire::Guid, When::Always)};
};

template <>
struct WireTable<ClientDeletePlayerFriendPacket> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientDeletePlayerFriendPacket::PlayerGuid, Wire::Guid, When::Always)};
};

template <>
struct WireTable<ClientBlockPlayerPacket> {
  // Identical to the friend requests, although it acts as a block.
  static constexpr auto Fields =
      std::tuple{Field<1>(&ClientBlockPlayerPacket::PlayerGuid, Wire::Guid, When::Always)};
};

}  // namespace varnhold
