#pragma once

#include <memory>
#include <vector>

#include "core/services/inetwork_entity.h"
#include "core/services/local_player_subscription.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/social/chat_types.h"

namespace varnhold {

class MiniChatMessageContent;
class TabGroup;

// The HUD's small chat: the same channel tabs as the chat window over a fixed number of line slots, the
// newest line in the last slot, and an input bar to write on the active channel.
class MiniChatView : public engine::Component {
 public:
  engine::SceneObject* ChannelUnreadMessagesIcon = nullptr;
  engine::SceneObject* NearByUnreadMessagesIcon = nullptr;
  engine::SceneObject* FactionUnreadMessagesIcon = nullptr;
  engine::SceneObject* GuildUnreadMessagesIcon = nullptr;
  engine::SceneObject* PrivateUnreadMessagesIcon = nullptr;
  engine::SceneObject* PartyUnreadMessagesIcon = nullptr;
  engine::SceneObject* SystemUnreadMessagesIcon = nullptr;
  engine::Toggle* ModeratorToggle = nullptr;
  engine::SceneObject* PrivateNamePanel = nullptr;
  engine::Label* PrivateNameText = nullptr;
  engine::InputField* InputField = nullptr;
  engine::SceneObject* InputBar = nullptr;
  engine::SceneObject* FilterBar = nullptr;
  varnhold::TabGroup* TabGroup = nullptr;

  void SetChannel(ChatChannel channel);
  void SendChatMessage();
  void OnToggleModerator(bool on);
  // The single redraw: tabs, line slots, marks, moderator switch and bars.
  void UpdateChatMessageRect();
  // The line slots, the newest line's slot first (the panel's last line component).
  const std::vector<MiniChatMessageContent*>& Slots() const { return _chatMessages; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowBars(ChatChannel channel);
  void OnLocalPlayerSpawned(INetworkEntity& player);
  void OnLocalPlayerDestroyed(INetworkEntity& player);
  void OnPlayerEvent(const std::shared_ptr<IEventData>& data);
  void DropPlayerEvents();

  std::vector<MiniChatMessageContent*> _chatMessages;
  engine::Ref<engine::Component> _chat;
  std::weak_ptr<EntityEventObserver> _events;
  LocalPlayerSubscription _spawn;
};

}  // namespace varnhold
