/*
 * Fills the four pages of the guild screen and its two member dialogs from guild data, and turns
 * button presses into controller calls or packets for the server. GuildView keeps the guild on
 * display, activates one page at a time and hands it that guild; the management page reads the
 * local player's own guild from the controller instead. Texts, orderings and button visibility
 * come mostly from GuildScreenRules, so the views largely copy results into optional widgets. The
 * views do not write guild data themselves: they redraw when the local player's event observer
 * reports a change. Each subscription is remembered in _subscribed when a view is shown or
 * enabled, and has to be released again on hide or disable.
 */
#include "social/guilds/guild_views.h"

#include <algorithm>

#include "core/audio/sound_manager.h"
#include "core/services/inetwork_manager.h"
#include "core/settings/remote_config_manager.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/player_entity.h"
#include "entities/network/send_to_server.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_points_source.h"
#include "hud/actions/button_action_data.h"
#include "hud/actions/screen_actions.h"
#include "hud/local/local_player_views.h"
#include "shared/guilds/guild_constants.h"
#include "shared/guilds/guild_names.h"
#include "shared/packets/client/guild_packets.h"
#include "shared/social/player_friend.h"
#include "shared/text/attributes.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"
#include "social/friends/player_friend_view.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

using Rules = GuildScreenRules;
using MemberRank = GuildMemberRank;

// Does nothing when there is no sound manager, so callers need no check of their own.
void PlayGuildSound(const char* name) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEventSound(name);
}

void ShowGuildInfo(InfoTypes info) {
  if (PopupManager* popups = PopupManager::Instance())
    popups->ShowInfoPopup(Attributes::GetDescription(info));
}

// The confirm dialog; `send` runs on "Confirm" only.
void ConfirmGuildChange(const std::string& title, const std::string& message, std::function<void()> send) {
  PopupManager* popups = PopupManager::Instance();
  auto* dialog = popups ? popups->GetPopup<PopupDialogView>() : nullptr;
  // Without a popup manager or dialog the change is dropped; `send` is not run unconfirmed as a
  // fallback.
  if (!dialog) return;
  auto data = std::make_shared<PopupDialogViewPopupData>();
  data->Title = title;
  data->Message = message;
  data->OkButton = PopupDialogViewPopupData::ButtonProperties{"Confirm", std::move(send)};
  // The empty callback means that cancelling has no effect beyond the dialog itself.
  data->CancelButton = PopupDialogViewPopupData::ButtonProperties{"Cancel", {}};
  data->EnableContextClose = true;
  if (PopupWindow* shown = dialog->Initialize(data)) shown->Show();
}

// Callers name only TPopup; TData is deduced from the data pointer. That lets the small and the
// big text popup share this code although their data types differ.
template <class TPopup, class TData>
void ShowGuildTextPopup(std::shared_ptr<TData> data) {
  PopupManager* popups = PopupManager::Instance();
  auto* popup = popups ? popups->GetPopup<TPopup>() : nullptr;
  if (!popup) return;
  if (PopupWindow* shown = popup->Initialize(data)) shown->Show();
}

const PlayerEntity* LocalGuildPlayer() { return PlayerManager::LocalPlayer(); }

// Also false when there is no local player or no character data, so the guild is then treated as
// one of another faction.
bool SameFactionAsLocal(std::int32_t factionId) {
  const PlayerEntity* local = LocalGuildPlayer();
  const auto character = local ? local->CharacterData() : nullptr;
  return character && character->FactionId == factionId;
}

// Null without a local player; the subscribing methods then return early and leave _subscribed
// empty.
std::shared_ptr<EntityEventObserver> LocalGuildEvents() {
  const PlayerEntity* local = LocalGuildPlayer();
  return local ? local->EventInstanceObserver() : nullptr;
}

// Prefers the server's clock, so that "last login" texts do not depend on how the device's clock
// is set. The local UTC time is the fallback when there is no network manager.
DateTime GuildServerNow() {
  INetworkManager* network = INetworkManager::Instance();
  return network ? network->ServerUtcNow() : DateTime::UtcNow();
}

}  // namespace

// Null when the player manager, the local player or its guild controller is absent. The lookup is
// repeated on each call instead of being cached, so no caller here holds a pointer across a change
// of player, and each has to test the result.
PlayerGuildController* LocalGuildController() {
  PlayerManager* players = PlayerManager::Instance();
  PlayerEntity* local = players ? players->LocalPlayerEntity() : nullptr;
  return local ? local->GetController<PlayerGuildController>() : nullptr;
}

// ---- Information ---------------------------------------------------------------------------------

void GuildInfoView::UpdateView(std::shared_ptr<const Guild> guild) {
  // Stored before the check on purpose: the button handlers below act on _guild, so after a null
  // guild they do nothing instead of acting on the previous one.
  _guild = std::move(guild);
  if (!_guild || !_guild->GuildData) return;
  const GuildData& data = *_guild->GuildData;
  std::shared_ptr<GuildMember> leader;
  for (const auto& entry : _guild->GuildMembers) {
    if (entry && entry->Rank == MemberRank::Leader) {
      leader = entry;
      break;
    }
  }
  if (GuildName) GuildName->SetText(Rules::GuildTitle(data.Prefix, data.Name));
  // "Unknown" stands for a member list with no Leader entry; a leader entry without a name gives
  // an empty text instead.
  if (GuildLeader) GuildLeader->SetText(leader ? leader->Name.value_or("") : "Unknown");
  if (GuildLevel) GuildLevel->SetText(std::to_string(data.Level));
  if (GuildMemberCount) GuildMemberCount->SetText(Rules::MemberCountText(*_guild));
  if (AcceptingRequests) AcceptingRequests->SetText(data.AllowRequests ? "Yes" : "No");
  if (EldrithPoints) EldrithPoints->SetText(DotNetFormat("{0:N0}", data.TotalEldrithPoints));
  // The emptiness test uses the plain text, not the raw description. The description and its
  // EmptyDescription placeholder are switched by the same test, so one shows exactly when the
  // other does not.
  const std::string description = Rules::PlainDescription(data.Description.value_or(""));
  if (GuildDescription) {
    GuildDescription->object().SetActive(!description.empty());
    GuildDescription->SetText(description);
  }
  engine::SetActive(EmptyDescription, description.empty());

  PlayerGuildController* guilds = LocalGuildController();
  // A player who is already in a guild, this one or another, gets no apply or invite buttons, so
  // the whole group is hidden and the request lookup is skipped.
  if (guilds && guilds->Guild()) {
    engine::SetActive(ButtonsGroup, false);
    return;
  }
  // Null when there is no controller or no pending entry for this guild. RequestButtons receives
  // that null and decides from the remaining two arguments.
  const auto request = guilds ? guilds->GetInviteOrRequest(data.GuildGuid) : nullptr;
  const GuildRequestButtons buttons =
      Rules::RequestButtons(request.get(), data.AllowRequests, SameFactionAsLocal(data.FactionId));
  engine::SetActive(ApplyButton, buttons.Apply);
  engine::SetActive(CancelApplyButton, buttons.Cancel);
  engine::SetActive(AcceptButton, buttons.Accept);
  engine::SetActive(DeclineButton, buttons.Decline);
  // The group follows its buttons: with none of them to show, it is hidden as well.
  engine::SetActive(ButtonsGroup, buttons.Any());
}

