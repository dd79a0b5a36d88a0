/*
 * Holds a player's guild state and applies the server's guild packets to it. Activate subscribes a
 * handler per packet type on the entity's packet observer, and Deactivate removes the same set.
 * Apart from the info packet, which just opens a screen, a handler changes the guild or the
 * player's own list of requests and invites, then raises events so that listeners read the new
 * state. The guild's member list is the source; the guid map and the two filtered lists derive
 * from it and must be refreshed after a change. Outgoing actions pass through a confirm dialog and
 * send a packet without touching local state.
 */
#include "social/guilds/player_guild_controller.h"

#include <algorithm>

#include "core/events/entity_event_system.h"
#include "core/events/packet_action.h"
#include "entities/characters/player_entity.h"
#include "entities/network/send_to_server.h"
#include "entities/players/name_controller.h"
#include "entities/players/player_manager.h"
#include "hud/actions/button_action_data.h"
#include "shared/guilds/guild_constants.h"
#include "shared/packets/client/guild_packets.h"
#include "shared/packets/server/guild_packets.h"
#include "shared/util/logger.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

using GuildMembers = PlayerGuildController::MemberList;

void LogGuildError(const char* text) { Logger::Instance().LogError(text, false); }

// Opens the confirm dialog; `send` runs on "Confirm" only.
void ConfirmGuildRequest(const std::string& title, const std::string& text, const std::string& name,
                         std::function<void()> send) {
  // Without a popup manager or dialog the request is dropped silently: nothing is shown and `send`
  // never runs.
  PopupManager* popups = PopupManager::Instance();
  auto* dialog = popups ? popups->GetPopup<PopupDialogView>() : nullptr;
  if (!dialog) return;
  auto data = std::make_shared<PopupDialogViewPopupData>();
  data->Title = title;
  // The callers' texts end in a line break, so the name stands on its own line in its own colour.
  // "Are you sure you want to kick\n" with "Ann" shows "Ann?" on the second line.
  data->Message = text + "<color=#00FFFFFF>" + name + "</color>?";
  data->OkButton = PopupDialogViewPopupData::ButtonProperties{"Confirm", std::move(send)};
  data->CancelButton = PopupDialogViewPopupData::ButtonProperties{"Cancel", {}};
  data->EnableContextClose = true;
  // Initialize can return null, and then no window is shown.
  if (PopupWindow* shown = dialog->Initialize(data)) shown->Show();
}

// T is a packet type with a GuildGuid field. The guid is captured by value because the callback
// runs on a later click, when the caller's reference may be gone. The packet itself is not built
// before that click.
template <class T>
std::function<void()> SendGuildGuid(const Guid& guildGuid) {
  return [guildGuid] {
    auto message = std::make_shared<T>();
    message->GuildGuid = guildGuid;
    SendToServer(message);
  };
}

// The counterpart for packets that name a player. Accepting, inviting and every kind of member
// deletion use it.
template <class T>
std::function<void()> SendGuildPlayerGuid(const Guid& playerGuid) {
  return [playerGuid] {
    auto message = std::make_shared<T>();
    message->PlayerGuid = playerGuid;
    SendToServer(message);
  };
}

// This relies on the order of the ranks: pending entries lie at or below Requested, real members
// at R1 or above. A filter value other than Members is treated as Requests.
bool MatchesGuildFilter(const GuildMember& entry, GuildMemberListFilter filter) {
  return filter == GuildMemberListFilter::Members ? entry.Rank >= GuildMemberRank::R1
                                                  : entry.Rank <= GuildMemberRank::Requested;
}

// Empty entries are dropped; for a guid named twice the first entry stays.
void DropBadGuildEntries(GuildMembers& members, bool uniqueGuids) {
  // Nulls go first, because the duplicate check below and the loops elsewhere dereference entries
  // without testing them.
  std::erase(members, nullptr);
  if (!uniqueGuids) return;
  std::unordered_set<Guid> seen;
  // insert().second is false for a guid already seen, so a list A, B, A keeps the first A and B.
  // The set is captured by reference, so copies of the predicate made by the algorithm still share
  // it.
  std::erase_if(members, [&](const auto& entry) {
    if (seen.insert(entry->PlayerGuid).second) return false;
    Logger::Instance().LogError("Guild member list names player " + entry->PlayerGuid.ToString() +
                                    " twice: the repeat ignored",
                                false);
    return true;
  });
}

}  // namespace

