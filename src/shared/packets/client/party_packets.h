#pragma once

#include "shared/packets/client_packet.h"

namespace varnhold {

// Party and membership messages, client to server.

class ClientPartyInvitePacket
    : public ClientPacketOf<ClientPartyInvitePacket, ClientPacketType::ClientPartyInvitePacket> {};

class ClientPartyLeavePacket
    : public ClientPacketOf<ClientPartyLeavePacket, ClientPacketType::ClientPartyLeavePacket> {};

class ClientPartyKickPacket
    : public ClientPacketOf<ClientPartyKickPacket, ClientPacketType::ClientPartyKickPacket> {};

class ClientPartyMakeLeaderPacket
    : public ClientPacketOf<ClientPartyMakeLeaderPacket, ClientPacketType::ClientPartyMakeLeaderPacket> {};

class ClientPartyInviteResultPacket
    : public ClientPacketOf<ClientPartyInviteResultPacket, ClientPacketType::ClientPartyInviteResultPacket> {
};

}  // namespace varnhold