// Apply and the three handlers after it call static controller functions, so they need no
// LocalGuildController lookup. An absent guild name is passed as an empty string.
void GuildInfoView::Apply() {
  if (_guild && _guild->GuildData)
    PlayerGuildController::Apply(_guild->GuildData->GuildGuid, _guild->GuildData->Name.value_or(""));
}
void GuildInfoView::Cancel() {
  if (_guild && _guild->GuildData)
    PlayerGuildController::CancelRequest(_guild->GuildData->GuildGuid, _guild->GuildData->Name.value_or(""));
}
void GuildInfoView::Accept() {
  if (_guild && _guild->GuildData)
    PlayerGuildController::AcceptInvite(_guild->GuildData->GuildGuid, _guild->GuildData->Name.value_or(""));
}
void GuildInfoView::Decline() {
  if (_guild && _guild->GuildData)
    PlayerGuildController::DeclineInvite(_guild->GuildData->GuildGuid, _guild->GuildData->Name.value_or(""));
}

// ---- Members tab ---------------------------------------------------------------------------------

void GuildMemberView::SetMember(std::shared_ptr<GuildMember> member) {
  // Replaced even by null, which turns OpenProfile into a no-op for this row.
  _guildMember = std::move(member);
  if (!_guildMember) return;
  if (Avatar) Avatar->sprite = AvatarSpriteOf(_guildMember->ClassType, _guildMember->Avatar);
  if (Name) Name->SetText(_guildMember->Name.value_or(""));
  if (CombatLevel) CombatLevel->SetText(std::to_string(_guildMember->CombatLevel));
  if (OnlineStatus) OnlineStatus->SetOnlineStatus(_guildMember->OnlineStatus);
  // The last login matters only for offline members; for any other status the label is hidden and
  // its text is not computed.
  if (LastLogin) {
    const bool offline = _guildMember->OnlineStatus == PlayerOnlineStatusType::Offline;
    LastLogin->object().SetActive(offline);
    if (offline)
      LastLogin->SetText(Rules::GetLastLoginNiceText(_guildMember->LastLoginDateTime, GuildServerNow()));
  }
}

void GuildMemberView::OpenProfile() {
  if (!_guildMember) return;
  PlayGuildSound("ui_generic_click");
  if (PlayerManager* players = PlayerManager::Instance())
    players->GetPlayerInformation(_guildMember->PlayerGuid);
}

void GuildMembersRankView::SetMembers(std::vector<std::shared_ptr<GuildMember>> members) {
  // The list is kept, not only displayed, because ToggleShow needs it to reopen the section.
  _guildMembers = std::move(members);
  if (HeaderText) {
    // The text's parent object is switched, not just the text, so an empty rank takes its whole
    // header off the page.
    engine::SceneObject* header = HeaderText->object().parent();
    if (header) header->SetActive(!_guildMembers.empty());
    if (!_guildMembers.empty())
      HeaderText->SetText(Rules::SectionHeader(RankForSection, _guildMembers.size()));
  }
  // Each refill opens the section, even one the player had collapsed. The flag must be set here
  // because the loop below activates the rows.
  _isShowing = true;
  // The row views are a fixed set that is reused. With 3 members and 5 views, views 0 to 2 are
  // filled and shown while 3 and 4 are hidden, which also clears rows left over from a longer
  // list.
  for (std::size_t i = 0; i < _memberViews.size(); ++i) {
    if (!_memberViews[i]) continue;
    const bool shown = i < _guildMembers.size();
    _memberViews[i]->object().SetActive(shown);
    if (shown) _memberViews[i]->SetMember(_guildMembers[i]);
  }
}

void GuildMembersRankView::ToggleShow() {
  if (!_isShowing) {
    // SetMembers takes its argument by value, so it receives a copy and moves that back into
    // _guildMembers; the list is not lost by being its own source.
    SetMembers(_guildMembers);
    return;
  }
  // Collapsing hides only the rows. The header stays, and _guildMembers is untouched, so the next
  // toggle can rebuild them.
  for (auto& view : _memberViews) {
    if (view) view->object().SetActive(false);
  }
  _isShowing = false;
}

// Indexes the child sections by the rank they are set up for. UpdateView only walks this
// dictionary, so it fills nothing until this has run.
void GuildMembersView::Awake() {
  _guildMemberRankViewsDict.clear();
  for (GuildMembersRankView* section : object().GetComponentsInChildren<GuildMembersRankView>(false)) {
    // emplace leaves an existing entry alone, so a second section for the same rank is logged and
    // receives no members.
    if (!_guildMemberRankViewsDict.emplace(section->RankForSection, section).second) {
      Logger::Instance().LogError(
          "Two guild member sections for rank " + EnumName(section->RankForSection) + ": the first kept",
          false);
    }
  }
}

