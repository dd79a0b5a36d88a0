/*
 * Runs the guild search list, the founding form and the screen that holds both as tabs. When the
 * search tab is enabled it sends a request and waits for one answer; the full answer is kept, and
 * each search filters, sorts and pages it locally. Guild events from the local player refresh the
 * rows' buttons, and the joined event swaps this screen for the guild's own. Subscriptions are
 * paired: each view remembers the observer it subscribed to and removes itself there when it is
 * disabled or hidden. Widgets are checked before use because a layout may leave them out.
 */
#include "social/guilds/guild_search_views.h"

#include "core/audio/sound_manager.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/packet_action.h"
#include "core/events/packet_observer.h"
#include "entities/characters/player_entity.h"
#include "entities/network/send_to_server.h"
#include "entities/players/bag_item_reads.h"
#include "entities/players/player_manager.h"
#include "hud/actions/button_action_data.h"
#include "shared/guilds/guild_constants.h"
#include "shared/guilds/guild_names.h"
#include "shared/packets/client/guild_packets.h"
#include "shared/packets/server/guild_packets.h"
#include "shared/text/attributes.h"
#include "shared/text/dotnet_format.h"
#include "social/guilds/guild_screen_rules.h"
#include "social/guilds/guild_views.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

// Gives null while there is no local player; callers then skip subscribing.
std::shared_ptr<EntityEventObserver> SearchLocalEvents() {
  const PlayerEntity* local = PlayerManager::LocalPlayer();
  return local ? local->EventInstanceObserver() : nullptr;
}

bool LocalHasGuild() {
  PlayerGuildController* guilds = LocalGuildController();
  return guilds && guilds->Guild();
}

}  // namespace

// ---- One row -------------------------------------------------------------------------------------

void GuildSearchItemView::UpdateView(std::shared_ptr<SearchGuild> searchGuild) {
  _searchGuild = std::move(searchGuild);
  // A null guild is still stored, which turns the row's button handlers into no-ops, but the
  // widgets keep their previous content.
  if (!_searchGuild) return;
  const SearchGuild& g = *_searchGuild;
  if (GuildName) GuildName->SetText(GuildScreenRules::GuildTitle(g.Prefix, g.Name));
  if (GuildLeader) GuildLeader->SetText(g.Leader.value_or(""));
  if (GuildLevel) GuildLevel->SetText(std::to_string(g.Level));
  if (GuildMemberCount) GuildMemberCount->SetText(DotNetFormat("{0} / {1}", g.MemberCount, g.MemberLimit));
  // Starts with all buttons off, and a player who already has a guild keeps it that way, so the
  // row then shows information alone.
  GuildRequestButtons buttons;
  if (!LocalHasGuild()) {
    PlayerGuildController* guilds = LocalGuildController();
    const auto request = guilds ? guilds->GetInviteOrRequest(g.GuildGuid) : nullptr;
    const PlayerEntity* local = PlayerManager::LocalPlayer();
    const auto character = local ? local->CharacterData() : nullptr;
    // Without character data the faction cannot match, which hides Apply. Cancel, Accept and
    // Decline depend on the request entry and are unaffected.
    buttons = GuildScreenRules::RequestButtons(request.get(), g.AllowRequests,
                                               character && character->FactionId == g.FactionId);
  }
  engine::SetActive(ApplyButton, buttons.Apply);
  engine::SetActive(CancelApplyButton, buttons.Cancel);
  engine::SetActive(AcceptButton, buttons.Accept);
  engine::SetActive(DeclineButton, buttons.Decline);
}