PlayerGuildController::PlayerGuildController(std::shared_ptr<varnhold::Guild> guild,
                                             MemberList requestsAndInvites)
    : _guildRequestsAndInvites(std::move(requestsAndInvites)), _guild(std::move(guild)) {
  // Only nulls are removed from this list; repeated guilds are not looked for.
  std::erase(_guildRequestsAndInvites, nullptr);
  _guildMembersFiltered[GuildMemberListFilter::Members];
  _guildMembersFiltered[GuildMemberListFilter::Requests];
  // This edits the shared guild object in place, so other holders of the pointer see the shortened
  // list. It has to come before the rebuild, which dereferences each entry.
  if (_guild) DropBadGuildEntries(_guild->GuildMembers, true);
  RebuildMemberMap();
}

// A guild object without GuildData counts as no guild. Methods test this instead of _guild, which
// lets them use _guild and its GuildData afterwards without a further check.
std::shared_ptr<varnhold::Guild> PlayerGuildController::Guild() const {
  return _guild && _guild->GuildData ? _guild : nullptr;
}

// The map holds the same pointers as the guild's list, so replacing an entry later means replacing
// it in both. It is filled from _guild directly, even when Guild() would report none for lack of
// GuildData.
void PlayerGuildController::RebuildMemberMap() {
  _guildMembers.clear();
  if (_guild) {
    for (const auto& entry : _guild->GuildMembers) _guildMembers.emplace(entry->PlayerGuid, entry);
  }
  UpdateFilteredMembers();
}

// No value means there was no guild or no list to look at. A guild whose members all fail the
// filter gives an empty list instead.
std::optional<GuildMembers> PlayerGuildController::GetFilteredGuildMembers(GuildMemberListFilter filter) const {
  if (!Guild() || _guild->GuildMembers.empty()) return std::nullopt;
  GuildMembers found;
  for (const auto& entry : _guild->GuildMembers) {
    if (MatchesGuildFilter(*entry, filter)) found.push_back(entry);
  }
  // The stable sort leaves entries that compare as equal in the order of the guild's list, so rows
  // don't swap places between refreshes.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a->CompareTo(b.get()) < 0; });
  return found;
}

// Folds "no guild" and "no match" into one empty list. The result is computed afresh from the
// guild's list, not taken from the cached one.
GuildMembers PlayerGuildController::GetFilteredGuildMembers() const {
  return GetFilteredGuildMembers(GuildMemberListFilter::Members).value_or(GuildMembers{});
}

// Refreshes the cached lists that GetGuildMember indexes. Call it after any change to the member
// list or to a rank, or the indexes will point at old entries. Without a guild both lists become
// empty.
void PlayerGuildController::UpdateFilteredMembers() {
  for (GuildMemberListFilter filter : {GuildMemberListFilter::Members, GuildMemberListFilter::Requests}) {
    _guildMembersFiltered[filter] = GetFilteredGuildMembers(filter).value_or(GuildMembers{});
  }
}

// Counts directly in the guild's list, so the number does not depend on the cached lists being
// fresh.
int PlayerGuildController::GetFilterCount(GuildMemberListFilter filter) const {
  if (!Guild()) return 0;
  return static_cast<int>(std::count_if(_guild->GuildMembers.begin(), _guild->GuildMembers.end(),
                                        [&](const auto& entry) { return MatchesGuildFilter(*entry, filter); }));
}

// The index is a position in the cached, sorted list of that filter, not in the guild's own list.
// With three entries, 0 to 2 are valid, while -1 and 3 give null.
std::shared_ptr<GuildMember> PlayerGuildController::GetGuildMember(int index, GuildMemberListFilter filter) const {
  if (!Guild()) return nullptr;
  const auto found = _guildMembersFiltered.find(filter);
  if (found == _guildMembersFiltered.end() || index < 0 || index >= static_cast<int>(found->second.size()))
    return nullptr;
  return found->second[static_cast<std::size_t>(index)];
}

// Returns the first entry of Leader rank in list order, or null if there is none.
std::shared_ptr<GuildMember> PlayerGuildController::GetGuildLeaderMember() const {
  if (!Guild()) return nullptr;
  for (const auto& entry : _guild->GuildMembers) {
    if (entry->Rank == GuildMemberRank::Leader) return entry;
  }
  return nullptr;
}

