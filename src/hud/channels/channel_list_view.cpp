/*
 * Builds the rows of the channel popup for the chosen tab and draws them in cells. UpdateView
 * turns the given channels, or the player's online friends or guild members, into _filteredItems
 * and reports the row count to the scroll view; a cell then fetches its row by index from the list
 * and fills its labels. The list holds the selection, and cells compare it by value, so it still
 * matches after UpdateView has created new row objects.
 */
#include "hud/channels/channel_list_view.h"

#include <algorithm>

#include "core/services/iplayer_manager.h"
#include "entities/players/character_data_controller.h"
#include "hud/channels/channel_social.h"
#include "hud/entity_reads.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "shared/text/dotnet_format.h"

namespace varnhold {
namespace {

void SetText(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (label) label->SetText(text);
}

}  // namespace

// The returned pointers own nothing, so they should be used at once, before the friend list can
// change.
std::vector<const PlayerFriend*> ChannelSocial::AcceptedFriends() {
  std::vector<const PlayerFriend*> accepted;
  auto* friends = HudServices::ControllerOf<IPlayerFriendController>(IPlayerManager::LocalPlayer());
  if (!friends) return accepted;
  for (const auto& f : friends->PlayerFriends()) {
    if (f && f->FriendState == PlayerFriendState::Accepted) accepted.push_back(f.get());
  }
  return accepted;
}

// Unlike the friends above, members are returned with shared ownership. Null entries are dropped,
// so callers dereference without a check.
std::vector<std::shared_ptr<GuildMember>> ChannelSocial::GuildMembers() {
  auto* guild = HudServices::ControllerOf<IPlayerGuildController>(IPlayerManager::LocalPlayer());
  std::vector<std::shared_ptr<GuildMember>> members;
  if (!guild) return members;
  for (auto& m : guild->GetFilteredGuildMembers()) {
    if (m) members.push_back(std::move(m));
  }
  return members;
}

// ---- ChannelListView ----------------------------------------------------------------------------

void ChannelListView::SetSelectedChannelListItem(std::shared_ptr<ChannelListItem> item) {
  // Stored before the callback runs, so a listener that reads the selection sees the new one. Null
  // clears it and notifies as well.
  _selectedChannelListItem = std::move(item);
  if (OnChannelSelected) OnChannelSelected();
}

// Finds the listed channel a player is in. Null means the player's channel is unknown or not in
// the list; the row still appears, labelled Unknown.
std::shared_ptr<ChannelInstance> ChannelListView::Listed(
    const std::shared_ptr<ChannelIdentifier>& identifier) const {
  if (!identifier) return nullptr;
  for (const auto& channel : _channelItems) {
    if (*channel == *identifier) return channel;
  }
  return nullptr;
}

void ChannelListView::UpdateView(const ChannelList& channels,
                                 std::shared_ptr<ChannelInstance> currentChannel) {
  CurrentChannel = std::move(currentChannel);
  std::vector<std::shared_ptr<ChannelListItem>> rows;
  auto channelRows = [&](auto keep) {
    // Sorting works on a copy, so _channelItems keeps the order it was given.
    ChannelList kept;
    for (const auto& c : _channelItems) {
      if (keep(c->ChannelInstanceType)) kept.push_back(c);
    }
    // Equal ids keep the popup's order by realm.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a->ChannelId < b->ChannelId; });
    for (auto& c : kept) rows.push_back(std::make_shared<ChannelListItem>(ChannelListItem{c, std::nullopt}));
  };
  auto playerRow = [&](const std::optional<std::string>& name, const std::shared_ptr<ChannelIdentifier>& in) {
    rows.push_back(std::make_shared<ChannelListItem>(ChannelListItem{Listed(in), name}));
  };
  _channelItems.clear();
  // Null channels are dropped here because Listed and channelRows dereference each entry
  // unchecked. This has to happen before the switch, where both lambdas read the list.
  for (const auto& c : channels) {
    if (c) _channelItems.push_back(c);
  }
  // An empty channel list empties every tab, Friends and Guild included, even if friends are
  // online.
  if (_channelItems.empty()) {
    _filteredItems.clear();
    UpdateItems();
    return;
  }
  switch (ChannelFilter) {
    case ChannelFilter::Faction:
      channelRows([](ChannelInstanceType t) {
        return t == ChannelInstanceType::Faction || t == ChannelInstanceType::FactionGroup;
      });
      break;
    case ChannelFilter::Open:
      channelRows([](ChannelInstanceType t) { return t == ChannelInstanceType::Open; });
      break;
    case ChannelFilter::Friends:
      for (const PlayerFriend* f : ChannelSocial::AcceptedFriends()) {
        if (f->OnlineStatus == PlayerOnlineStatusType::Online) playerRow(f->Name, f->ChannelIdentifier);
      }
      break;
    case ChannelFilter::Guild:
      for (const auto& m : ChannelSocial::GuildMembers()) {
        if (m->OnlineStatus == PlayerOnlineStatusType::Online) playerRow(m->Name, m->ChannelIdentifier);
      }
      break;
    default:
      // A filter this list does not know leaves the rows as they were.
      UpdateItems();
      return;
  }
  // A tab without rows drops the channels too; the next UpdateView fills them again from its
  // argument.
  if (rows.empty()) _channelItems.clear();
  // Replaced only at the end, which is what lets the default case above keep the old rows.
  _filteredItems = std::move(rows);
  UpdateItems();
}

// The flag separates a rebuilt row list (false, from UpdateView) from unchanged rows that need
// redrawing (true, after a selection).
void ChannelListView::SetCount(bool refresh) {
  if (ScrollRect) ScrollRect->ShowEntries(static_cast<int>(_filteredItems.size()), refresh);
}

void ChannelListView::UpdateItems() { SetCount(false); }
void ChannelListView::RefreshItems() { SetCount(true); }

std::shared_ptr<ChannelListItem> ChannelListView::GetChannelListItem(int index) const {
  // With three rows, index 3 or -1 gives null instead of reading outside the vector.
  if (index < 0 || index >= static_cast<int>(_filteredItems.size())) return nullptr;
  return _filteredItems[static_cast<std::size_t>(index)];
}

// ---- ChannelListItemView ------------------------------------------------------------------------

ChannelListView* ChannelListItemView::List() {
  // Looked up on first use and kept, since each draw and each press needs the list.
  if (!_channelListView)
    _channelListView = engine::Ref<ChannelListView>(object().GetComponentInParent<ChannelListView>(true));
  return _channelListView.get();
}

void ChannelListItemView::ScrollCellIndex(int index) {
  ChannelListView* list = List();
  auto item = list ? list->GetChannelListItem(index) : nullptr;
  // Without a row the cell keeps what it last showed.
  if (!item) return;
  _channelListItem = std::move(item);
  const bool current = list->CurrentChannel && _channelListItem->ChannelInstance &&
                       *list->CurrentChannel == *_channelListItem->ChannelInstance;
  Set(GetCurrentChannel(current), GetOnlineCount(current));
}

// A row without a channel counts as 1, for the player it names. The current channel shows at least
// 1 because the local player is in it: a reported 0 becomes 1 there but stays 0 for other
// channels.
std::int32_t ChannelListItemView::GetOnlineCount(bool isCurrentChannel) const {
  if (!_channelListItem || !_channelListItem->ChannelInstance) return 1;
  const std::int32_t count = _channelListItem->ChannelInstance->OnlineCount;
  return isCurrentChannel ? std::max(count, 1) : count;
}

std::string ChannelListItemView::GetCurrentChannel(bool isCurrentChannel) const {
  const ChannelInstance* channel = _channelListItem ? _channelListItem->ChannelInstance.get() : nullptr;
  if (!channel) return "Unknown";
  // A channel named Plains with id 2 reads Plains-2. Admins also see the faction id in brackets,
  // and the current channel gets a green marker at the end.
  std::string label = DotNetFormat("{0}-{1}", channel->ChannelName.value_or(""), channel->ChannelId);
  const auto* data = EntityControllerOf<CharacterDataController>(IPlayerManager::LocalPlayer());
  if (data && data->CharacterData() && data->CharacterData()->UserLevel == UserLevel::Admin)
    label += DotNetFormat(" [{0}]", channel->FactionId);
  if (isCurrentChannel) label += " <color=#00FF00FF>[Current]</color>";
  return label;
}

void ChannelListItemView::Set(const std::string& channelName, std::int32_t onlineCount) {
  SetText(Name, channelName);
  // A cell can be given another row later, so the name label is switched off when there is no
  // player; otherwise the previous row's name would stay visible.
  const bool hasPlayer =
      _channelListItem && _channelListItem->PlayerName && !_channelListItem->PlayerName->empty();
  if (PlayerName) {
    PlayerName->object().SetActive(hasPlayer);
    if (hasPlayer) PlayerName->SetText(*_channelListItem->PlayerName);
  }
  // Colour and number come from the same adjusted count, so 250 is written in orange.
  SetText(OnlineCount, DotNetFormat("<color={0}>{1}</color>",
                                    ChannelHelpers::GetOnlineCountColor(onlineCount), onlineCount));
  ChannelListView* list = List();
  const auto& selected = list ? list->SelectedChannelListItem() : nullptr;
  const bool isCurrent = list && list->CurrentChannel && _channelListItem &&
                         _channelListItem->ChannelInstance &&
                         *list->CurrentChannel == *_channelListItem->ChannelInstance;
  // The current channel is not highlighted even when its row is selected. The comparison includes
  // the player name, so of two friends in one channel only the selected one lights up.
  const bool active = selected && !isCurrent && _channelListItem && *_channelListItem == *selected;
  SetActive(ActiveBg, active);
  SetActive(InactiveBg, !active);
}

void ChannelListItemView::Select() {
  ChannelListView* list = List();
  if (!list || !_channelListItem) return;
  const auto& selected = list->SelectedChannelListItem();
  // Pressing the selected row again clears the selection. Comparing values rather than pointers
  // keeps this working after the rows were rebuilt.
  if (selected && *selected == *_channelListItem) {
    list->StoreSelection(nullptr);
  } else {
    list->StoreSelection(_channelListItem);
  }
  // Called after the selection is stored, so listeners see the new choice, or null if it was
  // cleared.
  if (list->OnChannelSelected) list->OnChannelSelected();
  // The redraw covers the whole list because the row that was selected before has to lose its
  // highlight too.
  list->RefreshItems();
}

}  // namespace varnhold