// Each section gets the members of its own rank, in the order of the guild's list. A rank without
// a section is not listed, and a section without members receives an empty list, which hides its
// header.
void GuildMembersView::UpdateView(std::shared_ptr<const Guild> guild) {
  if (!guild) return;
  for (auto& [rank, section] : _guildMemberRankViewsDict) {
    std::vector<std::shared_ptr<GuildMember>> ofRank;
    for (const auto& entry : guild->GuildMembers) {
      if (entry && entry->Rank == rank) ofRank.push_back(entry);
    }
    section->SetMembers(std::move(ofRank));
  }
}

// ---- Member management dialog ----------------------------------------------------------------------

GuildMembersDialogView* GuildMemberManageView::Dialog() {
  // Looked up on first use and then cached, since a row asks for its dialog each time it is bound
  // to an index.
  if (!_guildMembersDialogView)
    _guildMembersDialogView = object().GetComponentInParent<GuildMembersDialogView>(true);
  return _guildMembersDialogView;
}

// Binds this row to a position in the dialog's currently filtered list. The same row can later be
// bound to another member, so the handlers below read GuildMember at the moment of the press.
void GuildMemberManageView::ScrollCellIndex(int index) {
  GuildMembersDialogView* dialog = Dialog();
  GuildMember = dialog ? dialog->GetGuildMember(index) : nullptr;
  // GuildMember is already null at this point, so the buttons of an unbound row do nothing.
  if (!GuildMember) return;
  const auto& e = *GuildMember;
  if (Name) Name->SetText(e.Name.value_or(""));
  if (Rank) Rank->SetText(Attributes::GetDescription(e.Rank));
  if (OnlineStatus) OnlineStatus->SetText(Rules::OnlineStatusText(e, GuildServerNow()));
  // A full member is anyone ranked R1 or above, which relies on Requested and Invited being
  // ordered below R1 in the enum.
  engine::SetActive(Accepted, e.Rank >= MemberRank::R1);
  engine::SetActive(Requested, e.Rank == MemberRank::Requested);
  engine::SetActive(Invited, e.Rank == MemberRank::Invited);
  // The dialog needs no test here: a non-null GuildMember can only have come from it.
  const auto me = dialog->GetLocalGuildMember();
  GuildMemberRowButtons buttons;
  if (me) {
    // The third argument compares pointers, not player ids. The player's own row is recognised
    // when the controller returns the same object for both lookups.
    buttons = Rules::MemberRowButtons(
        me->Rank, e.Rank, me == GuildMember,
        Rules::IsLeaderAway(dialog->GetGuildLeaderMember().get(), DateTime::UtcNow()));
  }
  for (auto& kick : KickButtons) engine::SetActive(kick, buttons.Kick);
  engine::SetActive(IncreaseRankButton, buttons.Increase);
  engine::SetActive(DecreaseRankButton, buttons.Decrease);
}

void GuildMemberManageView::View() {
  if (GuildMember && PlayerManager::Instance())
    PlayerManager::Instance()->GetPlayerInformation(GuildMember->PlayerGuid);
}

// Accept, Decline, Cancel and Kick go through the controller and do nothing without one. The rank
// changes further down build their own packet after a confirmation instead.
void GuildMemberManageView::Accept() {
  if (auto* guilds = LocalGuildController(); guilds && GuildMember)
    guilds->AcceptRequest(GuildMember->PlayerGuid, GuildMember->Name.value_or(""));
}
void GuildMemberManageView::Decline() {
  if (auto* guilds = LocalGuildController(); guilds && GuildMember)
    guilds->DeclineRequest(GuildMember->PlayerGuid, GuildMember->Name.value_or(""));
}
void GuildMemberManageView::Cancel() {
  if (auto* guilds = LocalGuildController(); guilds && GuildMember)
    guilds->Cancelinvite(GuildMember->PlayerGuid, GuildMember->Name.value_or(""));
}
void GuildMemberManageView::Kick() {
  if (auto* guilds = LocalGuildController(); guilds && GuildMember)
    guilds->KickMember(GuildMember->PlayerGuid, GuildMember->Name.value_or(""));
}

void GuildMemberManageView::IncreaseRank() {
  if (!GuildMember) return;
  // The entry and its rank as the dialog opens: a later refill of this row must not change them.
  const Guid playerGuid = GuildMember->PlayerGuid;
  const MemberRank rank = GuildMember->Rank;
  const std::string name = GuildMember->Name.value_or("");
  // R4 is the step below leader, so raising it hands over the leadership and gets its own wording.
  const bool toLeader = rank == MemberRank::R4;
  // Adding one to the enum value works only while the ranks are numbered without gaps and in
  // ascending order; a new rank has to keep that.
  const MemberRank next = static_cast<MemberRank>(static_cast<int>(rank) + 1);
  const std::string message =
      toLeader ? "Are you sure you want to set <color=#00FFFFFF>" + name + "'s</color> as the new leader?"
               : "Are you sure you want to set <color=#00FFFFFF>" + name + "'s</color> rank to " +
                     Attributes::GetDescription(next) + "?";
  // The packet names the target rank, not "one higher". If the member's rank changes while the
  // dialog is open, confirming still asks for the rank the player was shown.
  ConfirmGuildChange("Increase Rank", message, [playerGuid, next] {
    auto packet = std::make_shared<ClientGuildSetMemberLevelPacket>();
    packet->PlayerGuid = playerGuid;
    packet->MemberLevel = next;
    SendToServer(packet);
  });
}

