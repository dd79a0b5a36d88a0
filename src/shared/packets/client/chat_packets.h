#pragma once

#include <optional>
#include <string>

#include "shared/social/chat_types.h"
#include "shared/util/guid.h"
#include "shared/packets/client_packet.h"

namespace varnhold {

// Chat and friend messages, client to server.

class ClientChatMessagePacket
    : public ClientPacketOf<ClientChatMessagePacket, ClientPacketType::ClientChatMessagePacket> {
 public:
  ChatChannel Channel = ChatChannel::Channel;
  // The line after the chat's text cleansing.
  std::optional<std::string> ChatMessage;
  // A custom room, "standard", the party's or guild's id, or the two players' ids of a private talk.
  std::optional<std::string> Room;
  // Set only on the Private channel.
  std::optional<Guid> ToPlayer;
  bool AsModerator = false;
};

class ClientGetPrivateChatMessagesPacket
    : public ClientPacketOf<ClientGetPrivateChatMessagesPacket,
                            ClientPacketType::ClientGetPrivateChatMessagesPacket> {
 public:
  Guid ForPlayer;
};

class ClientRequestPlayerFriendPacket
    : public ClientPacketOf<ClientRequestPlayerFriendPacket,
                            ClientPacketType::ClientRequestPlayerFriendPacket> {
 public:
  Guid PlayerGuid;
};

class ClientAcceptPlayerFriendPacket
    : public ClientPacketOf<ClientAcceptPlayerFriendPacket,
                            ClientPacketType::ClientAcceptPlayerFriendPacket> {
 public:
  Guid PlayerGuid;
};

class ClientDeclinePlayerFriendPacket
    : public ClientPacketOf<ClientDeclinePlayerFriendPacket,
                            ClientPacketType::ClientDeclinePlayerFriendPacket> {
 public:
  Guid PlayerGuid;
};

class ClientCancelRequestPlayerFriendPacket
    : public ClientPacketOf<ClientCancelRequestPlayerFriendPacket,
                            ClientPacketType::ClientCancelRequestPlayerFriendPacket> {
 public:
  Guid PlayerGuid;
};

class ClientDeletePlayerFriendPacket
    : public ClientPacketOf<ClientDeletePlayerFriendPacket,
                            ClientPacketType::ClientDeletePlayerFriendPacket> {
 public:
  Guid PlayerGuid;
};

class ClientBlockPlayerPacket
    : public ClientPacketOf<ClientBlockPlayerPacket, ClientPacketType::ClientBlockPlayerPacket> {
 public:
  Guid PlayerGuid;
};

}  // namespace varnhold
