#include "social/party/player_party_controller.h"

#include <algorithm>
#include <array>

#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/events/packet_action.h"
#include "core/services/inetwork_manager.h"
#include "entities/characters/player_entity.h"
#include "entities/network/send_to_server.h"
#include "entities/players/name_controller.h"
#include "entities/players/player_buff_controller.h"
#include "entities/players/player_manager.h"
#include "hud/hud_services.h"
#include "net/network_manager.h"
#include "shared/packets/client/party_packets.h"
#include "shared/packets/server/party_packets.h"
#include "shared/util/logger.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

constexpr std::int32_t kXpBoostPercent = 5;
constexpr std::int32_t kLootBoostPercent = 10;

std::string NameOf(const std::shared_ptr<PartyMember>& member) {
  return member && member->Name ? *member->Name : std::string();
}

// A party message that lacks what it is about cannot be applied.
void LogIgnored(const std::string& what) { Logger::Instance().LogError(what + " ignored", false); }

}  // namespace

// ---- queries ------------------------------------------------------------------------------------------

// Read from the entity, not from what the start step kept: a detached entity's controller answers its
// queries without being started.
Guid PlayerPartyController::SelfGuid() const {
  const auto* self = dynamic_cast<const PlayerEntity*>(NetworkEntity());
  return self ? self->PlayerGuid : Guid();
}

std::string PlayerPartyController::SelfName() const {
  const auto* self = dynamic_cast<const PlayerEntity*>(NetworkEntity());
  return self ? self->Name() : std::string();
}

const std::vector<std::shared_ptr<PartyMember>>* PlayerPartyController::GetPartyMembers() const {
  if (!_party) return nullptr;
  if (!_party->PartyMembers.empty() || _isLocalPlayer) return &_party->PartyMembers;
  PlayerManager* players = PlayerManager::Instance();
  PlayerEntity* local = players ? players->LocalPlayerEntity() : nullptr;
  auto* localParty = local ? local->GetController<PlayerPartyController>() : nullptr;
  if (localParty && localParty != this && localParty->IsInLocalParty(SelfGuid())) {
    return &localParty->_party->PartyMembers;
  }
  return nullptr;
}

std::shared_ptr<PartyMember> PlayerPartyController::GetPartyMember() const {
  if (_partyMember) return _partyMember;
  if (_isLocalPlayer) return nullptr;
  const auto* members = GetPartyMembers();
  if (!members) return nullptr;
  const Guid self = SelfGuid();
  for (const auto& member : *members) {
    if (member && member->PlayerGuid == self) return member;
  }
  return nullptr;
}

bool PlayerPartyController::IsLocalPartyMember() const {
  if (!_party) return false;
  const auto member = GetPartyMember();
  return member && member->Rank > PartyMemberRank::Invited;
}

bool PlayerPartyController::IsLocalPartyLeader() const {
  if (!_party) return false;
  const auto member = GetPartyMember();
  return member && member->Rank == PartyMemberRank::Leader;
}

bool PlayerPartyController::IsPlayerInSamePartyAndFullMember(const PlayerEntity& target) const {
  if (!IsLocalPartyMember()) return false;
  return _party->IsPlayerFullMember(target.PlayerGuid);
}

bool PlayerPartyController::AreInSameFactionGroup(std::int32_t localPlayerFactionId,
                                                  std::int32_t otherPlayerFactionId) {
  if (localPlayerFactionId == otherPlayerFactionId) return true;
  NetworkManager* network = NetworkManager::Instance();
  const std::vector<std::int32_t>* group =
      network ? network->GetFactionGroupIdsForFaction(localPlayerFactionId) : nullptr;
  return group && std::find(group->begin(), group->end(), otherPlayerFactionId) != group->end();
}

bool PlayerPartyController::CanInvitePlayer(const Guid& playerGuid, std::int32_t playerFactionId) const {
  if (_party && (_party->IsFull() || _party->ContainsPlayer(playerGuid))) return false;
  const auto* self = dynamic_cast<const PlayerEntity*>(NetworkEntity());
  const auto character = self ? self->CharacterData() : nullptr;
  if (!character || !AreInSameFactionGroup(character->FactionId, playerFactionId)) return false;
  const auto invite =
      std::find_if(_partyInvites.begin(), _partyInvites.end(),
                   [&](const PartyInviteData& entry) { return entry.PlayerGuid == playerGuid; });
  return invite == _partyInvites.end() || invite->CooldownExpiry < INetworkManager::ServerUtcNowOrDevice();
}