void GuildMemberManageView::DecreaseRank() {
  // Invited and anything ordered below it cannot be lowered, so the subtraction below starts from
  // a rank above Invited.
  if (!GuildMember || GuildMember->Rank <= MemberRank::Invited) return;
  // The id and the new rank are copied before the dialog opens, for the same reason as in
  // IncreaseRank: the row may show someone else by the time of the confirmation.
  const Guid playerGuid = GuildMember->PlayerGuid;
  const MemberRank lower = static_cast<MemberRank>(static_cast<int>(GuildMember->Rank) - 1);
  const std::string message = "Are you sure you want to set <color=#00FFFFFF>" +
                              GuildMember->Name.value_or("") + "'s</color> rank to " +
                              Attributes::GetDescription(lower) + "?";
  ConfirmGuildChange("Decrease Rank", message, [playerGuid, lower] {
    auto packet = std::make_shared<ClientGuildSetMemberLevelPacket>();
    packet->PlayerGuid = playerGuid;
    packet->MemberLevel = lower;
    SendToServer(packet);
  });
}

void GuildMembersDialogView::OnEnable() {
  auto events = LocalGuildEvents();
  if (!events) return;
  events->Subscribe(EventType::GuildMemberUpdate,
                    EventAction<IEventData>(this, &GuildMembersDialogView::OnMembersChanged));
  events->Subscribe(EventType::GuildLeave,
                    EventAction<IEventData>(this, &GuildMembersDialogView::OnMembersChanged));
  // Remembers the observer actually subscribed to, so OnDisable does not have to ask for the local
  // player again, who may be gone or replaced by then.
  _subscribed = events;
}

void GuildMembersDialogView::OnDisable() {
  // If the observer no longer exists, the lock fails and there is nothing to detach from.
  // Otherwise actions naming the same object and method are built again to identify the earlier
  // subscriptions, so both lists of events must stay alike.
  if (auto events = _subscribed.lock()) {
    events->Unsubscribe(EventType::GuildMemberUpdate,
                        EventAction<IEventData>(this, &GuildMembersDialogView::OnMembersChanged));
    events->Unsubscribe(EventType::GuildLeave,
                        EventAction<IEventData>(this, &GuildMembersDialogView::OnMembersChanged));
  }
  _subscribed.reset();
}

// The event's payload is ignored; the list is read afresh from the controller.
void GuildMembersDialogView::OnMembersChanged(const std::shared_ptr<IEventData>&) { UpdateMembers(); }

void GuildMembersDialogView::UpdateMembers() {
  PlayerGuildController* guilds = LocalGuildController();
  engine::SetActive(NewRequestIcon, guilds && guilds->HasRequestsToManage());
  // Count and rows must use the same filter: each cell later calls GetGuildMember with its index,
  // which is looked up under _guildMemberListFilter too. Without a controller the count is 0 and
  // the empty-list item appears.
  const int count = guilds ? guilds->GetFilterCount(_guildMemberListFilter) : 0;
  engine::SetActive(EmptyListItem, count == 0);
  if (ScrollRect) {
    // The count is set first, so that the refill works with the length of the new list.
    ScrollRect->SetTotalCount(count);
    ScrollRect->RefillCells();
  }
}

void GuildMembersDialogView::SetTab(GuildMemberListFilter filter) {
  _guildMemberListFilter = filter;
  UpdateMembers();
}

void GuildMembersDialogView::ShowPopup(std::function<void()> onClose) {
  // Replaces the callback of an earlier opening; Close runs whichever was stored last.
  _onClosed = std::move(onClose);
  UpdateMembers();
}

void GuildMembersDialogView::Hide() {
  // Guards against closing a dialog that is not open, which would run the close callback for
  // nothing. GuildView::Hide reaches this on each hide, whether or not the dialog was opened.
  if (object().activeInHierarchy()) Close();
}

void GuildMembersDialogView::Close() {
  ContextWindow::Close();
  // Runs after the base class has closed the window. The management page uses it to switch off its
  // screen fill.
  if (_onClosed) _onClosed();
}

std::shared_ptr<GuildMember> GuildMembersDialogView::GetGuildMember(int index) const {
  PlayerGuildController* guilds = LocalGuildController();
  return guilds ? guilds->GetGuildMember(index, _guildMemberListFilter) : nullptr;
}
std::shared_ptr<GuildMember> GuildMembersDialogView::GetLocalGuildMember() const {
  PlayerGuildController* guilds = LocalGuildController();
  return guilds ? guilds->GetLocalGuildMember() : nullptr;
}
std::shared_ptr<GuildMember> GuildMembersDialogView::GetGuildLeaderMember() const {
  PlayerGuildController* guilds = LocalGuildController();
  return guilds ? guilds->GetGuildLeaderMember() : nullptr;
}

// ---- Management tab ------------------------------------------------------------------------------

bool GuildManageView::IsValidName(const std::string& text) {
  // NameRefusal gives a reason code for an unacceptable name and nothing for a good one. Besides
  // returning false, this tells the player why, so it is not a silent test.
  if (auto refusal = GuildNames::NameRefusal(text)) {
    ShowGuildInfo(*refusal);
    return false;
  }
  return true;
}

// Works like IsValidName, but with the prefix rules.
bool GuildManageView::IsValidPrefix(const std::string& text) {
  if (auto refusal = GuildNames::PrefixRefusal(text)) {
    ShowGuildInfo(*refusal);
    return false;
  }
  return true;
}

void GuildManageView::UpdateView() {
  // Setting the toggle further down can trigger its change handler. While this flag is false,
  // ToggleAllowRequests ignores such calls, so merely opening the page does not send a packet. It
  // must stay false until the last widget is filled.
  _finishedInitialize = false;
  PlayerGuildController* guilds = LocalGuildController();
  // Kept for the edit dialogs, which take their starting text from it and refuse to open without
  // it.
  _localGuild = guilds ? guilds->Guild() : nullptr;
  const auto me = guilds ? guilds->GetLocalGuildMember() : nullptr;
  // With no local member entry the rules receive an empty rank and decide the buttons for that
  // case.
  const GuildManageButtons buttons =
      Rules::ManageButtons(me ? std::optional<MemberRank>(me->Rank) : std::nullopt);
  engine::SetActive(NewRequestsIcon, guilds && guilds->HasRequestsToManage());
  for (auto& button : ManageMembersButtons) engine::SetActive(button, buttons.ManageMembers);
  for (auto& button : ManageGuildButtons) engine::SetActive(button, buttons.ManageGuild);
  engine::SetActive(LeaveButton, buttons.Leave);
  if (AllowRequests) {
    // Members who may not manage the guild still see the setting but cannot change it.
    AllowRequests->interactable = buttons.ManageGuild;
    AllowRequests->SetIsOn(_localGuild && _localGuild->GuildData && _localGuild->GuildData->AllowRequests);
  }
  if (_localGuild && _localGuild->GuildData) {
    const GuildData& data = *_localGuild->GuildData;
    if (GuildName) GuildName->SetText(data.Name.value_or(""));
    if (GuildPrefix) GuildPrefix->SetText(data.Prefix.value_or(""));
    if (GuildDescription) GuildDescription->SetText(Rules::PlainDescription(data.Description.value_or("")));
    if (GuildMemberCount) GuildMemberCount->SetText(Rules::MemberCountText(*_localGuild));
  }
  _finishedInitialize = true;
}

