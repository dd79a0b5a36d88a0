#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/recycling_scroll_list.h"
#include "engine/ui/widgets.h"
#include "hud/channels/channel_list_item.h"

namespace varnhold {

using ChannelList = std::vector<std::shared_ptr<ChannelInstance>>;

// The rows of the channel popup for the active tab: the realm's channels, the open ones, or the online
// friends or guild members with the channel each is in. Main thread.
class ChannelListView : public engine::Component {
 public:
  engine::Ref<engine::RecyclingScrollList> ScrollRect;
  // The channel the player is in; none while unknown.
  std::shared_ptr<ChannelInstance> CurrentChannel;
  varnhold::ChannelFilter ChannelFilter = varnhold::ChannelFilter::Faction;
  // Set by the popup; called whenever the selection changes.
  std::function<void()> OnChannelSelected;

  const std::shared_ptr<ChannelListItem>& SelectedChannelListItem() const { return _selectedChannelListItem; }
  // Stores the row (none clears the selection), then tells the popup.
  void SetSelectedChannelListItem(std::shared_ptr<ChannelListItem> item);
  // A row's tap: stored without telling the popup (the row does that).
  void StoreSelection(std::shared_ptr<ChannelListItem> item) { _selectedChannelListItem = std::move(item); }

  void UpdateView(const ChannelList& channels, std::shared_ptr<ChannelInstance> currentChannel);
  // Refilled from the top.
  void UpdateItems();
  // The rows shown are redrawn where they stand.
  void RefreshItems();
  // None outside the rows.
  std::shared_ptr<ChannelListItem> GetChannelListItem(int index) const;
  const std::vector<std::shared_ptr<ChannelListItem>>& FilteredItems() const { return _filteredItems; }

 private:
  void SetCount(bool refresh);
  std::shared_ptr<ChannelInstance> Listed(const std::shared_ptr<ChannelIdentifier>& identifier) const;

  std::shared_ptr<ChannelListItem> _selectedChannelListItem;
  ChannelList _channelItems;
  std::vector<std::shared_ptr<ChannelListItem>> _filteredItems;
};

// One row of the channel list: the channel's label and online count, the player's name on the Friends
// and Guild tabs, and whether it is the selection.
class ChannelListItemView : public engine::Component, public engine::IScrollCell {
 public:
  engine::Ref<engine::Label> Name, OnlineCount, PlayerName;
  engine::Ref<engine::SceneObject> ActiveBg, InactiveBg;

  void ScrollCellIndex(int index) override;
  // The row's tap: selects it, or clears the selection when it is the selected row.
  void Select();

  // "{name}-{id}", or "Unknown" without a channel; an Admin also sees the realm; the current channel is
  // marked.
  std::string GetCurrentChannel(bool isCurrentChannel) const;
  // 1 without a channel; the current channel counts the player even when the server counted none.
  std::int32_t GetOnlineCount(bool isCurrentChannel) const;
  void Set(const std::string& channelName, std::int32_t onlineCount);
  const std::shared_ptr<ChannelListItem>& Item() const { return _channelListItem; }

 private:
  ChannelListView* List();
  engine::Ref<ChannelListView> _channelListView;
  std::shared_ptr<ChannelListItem> _channelListItem;
};

}  // namespace varnhold
