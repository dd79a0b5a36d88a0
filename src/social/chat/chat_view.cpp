/*
 * Runs the chat window, which shows the lines of one ChatManager channel at a time and passes
 * typed text back to it. Show joins the local player's events and the store's change event, and
 * those lead to RefreshMessages or UpdateContacts; Hide leaves them again. SetChannel moves the
 * tab, the store, the list and the bars together. The store holds the active channel while the
 * view holds the private partner, and a private line needs both. Tab indices are the numeric
 * values of ChatChannel, so the order of the tabs must follow that enum.
 */
#include "social/chat/chat_view.h"

#include <vector>

#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "engine/ui/input.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "social/chat/chat_manager.h"
#include "social/chat/chat_message_rows.h"
#include "social/chat/chat_view_rules.h"
#include "social/friends/player_friend_controller.h"
#include "social/friends/player_friend_view.h"
#include "ui/framework/context_window.h"
#include "ui/framework/tab_group.h"

namespace varnhold {

namespace {

void ShowChatObject(engine::SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}

// Shared by Subscribe and DropSubscriptions, so the two loops stay matched. Joining or leaving a
// guild or party can change which tabs are allowed, hence the refresh these trigger.
constexpr EventType kChatMembershipEvents[] = {EventType::GuildJoined, EventType::GuildLeave,
                                               EventType::PartyJoined, EventType::PartyLeft};

}  // namespace

void ChatView::Start() {
  // A window shown before its first frame already stands on its channel.
  if (TabGroup && !IsShown()) TabGroup->SelectTabForce(0);
}

void ChatView::Show(std::shared_ptr<IScreenData> screenData) {
  Subscribe();
  if (ChatManager* chat = ChatManager::Instance()) {
    _chat = engine::Ref<engine::Component>(chat);
    chat->OnChatMessageModified += engine::Delegate<void()>(this, &ChatView::OnLinesChanged);
  }
  ScreenView::Show(screenData);
  // Zero marks a fresh view: RefreshMessages then goes to the newest line instead of keeping the
  // previous scroll place.
  _lastRefreshMessageCount = 0;
  auto* data = dynamic_cast<ChatScreenData*>(screenData.get());
  if (data && data->PlayerFriend) {
    // The partner is set before the channel, because SetChannel reads it to decide on the input
    // bar and the contacts panel.
    SetPrivateChat(data->PlayerFriend);
    if (TabGroup) TabGroup->SelectTab(static_cast<int>(ChatChannel::Private));
    SetChannel(ChatChannel::Private);
  } else {
    _playerFriend.reset();
  }
  ShowModeratorToggle();
  RefreshMessages(true);
  UpdateContacts();
  // Without a friend in the screen data no channel has been picked from it, so the window resumes
  // on the one the store holds.
  if (ChatManager* chat = ChatManager::Instance()) SetChannel(chat->ActiveChannel());
}

void ChatView::Hide() {
  ScreenView::Hide();
  // Leaves the very store joined in Show, kept in _chat, rather than whichever instance is current
  // now.
  if (_chat)
    static_cast<ChatManager*>(_chat.get())->OnChatMessageModified -=
        engine::Delegate<void()>(this, &ChatView::OnLinesChanged);
  _chat = {};
  DropSubscriptions();
}

void ChatView::OnDisable() { DropSubscriptions(); }

// Drops the old handlers first, so showing the window again does not register them twice. Without
// a local player there is no observer to join: the window still opens, but _events stays empty and
// friend, membership and filter changes do not reach it.
void ChatView::Subscribe() {
  DropSubscriptions();
  PlayerEntity* local = PlayerManager::LocalPlayer();
  const auto events = local ? local->EventInstanceObserver() : nullptr;
  if (!events) return;
  events->Subscribe(EventType::PlayerFriendUpdate,
                    EventAction<IEventData>(this, &ChatView::OnFriendsChanged));
  for (EventType type : kChatMembershipEvents)
    events->Subscribe(type, EventAction<IEventData>(this, &ChatView::OnMembershipChanged));
  events->Subscribe(EventType::ChatFilterUpdated, EventAction<IEventData>(this, &ChatView::OnFilterChanged));
  _events = events;
}

// May run twice in a row, as when both Hide and OnDisable call it: after the reset there is
// nothing left to lock. An observer that is already gone is skipped the same way. An event added
// to Subscribe needs its counterpart here.
void ChatView::DropSubscriptions() {
  if (auto events = _events.lock()) {
    events->Unsubscribe(EventType::PlayerFriendUpdate,
                        EventAction<IEventData>(this, &ChatView::OnFriendsChanged));
    for (EventType type : kChatMembershipEvents)
      events->Unsubscribe(type, EventAction<IEventData>(this, &ChatView::OnMembershipChanged));
    events->Unsubscribe(EventType::ChatFilterUpdated,
                        EventAction<IEventData>(this, &ChatView::OnFilterChanged));
  }
  _events.reset();
}

void ChatView::OnFriendsChanged(const std::shared_ptr<IEventData>&) { UpdateContacts(); }
void ChatView::OnMembershipChanged(const std::shared_ptr<IEventData>&) { RefreshMessages(false); }
void ChatView::OnFilterChanged(const std::shared_ptr<IEventData>&) { RefreshMessages(true); }
void ChatView::OnLinesChanged() { RefreshMessages(false); }

void ChatView::Update() {
  if (ChatReturnKey::Released(engine().input()))
    ChatReturnKey::Apply(ChatInputField, [this] { SendChatMessage(); });
  // The player can reach the bottom by scrolling by hand, so the position is checked each frame to
  // put the button away.
  if (ChatMessageRect && ScrollDownButton && ScrollDownButton->activeSelf() &&
      ChatMessageRect->VisibleEndIndex() >= ChatMessageRect->totalCount())
    ScrollDownButton->SetActive(false);
}

void ChatView::RefreshMessages(bool scrollToEnd) {
  ChatManager* chat = ChatManager::Instance();
  if (!chat) return;
  PlayerEntity* local = PlayerManager::LocalPlayer();
  const ChatTabRules rules = ChatTabRules::Of(local);
  if (TabGroup) {
    TabGroup->EnableTab(static_cast<int>(ChatChannel::Party), rules.Party);
    TabGroup->EnableTab(static_cast<int>(ChatChannel::Guild), rules.Guild);
    TabGroup->EnableTab(static_cast<int>(ChatChannel::Faction), rules.Faction);
    TabGroup->EnableTab(static_cast<int>(ChatChannel::Private), rules.AnyFriend);
    // The open tab may have just lost its right to exist, for example after leaving a guild.
    // SetChannel calls back into this method, which finishes the refresh for the new channel, so
    // this pass stops here. The rules must let the Channel tab stay, or the two would call each
    // other without end.
    if (rules.MustLeave(static_cast<ChatChannel>(TabGroup->ActiveTabIndex))) {
      SetChannel(ChatChannel::Channel);
      return;
    }
  }
  const int count = chat->TotalActiveChannelCount();
  if (ChatMessageRect) {
    // Both values are read before the new total is set, since they tell whether the player was at
    // the bottom. With 40 rows and a visible end of 30, a 41st line keeps the place and shows the
    // button; with a visible end of 40 the list follows down to the new line.
    const int previousCount = ChatMessageRect->totalCount();
    const int visibleEnd = ChatMessageRect->VisibleEndIndex();
    ChatMessageRect->SetTotalCount(count);
    // A player reading older lines keeps the place; the button offers the way down.
    if (visibleEnd < previousCount && count != 0 && _lastRefreshMessageCount != 0) {
      ChatMessageRect->RefreshCells();
      ShowChatObject(ScrollDownButton, true);
    } else {
      ScrollToEnd();
    }
  }
  ShowChatObject(ChannelUnreadIcon, chat->HasUnreadMessages(ChatChannel::Channel));
  ShowChatObject(NearbyUnreadIcon, chat->HasUnreadMessages(ChatChannel::Nearby));
  ShowChatObject(PrivateUnreadIcon, chat->HasUnreadMessages(ChatChannel::Private));
  ShowChatObject(SystemUnreadIcon, chat->HasUnreadMessages(ChatChannel::System));
  ShowChatObject(FactionUnreadIcon, rules.Faction && chat->HasUnreadMessages(ChatChannel::Faction));
  // Guild and party ask about the current room only, so unread lines left in another guild's or
  // party's room do not light the icon.
  ShowChatObject(GuildUnreadIcon,
                 rules.Guild && chat->HasUnreadMessages(ChatChannel::Guild, rules.GuildRoom));
  ShowChatObject(PartyUnreadIcon,
                 rules.Party && chat->HasUnreadMessages(ChatChannel::Party, rules.PartyRoom));
  // A caller's request for the end wins over the kept place and hides the button that may have
  // been shown above.
  if (scrollToEnd) ScrollToEnd();
  _lastRefreshMessageCount = count;
}

void ChatView::ScrollToEnd() {
  // Rows run from the oldest line down to the newest: the end of the talk is the bottom of the list.
  if (ChatMessageRect) {
    if (ChatMessageRect->totalCount() > 0) {
      ChatMessageRect->RefillCellsFromEnd();
    } else {
      ChatMessageRect->ClearCells();
    }
  }
  ShowChatObject(ScrollDownButton, false);
}

void ChatView::SetChannel(ChatChannel channel) {
  ChatManager* chat = ChatManager::Instance();
  if (!chat) return;
  _lastRefreshMessageCount = 0;
  if (TabGroup) TabGroup->SelectTab(static_cast<int>(channel));
  // The store has to switch before the refresh, because RefreshMessages counts the lines of the
  // store's active channel.
  chat->SetActiveChannel(channel);
  RefreshMessages(true);
  const bool isPrivate = channel == ChatChannel::Private;
  ShowChatObject(Contacts, isPrivate);
  ShowChatObject(InputBar, channel != ChatChannel::System && (!isPrivate || _playerFriend));
  ShowChatObject(FilterBar, channel == ChatChannel::System);
  ShowModeratorToggle();
  UpdateContacts();
  // Runs after UpdateContacts, which may have dropped the partner. The panel closes when there is
  // someone to talk to and opens when there is not; _isContactsOpen keeps an animation from
  // replaying when the panel is already in that state.
  if (isPrivate) {
    if (_playerFriend && _isContactsOpen) {
      PlayContacts(ContactsCloseAnimation);
      _isContactsOpen = false;
    } else if (!_playerFriend && !_isContactsOpen) {
      PlayContacts(ContactsOpenAnimation);
      _isContactsOpen = true;
    }
  }
}

void ChatView::PlayContacts(const char* animation) {
  if (!Contacts) return;
  if (auto* animator = Contacts->GetComponent<engine::Animator>()) animator->Play(animation);
}

void ChatView::ShowModeratorToggle() {
  ChatManager* chat = ChatManager::Instance();
  if (!ModeratorToggle || !chat) return;
  ModeratorToggle->object().SetActive(chat->CanModerateChannel());
  ModeratorToggle->SetIsOnWithoutNotify(chat->ChatAsModerator);
}

void ChatView::UpdateContacts() {
  std::vector<std::shared_ptr<PlayerFriend>> accepted;
  PlayerEntity* local = PlayerManager::LocalPlayer();
  if (auto* friends = local ? local->GetController<PlayerFriendController>() : nullptr) {
    for (const auto& entry : friends->PlayerFriends())
      if (entry && entry->FriendState == PlayerFriendState::Accepted) accepted.push_back(entry);
  }
  // The partner is looked up again by guid and replaced with the list's current entry, so a
  // changed name shows up. Without a local player or friend controller the list is empty, and the
  // partner is dropped as well.
  if (_playerFriend) {
    std::shared_ptr<PlayerFriend> kept;
    for (const auto& entry : accepted)
      if (entry->FriendPlayerGuid == _playerFriend->FriendPlayerGuid) kept = entry;
    _playerFriend = kept;
    if (!kept) {
      // The partner left the list: the talk with them ends here and in the store.
      if (ChatManager* chat = ChatManager::Instance()) chat->ClearPrivateChat();
    }
  }
  if (ContactsList) ContactsList->SetPlayerFriends(accepted);
  UpdatePrivateChat();
}

// Off the Private channel both the contacts and the partner's name are hidden. On it, the contacts
// are left as SetChannel set them.
void ChatView::UpdatePrivateChat() {
  ChatManager* chat = ChatManager::Instance();
  const bool onPrivate = chat && chat->ActiveChannel() == ChatChannel::Private;
  if (onPrivate && _playerFriend) {
    ShowChatObject(PrivateName, true);
    if (PrivateNameText) PrivateNameText->SetText(_playerFriend->Name.value_or(""));
  } else if (onPrivate) {
    ShowChatObject(PrivateName, false);
  } else {
    ShowChatObject(Contacts, false);
    ShowChatObject(PrivateName, false);
  }
}

// Sets the partner and the bars only; moving to the Private channel is left to the caller, as Show
// does.
void ChatView::SetPrivateChat(std::shared_ptr<PlayerFriend> playerFriend) {
  _playerFriend = std::move(playerFriend);
  ShowChatObject(InputBar, _playerFriend != nullptr);
  ShowChatObject(FilterBar, false);
}

void ChatView::SendChatMessage() {
  ChatManager* chat = ChatManager::Instance();
  if (!ChatInputField || !chat) return;
  // The text is copied out before the field is cleared, since it is still needed for sending.
  const std::string text = ChatInputField->text();
  if (text.empty()) return;
  ChatInputField->SetText("");
  // Without a partner a private line has nowhere to go: it is dropped with the input.
  if (chat->ActiveChannel() == ChatChannel::Private && !_playerFriend) return;
  chat->SendChatMessage(text);
}

// Counts openings, not complete tags: "<sprite=3> <sprite" gives 2.
int ChatView::CountEmoji(std::string_view text) {
  int count = 0;
  for (std::size_t at = text.find("<sprite"); at != std::string_view::npos; at = text.find("<sprite", at + 1))
    ++count;
  return count;
}

void ChatView::InsertEmoji(int index) {
  // The limit is tested before the tag is added, so inserting can reach MaxEmoji but not pass it.
  // The tag goes at the end of the text.
  if (!ChatInputField || CountEmoji(ChatInputField->text()) >= MaxEmoji) return;
  ChatInputField->SetText(ChatInputField->text() + GenerateEmojiButtons::EmojiTag(index));
}

void ChatView::ShowHideEmojiWindow() {
  if (EmojiWindow) EmojiWindow->object().SetActive(!EmojiWindow->object().activeSelf());
}

void ChatView::UpdateInputString(const std::string& text) {
  // The store's own cleansing, which keeps the sheet's emoji tags, so a picked emoji survives typing.
  if (ChatInputField) ChatInputField->SetTextWithoutNotify(ChatManager::CleanseText(text, false));
}

// The store keeps the choice, so it outlasts this view's toggle, which ShowModeratorToggle sets
// from it. Raising the change event refreshes the views that listen, this one through
// OnLinesChanged.
void ChatView::OnToggleModerator(bool on) {
  ChatManager* chat = ChatManager::Instance();
  if (!chat) return;
  chat->ChatAsModerator = on;
  chat->OnChatMessageModified.Invoke();
}

}  // namespace varnhold
