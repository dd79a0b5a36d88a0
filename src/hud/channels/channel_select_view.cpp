/*
 * Runs the channel popup from request to switch. Initialize subscribes to the channel list packet
 * and asks for it; the answer is stored sorted in _availableChannels and then fills the header,
 * the tab labels and the rows. Changing tab refills the rows from that stored list without asking
 * again. A selection only decides whether Join can be pressed, and Join sends the disconnect
 * request that names the new channel. Closing ends the subscription.
 */
#include "hud/channels/channel_select_view.h"

#include <algorithm>

#include "core/events/packet_observer.h"
#include "core/services/inetwork_manager.h"
#include "entities/zones/map_collection.h"
#include "hud/channels/channel_social.h"
#include "net/network_manager.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

bool IsActive(const engine::Ref<engine::SceneObject>& object) { return object && object->activeSelf(); }

void Send(std::shared_ptr<ClientPacket> packet) { INetworkManager::Send(std::move(packet)); }

// False while no map is known, so a missing map does not block a join.
bool OnInstancedMap() {
  auto* maps = MapCollection::Instance();
  return maps && maps->ActiveMapConfig && maps->ActiveMapConfig->IsInstanced();
}

}  // namespace

void ChannelSelectView::Start() {
  if (ChannelListView) ChannelListView->OnChannelSelected = [this] { OnChannelSelected(); };
  SetCurrentChannel(nullptr);
  if (JoinButton) JoinButton->interactable = false;
  SetActive(FriendsTab, false);
  SetActive(GuildTab, false);
  SetActive(ChannelTitles, true);
  SetActive(PlayerAndChannelTitles, false);
  SetActive(NoFriendsOnlineBanner, false);
}

PopupWindow* ChannelSelectView::Show() {
  if (auto* popups = PopupManager::Instance()) popups->ReplacePopup(this).ShowFillScreen().HideLoading();
  return PopupWindow::Show();
}

PopupWindow* ChannelSelectView::Initialize(std::shared_ptr<IPopupData>) {
  // Drops a subscription left from an earlier opening, so that one answer is not handled twice.
  Unsubscribe();
  _clientPacketInstanceObserver = &PacketObserver::Instance().GenericObserver();
  _clientPacketInstanceObserver->Subscribe<ServerChannelListPacket>(
      PacketAction(this, &ChannelSelectView::OnChannelListPacket));
  if (ChannelListView) ChannelListView->SetSelectedChannelListItem(nullptr);
  // Sent only after subscribing, so the answer finds its handler in place. Until it comes, the
  // list is emptied below.
  Send(std::make_shared<ClientGetChannelListPacket>());
  if (ChannelListView) ChannelListView->UpdateView({}, nullptr);
  return this;
}

void ChannelSelectView::OnChannelListPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto answer = PacketAs<ServerChannelListPacket>(packet);
  if (!answer) return;
  _availableChannels.clear();
  // Null entries are dropped here because the sort and the search for the current channel
  // dereference every element.
  for (const auto& c : answer->AvailableChannels) {
    if (c) _availableChannels.push_back(c);
  }
  // By faction, then by channel id: the pairs (2, 1), (1, 3), (1, 1) end up as (1, 1), (1, 3), (2,
  // 1).
  std::stable_sort(_availableChannels.begin(), _availableChannels.end(), [](const auto& a, const auto& b) {
    return a->FactionId != b->FactionId ? a->FactionId < b->FactionId : a->ChannelId < b->ChannelId;
  });
  // Has to follow the refill, since the current channel is looked up in _availableChannels.
  SetCurrentChannel(GetCurrentChannelInstance());

  std::int32_t online = 0, total = 0;
  if (HasFriends(online, total)) {
    SetActive(FriendsTab, true);
    SetTabLabel(FriendsTab, DotNetFormat("Friends ({0}/{1})", online, total));
    if (online == 0 && FactionTabGroup &&
        FactionTabGroup->ActiveTabIndex == static_cast<int>(ChannelFilter::Friends))
      SetActive(NoFriendsOnlineBanner, true);
  } else {
    SetActive(FriendsTab, false);
  }
  // Overwrites both counts, so nothing from the friends carries over.
  if (HasGuild(online, total)) {
    SetActive(GuildTab, true);
    SetTabLabel(GuildTab, DotNetFormat("Guild ({0}/{1})", online, total));
  } else {
    SetActive(GuildTab, false);
  }
  if (!ChannelListView) return;
  const ChannelFilter filter = ChannelListView->ChannelFilter;
  // The shown tab may just have been hidden, for instance when the last friend was removed. SetTab
  // then moves to the Faction tab and refills the rows itself, hence the return.
  if ((filter == ChannelFilter::Friends && !IsActive(FriendsTab)) ||
      (filter == ChannelFilter::Guild && !IsActive(GuildTab))) {
    SetTab(ChannelFilter::Faction);
    return;
  }
  ChannelListView->UpdateView(_availableChannels, _currentChannel);
}

void ChannelSelectView::SetTabLabel(const engine::Ref<engine::SceneObject>& tab, const std::string& text) {
  if (!tab) return;
  if (auto* label = tab->GetComponentInChildren<engine::Label>(true)) label->SetText(text);
}