// A rank does not prove membership: invited players and applicants are in the map too and return
// their pending rank. Use IsGuildMember for that question.
std::optional<GuildMemberRank> PlayerGuildController::GetMemberRank(const Guid& playerGuid) const {
  if (!Guild()) return std::nullopt;
  const auto found = _guildMembers.find(playerGuid);
  if (found == _guildMembers.end()) return std::nullopt;
  return found->second->Rank;
}

// Strictly above Requested, so a player with a pending invite or join request is not a member, nor
// is an unknown guid.
bool PlayerGuildController::IsGuildMember(const Guid& playerGuid) const {
  const auto rank = GetMemberRank(playerGuid);
  return rank && *rank > GuildMemberRank::Requested;
}

// Looks up the local player, who need not be the entity this controller belongs to. Null if there
// is no local player or the map has no entry for it.
std::shared_ptr<GuildMember> PlayerGuildController::GetLocalGuildMember() const {
  PlayerManager* players = PlayerManager::Instance();
  PlayerEntity* local = players ? players->LocalPlayerEntity() : nullptr;
  if (!local) return nullptr;
  const auto found = _guildMembers.find(local->PlayerGuid);
  return found == _guildMembers.end() ? nullptr : found->second;
}

bool PlayerGuildController::HasRequestsToManage() const {
  if (!Guild()) return false;
  return std::any_of(_guild->GuildMembers.begin(), _guild->GuildMembers.end(),
                     [](const auto& entry) { return entry->Rank == GuildMemberRank::Requested; });
}

// In the player's own list an entry stands for a guild, so Invited here means that a guild has
// asked this player.
bool PlayerGuildController::HasInvites() const {
  return std::any_of(_guildRequestsAndInvites.begin(), _guildRequestsAndInvites.end(),
                     [](const auto& entry) { return entry->Rank == GuildMemberRank::Invited; });
}

// Rank and guild must match on the same entry; an invite from one guild and a request to another
// do not combine.
bool PlayerGuildController::HasInviteFrom(const Guid& guildGuid) const {
  return std::any_of(_guildRequestsAndInvites.begin(), _guildRequestsAndInvites.end(), [&](const auto& entry) {
    return entry->Rank == GuildMemberRank::Invited && entry->GuildGuid == guildGuid;
  });
}

bool PlayerGuildController::HasRequestTo(const Guid& guildGuid) const {
  return std::any_of(_guildRequestsAndInvites.begin(), _guildRequestsAndInvites.end(), [&](const auto& entry) {
    return entry->Rank == GuildMemberRank::Requested && entry->GuildGuid == guildGuid;
  });
}

// The rank test matters because a member update can raise the rank of a held entry in place. Such
// an entry is no longer an invite or request and is passed over.
std::shared_ptr<GuildMember> PlayerGuildController::GetInviteOrRequest(const Guid& guildGuid) const {
  for (const auto& entry : _guildRequestsAndInvites) {
    if (entry->GuildGuid == guildGuid && entry->Rank <= GuildMemberRank::Requested) return entry;
  }
  return nullptr;
}

// Guild skills that the stat table does not mention are ignored, so the result can be an empty map
// even though skills exist.
std::optional<std::unordered_map<StatType, std::int32_t>> PlayerGuildController::GetStatBonuses() const {
  if (!Guild() || !_guild->GuildSkills || _guild->GuildSkills->empty()) return std::nullopt;
  // Only the skills the guild has: a missing one gives no entry, not a zero one.
  std::unordered_map<StatType, std::int32_t> bonuses;
  for (const auto& [statType, skillType] : GuildConstants::MapToStat()) {
    if (!_guild->GuildSkills->contains(skillType)) continue;
    // operator[] starts a new stat at 0, and the addition lets several skills feed one stat:
    // values 3 and 4 under the same stat give 7.
    bonuses[statType] += GuildUtils::GetSkillValue(_guild->GuildSkills, skillType);
  }
  return bonuses;
}

// Applying and accepting an invite send the same packet type; just the dialog text differs.
// Neither needs a current guild, hence static.
void PlayerGuildController::Apply(const Guid& guildGuid, const std::string& guildName) {
  ConfirmGuildRequest("Apply To Guild", "Are you sure you want to apply to\n", guildName,
                      SendGuildGuid<ClientGuildApplyOrAcceptInvitePacket>(guildGuid));
}

// Withdrawing a request and declining an invite likewise share one packet type.
void PlayerGuildController::CancelRequest(const Guid& guildGuid, const std::string& guildName) {
  ConfirmGuildRequest("Cancel Request", "Are you sure you want to cancel your request to join\n", guildName,
                      SendGuildGuid<ClientGuildCancelRequestPacket>(guildGuid));
}