void GuildManageView::ShowManageMembers() {
  if (!MembersDialog) return;
  MembersDialog->object().SetActive(true);
  // The reference is copied into a local so that the close callback holds the fill object itself
  // and not `this`.
  engine::Ref<engine::SceneObject> fill = FillScreen;
  MembersDialog->ShowPopup([fill] { engine::SetActive(fill, false); });
  engine::SetActive(FillScreen, true);
}

// Closing the dialog this way also runs its close callback, which switches off the fill.
void GuildManageView::HideManageMembers() {
  if (MembersDialog) MembersDialog->Hide();
}

// A new name passes three stages: IsValidName checks it, an unchanged name ends the flow, and only
// a confirmed cost message sends the packet. The displayed name is not touched here; it changes
// with the next UpdateView.
void GuildManageView::ShowEditGuildName() {
  if (!_localGuild || !_localGuild->GuildData) return;
  const std::string current = _localGuild->GuildData->Name.value_or("");
  auto data = std::make_shared<InputFieldPopupSmallViewPopupData>();
  data->Title = "Edit Guild Name";
  data->ConfirmButtonText = "Confirm";
  data->InputFieldText = current;
  data->CharacterLimit = static_cast<std::int32_t>(GuildNames::MaxNameLength);
  data->IsValid = &GuildManageView::IsValidName;
  data->CostItem = std::make_shared<InventorySlot>(GuildConstants::RenameGuildCost());
  // Captures the name as it was when the popup opened, so the comparison does not depend on later
  // changes to _localGuild.
  data->OnAcceptPressed = [current](const std::string& name) {
    if (name == current) return;
    // The price in this message is fixed text, while the popup's CostItem comes from
    // RenameGuildCost(). A change of price has to be made in both places, and in the prefix dialog
    // as well.
    ConfirmGuildChange(
        "Change Guild Name",
        "Updating the Guild Name will Cost <color=#00FFFFFF>100k Credits</color>, are you sure you "
        "want to continue?",
        [name] {
          auto packet = std::make_shared<ClientGuildNameUpdatePacket>();
          packet->Name = name;
          SendToServer(packet);
          PlayGuildSound("ui_special_ok");
        });
  };
  ShowGuildTextPopup<InputFieldPopupSmallView>(data);
}

void GuildManageView::ShowEditPrefix() {
  if (!_localGuild || !_localGuild->GuildData) return;
  const std::string current = _localGuild->GuildData->Prefix.value_or("");
  auto data = std::make_shared<InputFieldPopupSmallViewPopupData>();
  data->Title = "Edit Guild Prefix";
  data->ConfirmButtonText = "Confirm";
  data->InputFieldText = current;
  data->CharacterLimit = static_cast<std::int32_t>(GuildNames::PrefixLength);
  data->IsValid = &GuildManageView::IsValidPrefix;
  // The prefix uses the same cost constant as the name, so the two prices change together.
  data->CostItem = std::make_shared<InventorySlot>(GuildConstants::RenameGuildCost());
  data->OnAcceptPressed = [current](const std::string& prefix) {
    // Accepting the prefix unchanged ends here, before any cost is mentioned or packet sent.
    if (prefix == current) return;
    ConfirmGuildChange(
        "Change Guild Prefix",
        "Updating the Guild Prefix will Cost <color=#00FFFFFF>100k Credits</color>, are you sure you "
        "want to continue?",
        [prefix] {
          auto packet = std::make_shared<ClientGuildPrefixUpdatePacket>();
          packet->Prefix = prefix;
          SendToServer(packet);
          PlayGuildSound("ui_special_ok");
        });
  };
  ShowGuildTextPopup<InputFieldPopupSmallView>(data);
}

void GuildManageView::ShowEditDescription() {
  if (!_localGuild || !_localGuild->GuildData) return;
  // The field is given the stored description, not the PlainDescription form the pages display, so
  // editing works on the original text.
  const std::string current = _localGuild->GuildData->Description.value_or("");
  auto data = std::make_shared<InputFieldPopupBigViewPopupData>();
  data->Title = "Edit Guild Description";
  data->ConfirmButtonText = "Confirm";
  data->InputFieldText = current;
  data->CharacterLimit = 255;
  // No text is refused, not even an empty one, which is how a description can be removed; the
  // information page then shows its placeholder.
  data->IsValid = [](const std::string&) { return true; };
  // Unlike the name and the prefix, a description has no cost item and no second confirmation:
  // accepting a changed text sends it at once.
  data->OnAcceptPressed = [current](const std::string& description) {
    if (description == current) return;
    auto packet = std::make_shared<ClientGuildDescriptionUpdatePacket>();
    packet->Description = description;
    SendToServer(packet);
  };
  ShowGuildTextPopup<InputFieldPopupBigView>(data);
}

// Uses the small text popup for a typed confirmation in place of the plain Confirm and Cancel
// dialog. The packet is sent from the callback handed to TypedConfirmation, not from here.
void GuildManageView::Disband() {
  auto data = TypedConfirmation::Data("Disband Guild",
                                      "Are you sure you want to permanently disband the guild? \n\nPlease "
                                      "type <color=orange>CONFIRM</color> to "
                                      "continue.",
                                      "Confirm", [] {
                                        SendToServer(std::make_shared<ClientGuildDisbandPacket>());
                                        PlayGuildSound("ui_special_ok");
                                      });
  ShowGuildTextPopup<InputFieldPopupSmallView>(data);
}