// Like the three handlers below, acts on the guild last given to UpdateView and leaves the row's
// buttons as they are. They are worked out anew when the row is next updated.
void GuildSearchItemView::Apply() {
  if (_searchGuild) PlayerGuildController::Apply(_searchGuild->GuildGuid, _searchGuild->Name.value_or(""));
}
void GuildSearchItemView::Cancel() {
  if (_searchGuild)
    PlayerGuildController::CancelRequest(_searchGuild->GuildGuid, _searchGuild->Name.value_or(""));
}
void GuildSearchItemView::Accept() {
  if (_searchGuild)
    PlayerGuildController::AcceptInvite(_searchGuild->GuildGuid, _searchGuild->Name.value_or(""));
}
void GuildSearchItemView::Decline() {
  if (_searchGuild)
    PlayerGuildController::DeclineInvite(_searchGuild->GuildGuid, _searchGuild->Name.value_or(""));
}
void GuildSearchItemView::View() {
  if (!_searchGuild) return;
  auto packet = std::make_shared<ClientGuildInfoPacket>();
  packet->GuildGuid = _searchGuild->GuildGuid;
  packet->FactionId = _searchGuild->FactionId;
  SendToServer(packet);
}

// ---- The search tab ------------------------------------------------------------------------------

void SearchGuildView::OnEnable() {
  // Without a local player the subscription is skipped, but the list is still requested.
  if (auto events = SearchLocalEvents()) {
    const auto action = EventAction<IEventData>(this, &SearchGuildView::OnGuildMemberUpdated);
    events->Subscribe(EventType::GuildMemberUpdate, action);
    events->Subscribe(EventType::GuildRequestsAndInvitesUpdate, action);
    // Remembers this very observer, since the local player may be a different one by the time
    // OnDisable runs. The weak pointer avoids keeping the observer alive.
    _subscribed = events;
  }
  RequestGuilds();
}

void SearchGuildView::OnDisable() {
  if (auto events = _subscribed.lock()) {
    // Built from the same object and method as in OnEnable, so that it matches the subscribed
    // action.
    const auto action = EventAction<IEventData>(this, &SearchGuildView::OnGuildMemberUpdated);
    events->Unsubscribe(EventType::GuildMemberUpdate, action);
    events->Unsubscribe(EventType::GuildRequestsAndInvitesUpdate, action);
  }
  _subscribed.reset();
  StopWaitingForAnswer();
}

void SearchGuildView::StopWaitingForAnswer() {
  // The pointer doubles as the waiting flag: it is set exactly while the packet subscription
  // exists, so calling this twice does no harm.
  if (!_clientPacketInstanceObserver) return;
  _clientPacketInstanceObserver->Unsubscribe<ServerGuildsSearchPacket>(
      PacketAction(this, &SearchGuildView::OnSearchGuildPacket));
  _clientPacketInstanceObserver = nullptr;
}

void SearchGuildView::RequestGuilds() {
  // Ends an earlier wait first, so repeated requests never leave two subscriptions. Subscribing
  // comes before sending so that the answer finds a listener.
  StopWaitingForAnswer();
  _clientPacketInstanceObserver = &PacketObserver::Instance().GenericObserver();
  _clientPacketInstanceObserver->Subscribe<ServerGuildsSearchPacket>(
      PacketAction(this, &SearchGuildView::OnSearchGuildPacket));
  SendToServer(std::make_shared<ClientGuildsSearchPacket>());
}

void SearchGuildView::OnSearchGuildPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto answer = PacketAs<ServerGuildsSearchPacket>(packet);
  // A packet of another type leaves the wait in place.
  if (!answer) return;
  // One answer ends the wait; later search packets are ignored until RequestGuilds runs again.
  StopWaitingForAnswer();
  _allSearchGuilds.clear();
  for (const auto& guild : answer->Results) {
    if (guild) _allSearchGuilds.push_back(guild);
  }
  // The new list is shown unfiltered, so the old search text has to go. Clearing it without
  // notification keeps the field from triggering a search of its own.
  if (SearchField) SearchField->SetTextWithoutNotify("");
  SetGuilds(_allSearchGuilds);
}

// Asks for the current page again without running SetGuilds, so the guilds keep the order of the
// last sort even if an invite or request has changed.
void SearchGuildView::OnGuildMemberUpdated(const std::shared_ptr<IEventData>&) {
  if (Pager) Pager->RefreshPage();
}