void PlayerGuildController::AcceptInvite(const Guid& guildGuid, const std::string& guildName) {
  ConfirmGuildRequest("Accept Invite", "Are you sure you want to accept the invite to join\n", guildName,
                      SendGuildGuid<ClientGuildApplyOrAcceptInvitePacket>(guildGuid));
}

void PlayerGuildController::DeclineInvite(const Guid& guildGuid, const std::string& guildName) {
  ConfirmGuildRequest("Decline Invite", "Are you sure you want to decline the invite to join\n", guildName,
                      SendGuildGuid<ClientGuildCancelRequestPacket>(guildGuid));
}

// The packet carries the guid alone; the name is there for the dialog text.
void PlayerGuildController::AcceptRequest(const Guid& playerGuid, const std::string& playerName) const {
  if (!Guild()) return;
  ConfirmGuildRequest("Accept Member", "Are you sure you want to accept\n", playerName,
                      SendGuildPlayerGuid<ClientGuildAcceptMemberPacket>(playerGuid));
}

// Rejecting an applicant, cancelling an invite and kicking a member all send the delete packet, so
// a change to that packet affects all three.
void PlayerGuildController::DeclineRequest(const Guid& playerGuid, const std::string& playerName) const {
  if (!Guild()) return;
  ConfirmGuildRequest("Reject Member", "Are you sure you want to reject\n", playerName,
                      SendGuildPlayerGuid<ClientGuildDeleteMemberPacket>(playerGuid));
}

void PlayerGuildController::Cancelinvite(const Guid& playerGuid, const std::string& playerName) const {
  if (!Guild()) return;
  ConfirmGuildRequest("Cancel Invite", "Are you sure you want to cancel the invite to\n", playerName,
                      SendGuildPlayerGuid<ClientGuildDeleteMemberPacket>(playerGuid));
}

void PlayerGuildController::KickMember(const Guid& playerGuid, const std::string& playerName) const {
  if (!Guild()) return;
  ConfirmGuildRequest("Kick Member", "Are you sure you want to kick\n", playerName,
                      SendGuildPlayerGuid<ClientGuildDeleteMemberPacket>(playerGuid));
}

void PlayerGuildController::InviteMember(const Guid& playerGuid, const std::string& playerName) const {
  if (!Guild()) return;
  ConfirmGuildRequest("Invite Member", "Are you sure you want to invite\n", playerName,
                      SendGuildPlayerGuid<ClientGuildInviteMemberPacket>(playerGuid));
}

void PlayerGuildController::RaiseEvent(EventType type) const { EntityEventSystem::SendEvent(type, NetworkEntity()); }

// Passes on whatever Guild() returns at this moment, null after a leave, so callers must change
// _guild or its data first.
void PlayerGuildController::UpdateNamePlate() const {
  if (!NetworkEntity()) return;
  if (auto* names = NetworkEntity()->GetController<NameController>()) names->UpdateGuild(Guild());
}

// Inside a guild the packet describes an entry of the guild's member list. Outside one it
// describes the player's own request or invite. Either way listeners get the same event.
void PlayerGuildController::OnUpdateGuildMemberPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerGuildMemberUpdatePacket>(packet);
  if (!message) return;
  const auto& member = message->GuildMember;
  if (!member) {
    LogGuildError("Guild member update without a member ignored");
    return;
  }
  if (Guild()) {
    auto& list = _guild->GuildMembers;
    // The map answers whether the guid is known, so a new member is appended without searching the
    // list.
    if (_guildMembers.contains(member->PlayerGuid)) {
      auto held = std::find_if(list.begin(), list.end(),
                               [&](const auto& entry) { return entry->PlayerGuid == member->PlayerGuid; });
      if (held != list.end()) *held = member;
    } else {
      list.push_back(member);
    }
    // The map takes the same new pointer as the list. If it kept the old one, GetMemberRank would
    // go on reporting the former rank.
    _guildMembers[member->PlayerGuid] = member;
    UpdateFilteredMembers();
  } else {
    // Entries of the player's own list are told apart by guild, not by player. For a known guild
    // the rank alone changes, for example from Requested to Invited, and the other fields stay.
    auto held = std::find_if(_guildRequestsAndInvites.begin(), _guildRequestsAndInvites.end(),
                             [&](const auto& entry) { return entry->GuildGuid == member->GuildGuid; });
    if (held != _guildRequestsAndInvites.end()) {
      (*held)->Rank = member->Rank;
    } else {
      _guildRequestsAndInvites.push_back(member);
    }
  }
  RaiseEvent(EventType::GuildMemberUpdate);
}

