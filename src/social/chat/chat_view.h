/*
 * Declares the screen view of the full chat, with the widgets it works on as public pointers and
 * its own state kept private. The base class's overrides open, close and tick it, while channel
 * choice, sending, emoji and contacts each have public methods. Code outside can read the talk
 * partner and whether the contacts are open, but has no direct access to the fields behind them.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/services/inetwork_entity.h"
#include "engine/ui/recycling_scroll_list.h"
#include "engine/ui/widgets.h"
#include "shared/social/chat_types.h"
#include "shared/social/player_friend.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

class ContextWindow;
class PlayerFriendViewList;
class TabGroup;

// The full chat window: channel tabs with unread marks, the line list, the input bar with its emoji
// picker, the contacts panel of private talks, the System filter bar and the moderator switch.
class ChatView : public ScreenView {
 public:
  static constexpr int MaxEmoji = 20;
  static constexpr const char* ContactsOpenAnimation = "ChatContactsOpen";
  static constexpr const char* ContactsCloseAnimation = "ChatContactsClose";

  // These pointers start null and nothing in the class declaration owns or fills them, so code
  // that uses one has to allow for a widget that was not set.
  engine::SceneObject* InputBar = nullptr;
  engine::SceneObject* FilterBar = nullptr;
  engine::RecyclingScrollList* ChatMessageRect = nullptr;
  engine::InputField* ChatInputField = nullptr;
  ContextWindow* EmojiWindow = nullptr;
  // The type needs its namespace here: the member has the same name and hides the class inside
  // ChatView.
  varnhold::TabGroup* TabGroup = nullptr;
  engine::SceneObject* Contacts = nullptr;
  PlayerFriendViewList* ContactsList = nullptr;
  engine::Label* PrivateNameText = nullptr;
  engine::SceneObject* PrivateName = nullptr;
  engine::Button* SendButton = nullptr;
  engine::SceneObject* SystemUnreadIcon = nullptr;
  engine::SceneObject* PrivateUnreadIcon = nullptr;
  engine::SceneObject* PartyUnreadIcon = nullptr;
  engine::SceneObject* GuildUnreadIcon = nullptr;
  engine::SceneObject* FactionUnreadIcon = nullptr;
  engine::SceneObject* NearbyUnreadIcon = nullptr;
  engine::SceneObject* ChannelUnreadIcon = nullptr;
  engine::SceneObject* ScrollDownButton = nullptr;
  engine::Toggle* ModeratorToggle = nullptr;

  void Show(std::shared_ptr<IScreenData> screenData) override;
  void Hide() override;

  void SetChannel(ChatChannel channel);
  void SendChatMessage();
  void InsertEmoji(int index);
  static int CountEmoji(std::string_view text);
  void ShowHideEmojiWindow();
  void UpdateInputString(const std::string& text);
  void OnToggleModerator(bool on);
  void SetPrivateChat(std::shared_ptr<PlayerFriend> playerFriend);
  void ScrollToEnd();
  void RefreshMessages(bool scrollToEnd);
  void UpdateContacts();

  // Hands out a reference to the field itself, which can hold null and changes with the field;
  // copy the pointer to keep one partner.
  const std::shared_ptr<PlayerFriend>& Partner() const { return _playerFriend; }
  bool IsContactsOpen() const { return _isContactsOpen; }

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void UpdatePrivateChat();
  void ShowModeratorToggle();
  void Subscribe();
  void DropSubscriptions();
  void OnFriendsChanged(const std::shared_ptr<IEventData>& data);
  void OnMembershipChanged(const std::shared_ptr<IEventData>& data);
  void OnFilterChanged(const std::shared_ptr<IEventData>& data);
  void OnLinesChanged();
  void PlayContacts(const char* animation);

  std::shared_ptr<PlayerFriend> _playerFriend;
  bool _isContactsOpen = false;
  int _lastRefreshMessageCount = 0;
  // A weak pointer does not keep the observer alive, so it has to be locked and tested before use.
  std::weak_ptr<EntityEventObserver> _events;
  engine::Ref<engine::Component> _chat;
};

}  // namespace varnhold