void SearchGuildView::Search() {
  const std::string text = SearchField ? SearchField->text() : "";
  // Filters the full answer rather than the previous result, so shortening the text brings guilds
  // back.
  SetGuilds(GuildScreenRules::FilterSearchGuilds(_allSearchGuilds, text));
}

void SearchGuildView::SetGuilds(const std::vector<std::shared_ptr<SearchGuild>>& list) {
  PlayerGuildController* guilds = LocalGuildController();
  // Without a guild controller both lookups answer no, and the order falls to open guilds first,
  // then names. The captured pointer is used only during this call.
  _filteredSearchGuilds = GuildScreenRules::SortSearchGuilds(
      list, [guilds](const Guid& g) { return guilds && guilds->HasInviteFrom(g); },
      [guilds](const Guid& g) { return guilds && guilds->HasRequestTo(g); });
  // The number of row views in the layout is the page size.
  const int pages = GuildScreenRules::PageCount(_filteredSearchGuilds.size(), GuildSearchItemViews.size());
  if (Pager) {
    Pager->object().SetActive(pages > 1);
    // A new list starts at page 0. The pager is set even when it is hidden for a single page,
    // because it carries the callback that fills the rows; without a pager the first page is
    // filled directly.
    Pager->Set(pages, 0, [this](int page, bool changed) { OnPageChanged(page, changed); });
  } else {
    OnPageChanged(0, true);
  }
}

void SearchGuildView::OnPageChanged(int page, bool /*changed*/) {
  // With 7 rows and 16 guilds, page 2 gives first 14 and count 2: rows 0 and 1 show guilds 14 and
  // 15, and the other rows are hidden.
  const auto [first, count] =
      GuildScreenRules::PageRange(_filteredSearchGuilds.size(), GuildSearchItemViews.size(), page);
  engine::SetActive(NothingFound, count == 0);
  for (std::size_t i = 0; i < GuildSearchItemViews.size(); ++i) {
    auto& row = GuildSearchItemViews[i];
    if (!row) continue;
    row->object().SetActive(i < count);
    if (i < count) row->UpdateView(_filteredSearchGuilds[first + i]);
  }
}

// ---- The founding form ---------------------------------------------------------------------------

void CreateGuildView::OnEnable() {
  if (CreateButton) CreateButton->interactable = false;
  if (NameField) NameField->SetTextWithoutNotify("");
  if (PrefixField) PrefixField->SetTextWithoutNotify("");
  // Empty fields count as not valid, yet both error marks are hidden below, so a fresh form shows
  // no complaint while the create button stays off.
  _validName = _validPrefix = false;
  engine::SetActive(NameError, false);
  engine::SetActive(PrefixError, false);
  FillCost();
}

void CreateGuildView::FillCost() {
  if (!Cost) return;
  const InventorySlot& cost = GuildConstants::CreateGuildCost();
  const PlayerEntity* local = PlayerManager::LocalPlayer();
  const auto* bag = local ? local->FindController<IBagItemTotals>() : nullptr;
  const auto held = bag ? bag->GetAllItemsOfId(cost.GetItemId()) : nullptr;
  // No local player, no bag or no stack of the item all count as not affordable, so the cost shows
  // red. This is worked out when the form is enabled and does not follow later changes of the bag.
  const bool affordable = held && held->GetItemCount() >= cost.GetItemCount();
  std::shared_ptr<engine::Sprite> icon;
  if (ItemDefinitionManager* items = ItemDefinitionManager::Instance()) {
    if (auto item = items->GetItem(cost.GetItemId())) icon = item->Icon();
  }
  // The bag's count text: below 1,005,000 it is the plain number with thousands separators.
  Cost->Set(icon, DotNetFormat("{0:n0}", static_cast<std::int64_t>(cost.GetItemCount())),
            affordable ? engine::Color{1, 1, 1, 1} : engine::Color{1, 0, 0, 1});
}