void PlayerGuildController::OnGuildDescriptionUpdatePacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerGuildDescriptionUpdatePacket>(packet);
  if (!message || !Guild()) return;
  // The guild's data is edited in place, so views that hold the shared guild pointer see the new
  // text as well.
  _guild->GuildData->Description = message->Description;
  RaiseEvent(EventType::GuildUpdate);
}

void PlayerGuildController::OnGuildNameUpdatePacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerGuildNameUpdatePacket>(packet);
  if (!message || !Guild()) return;
  _guild->GuildData->Name = message->Name;
  RaiseEvent(EventType::GuildUpdate);
}

void PlayerGuildController::OnGuildPrefixUpdatePacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerGuildPrefixUpdatePacket>(packet);
  if (!message || !Guild()) return;
  _guild->GuildData->Prefix = message->Prefix;
  // A new prefix goes to the name plate as well, before the events go out. The global event tells
  // listeners that are not tied to this entity; a name or description change does not raise it.
  UpdateNamePlate();
  RaiseEvent(EventType::GuildUpdate);
  EntityEventSystem::SendGlobalEvent(EventType::GlobalGuildMembersModified);
}

void PlayerGuildController::OnGuildAllowRequestsUpdatePacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerGuildAllowRequestsUpdatePacket>(packet);
  if (!message || !Guild()) return;
  _guild->GuildData->AllowRequests = message->AllowRequests;
  RaiseEvent(EventType::GuildUpdate);
}

// The guild in this packet is handed to the info screen and never stored, so looking at another
// guild leaves the player's own state alone.
void PlayerGuildController::OnGuildInfoPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerGuildInfoPacket>(packet);
  if (!message) return;
  if (!message->Guild || !message->Guild->GuildData) {
    LogGuildError("Guild information without a guild ignored");
    return;
  }
  auto data = std::make_shared<GuildInfoScreenData>();
  data->Guild = message->Guild;
  if (auto* menus = MenuManager::Instance()) menus->ShowScreen(ScreenKeys::GuildInfoWindow, data);
}

void PlayerGuildController::OnGuildDeleteRequestOrInvitePacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerGuildDeleteRequestOrinvitePacket>(packet);
  if (!message) return;
  auto held = std::find_if(_guildRequestsAndInvites.begin(), _guildRequestsAndInvites.end(),
                           [&](const auto& entry) { return entry->GuildGuid == message->GuildGuid; });
  // An unknown guild ends here without an event, since nothing has changed.
  if (held == _guildRequestsAndInvites.end()) return;
  _guildRequestsAndInvites.erase(held);
  RaiseEvent(EventType::GuildRequestsAndInvitesUpdate);
}

void PlayerGuildController::OnGuildLeavePacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerGuildLeavePacket>(packet);
  if (!message || !Guild()) return;
  // The cast yields null if there is no entity or it is not a player; the packet is then handled
  // as another member's departure.
  const auto* self = dynamic_cast<const PlayerEntity*>(NetworkEntity());
  if (self && message->PlayerGuid == self->PlayerGuid) {
    // The guild and both derived containers go before the name plate and the event, so that
    // listeners already find the player without a guild.
    _guild = nullptr;
    _guildMembers.clear();
    _guildMembersFiltered.clear();
    UpdateNamePlate();
    RaiseEvent(EventType::GuildLeave);
  } else {
    // erase returns the number of entries removed. Zero means the guid was not in the guild, and
    // both events are skipped.
    if (!_guildMembers.erase(message->PlayerGuid)) return;
    std::erase_if(_guild->GuildMembers,
                  [&](const auto& entry) { return entry->PlayerGuid == message->PlayerGuid; });
    UpdateFilteredMembers();
    RaiseEvent(EventType::GuildMemberUpdate);
  }
  EntityEventSystem::SendGlobalEvent(EventType::GlobalGuildMembersModified);
}