// Only the request is sent. The screen is left as it is until the GuildLeave event arrives and
// GuildView::OnGuildLeft switches to the guild search.
void GuildManageView::Leave() {
  ConfirmGuildChange("Leave Guild", "Are you sure you want to leave the guild?", [] {
    SendToServer(std::make_shared<ClientGuildMemberLeavePacket>());
    PlayGuildSound("ui_special_ok");
  });
}

void GuildManageView::ToggleAllowRequests(bool allowRequests) {
  // Drops the calls caused by UpdateView filling the toggle; see _finishedInitialize there.
  if (!_finishedInitialize) return;
  auto packet = std::make_shared<ClientGuildAllowRequestsUpdatePacket>();
  packet->AllowRequests = allowRequests;
  SendToServer(packet);
}

// ---- Skills --------------------------------------------------------------------------------------

void GuildSkillItemView::Set(GuildSkillType type, std::int64_t currentXp, bool isStarActive, bool canDonate) {
  // Type and experience are stored because Donate and SetStar are pressed later and have no other
  // way to know which skill this row shows.
  _guildSkillType = type;
  _currentXp = currentXp;
  engine::SetActive(Star, isStarActive);
  if (SkillName) SkillName->SetText(Attributes::GetDescription(type));
  const GuildSkillRow row = Rules::SkillRow(type, currentXp);
  if (Level) Level->SetText(row.LevelText);
  // At the maximum level the Max marker takes the place of the experience text, the next benefit,
  // the star group and the donate button. Below it, donating additionally depends on canDonate.
  engine::SetActive(Max, row.AtMaximum);
  if (Xp) Xp->object().SetActive(!row.AtMaximum);
  if (NextBenefit) NextBenefit->object().SetActive(!row.AtMaximum);
  engine::SetActive(StarGroup, !row.AtMaximum);
  engine::SetActive(DonateButton, !row.AtMaximum && canDonate);
  if (SkillProgressBar) SkillProgressBar->SetFillAmount(row.Fill);
  if (Xp) Xp->SetText(row.XpText);
  if (CurrentBenefit) CurrentBenefit->SetText(row.CurrentBenefit);
  if (NextBenefit) NextBenefit->SetText(row.NextBenefit);
}

void GuildSkillItemView::Donate() {
  const PlayerEntity* local = LocalGuildPlayer();
  const auto* points = local ? local->FindController<IPlayerPointsSource>() : nullptr;
  // Without a player or a points source the balance counts as 0, and the dialog's limit is worked
  // out from that.
  const std::int64_t balance = points ? points->EldrithPointsBalance() : 0;
  PopupManager* popups = PopupManager::Instance();
  auto* dialog = popups ? popups->GetPopup<AmountDialogView>() : nullptr;
  if (!dialog) return;
  auto data = std::make_shared<AmountDialogViewPopupData>();
  data->PopupType = AmountPopupType::DonateEp;
  data->ItemName = "Eldrith Points";
  // The limit takes the skill's experience into account as well as the balance, so it can be lower
  // than what the player owns.
  data->MaxAmount = Rules::LargestDonation(_guildSkillType, _currentXp, balance);
  // Copied by value because rows are reused: a changed star can reorder the skills while the
  // dialog is open, and this row may then show another one.
  const GuildSkillType type = _guildSkillType;
  data->OnOkPressed = [type](std::int64_t amount) {
    auto packet = std::make_shared<ClientGuildsDonateEldrithPointsPacket>();
    packet->EldrithPoints = amount;
    packet->GuildSkillType = type;
    SendToServer(packet);
    PlayGuildSound("ui_donate_ep");
  };
  if (PopupWindow* shown = dialog->Initialize(data)) shown->Show();
}

void GuildSkillItemView::SetStar() {
  PlayerGuildController* guilds = LocalGuildController();
  const auto me = guilds ? guilds->GetLocalGuildMember() : nullptr;
  // Only R4 and higher ranks may change the star; for others the press has no effect. This relies
  // on the rank order of the enum.
  if (!me || me->Rank < MemberRank::R4) return;
  const auto guild = guilds->Guild();
  // An empty StarSkill equals no skill, so a guild without a star always takes the "set" path.
  const bool starred = guild && guild->GuildData && guild->GuildData->StarSkill == _guildSkillType;
  auto packet = std::make_shared<ClientGuildStarSkillUpdatePacket>();
  // Works as a toggle. Pressing a skill that is not starred sends that skill; pressing the starred
  // one sends the packet with no skill assigned.
  if (!starred) packet->Skill = _guildSkillType;
  SendToServer(packet);
}

bool GuildSkillsView::CanDonateHere() {
  const RemoteConfigManager* config = RemoteConfigManager::Instance();
  // The place matters only while this remote setting is on. With it off, or with no remote config
  // at all, donating is possible anywhere.
  if (!config || !config->GetValue<bool>(RemoteConfigKey::FtPvpSystem)) return true;
  const PlayerEntity* local = LocalGuildPlayer();
  const auto* actions =
      local ? dynamic_cast<const CharacterActionsController*>(local->CharacterActionsController) : nullptr;
  // With the setting on, the player must be on a safe-zone tile. A missing player or actions
  // controller counts as not being there.
  return actions && actions->TileType == TileType::SafeZone;
}

