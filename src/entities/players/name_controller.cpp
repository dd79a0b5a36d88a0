/*
 * Keeps the text of an entity's name plate up to date. Renames, membership, guild and party
 * changes each store their value if they carry one and then call UpdateName, which rebuilds the
 * whole text and hands it to the view. Guild and party also decide how other players look to the
 * local one, so those two changes redraw the remote plates as well. Activate finds the view and
 * subscribes to renames; Deactivate ends the subscription.
 */
#include "entities/players/name_controller.h"

#include <utility>

#include "core/events/packet_action.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "entities/players/name_plate_view.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_social_sources.h"
#include "net/network_manager.h"
#include "shared/packets/server/character_packets.h"
#include "shared/social/chat_helpers.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {


// Faction tags show where players of several factions meet.
bool ShowsFactions(const NetworkManager* network) {
  if (!network || !network->ChannelInstance) return false;
  const ChannelInstanceType type = network->ChannelInstance->ChannelInstanceType;
  return type == ChannelInstanceType::Open || type == ChannelInstanceType::FactionGroup;
}

}  // namespace

// Gm is stored as Standard, so the plate does not show that level. _viewName has to be declared
// before _name in the class: members are initialised in declaration order, and _name moves the
// string that _viewName copies.
NameController::NameController(std::string characterName, std::string factionName,
                               varnhold::UserLevel userLevel, bool membershipActive,
                               std::shared_ptr<varnhold::Guild> guild)
    : _guild(std::move(guild)),
      _isMember(membershipActive),
      _viewName(characterName),
      _name(std::move(characterName)),
      _factionName(std::move(factionName)),
      _userLevel(userLevel == varnhold::UserLevel::Gm ? varnhold::UserLevel::Standard : userLevel) {}

void NameController::Activate() {
  // Kept in a member so that Deactivate unsubscribes from the same observer.
  _packetInstanceObserver = NetworkEntity()->PacketInstanceObserver();
  if (_packetInstanceObserver) {
    _packetInstanceObserver->Subscribe<ServerUpdateNamePacket>(
        PacketAction(this, &NameController::OnUpdateNamePacket));
  }
  if (engine::SceneObject* body = NetworkEntity()->Body()) {
    _characterUiView = body->GetComponentInChildren<INamePlateView>(true);
    // The interface pointer cannot tell when the view is destroyed, so this handle to the same
    // object is kept beside it and View tests it before giving the pointer out.
    _characterUiViewObject = engine::Ref<engine::Object>(dynamic_cast<engine::Object*>(_characterUiView));
  }
  UpdateName();
}

void NameController::Deactivate() {
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Unsubscribe<ServerUpdateNamePacket>(
      PacketAction(this, &NameController::OnUpdateNamePacket));
  // With the observer dropped, a second Deactivate returns at its first check.
  _packetInstanceObserver.reset();
}

void NameController::OnUpdateNamePacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerUpdateNamePacket>(packet);
  if (!message) return;
  // The old name stays in place when the packet carries none.
  if (!message->Name) {
    Logger::Instance().LogError("A rename without a name was ignored");
    return;
  }
  _name = *message->Name;
  UpdateName();
}

INamePlateView* NameController::View() const { return _characterUiViewObject ? _characterUiView : nullptr; }

// Rebuilds everything from the stored values, so it can be called at any time and as often as
// needed. Without a body nothing changes.
void NameController::UpdateName() {
  varnhold::NetworkEntity* entity = NetworkEntity();
  if (!entity || !entity->Body()) return;
  // Where the entity has a membership source, its answer replaces _isMember, including a value
  // that UpdateMembership has just stored.
  if (const auto* membership = entity->FindController<const IPlayerMembershipSource>()) {
    _isMember = membership->IsMembershipActive();
  }
  if (const auto* npc = dynamic_cast<const NpcEntity*>(entity)) {
    const NpcTypes type = npc->NpcData ? npc->NpcData->NpcData().Type : NpcTypes::None;
    _viewName = ChatHelpers::FormatNpcName(_name, type, true);
  } else {
    // The name is escaped before it is formatted, so the escaping does not touch what the
    // formatting adds.
    _viewName = GetGuildName() + ChatHelpers::FormatPlayerName(engine::EscapeRichText(_name), _userLevel,
                                                               _isMember, IsPartyMember());
  }
  const NetworkManager* network = NetworkManager::Instance();
  const std::shared_ptr<FactionInformation> ownFaction = network ? network->PlayerFaction() : nullptr;
  const bool isMyFaction = ownFaction && ownFaction->FactionName.value_or("") == _factionName;
  INamePlateView* view = View();
  // Checked after the text is built, so _viewName is current even without a plate.
  if (!view) return;
  // The local player's own plate carries no faction tag in any channel.
  const bool showFaction = ShowsFactions(network) && entity != PlayerManager::LocalPlayer();
  view->SetName(_viewName, showFaction ? engine::EscapeRichText(_factionName) : std::string(), isMyFaction,
                true);
}

void NameController::UpdateMembership(bool isMember) {
  _isMember = isMember;
  UpdateName();
}

// The new guild is stored before the redraws, because GetGuildName on the remote plates may
// compare against it.
void NameController::UpdateGuild(std::shared_ptr<varnhold::Guild> guild) {
  _guild = std::move(guild);
  UpdateName();
  UpdateRemotePlayers();
}

void NameController::UpdateParty() {
  UpdateName();
  UpdateRemotePlayers();
}

void NameController::UpdateRemotePlayers() {
  PlayerManager* players = PlayerManager::Instance();
  if (!players) return;
  // A snapshot: a rebuilt plate may run code that changes the table.
  const PlayerManager::PlayerTable remote = players->RemotePlayers();
  // Calls UpdateName and not UpdateGuild or UpdateParty, which would come back here for each
  // player without end.
  for (const auto& [id, player] : remote) {
    if (auto* names = player ? player->GetController<NameController>() : nullptr) names->UpdateName();
  }
}

void NameController::FadeOut() {
  if (INamePlateView* view = View()) view->FadeOut();
}

std::string NameController::GetGuildName() const {
  if (!_guild || !_guild->GuildData) return {};
  bool isMyGuild = false;
  if (const PlayerEntity* local = PlayerManager::LocalPlayer()) {
    const auto* source = local->FindController<const IPlayerGuildSource>();
    const std::shared_ptr<Guild> localGuild = source ? source->Guild() : nullptr;
    // Compares guids and not pointers, so two Guild objects that describe the same guild match.
    // Without a local player the guild counts as foreign.
    isMyGuild = localGuild && localGuild->GuildData &&
                localGuild->GuildData->GuildGuid == _guild->GuildData->GuildGuid;
  }
  return ChatHelpers::FormatGuildPrefix(engine::EscapeRichText(_guild->GuildData->Prefix.value_or("")),
                                        isMyGuild, true);
}

bool NameController::IsPartyMember() const {
  const auto* player = dynamic_cast<const PlayerEntity*>(NetworkEntity());
  const PlayerEntity* local = PlayerManager::LocalPlayer();
  // An NPC is never a party member, and without a local player there is no party to compare with.
  if (!player || !local) return false;
  const auto* party = local->FindController<const IPlayerPartySource>();
  return party && party->IsPlayerInSamePartyAndFullMember(*player);
}

}  // namespace varnhold