// ---- requests -----------------------------------------------------------------------------------------

void PlayerPartyController::InvitePlayer(const Guid& playerToInviteGuid) {
  auto message = std::make_shared<ClientPartyInvitePacket>();
  message->PlayerToInviteGuid = playerToInviteGuid;
  SendToServer(message);
}

void PlayerPartyController::Leave() {
  if (!_partyMember) {
    ShowInfo(InfoTypes::PartyNotFound);
    return;
  }
  SendToServer(std::make_shared<ClientPartyLeavePacket>());
}

void PlayerPartyController::KickPlayer(const Guid& playerToKickGuid) {
  if (!_partyMember) return ShowInfo(InfoTypes::PartyNotFound);
  if (_partyMember->Rank != PartyMemberRank::Leader) return ShowInfo(InfoTypes::PartyLeaderOnly);
  auto message = std::make_shared<ClientPartyKickPacket>();
  message->PlayerToKickGuid = playerToKickGuid;
  SendToServer(message);
}

void PlayerPartyController::MakePlayerLeader(const Guid& playerToMakeLeaderGuid) {
  if (!_partyMember) return ShowInfo(InfoTypes::PartyNotFound);
  if (_partyMember->Rank != PartyMemberRank::Leader) return ShowInfo(InfoTypes::PartyLeaderOnly);
  auto message = std::make_shared<ClientPartyMakeLeaderPacket>();
  message->PlayerToMakeLeaderGuid = playerToMakeLeaderGuid;
  SendToServer(message);
}

// ---- lifecycle ----------------------------------------------------------------------------------------

void PlayerPartyController::Activate() {
  _packetInstanceObserver = NetworkEntity()->PacketInstanceObserver();
  if (auto& o = _packetInstanceObserver) {
    o->Subscribe<ServerPartyJoinPacket>(PacketAction(this, &PlayerPartyController::OnPartyJoinPacket));
    o->Subscribe<ServerPartyMemberUpdatePacket>(
        PacketAction(this, &PlayerPartyController::OnPartyMemberUpdatePacket));
    o->Subscribe<ServerPartyDisbandPacket>(PacketAction(this, &PlayerPartyController::OnPartyDisbandPacket));
    o->Subscribe<ServerPartyMemberLeftPacket>(
        PacketAction(this, &PlayerPartyController::OnPartyMemberLeftPacket));
    o->Subscribe<ServerPartyMemberKickPacket>(
        PacketAction(this, &PlayerPartyController::OnPartyMemberKickPacket));
    o->Subscribe<ServerPartyNewLeaderPacket>(
        PacketAction(this, &PlayerPartyController::OnPartyNewLeaderPacket));
    o->Subscribe<ServerPartyMemberConnectedPacket>(
        PacketAction(this, &PlayerPartyController::OnPartyMemberConnectedPacket));
    o->Subscribe<ServerPartyMemberDisconnectedPacket>(
        PacketAction(this, &PlayerPartyController::OnPartyMemberDisconnectedPacket));
    o->Subscribe<ServerPartyInvitePacket>(PacketAction(this, &PlayerPartyController::OnPartyInvitePacket));
  }
  _playerEntity = dynamic_cast<PlayerEntity*>(NetworkEntity());
  _isLocalPlayer = _playerEntity && _playerEntity->IsLocalPlayer();
  Initialize(_party);
  Logger::Instance().LogInfo("Party controller started for " + SelfName());
  AddRemovePartyBuffStatus(true);
}

void PlayerPartyController::Deactivate() {
  auto& o = _packetInstanceObserver;
  if (!o) return;
  o->Unsubscribe<ServerPartyJoinPacket>(PacketAction(this, &PlayerPartyController::OnPartyJoinPacket));
  o->Unsubscribe<ServerPartyMemberUpdatePacket>(
      PacketAction(this, &PlayerPartyController::OnPartyMemberUpdatePacket));
  o->Unsubscribe<ServerPartyDisbandPacket>(PacketAction(this, &PlayerPartyController::OnPartyDisbandPacket));
  o->Unsubscribe<ServerPartyMemberLeftPacket>(
      PacketAction(this, &PlayerPartyController::OnPartyMemberLeftPacket));
  o->Unsubscribe<ServerPartyMemberKickPacket>(
      PacketAction(this, &PlayerPartyController::OnPartyMemberKickPacket));
  o->Unsubscribe<ServerPartyNewLeaderPacket>(
      PacketAction(this, &PlayerPartyController::OnPartyNewLeaderPacket));
  o->Unsubscribe<ServerPartyMemberConnectedPacket>(
      PacketAction(this, &PlayerPartyController::OnPartyMemberConnectedPacket));
  o->Unsubscribe<ServerPartyMemberDisconnectedPacket>(
      PacketAction(this, &PlayerPartyController::OnPartyMemberDisconnectedPacket));
  o->Unsubscribe<ServerPartyInvitePacket>(PacketAction(this, &PlayerPartyController::OnPartyInvitePacket));
  o.reset();
}