// Mixes two sources: balance, donation totals and guild level belong to the local player and the
// player's own guild, while the star and the skill rows come from the guild passed in.
void GuildSkillsView::UpdateView(std::shared_ptr<const Guild> guild) {
  const PlayerEntity* local = LocalGuildPlayer();
  const auto* points = local ? local->FindController<IPlayerPointsSource>() : nullptr;
  if (EldrithPoints)
    EldrithPoints->SetText(DotNetFormat("{0:N0}", points ? points->EldrithPointsBalance() : 0));
  PlayerGuildController* guilds = LocalGuildController();
  const auto me = guilds ? guilds->GetLocalGuildMember() : nullptr;
  if (TotalDonated) TotalDonated->SetText(DotNetFormat("{0:N0}", me ? me->TotalDonatedEp : 0));
  if (ThisWeek) ThisWeek->SetText(DotNetFormat("{0:N0}", me ? me->WeekDonated : 0));
  const auto own = guilds ? guilds->Guild() : nullptr;
  if (GuildLevel && own && own->GuildData)
    GuildLevel->SetText(DotNetFormat("Level: <color=white>{0}</color>", own->GuildData->Level));
  // Determined once per refresh, so that all rows and the footer agree.
  const bool canDonate = CanDonateHere();
  const auto star = guild && guild->GuildData ? guild->GuildData->StarSkill : std::nullopt;
  const std::vector<GuildSkillType> order = Rules::SkillOrder(star);
  for (std::size_t i = 0; i < _guildSkillItemViews.size(); ++i) {
    auto& row = _guildSkillItemViews[i];
    if (!row) continue;
    // Views beyond the number of skills are hidden and then skipped, since they have no entry in
    // `order` to read.
    row->object().SetActive(i < order.size());
    if (i >= order.size()) continue;
    const std::int64_t xp = guild ? GuildUtils::GetSkillXp(guild->GuildSkills, order[i]) : 0;
    // An empty star compares unequal to each skill, so no row is marked when the guild has none.
    row->Set(order[i], xp, star == order[i], canDonate);
  }
  // Appears exactly when the place rules out donating, in which case no row offers the donate
  // button either.
  engine::SetActive(EpDonationFooter, !canDonate);
}

void GuildSkillsView::ShowLeaderboard() {
  if (!LeaderboardDialog) return;
  LeaderboardDialog->object().SetActive(true);
  // Copied for the close callback, as in ShowManageMembers.
  engine::Ref<engine::SceneObject> fill = FillScreen;
  LeaderboardDialog->ShowPopup([fill] { engine::SetActive(fill, false); });
  engine::SetActive(FillScreen, true);
}

void GuildMemberDonationView::ScrollCellIndex(int index) {
  if (!_dialog) _dialog = object().GetComponentInParent<GuildMembersDonationLeaderboardDialogView>(true);
  // The index refers to the dialog's sorted snapshot, so row 0 is the first entry of the current
  // ranking.
  GuildMember = _dialog ? _dialog->GetGuildMember(index) : nullptr;
  if (!GuildMember) return;
  if (Name) Name->SetText(GuildMember->Name.value_or(""));
  if (Rank) Rank->SetText(Attributes::GetDescription(GuildMember->Rank));
  // Uses the same Type that the list was sorted by, so the number shown is the one behind the
  // member's position.
  const bool total = _dialog->Type == DonationLeaderboardType::Total;
  if (EldrithPoints)
    EldrithPoints->SetText(
        DotNetFormat("{0:N0}", total ? GuildMember->TotalDonatedEp : GuildMember->WeekDonated));
  if (OnlineStatus) OnlineStatus->SetText(Rules::OnlineStatusText(*GuildMember, GuildServerNow()));
}

void GuildMemberDonationView::View() {
  if (GuildMember && PlayerManager::Instance())
    PlayerManager::Instance()->GetPlayerInformation(GuildMember->PlayerGuid);
}

void GuildMembersDonationLeaderboardDialogView::OnEnable() {
  auto events = LocalGuildEvents();
  if (!events) return;
  const auto action =
      EventAction<IEventData>(this, &GuildMembersDonationLeaderboardDialogView::OnMembersChanged);
  events->Subscribe(EventType::GuildMemberUpdate, action);
  events->Subscribe(EventType::GuildLeave, action);
  // Kept so that OnDisable detaches from this same observer, whoever the local player is by then.
  _subscribed = events;
}

void GuildMembersDonationLeaderboardDialogView::OnDisable() {
  if (auto events = _subscribed.lock()) {
    const auto action =
        EventAction<IEventData>(this, &GuildMembersDonationLeaderboardDialogView::OnMembersChanged);
    events->Unsubscribe(EventType::GuildMemberUpdate, action);
    events->Unsubscribe(EventType::GuildLeave, action);
  }
  _subscribed.reset();
}

void GuildMembersDonationLeaderboardDialogView::OnMembersChanged(const std::shared_ptr<IEventData>&) {
  UpdateMembers();
}

void GuildMembersDonationLeaderboardDialogView::UpdateMembers() {
  PlayerGuildController* guilds = LocalGuildController();
  // The sorted list is stored and the cells read from it, so count and order stay consistent until
  // the next update, however the controller's list changes in between. Without a controller the
  // list is empty.
  _sortedMembers =
      Rules::SortDonations(guilds ? guilds->GetFilteredGuildMembers() : GuildScreenRules::Members{}, Type);
  if (ScrollRect) {
    ScrollRect->SetTotalCount(static_cast<int>(_sortedMembers.size()));
    ScrollRect->RefillCells();
  }
}

void GuildMembersDonationLeaderboardDialogView::SetTab(DonationLeaderboardType type) {
  // Must be set before the update, because both the sorting and the rows read it.
  Type = type;
  UpdateMembers();
}

void GuildMembersDonationLeaderboardDialogView::ShowPopup(std::function<void()> onClose) {
  _onClosed = std::move(onClose);
  UpdateMembers();
}

void GuildMembersDonationLeaderboardDialogView::Hide() {
  if (object().activeInHierarchy()) Close();
}

void GuildMembersDonationLeaderboardDialogView::Close() {
  ContextWindow::Close();
  if (_onClosed) _onClosed();
}

std::shared_ptr<GuildMember> GuildMembersDonationLeaderboardDialogView::GetGuildMember(int index) const {
  // Indices outside the snapshot give null: with 5 members, -1 and 5 are refused while 0 to 4 are
  // valid. The row then leaves its widgets unchanged and ignores presses.
  if (index < 0 || index >= static_cast<int>(_sortedMembers.size())) return nullptr;
  return _sortedMembers[static_cast<std::size_t>(index)];
}

