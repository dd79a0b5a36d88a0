/*
 * Answers requests for a player's profile and changes the sender's own portrait. A profile comes
 * from the stored character where there is one, otherwise from the social hub's card; guild, party
 * and points are taken from the hub in both cases. A new portrait is stored first and only then
 * put in the spawn record, the hub and the packets to clients, so a change that could not be
 * stored is shown nowhere.
 */
#include <memory>

#include "protocol/client/general_serializer.h"
#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "sandbox/game_world.h"
#include "sandbox/sandbox_crypto.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"

namespace varnhold {

// True means the message type is handled here, even if it was ignored because the player has not
// spawned; false leaves it to the caller.
bool GameServer::HandleProfiles(std::uint32_t peer, Session& session, const ClientPacket& message) {
  switch (message.ClientPacketType) {
    case ClientPacketType::ClientPlayerInformationPacket:
      if (session.Spawned)
        AnswerPlayerInformation(peer, dynamic_cast<const ClientPlayerInformationPacket&>(message).PlayerGuid);
      return true;
    case ClientPacketType::ClientSetAvatarPacket:
      if (session.Spawned) ChangeAvatar(peer, session, dynamic_cast<const ClientSetAvatarPacket&>(message).AvatarId);
      return true;
    default:
      return false;
  }
}

void GameServer::AnswerPlayerInformation(std::uint32_t peer, const Guid& playerGuid) {
  SandboxSocial& social = *_options.Social;
  ServerPlayerInformationPacket answer;
  answer.PlayerGuid = playerGuid;
  // Stays false for an empty id, which skips both lookups and ends in the refusal.
  bool known = false;
  if (!playerGuid.IsEmpty()) {
    for (const SandboxAccount& account : _accounts.All()) {
      if (!account.HasCharacter || account.PlayerGuid != playerGuid) continue;
      answer.CharacterData = StoredCharacter(account);
      // Leaving with known still false lets the hub's card be tried next.
      if (!answer.CharacterData) break;
      answer.CharacterData->PlayerGuid = playerGuid;
      answer.EquipmentItems = StoredEquipment(account);
      answer.Skills = GameWorld::CompleteSkills(account.Skills);
      known = true;
      break;
    }
    if (!known) {
      // A player the hub knows online without a character of this store (another server's, or a script).
      if (const auto card = social.CardOf(playerGuid)) {
        answer.CharacterData = std::make_shared<CharacterData>();
        answer.CharacterData->PlayerGuid = playerGuid;
        answer.CharacterData->Name = card->Name;
        answer.CharacterData->FactionId = card->FactionId;
        answer.CharacterData->AvatarId = static_cast<std::uint8_t>(card->Avatar);
        answer.CharacterData->ClassType = card->ClassType;
        answer.CharacterData->UserLevel = card->UserLevel;
        answer.Skills = GameWorld::CompleteSkills({});
        known = true;
      }
    }
  }
  if (!known) {
    SendInfo(peer, InfoTypes::PlayerUnknown);
    return;
  }
  answer.Guild = social.GuildOf(playerGuid);
  answer.Party = social.PartyOf(playerGuid);
  answer.PlayerEldrithPointsData = social.PointsOf(playerGuid);
  answer.PlayerPvpData = std::make_shared<PlayerPvpData>();
  Send(peer, answer);
}

void GameServer::ChangeAvatar(std::uint32_t peer, Session& session, std::uint8_t avatar) {
  if (!session.AccountId || !session.Seen) return;
  // Set only once the new body is written, so it also stays false when the account has no stored
  // character to change.
  bool kept = false;
  _accounts.Modify(*session.AccountId, [&](SandboxAccount& account) {
    std::shared_ptr<CharacterData> character = StoredCharacter(account);
    if (!character) return;
    character->AvatarId = avatar;
    // The character is stored as one encoded text, so even a single field means reading, changing
    // and writing back the whole record.
    account.CharacterBody = SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(*character));
    kept = true;
  });
  if (!kept) {
    SendInfo(peer, InfoTypes::UnknownError);
    return;
  }
  // The spawn record others are sent from now on carries the new portrait; the one already sent stays as
  // it was.
  auto seen = session.Seen->CharacterData ? std::make_shared<CharacterData>(*session.Seen->CharacterData)
                                          : std::make_shared<CharacterData>();
  seen->AvatarId = avatar;
  session.Seen->CharacterData = std::move(seen);
  _options.Social->SetAvatar(session.Seen->PlayerGuid, avatar);
  ServerSetAvatarPacket shown;
  shown.ServerInstanceId = session.EntityGuid;
  shown.AvatarId = avatar;
  Send(peer, shown);
  // Goes by map, not by view: players on the same map are told even if they are too far off to see
  // the sender, who was answered above.
  for (auto& [otherPeer, other] : _sessions) {
    if (otherPeer == peer || !other->Spawned || !other->Seen || !_world->Contains(otherPeer)) continue;
    if (other->Seen->MapId == session.Seen->MapId) Send(otherPeer, shown);
  }
}

}  // namespace varnhold