void PlayerPartyController::Initialize(std::shared_ptr<varnhold::Party> party) {
  _party = std::move(party);
  if (!_party || !_isLocalPlayer) return;
  _partyMember = nullptr;
  _party->TryGetPartyMember(SelfGuid(), _partyMember);
}

// ---- helpers ------------------------------------------------------------------------------------------

PlayerPartyController* PlayerPartyController::OtherPlayersController(const Guid& playerGuid) const {
  PlayerManager* players = PlayerManager::Instance();
  PlayerEntity* other = players ? players->TryGetRemotePlayerByPlayerGuid(playerGuid) : nullptr;
  auto* controller = other ? other->GetController<PlayerPartyController>() : nullptr;
  return controller == this ? nullptr : controller;
}

void PlayerPartyController::ShowInfo(InfoTypes code, const std::string& argument) const {
  if (!_isLocalPlayer) return;
  PopupManager* popups = PopupManager::Instance();
  if (!popups) return;
  const std::array<std::string, 1> arguments{argument};
  popups->ShowInfoPopup(InfoText(code, arguments), false);
}

void PlayerPartyController::SendMemberUpdated() {
  EntityEventSystem::SendEvent(EventType::PartyMemberUpdated, NetworkEntity());
}

void PlayerPartyController::UpdateNamePlates() {
  if (auto* names = NetworkEntity()->GetController<NameController>()) names->UpdateParty();
}

void PlayerPartyController::AddOrUpdateInviteCooldown(const Guid& inviteePlayerGuid) {
  const DateTime now = INetworkManager::ServerUtcNowOrDevice();
  std::erase_if(_partyInvites, [&](const PartyInviteData& entry) { return entry.CooldownExpiry < now; });
  const DateTime expiry = now + TimeSpan::FromSeconds(InviteCooldownTimeInSeconds);
  for (auto& entry : _partyInvites) {
    if (entry.PlayerGuid == inviteePlayerGuid) {
      entry.CooldownExpiry = expiry;
      return;
    }
  }
  _partyInvites.push_back({inviteePlayerGuid, expiry});
}

void PlayerPartyController::AddRemovePartyBuffStatus(bool add) {
  if (!_isLocalPlayer || !_playerEntity) return;
  auto* buffs = _playerEntity->GetController<PlayerBuffController>();
  if (!buffs) return;
  if (!add) {
    buffs->RemoveBuff(BuffType::PartyCombatXpBoost);
    buffs->RemoveBuff(BuffType::PartyLootDropBoost);
    return;
  }
  if (buffs->IsBuffActive(BuffType::PartyCombatXpBoost) || !_party) return;
  if (_party->GetAllFullPartyMembers().size() <= 1) return;
  if (!_partyMember || _partyMember->Rank == PartyMemberRank::Invited) return;
  PlayerBuffData xp;
  xp.BuffType = BuffType::PartyCombatXpBoost;
  xp.BuffPercent = kXpBoostPercent;
  buffs->AddBuff(xp);
  PlayerBuffData loot;
  loot.BuffType = BuffType::PartyLootDropBoost;
  loot.BuffPercent = kLootBoostPercent;
  buffs->AddBuff(loot);
}

void PlayerPartyController::LeaveInternal(bool isGlobal) {
  _party = nullptr;
  _partyMember = nullptr;
  if (isGlobal) {
    EntityEventSystem::SendGlobalEvent(EventType::PartyGlobalLeft);
  } else {
    if (auto* chat = HudServices::Service<IChatManager>();
        chat && chat->ActiveChannel() == ChatChannel::Party) {
      chat->SetActiveChannel(ChatChannel::Channel);
    }
    EntityEventSystem::SendEvent(EventType::PartyLeft, NetworkEntity());
  }
  UpdateNamePlates();
  AddRemovePartyBuffStatus(false);
}