void PlayerGuildController::OnGuildJoinPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerGuildJoinPacket>(packet);
  if (!message) return;
  if (!message->Guild || !message->Guild->GuildData) {
    LogGuildError("Guild join without a guild ignored");
    return;
  }
  // The packet's guild object is taken over whole and shared, not merged into the previous one.
  // Its list is cleaned before the rebuild and before any listener can read it.
  _guild = message->Guild;
  DropBadGuildEntries(_guild->GuildMembers, true);
  // Rebuilt even for an empty list: the previous guild's members must not stay.
  RebuildMemberMap();
  // Joining ends the player's open requests and invites to all guilds, without an event of its
  // own; GuildJoined covers it.
  _guildRequestsAndInvites.clear();
  RaiseEvent(EventType::GuildJoined);
  EntityEventSystem::SendGlobalEvent(EventType::GlobalGuildMembersModified);
  UpdateNamePlate();
}

void PlayerGuildController::OnGuildEpUpdatePacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerGuildEpUpdatePacket>(packet);
  if (!message || !Guild()) return;
  // GuildSkills is optional, so an empty map is created before the next line writes into it.
  if (!_guild->GuildSkills) _guild->GuildSkills.emplace();
  (*_guild->GuildSkills)[message->GuildSkillType] = message->GuildSkillXp;
  _guild->GuildData->TotalEldrithPoints = message->TotalEldrithPoints;
  _guild->GuildData->GuildFund = message->GuildFund;
  _guild->GuildData->Level = message->GuildLevel;
  RaiseEvent(EventType::GuildEpUpdated);
  // GetStatBonuses reads the skills changed above, so the stats have to be worked out again.
  RaiseEvent(EventType::StatsDirty);
}

void PlayerGuildController::OnGuildStarSkillUpdatePacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerGuildStarSkillUpdatePacket>(packet);
  if (!message || !Guild()) return;
  _guild->GuildData->StarSkill = message->Skill;
  RaiseEvent(EventType::GuildStarSkillUpdated);
}

// The one list of packet types and handlers, expanded by both Activate and Deactivate so that the
// two cannot drift apart. Add a new packet here. The last entry has no semicolon because the place
// of use supplies it.
#define VH_GUILD_HANDLERS(op)                                                                           \
  op(ServerGuildMemberUpdatePacket, OnUpdateGuildMemberPacket);                                         \
  op(ServerGuildDescriptionUpdatePacket, OnGuildDescriptionUpdatePacket);                               \
  op(ServerGuildNameUpdatePacket, OnGuildNameUpdatePacket);                                             \
  op(ServerGuildPrefixUpdatePacket, OnGuildPrefixUpdatePacket);                                         \
  op(ServerGuildAllowRequestsUpdatePacket, OnGuildAllowRequestsUpdatePacket);                           \
  op(ServerGuildInfoPacket, OnGuildInfoPacket);                                                         \
  op(ServerGuildDeleteRequestOrinvitePacket, OnGuildDeleteRequestOrInvitePacket);                       \
  op(ServerGuildLeavePacket, OnGuildLeavePacket);                                                       \
  op(ServerGuildJoinPacket, OnGuildJoinPacket);                                                         \
  op(ServerGuildEpUpdatePacket, OnGuildEpUpdatePacket);                                                 \
  op(ServerGuildStarSkillUpdatePacket, OnGuildStarSkillUpdatePacket)

// Keeps the observer it subscribed to, so Deactivate works on that same object whatever the entity
// returns later. Without an entity or observer nothing is subscribed.
void PlayerGuildController::Activate() {
  _packetInstanceObserver = NetworkEntity() ? NetworkEntity()->PacketInstanceObserver() : nullptr;
  if (!_packetInstanceObserver) return;
#define VH_GUILD_SUBSCRIBE(T, handler) \
  _packetInstanceObserver->Subscribe<T>(PacketAction(this, &PlayerGuildController::handler))
  VH_GUILD_HANDLERS(VH_GUILD_SUBSCRIBE);
#undef VH_GUILD_SUBSCRIBE
}

void PlayerGuildController::Deactivate() {
  if (!_packetInstanceObserver) return;
// The action is built anew from the same object and method as in Activate; that pair is what
// identifies the subscription.
#define VH_GUILD_UNSUBSCRIBE(T, handler) \
  _packetInstanceObserver->Unsubscribe<T>(PacketAction(this, &PlayerGuildController::handler))
  VH_GUILD_HANDLERS(VH_GUILD_UNSUBSCRIBE);
#undef VH_GUILD_UNSUBSCRIBE
  // Dropping the observer turns a second Deactivate into a no-op.
  _packetInstanceObserver.reset();
}

#undef VH_GUILD_HANDLERS

}  // namespace varnhold