// A channel named "Harbor" with id 3 shows as "Harbor-3". A null channel leaves the name empty and
// the count at 0.
void ChannelSelectView::SetCurrentChannel(std::shared_ptr<ChannelInstance> channel) {
  _currentChannel = std::move(channel);
  const std::string name =
      _currentChannel
          ? DotNetFormat("{0}-{1}", _currentChannel->ChannelName.value_or(""), _currentChannel->ChannelId)
          : std::string();
  // The player is in this channel, so a server count of 0 is shown as 1.
  const std::int32_t count = _currentChannel ? std::max(_currentChannel->OnlineCount, 1) : 0;
  if (CurrentChannelName) CurrentChannelName->SetText("Current: <color=#F3E4CF>" + name + "</color>");
  if (CurrentChannelOnline)
    CurrentChannelOnline->SetText(
        DotNetFormat("Online: <color={0}>{1}</color>", ChannelHelpers::GetOnlineCountColor(count), count));
}

// Join needs a known current channel and a selected one that differs from it. The channels are
// compared by value, not by pointer, because the two may be separate objects.
void ChannelSelectView::OnChannelSelected() {
  if (!JoinButton || !ChannelListView) return;
  const auto& selected = ChannelListView->SelectedChannelListItem();
  // A friend in a channel the list lacks has no channel to switch to.
  JoinButton->interactable = _currentChannel && selected && selected->ChannelInstance &&
                             !(*selected->ChannelInstance == *_currentChannel);
}

void ChannelSelectView::SetTab(ChannelFilter channelFilter) {
  if (!ChannelListView || channelFilter == ChannelListView->ChannelFilter) return;
  const bool players = channelFilter == ChannelFilter::Friends || channelFilter == ChannelFilter::Guild;
  SetActive(ChannelTitles, !players);
  SetActive(PlayerAndChannelTitles, players);
  SetActive(NoFriendsOnlineBanner, false);
  if (channelFilter == ChannelFilter::Friends) {
    std::int32_t online = 0, total = 0;
    // The result is not needed: without any friends the online count is 0 too, and the banner
    // shows.
    HasFriends(online, total);
    if (online == 0) SetActive(NoFriendsOnlineBanner, true);
  }
  // The filter first: the tab strip's change event comes back here and must find nothing to do.
  ChannelListView->ChannelFilter = channelFilter;
  if (FactionTabGroup) FactionTabGroup->SelectTab(static_cast<int>(channelFilter));
  // The selected row belongs to the old tab. Clearing it through this setter also calls
  // OnChannelSelected, which turns Join off.
  ChannelListView->SetSelectedChannelListItem(nullptr);
  ChannelListView->UpdateView(_availableChannels, _currentChannel);
}

void ChannelSelectView::OnJoinButtonPressed() {
  if (!ChannelListView) return;
  const auto& selected = ChannelListView->SelectedChannelListItem();
  // The map is checked at the press, as the player may have entered an instance since the popup
  // opened.
  if (!selected || !selected->ChannelInstance || OnInstancedMap()) return;
  auto request = std::make_shared<ClientSafeDisconnectPacket>();
  request->SwitchChannel = selected->ChannelInstance;
  Send(request);
  Close();
}

void ChannelSelectView::OnRefreshButtonPressed() {
  Send(std::make_shared<ClientGetChannelListPacket>());
  // The stored list stays until the answer replaces it, so the header can still name the current
  // channel while the rows are empty.
  SetCurrentChannel(GetCurrentChannelInstance());
  if (ChannelListView) ChannelListView->UpdateView({}, _currentChannel);
}

// Returns the list's own object rather than the network manager's, so the header shows the online
// count from the last answer.
std::shared_ptr<ChannelInstance> ChannelSelectView::GetCurrentChannelInstance() const {
  auto* network = NetworkManager::Instance();
  if (!network || !network->ChannelInstance) return nullptr;
  for (const auto& c : _availableChannels) {
    if (*c == *network->ChannelInstance) return c;
  }
  return nullptr;
}

// Both counts are written whatever the result, which says only whether there are friends at all.
// Five accepted friends with two online give 2, 5 and true, and the tab reads "Friends (2/5)".
bool ChannelSelectView::HasFriends(std::int32_t& onlineCount, std::int32_t& totalFriends) {
  const auto friends = ChannelSocial::AcceptedFriends();
  totalFriends = static_cast<std::int32_t>(friends.size());
  onlineCount =
      static_cast<std::int32_t>(std::count_if(friends.begin(), friends.end(), [](const PlayerFriend* f) {
        return f->OnlineStatus == PlayerOnlineStatusType::Online;
      }));
  return totalFriends > 0;
}

bool ChannelSelectView::HasGuild(std::int32_t& onlineCount, std::int32_t& totalGuildMembers) {
  const auto members = ChannelSocial::GuildMembers();
  totalGuildMembers = static_cast<std::int32_t>(members.size());
  onlineCount = static_cast<std::int32_t>(std::count_if(members.begin(), members.end(), [](const auto& m) {
    return m->OnlineStatus == PlayerOnlineStatusType::Online;
  }));
  return totalGuildMembers > 0;
}

// The base class decides whether the popup closes; the result is true either way.
bool ChannelSelectView::CheckAndClose(bool forceClose) {
  if (PopupWindow::CheckAndClose(forceClose)) Close();
  return true;
}

void ChannelSelectView::Close() {
  PopupWindow::Close();
  Unsubscribe();
}

// A null observer means there is no subscription, so repeated calls do nothing. The object and
// method must be the pair that Initialize subscribed.
void ChannelSelectView::Unsubscribe() {
  if (!_clientPacketInstanceObserver) return;
  _clientPacketInstanceObserver->Unsubscribe<ServerChannelListPacket>(
      PacketAction(this, &ChannelSelectView::OnChannelListPacket));
  _clientPacketInstanceObserver = nullptr;
}

}  // namespace varnhold
