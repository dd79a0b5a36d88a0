#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/characters/character_data.h"
#include "shared/social/chat_types.h"
#include "shared/util/guid.h"
#include "shared/account/membership_type.h"
#include "shared/packets/server_packet.h"
#include "shared/social/player_friend.h"

namespace varnhold {

// Chat and friend messages, server to client.

// One chat line.
class ServerChatMessagePacket
    : public ServerPacketOf<ServerChatMessagePacket, ServerPacketType::ServerChatMessagePacket> {
 public:
  ChatChannel Channel = ChatChannel::Channel;
  std::optional<std::string> Message;
  std::optional<std::string> Name;
  std::uint8_t AvatarId = 0;
  std::optional<std::string> Room;
  ChatMessageType MessageType = ChatMessageType::Normal;
  Guid PlayerGuid;
  std::uint8_t ClassType = 0;
  // The send time as the server formatted it.
  std::optional<std::string> SentAt;
  // The addressee of a private line.
  std::optional<Guid> ToPlayer;
  ::varnhold::UserLevel UserLevel = ::varnhold::UserLevel::Standard;
  std::int32_t FactionId = 0;
  std::optional<std::string> GuildPrefix;
  ::varnhold::MembershipType MembershipType = ::varnhold::MembershipType::None;
  bool IsInvader = false;
};

// A batch of chat lines; each line travels as a whole root message of its own.
class ServerChatRoomPacket
    : public ServerPacketOf<ServerChatRoomPacket, ServerPacketType::ServerChatRoomPacket> {
 public:
  std::vector<std::shared_ptr<ServerChatMessagePacket>> Messages;

  // The lines to show, in order. Elements come from outside (each a whole root of its own), so an absent
  // element or one of another class is logged and left out rather than trusted.
  std::vector<std::shared_ptr<ServerChatMessagePacket>> ChatLines() const;
};

// One entry of the friend list added or changed.
class ServerUpdatePlayerFriend
    : public ServerPacketOf<ServerUpdatePlayerFriend, ServerPacketType::ServerUpdatePlayerFriend> {
 public:
  std::shared_ptr<::varnhold::PlayerFriend> PlayerFriend;
};

}  // namespace varnhold