// ---- messages -----------------------------------------------------------------------------------------

void PlayerPartyController::OnPartyJoinPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerPartyJoinPacket>(packet);
  if (!message) return;
  if (message->PlayerGuid.IsEmpty() || !message->Party)
    return LogIgnored("Party Join Packet without player or party");
  if (message->PlayerGuid != SelfGuid()) {
    if (auto* other = OtherPlayersController(message->PlayerGuid)) {
      other->OnPartyJoinPacket(packet);
    } else {
      Logger::Instance().LogInfo("Party Join Packet ignored");
    }
    return;
  }
  Logger::Instance().LogInfo("Party Join Packet to " + SelfName());
  Initialize(message->Party);
  EntityEventSystem::SendGlobalEvent(EventType::PartyJoined);
  UpdateNamePlates();
  AddRemovePartyBuffStatus(true);
  // Copied: the list is not to change under the loop, whatever the cooldown does.
  const auto members = _party->PartyMembers;
  for (const auto& member : members) {
    if (member && member->Rank == PartyMemberRank::Invited && member->PlayerGuid != SelfGuid()) {
      AddOrUpdateInviteCooldown(member->PlayerGuid);
    }
  }
}

void PlayerPartyController::OnPartyInvitePacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerPartyInvitePacket>(packet);
  if (!message) return;
  if (message->PlayerGuid != SelfGuid()) {
    Logger::Instance().LogInfo("Party Invite Packet ignored");
    return;
  }
  if (!message->Party) return LogIgnored("Party Invite Packet without party");
  Logger::Instance().LogInfo("Party Invite Packet to " + SelfName());
  Initialize(message->Party);
  auto data = std::make_shared<PartyInviteReceivedEventData>();
  data->InviterGuid = message->InviterGuid;
  data->ExpiresAt = message->ExpiresAt;
  EntityEventSystem::SendEvent(EventType::PartyInviteReceived, NetworkEntity(), data);
}

void PlayerPartyController::OnPartyMemberUpdatePacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerPartyMemberUpdatePacket>(packet);
  if (!message) return;
  const auto& member = message->PartyMember;
  if (!member || member->PlayerGuid.IsEmpty()) return LogIgnored("Party Member Update Packet without member");
  Logger::Instance().LogInfo("Party Member Update Packet to " + SelfName());
  if (!_party) return;
  if (member->PlayerGuid != SelfGuid()) {
    std::shared_ptr<PartyMember> existing;
    const bool found = _party->TryGetPartyMember(member->PlayerGuid, existing);
    if (found && existing->Rank == PartyMemberRank::Invited && member->Rank > PartyMemberRank::Invited) {
      ShowInfo(InfoTypes::PartyMemberJoined, NameOf(member));
    } else if (!found && member->Rank == PartyMemberRank::Invited) {
      ShowInfo(InfoTypes::PartyPlayerInvited, NameOf(member));
      AddOrUpdateInviteCooldown(member->PlayerGuid);
    }
  }
  _party->AddOrUpdatePartyMember(member);
  // The own entry stays the list's entry, which now carries the update.
  if (_partyMember && _partyMember->PlayerGuid == member->PlayerGuid) {
    _party->TryGetPartyMember(member->PlayerGuid, _partyMember);
  }
  SendMemberUpdated();
  UpdateNamePlates();
  AddRemovePartyBuffStatus(true);
}

void PlayerPartyController::OnPartyMemberLeftPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerPartyMemberLeftPacket>(packet);
  if (!message) return;
  if (message->PlayerGuid.IsEmpty()) return LogIgnored("Party Member Left Packet without player");
  if (message->PlayerGuid == SelfGuid()) {
    Logger::Instance().LogInfo("Party Member Left Packet to " + SelfName());
    if (!_party) return;
    if (!_isLocalPlayer) return LeaveInternal(true);
    if (_partyMember && _partyMember->Rank > PartyMemberRank::Invited) ShowInfo(InfoTypes::PartyLeft);
    LeaveInternal(false);
    return;
  }
  RemovePartyMember(message->PlayerGuid);
  if (auto* other = OtherPlayersController(message->PlayerGuid)) other->OnPartyMemberLeftPacket(packet);
}

