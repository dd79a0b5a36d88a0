#pragma once

#include <cstdint>
#include <memory>

#include "engine/ui/widgets.h"
#include "hud/channels/channel_list_view.h"
#include "shared/packets/server_packet.h"
#include "ui/framework/context_window.h"
#include "ui/framework/tab_group.h"

namespace varnhold {

class IPacketInstanceObserver;

// The channel popup: asks the server for the realm's channels, shows them by tab (the realm's, the open
// ones, where online friends and guild members are) with the player's own channel, and asks to switch to
// the selected one. The switch itself is the server's answer and the reconnect. Main thread.
class ChannelSelectView : public PopupWindow {
 public:
  engine::Ref<varnhold::ChannelListView> ChannelListView;
  engine::Ref<engine::Label> CurrentChannelName, CurrentChannelOnline;
  engine::Ref<engine::Button> JoinButton;
  engine::Ref<TabGroup> FactionTabGroup;
  engine::Ref<engine::SceneObject> FriendsTab, GuildTab, NoFriendsOnlineBanner, ChannelTitles,
      PlayerAndChannelTitles;

  void Start() override;
  bool CheckAndClose(bool forceClose = false) override;
  void Close() override;
  PopupWindow* Show() override;
  PopupWindow* Initialize(std::shared_ptr<IPopupData> popupData) override;

  void OnChannelListPacket(const std::shared_ptr<ServerPacket>& packet);
  void SetCurrentChannel(std::shared_ptr<ChannelInstance> channel);
  void OnChannelSelected();
  void SetTab(ChannelFilter channelFilter);
  void OnJoinButtonPressed();
  void OnRefreshButtonPressed();
  // The listed channel the network manager is on; none without a list or a match.
  std::shared_ptr<ChannelInstance> GetCurrentChannelInstance() const;
  static bool HasFriends(std::int32_t& onlineCount, std::int32_t& totalFriends);
  static bool HasGuild(std::int32_t& onlineCount, std::int32_t& totalGuildMembers);

  const ChannelList& AvailableChannels() const { return _availableChannels; }

 private:
  void SetTabLabel(const engine::Ref<engine::SceneObject>& tab, const std::string& text);
  void Unsubscribe();

  IPacketInstanceObserver* _clientPacketInstanceObserver = nullptr;
  ChannelList _availableChannels;
  std::shared_ptr<ChannelInstance> _currentChannel;
};

}  // namespace varnhold
