#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/events/ipacket_observer.h"
#include "entities/network/controller.h"
#include "entities/players/player_social_sources.h"
#include "hud/hud_controllers.h"
#include "shared/packets/info_types.h"
#include "shared/packets/server_packet.h"
#include "shared/party/party.h"
#include "shared/time/date_time.h"

namespace varnhold {

class PlayerEntity;

// The party a player belongs to or is invited to (none outside a party), as the server's party messages
// tell it. Every player entity has one; the local player's also shows the party's information popups,
// keeps the party boosts, remembers whom it invited lately and sends the party requests. A message about
// another visible player is applied here and passed on to that player's controller, so that its name
// plate and profile follow.
class PlayerPartyController : public Controller, public IPlayerPartySource, public IPlayerPartyController {
 public:
  static constexpr double InviteCooldownTimeInSeconds = 60;

  struct PartyInviteData {
    Guid PlayerGuid;
    DateTime CooldownExpiry;
  };

  explicit PlayerPartyController(std::shared_ptr<varnhold::Party> party) : _party(std::move(party)) {}

  std::shared_ptr<varnhold::Party> Party() const { return _party; }

  // Queries.
  bool IsInParty() const override { return _party != nullptr; }
  bool IsInLocalParty(const Guid& playerGuid) const { return _party && _party->ContainsPlayer(playerGuid); }
  bool IsPartyFull() const { return _party && _party->IsFull(); }
  // Null outside a party. A remote player's party that came without its list borrows the local player's
  // list when the local party holds that player.
  const std::vector<std::shared_ptr<PartyMember>>* GetPartyMembers() const;
  // This controller's player's own entry, or null.
  std::shared_ptr<PartyMember> GetPartyMember() const;
  // This controller's player is a full (not merely invited) member of its party.
  bool IsLocalPartyMember() const;
  bool IsLocalPartyLeader() const override;
  bool IsPlayerInSamePartyAndFullMember(const PlayerEntity& target) const override;
  static bool AreInSameFactionGroup(std::int32_t localPlayerFactionId, std::int32_t otherPlayerFactionId);
  // Room in the party, the same faction group, and no invitation to that player within the cooldown.
  bool CanInvitePlayer(const Guid& playerGuid, std::int32_t playerFactionId) const;
  const std::vector<PartyInviteData>& PartyInvites() const { return _partyInvites; }

  // Requests of the local player.
  void InvitePlayer(const Guid& playerToInviteGuid);
  void Leave();
  void KickPlayer(const Guid& playerToKickGuid);
  void MakePlayerLeader(const Guid& playerToMakeLeaderGuid);

  // The server's party messages.
  void OnPartyJoinPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnPartyMemberUpdatePacket(const std::shared_ptr<ServerPacket>& packet);
  void OnPartyDisbandPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnPartyMemberLeftPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnPartyMemberKickPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnPartyNewLeaderPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnPartyMemberConnectedPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnPartyMemberDisconnectedPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnPartyInvitePacket(const std::shared_ptr<ServerPacket>& packet);

  void Activate() override;
  void Deactivate() override;

 private:
  void Initialize(std::shared_ptr<varnhold::Party> party);
  Guid SelfGuid() const;
  std::string SelfName() const;
  PlayerPartyController* OtherPlayersController(const Guid& playerGuid) const;
  void ShowInfo(InfoTypes code, const std::string& argument = {}) const;
  void SendMemberUpdated();
  void UpdateNamePlates();
  void RemovePartyMember(const Guid& playerGuid);
  void DisbandParty();
  void LeaveInternal(bool isGlobal);
  void AddOrUpdateInviteCooldown(const Guid& inviteePlayerGuid);
  void AddRemovePartyBuffStatus(bool add);
  void SetDisconnected(const Guid& playerGuid, bool disconnected);

  std::shared_ptr<varnhold::Party> _party;
  std::shared_ptr<PartyMember> _partyMember;
  std::vector<PartyInviteData> _partyInvites;
  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  // Its own entity, which owns this controller.
  PlayerEntity* _playerEntity = nullptr;
  bool _isLocalPlayer = false;
};

}  // namespace varnhold
