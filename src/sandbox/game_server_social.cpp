/*
 * Ties a player's session to the social service held in the server options. JoinSocial registers a
 * spawning player with a card and a delivery callback, then copies the returned records into the
 * spawn message; LeaveSocial takes the player off again. HandleSocial turns friend, party, guild
 * and chat requests into calls on that service and sends back a refusal, if there is one, as an
 * info message. Traffic the other way arrives through the callback, which queues a command under
 * the server mutex and finds the session by its entity when the command runs.
 */
#include <memory>
#include <optional>

#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "shared/packets/client/chat_packets.h"
#include "shared/packets/server/chat_packets.h"
#include "shared/packets/client/guild_packets.h"
#include "shared/packets/client/party_packets.h"

namespace varnhold {

namespace {

// The friend messages all name the other player in the same field.
template <class T>
Guid Named(const ClientPacket& message) {
  // The cast is to a reference, so a mismatch throws std::bad_cast instead of giving null. T must
  // therefore be the packet type named in the case label that calls this.
  return dynamic_cast<const T&>(message).PlayerGuid;
}

}  // namespace

// Both reads and fills the spawn message: the card is built from it first, and the records that
// Online returns are written into it last. The client sees those records only if the message is
// sent after this returns.
void GameServer::JoinSocial(std::uint32_t, Session& session, ServerSpawnPlayerPacket& spawn) {
  SandboxSocial::PlayerCard card;
  card.PlayerGuid = spawn.PlayerGuid;
  // Missing character data and a missing name both end as an empty string.
  card.Name = spawn.CharacterData && spawn.CharacterData->Name ? *spawn.CharacterData->Name : std::string();
  // Without character data the player counts as belonging to the channel's faction; level, avatar
  // and class then keep the card's defaults.
  card.FactionId = spawn.CharacterData ? spawn.CharacterData->FactionId : _options.Channel.FactionId;
  card.Channel = std::make_shared<ChannelIdentifier>();
  card.Channel->ChannelInstanceType = _options.Channel.ChannelInstanceType;
  card.Channel->ChannelId = _options.Channel.ChannelId;
  card.Channel->FactionId = _options.Channel.FactionId;
  card.MapId = spawn.MapId;
  card.EntityGuid = session.EntityGuid;
  if (spawn.CharacterData) {
    card.UserLevel = spawn.CharacterData->UserLevel;
    card.Avatar = spawn.CharacterData->AvatarId;
    card.ClassType = spawn.CharacterData->ClassType;
  }
  // Copied by value because the callback can run long after this call. A captured session
  // reference could outlive its session.
  const Guid entity = session.EntityGuid;
  // Called from any server's thread: the message waits in this server's queue for its own thread, which
  // finds the session again (it may have gone by then).
  SandboxSocial::SpawnRecords records = _options.Social->Online(
      card,
      [this, entity](std::shared_ptr<ServerPacket> message) {
        // The lock covers the push alone. The walk over _sessions is inside the queued command, so
        // the thread that delivers the message does not read the sessions.
        std::lock_guard lock(_mutex);
        _commands.push_back([this, entity, message] {
          for (auto& [peer, held] : _sessions) {
            // A session that has not spawned when the command runs is passed over, and the message
            // is not kept for later.
            if (held->EntityGuid != entity || !held->Spawned) continue;
            // A chat line keeps its speaker's entity (the bubble goes above it); the rest are addressed to
            // the receiving player's.
            if (!dynamic_cast<const ServerChatMessagePacket*>(message.get()) || message->ServerInstanceId.IsEmpty())
              message->ServerInstanceId = entity;
            SendWorld(peer, *held, message);
          }
        });
      },
      &session);
  spawn.PlayerMembershipData = records.Membership;
  spawn.PlayerEldrithPointsData = records.Points;
  spawn.PlayerFriends = records.Friends;
  spawn.Party = records.Party;
  spawn.Guild = records.Guild;
  spawn.GuildRequestsAndInvites = records.GuildRequestsAndInvites;
  spawn.HasMarketplaceUpdate = records.HasMarketplaceUpdate;
  spawn.LastLoginDateTime = records.LastLogin;
}

void GameServer::LeaveSocial(Session& session) {
  // Needs Spawned and Seen still set, so it has to run before the session is cleared. The session
  // address is the same one JoinSocial gave to Online.
  if (session.Spawned && session.Seen) _options.Social->Offline(session.Seen->PlayerGuid, &session);
}

// Returns true for each message type listed here, even when the session has not spawned and the
// request is dropped without an answer. False can come only from the handlers tried in the default
// branch.
bool GameServer::HandleSocial(std::uint32_t peer, Session& session, const ClientPacket& message) {
  SandboxSocial& social = *_options.Social;
  std::optional<InfoTypes> refused;
  const Guid self = session.Seen ? session.Seen->PlayerGuid : Guid();
  switch (message.ClientPacketType) {
    case ClientPacketType::ClientRequestPlayerFriendPacket:
      if (session.Spawned)
        refused = social.RequestFriend(self, Named<ClientRequestPlayerFriendPacket>(message));
      break;
    case ClientPacketType::ClientAcceptPlayerFriendPacket:
      if (session.Spawned)
        refused = social.AcceptFriend(self, Named<ClientAcceptPlayerFriendPacket>(message));
      break;
    case ClientPacketType::ClientDeclinePlayerFriendPacket:
      if (session.Spawned)
        refused = social.DeclineFriend(self, Named<ClientDeclinePlayerFriendPacket>(message));
      break;
    case ClientPacketType::ClientCancelRequestPlayerFriendPacket:
      if (session.Spawned)
        refused = social.CancelFriendRequest(self, Named<ClientCancelRequestPlayerFriendPacket>(message));
      break;
    case ClientPacketType::ClientDeletePlayerFriendPacket:
      if (session.Spawned)
        refused = social.DeleteFriend(self, Named<ClientDeletePlayerFriendPacket>(message));
      break;
    case ClientPacketType::ClientBlockPlayerPacket:
      if (session.Spawned) refused = social.BlockPlayer(self, Named<ClientBlockPlayerPacket>(message));
      break;
    // The party and guild packets that name their target in a field other than PlayerGuid cannot
    // go through Named, so they are cast on the spot.
    case ClientPacketType::ClientPartyInvitePacket:
      if (session.Spawned)
        refused = social.InviteToParty(
            self, dynamic_cast<const ClientPartyInvitePacket&>(message).PlayerToInviteGuid);
      break;
    case ClientPacketType::ClientPartyInviteResultPacket:
      if (session.Spawned)
        refused = social.AnswerPartyInvite(
            self, dynamic_cast<const ClientPartyInviteResultPacket&>(message).Accepted);
      break;
    case ClientPacketType::ClientPartyLeavePacket:
      if (session.Spawned) refused = social.LeaveParty(self);
      break;
    case ClientPacketType::ClientPartyKickPacket:
      if (session.Spawned)
        refused =
            social.KickFromParty(self, dynamic_cast<const ClientPartyKickPacket&>(message).PlayerToKickGuid);
      break;
    case ClientPacketType::ClientPartyMakeLeaderPacket:
      if (session.Spawned) {
        refused = social.MakePartyLeader(
            self, dynamic_cast<const ClientPartyMakeLeaderPacket&>(message).PlayerToMakeLeaderGuid);
      }
      break;
    case ClientPacketType::ClientGuildApplyOrAcceptInvitePacket:
      if (session.Spawned)
        refused = social.ApplyOrAcceptGuildInvite(
            self, dynamic_cast<const ClientGuildApplyOrAcceptInvitePacket&>(message).GuildGuid);
      break;
    case ClientPacketType::ClientGuildCancelRequestPacket:
      if (session.Spawned)
        refused =
            social.CancelGuildRequest(self, dynamic_cast<const ClientGuildCancelRequestPacket&>(message).GuildGuid);
      break;
    case ClientPacketType::ClientGuildInviteMemberPacket:
      if (session.Spawned) refused = social.InviteToGuild(self, Named<ClientGuildInviteMemberPacket>(message));
      break;
    case ClientPacketType::ClientGuildAcceptMemberPacket:
      if (session.Spawned)
        refused = social.AcceptGuildMember(self, Named<ClientGuildAcceptMemberPacket>(message));
      break;
    case ClientPacketType::ClientGuildDeleteMemberPacket:
      if (session.Spawned)
        refused = social.RemoveGuildMember(self, Named<ClientGuildDeleteMemberPacket>(message));
      break;
    case ClientPacketType::ClientGuildMemberLeavePacket:
      if (session.Spawned) refused = social.LeaveGuild(self);
      break;
    case ClientPacketType::ClientGuildInfoPacket:
      if (session.Spawned)
        refused = social.GuildInformation(self, dynamic_cast<const ClientGuildInfoPacket&>(message).GuildGuid);
      break;
    case ClientPacketType::ClientChatMessagePacket:
      if (session.Spawned) {
        const auto& line = dynamic_cast<const ClientChatMessagePacket&>(message);
        // An absent text or room is passed on as an empty string. No result is taken from the
        // call, so a chat line cannot set a refusal here.
        social.Chat(self, line.Channel, line.ChatMessage.value_or(""), line.Room.value_or(""), line.ToPlayer);
      }
      break;
    case ClientPacketType::ClientGetPrivateChatMessagesPacket:
      if (session.Spawned)
        social.PrivateHistory(self, dynamic_cast<const ClientGetPrivateChatMessagesPacket&>(message).ForPlayer);
      break;
    // Types not listed above are offered to the profile, guild screen and collection handlers in
    // that order, stopping at the first that claims the message. The last one's answer tells the
    // caller whether anyone did.
    default:
      if (HandleProfiles(peer, session, message)) return true;
      if (HandleGuildScreen(peer, session, message)) return true;
      return HandleCollections(peer, session, message);
  }
  // Still empty when the session had not spawned, so such a request gets no info message.
  if (refused) SendInfo(peer, *refused);
  return true;
}

}  // namespace varnhold
