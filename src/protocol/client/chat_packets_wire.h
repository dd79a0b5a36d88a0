#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/packets/client/chat_packets.h"

namespace varnhold {

// Bodies of the chat and friend messages, client to server. A class without fields has an empty body.

template <>
struct WireTable<ClientChatMessagePacket> {};

template <>
struct WireTable<ClientGetPrivateChatMessagesPacket> {};

template <>
struct WireTable<ClientRequestPlayerFriendPacket> {};

template <>
struct WireTable<ClientAcceptPlayerFriendPacket> {};

template <>
struct WireTable<ClientDeclinePlayerFriendPacket> {};

template <>
struct WireTable<ClientCancelRequestPlayerFriendPacket> {};

template <>
struct WireTable<ClientDeletePlayerFriendPacket> {};

template <>
struct WireTable<ClientBlockPlayerPacket> {};

}  // namespace varnhold
