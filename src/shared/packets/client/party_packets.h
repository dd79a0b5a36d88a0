/*
 * Requests to build and run a party: a player is invited, removed or made leader by guid, while
 * leaving needs no field and the answer to an invitation is one flag.
 */
#pragma once

#include "shared/util/guid.h"
#include "shared/packets/client_packet.h"

namespace varnhold {

// Party and membership messages, client to server.

class ClientPartyInvitePacket
    : public ClientPacketOf<ClientPartyInvitePacket, ClientPacketType::ClientPartyInvitePacket> {
 public:
  Guid PlayerToInviteGuid;
};

class ClientPartyLeavePacket
    : public ClientPacketOf<ClientPartyLeavePacket, ClientPacketType::ClientPartyLeavePacket> {};

class ClientPartyKickPacket
    : public ClientPacketOf<ClientPartyKickPacket, ClientPacketType::ClientPartyKickPacket> {
 public:
  Guid PlayerToKickGuid;
};

class ClientPartyMakeLeaderPacket
    : public ClientPacketOf<ClientPartyMakeLeaderPacket, ClientPacketType::ClientPartyMakeLeaderPacket> {
 public:
  Guid PlayerToMakeLeaderGuid;
};

// Carries no guid, so the packet itself does not tell which invitation is answered; unfilled, it
// declines.
class ClientPartyInviteResultPacket
    : public ClientPacketOf<ClientPartyInviteResultPacket, ClientPacketType::ClientPartyInviteResultPacket> {
 public:
  // True joins the party, false declines.
  bool Accepted = false;
};

}  // namespace varnhold
