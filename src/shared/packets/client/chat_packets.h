#pragma once

#include "shared/packets/client_packet.h"

namespace varnhold {

// Chat and friend messages, client to server.

class ClientChatMessagePacket
    : public ClientPacketOf<ClientChatMessagePacket, ClientPacketType::ClientChatMessagePacket> {};

class ClientGetPrivateChatMessagesPacket
    : public ClientPacketOf<ClientGetPrivateChatMessagesPacket,
                            ClientPacketType::ClientGetPrivateChatMessagesPacket> {};

class ClientRequestPlayerFriendPacket
    : public ClientPacketOf<ClientRequestPlayerFriendPacket,
                            ClientPacketType::ClientRequestPlayerFriendPacket> {};

class ClientAcceptPlayerFriendPacket
    : public ClientPacketOf<ClientAcceptPlayerFriendPacket,
                            ClientPacketType::ClientAcceptPlayerFriendPacket> {};

class ClientDeclinePlayerFriendPacket
    : public ClientPacketOf<ClientDeclinePlayerFriendPacket,
                            ClientPacketType::ClientDeclinePlayerFriendPacket> {};

class ClientCancelRequestPlayerFriendPacket
    : public ClientPacketOf<ClientCancelRequestPlayerFriendPacket,
                            ClientPacketType::ClientCancelRequestPlayerFriendPacket> {};

class ClientDeletePlayerFriendPacket
    : public ClientPacketOf<ClientDeletePlayerFriendPacket,
                            ClientPacketType::ClientDeletePlayerFriendPacket> {};

class ClientBlockPlayerPacket
    : public ClientPacketOf<ClientBlockPlayerPacket, ClientPacketType::ClientBlockPlayerPacket> {};

}  // namespace varnhold