// ---- The screen ----------------------------------------------------------------------------------

bool GuildView::IsOwnGuild() const {
  // Compares guild ids, not pointers, so a separately loaded object for the same guild still
  // counts as the player's own.
  PlayerGuildController* guilds = LocalGuildController();
  const auto me = guilds ? guilds->GetLocalGuildMember() : nullptr;
  return me && _guild && _guild->GuildData && me->GuildGuid == _guild->GuildData->GuildGuid;
}

void GuildView::Subscribe() {
  auto events = LocalGuildEvents();
  if (!events) return;
  // Five kinds of change lead to the same full refresh. GuildLeave is kept apart because it leaves
  // the screen instead of redrawing it.
  const auto changed = EventAction<IEventData>(this, &GuildView::OnGuildChanged);
  for (EventType type : {EventType::GuildMemberUpdate, EventType::GuildRequestsAndInvitesUpdate,
                         EventType::GuildUpdate, EventType::GuildEpUpdated, EventType::GuildStarSkillUpdated})
    events->Subscribe(type, changed);
  events->Subscribe(EventType::GuildLeave, EventAction<IEventData>(this, &GuildView::OnGuildLeft));
  _subscribed = events;
}

void GuildView::Unsubscribe() {
  if (auto events = _subscribed.lock()) {
    const auto changed = EventAction<IEventData>(this, &GuildView::OnGuildChanged);
    // This list must match the one in Subscribe; a type missing here would stay subscribed after
    // the screen is hidden.
    for (EventType type :
         {EventType::GuildMemberUpdate, EventType::GuildRequestsAndInvitesUpdate, EventType::GuildUpdate,
          EventType::GuildEpUpdated, EventType::GuildStarSkillUpdated})
      events->Unsubscribe(type, changed);
    events->Unsubscribe(EventType::GuildLeave, EventAction<IEventData>(this, &GuildView::OnGuildLeft));
  }
  // Resetting makes a second call harmless, which matters because both Hide and OnDisable end up
  // here.
  _subscribed.reset();
}

void GuildView::Show(std::shared_ptr<IScreenData> screenData) {
  const auto* data = dynamic_cast<const GuildInfoScreenData*>(screenData.get());
  // Null data, or data of another type, gives a null guild. IsOwnGuild is then false, so the tabs
  // for own members are disabled.
  _guild = data ? data->Guild : nullptr;
  Subscribe();
  // The first page is filled before the base class shows the screen. It needs _guild, which is
  // therefore set above.
  SelectTab(0);
  ScreenView::Show(screenData);
  const bool own = IsOwnGuild();
  PlayerGuildController* guilds = LocalGuildController();
  engine::SetActive(NewRequestsIcon, guilds && guilds->HasRequestsToManage());
  if (Tabs) {
    // Tabs 2 and 3 are the skills and management pages, offered only to members of the guild on
    // display.
    Tabs->EnableTab(2, own);
    Tabs->EnableTab(3, own);
  }
  engine::SetActive(SearchGuildsButton, own);
}

void GuildView::Hide() {
  ScreenView::Hide();
  // The member dialog is opened from the management page, so it is closed along with the screen;
  // that also clears the fill behind it.
  if (ManageView) ManageView->HideManageMembers();
  Unsubscribe();
}

void GuildView::OnDisable() { Unsubscribe(); }

void GuildView::SelectTab(int tab) {
  if (Tabs) Tabs->SelectTab(tab);
  // The position in this list is the tab index and must agree with the switch below: 0
  // information, 1 members, 2 skills, 3 management. Absent views stay in as null so that the later
  // ones keep their index.
  const std::vector<engine::SceneObject*> pages = {
      InfoView ? &InfoView->object() : nullptr, MembersView ? &MembersView->object() : nullptr,
      SkillsView ? &SkillsView->object() : nullptr, ManageView ? &ManageView->object() : nullptr};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // With tab 2, only the skills page becomes active. An index outside the list deactivates all
    // pages, and the switch then fills none.
    if (pages[i]) pages[i]->SetActive(static_cast<int>(i) == tab);
  }
  switch (tab) {
    case 0:
      if (InfoView) InfoView->UpdateView(_guild);
      break;
    case 1:
      if (MembersView) MembersView->UpdateView(_guild);
      break;
    case 2:
      if (SkillsView) SkillsView->UpdateView(_guild);
      break;
    case 3:
      // Takes no guild: this page looks up the local player's own guild, which is the one on
      // display whenever tab 3 is enabled.
      if (ManageView) ManageView->UpdateView();
      break;
    default:
      break;
  }
}

void GuildView::UpdateLocalGuildView() {
  // Covers a player who becomes a member of the displayed guild while looking at it. Tabs are only
  // enabled here, not disabled; leaving a guild is handled by OnGuildLeft.
  if (IsOwnGuild()) {
    if (Tabs) {
      Tabs->EnableTab(2, true);
      Tabs->EnableTab(3, true);
    }
    PlayerGuildController* guilds = LocalGuildController();
    engine::SetActive(NewRequestsIcon, guilds && guilds->HasRequestsToManage());
  }
  // Selecting the active tab again refills that page and keeps the player where they were. Pages
  // that are not active are filled when they are next selected.
  SelectTab(Tabs ? Tabs->ActiveTabIndex : 0);
}

void GuildView::OnGuildChanged(const std::shared_ptr<IEventData>&) { UpdateLocalGuildView(); }

void GuildView::OnGuildLeft(const std::shared_ptr<IEventData>&) {
  if (auto* menus = MenuManager::Instance()) {
    // The open screens are closed first; in the other order the search window would be closed
    // along with them.
    menus->CloseScreens();
    menus->ShowScreen(ScreenKeys::GuildSearchWindow);
  }
}

void GuildView::OpenSearchGuilds() {
  if (auto* menus = MenuManager::Instance()) menus->ShowScreen(ScreenKeys::GuildSearchWindow);
}

}  // namespace varnhold