void CreateGuildView::OnGuildNameModified(const std::string& text) {
  // An empty refusal means the name is accepted; otherwise its description becomes the popup text.
  const auto refusal = GuildNames::NameRefusal(text);
  _validName = !refusal;
  // Each handler updates its own flag and then tests both, so the button comes on whichever field
  // is completed last.
  if (CreateButton) CreateButton->interactable = _validName && _validPrefix;
  engine::SetActive(NameError, !_validName);
  if (refusal) {
    if (PopupManager* popups = PopupManager::Instance())
      popups->ShowInfoPopup(Attributes::GetDescription(*refusal));
  }
}

void CreateGuildView::OnGuildPrefixModified(const std::string& text) {
  const auto refusal = GuildNames::PrefixRefusal(text);
  _validPrefix = !refusal;
  if (CreateButton) CreateButton->interactable = _validName && _validPrefix;
  engine::SetActive(PrefixError, !_validPrefix);
  if (refusal) {
    if (PopupManager* popups = PopupManager::Instance())
      popups->ShowInfoPopup(Attributes::GetDescription(*refusal));
  }
}

// Expects to be reached through CreateButton, which is interactable only while both flags hold.
// The texts are read from the fields at this moment.
void CreateGuildView::Create() {
  auto packet = std::make_shared<ClientGuildCreatePacket>();
  packet->Name = NameField ? NameField->text() : "";
  packet->Prefix = PrefixField ? PrefixField->text() : "";
  SendToServer(packet);
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEventSound("ui_guild_create");
  if (PopupManager* popups = PopupManager::Instance()) popups->ShowLoading();
}

// ---- The screen ----------------------------------------------------------------------------------

void GuildSearchOrCreateView::Show(std::shared_ptr<IScreenData> screenData) {
  if (auto events = SearchLocalEvents()) {
    events->Subscribe(EventType::GuildJoined,
                      EventAction<IEventData>(this, &GuildSearchOrCreateView::OnGuildJoin));
    _subscribed = events;
  }
  SelectTab(0);
  // Founding is offered only to a player without a guild; this is decided anew each time the
  // screen is shown.
  if (Tabs) Tabs->EnableTab(1, !LocalHasGuild());
  ScreenView::Show(screenData);
}

void GuildSearchOrCreateView::Unsubscribe() {
  if (auto events = _subscribed.lock())
    events->Unsubscribe(EventType::GuildJoined,
                        EventAction<IEventData>(this, &GuildSearchOrCreateView::OnGuildJoin));
  // Clearing the pointer makes a second call do nothing, so Hide and OnDisable can both run for
  // the same closing.
  _subscribed.reset();
}

void GuildSearchOrCreateView::Hide() {
  ScreenView::Hide();
  Unsubscribe();
}

void GuildSearchOrCreateView::OnDisable() { Unsubscribe(); }

// Tab 0 is the search and tab 1 the founding form; another number hides both views.
void GuildSearchOrCreateView::SelectTab(int tab) {
  if (Tabs) Tabs->SelectTab(tab);
  if (SearchView) SearchView->object().SetActive(tab == 0);
  if (CreateView) CreateView->object().SetActive(tab == 1);
}

void GuildSearchOrCreateView::OnGuildJoin(const std::shared_ptr<IEventData>&) {
  auto data = std::make_shared<GuildInfoScreenData>();
  PlayerGuildController* guilds = LocalGuildController();
  // The guild is read when the event arrives and stays null if there is no controller.
  data->Guild = guilds ? guilds->Guild() : nullptr;
  if (auto* menus = MenuManager::Instance()) {
    // Closing comes first; in the other order the new guild window would be closed along with the
    // rest.
    menus->CloseScreens();
    menus->ShowScreen(ScreenKeys::GuildInfoWindow, data);
  }
}

}  // namespace varnhold