void PlayerPartyController::RemovePartyMember(const Guid& playerGuid) {
  std::shared_ptr<PartyMember> member;
  if (!_party || !_party->TryGetPartyMember(playerGuid, member)) return;
  _party->RemovePlayer(playerGuid);
  ShowInfo(member->Rank > PartyMemberRank::Invited ? InfoTypes::PartyMemberLeft
                                                   : InfoTypes::PartyPlayerDeclinedInvite,
           NameOf(member));
  SendMemberUpdated();
}

void PlayerPartyController::OnPartyMemberKickPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerPartyMemberKickPacket>(packet);
  if (!message) return;
  if (message->PlayerGuid.IsEmpty()) return LogIgnored("Party Member Kicked Packet without player");
  if (message->PlayerGuid == SelfGuid()) {
    Logger::Instance().LogInfo("Party Member Kicked Packet to " + SelfName());
    if (!_party) return;
    if (!_isLocalPlayer) return LeaveInternal(true);
    LeaveInternal(false);
    ShowInfo(InfoTypes::PartyKicked);
    return;
  }
  std::shared_ptr<PartyMember> member;
  if (_party && _party->TryGetPartyMember(message->PlayerGuid, member)) {
    const std::string name = NameOf(member);
    _party->RemovePlayer(message->PlayerGuid);
    ShowInfo(InfoTypes::PartyMemberKicked, name);
    SendMemberUpdated();
  }
  if (auto* other = OtherPlayersController(message->PlayerGuid)) other->OnPartyMemberKickPacket(packet);
}

void PlayerPartyController::OnPartyNewLeaderPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerPartyNewLeaderPacket>(packet);
  if (!message) return;
  if (message->PartyLeaderGuid.IsEmpty()) return LogIgnored("Party New Leader Packet without leader");
  std::shared_ptr<PartyMember> next;
  if (!_party || !_party->TryGetPartyMember(message->PartyLeaderGuid, next)) return;
  const auto previous = _party->GetPartyLeader();
  if (previous && previous->PlayerGuid == message->PartyLeaderGuid) return;
  next->Rank = PartyMemberRank::Leader;
  if (previous) previous->Rank = PartyMemberRank::Member;
  ShowInfo(InfoTypes::PartyNewLeader, next->PlayerGuid == SelfGuid() ? "You are" : NameOf(next) + " is");
  SendMemberUpdated();
}

void PlayerPartyController::SetDisconnected(const Guid& playerGuid, bool disconnected) {
  if (playerGuid.IsEmpty()) return LogIgnored("Party connection message without player");
  if (!_party) return;
  std::shared_ptr<PartyMember> member;
  if (_party->TryGetPartyMember(playerGuid, member)) member->Disconnected = disconnected;
  SendMemberUpdated();
}

void PlayerPartyController::OnPartyMemberConnectedPacket(const std::shared_ptr<ServerPacket>& packet) {
  if (auto message = PacketAs<ServerPartyMemberConnectedPacket>(packet))
    SetDisconnected(message->PlayerGuid, false);
}

void PlayerPartyController::OnPartyMemberDisconnectedPacket(const std::shared_ptr<ServerPacket>& packet) {
  if (auto message = PacketAs<ServerPartyMemberDisconnectedPacket>(packet))
    SetDisconnected(message->PlayerGuid, true);
}

void PlayerPartyController::OnPartyDisbandPacket(const std::shared_ptr<ServerPacket>& packet) {
  if (!PacketAs<ServerPartyDisbandPacket>(packet)) return;
  Logger::Instance().LogInfo("Party Disband Packet to " + SelfName());
  DisbandParty();
}

void PlayerPartyController::DisbandParty() {
  if (_party && _partyMember && _partyMember->Rank > PartyMemberRank::Invited) {
    if (_party->PartyMembers.size() == 2) {
      std::shared_ptr<PartyMember> other;
      for (const auto& member : _party->PartyMembers) {
        if (member && member->PlayerGuid != _partyMember->PlayerGuid) other = member;
      }
      if (other && other->Rank == PartyMemberRank::Invited) {
        ShowInfo(InfoTypes::PartyPlayerDeclinedInvite, NameOf(other));
      } else {
        ShowInfo(InfoTypes::PartyDisbanded);
      }
    } else {
      ShowInfo(InfoTypes::PartyDisbanded);
    }
  }
  LeaveInternal(false);
}

}  // namespace varnhold
