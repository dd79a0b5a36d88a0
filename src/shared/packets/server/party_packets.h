/*
 * Carries party changes and the membership record as plain data. Joining and inviting bring a
 * whole party, a member update brings one member, and the other party messages bring at most a
 * Guid. That Guid is separate from the inherited ServerInstanceId, which names the addressed
 * entity.
 */
#pragma once

#include <memory>

#include "shared/time/date_time.h"
#include "shared/util/guid.h"
#include "shared/packets/server_packet.h"
#include "shared/party/party.h"
#include "shared/account/player_membership_data.h"

namespace varnhold {

// Party and membership messages, server to client.

class ServerMembershipUpdatePacket
    : public ServerPacketOf<ServerMembershipUpdatePacket, ServerPacketType::ServerMembershipUpdatePacket> {
 public:
  // The type needs its :: qualification because the member has the same name, which would
  // otherwise change meaning within the class.
  std::shared_ptr<::varnhold::PlayerMembershipData> PlayerMembershipData;
};

class ServerPartyJoinPacket
    : public ServerPacketOf<ServerPartyJoinPacket, ServerPacketType::ServerPartyJoinPacket> {
 public:
  // The player who joined.
  Guid PlayerGuid;
  // The party as it is now.
  std::shared_ptr<::varnhold::Party> Party;
};

// Brings a single member record, unlike the join message, so the rest of the party is not
// described here.
class ServerPartyMemberUpdatePacket
    : public ServerPacketOf<ServerPartyMemberUpdatePacket, ServerPacketType::ServerPartyMemberUpdatePacket> {
 public:
  std::shared_ptr<::varnhold::PartyMember> PartyMember;
};

// Nothing in the body says which party ended; only the inherited fields are there.
class ServerPartyDisbandPacket
    : public ServerPacketOf<ServerPartyDisbandPacket, ServerPacketType::ServerPartyDisbandPacket> {};

// The kick, disconnected and connected messages have this same shape, so only the class and its
// type id tell the four apart.
class ServerPartyMemberLeftPacket
    : public ServerPacketOf<ServerPartyMemberLeftPacket, ServerPacketType::ServerPartyMemberLeftPacket> {
 public:
  Guid PlayerGuid;
};

class ServerPartyMemberKickPacket
    : public ServerPacketOf<ServerPartyMemberKickPacket, ServerPacketType::ServerPartyMemberKickPacket> {
 public:
  Guid PlayerGuid;
};

class ServerPartyNewLeaderPacket
    : public ServerPacketOf<ServerPartyNewLeaderPacket, ServerPacketType::ServerPartyNewLeaderPacket> {
 public:
  // Named differently from the PlayerGuid of its neighbours, so code written generically over that
  // field does not cover this message.
  Guid PartyLeaderGuid;
};

class ServerPartyMemberDisconnectedPacket
    : public ServerPacketOf<ServerPartyMemberDisconnectedPacket,
                            ServerPacketType::ServerPartyMemberDisconnectedPacket> {
 public:
  Guid PlayerGuid;
};

class ServerPartyMemberConnectedPacket
    : public ServerPacketOf<ServerPartyMemberConnectedPacket,
                            ServerPacketType::ServerPartyMemberConnectedPacket> {
 public:
  Guid PlayerGuid;
};

class ServerPartyInvitePacket
    : public ServerPacketOf<ServerPartyInvitePacket, ServerPacketType::ServerPartyInvitePacket> {
 public:
  // The invited player.
  Guid PlayerGuid;
  // Empty when the server names no inviter.
  Guid InviterGuid;
  // The party offered.
  std::shared_ptr<::varnhold::Party> Party;
  // When the invitation lapses.
  DateTime ExpiresAt;
};

}  // namespace varnhold
