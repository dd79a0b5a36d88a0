/*
 * Draws the small chat from ChatManager's state and passes the player's input back to it. Manager
 * events, the local player's spawn and the player's party and filter events all lead to
 * UpdateChatMessageRect, which rebuilds the view from scratch instead of patching single parts.
 * Typed text goes the other way, from the Return key in Update through SendChatMessage to the
 * manager. Start and OnDestroy pair the manager hooks, while the player's events are hooked at
 * each spawn and dropped when that player goes.
 */
#include "social/chat/mini_chat_view.h"

#include <algorithm>
#include <optional>

#include "engine/engine.h"
#include "engine/ui/input.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "social/chat/chat_manager.h"
#include "social/chat/chat_message_rows.h"
#include "social/chat/chat_view_rules.h"
#include "social/chat/system_channel_manager.h"
#include "ui/framework/tab_group.h"

namespace varnhold {

namespace {

void ShowMiniObject(engine::SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}

// The reference is stored as a plain Component; the cast is sound because Start puts nothing but a
// ChatManager in it.
ChatManager* MiniChat(const engine::Ref<engine::Component>& ref) {
  return ref ? static_cast<ChatManager*>(ref.get()) : nullptr;
}

}  // namespace

void MiniChatView::Start() {
  if (ChatManager* chat = ChatManager::Instance()) {
    _chat = engine::Ref<engine::Component>(chat);
    chat->OnChatMessageModified += engine::Delegate<void()>(this, &MiniChatView::UpdateChatMessageRect);
    chat->ActiveChannelChanged += engine::Delegate<void()>(this, &MiniChatView::UpdateChatMessageRect);
  }
  _chatMessages = object().GetComponentsInChildren<MiniChatMessageContent>(true);
  // After the reversal, index 0 is the last line component, matching the manager's index 0 for the
  // newest line. Children A, B, C become C, B, A, so the newest line lands in C, at the bottom.
  std::reverse(_chatMessages.begin(), _chatMessages.end());
  _spawn.Subscribe(IPlayerManager::LocalPlayerCallback(this, &MiniChatView::OnLocalPlayerSpawned),
                   IPlayerManager::LocalPlayerCallback(this, &MiniChatView::OnLocalPlayerDestroyed));
}

void MiniChatView::OnDestroy() {
  DropPlayerEvents();
  _spawn.Unsubscribe();
  // Uses the reference kept by Start, not Instance(), so the delegates are removed from the very
  // manager they were added to.
  if (ChatManager* chat = MiniChat(_chat)) {
    chat->OnChatMessageModified -= engine::Delegate<void()>(this, &MiniChatView::UpdateChatMessageRect);
    chat->ActiveChannelChanged -= engine::Delegate<void()>(this, &MiniChatView::UpdateChatMessageRect);
  }
  _chat = {};
}

void MiniChatView::OnLocalPlayerSpawned(INetworkEntity& player) {
  UpdateChatMessageRect();
  // Drops the hooks of an earlier player first, so that a second spawn does not leave two sets
  // behind.
  DropPlayerEvents();
  if (const auto& events = player.EventInstanceObserver()) {
    events->Subscribe(EventType::PartyLeft, EventAction<IEventData>(this, &MiniChatView::OnPlayerEvent));
    events->Subscribe(EventType::ChatFilterUpdated,
                      EventAction<IEventData>(this, &MiniChatView::OnPlayerEvent));
    _events = events;
  }
}

void MiniChatView::OnLocalPlayerDestroyed(INetworkEntity&) { DropPlayerEvents(); }

void MiniChatView::DropPlayerEvents() {
  if (auto events = _events.lock()) {
    events->Unsubscribe(EventType::PartyLeft, EventAction<IEventData>(this, &MiniChatView::OnPlayerEvent));
    events->Unsubscribe(EventType::ChatFilterUpdated,
                        EventAction<IEventData>(this, &MiniChatView::OnPlayerEvent));
  }
  _events.reset();
}

void MiniChatView::OnPlayerEvent(const std::shared_ptr<IEventData>&) { UpdateChatMessageRect(); }

void MiniChatView::Update() {
  if (!ChatReturnKey::Released(engine().input())) return;
  ChatReturnKey::Apply(InputField, [this] { SendChatMessage(); });
}

void MiniChatView::SetChannel(ChatChannel channel) {
  // The channel's enum value serves as the tab index, so the order of the tabs must follow the
  // enum.
  if (TabGroup) TabGroup->SelectTab(static_cast<int>(channel));
  if (ChatManager* chat = ChatManager::Instance()) chat->SetActiveChannel(channel);
  ShowBars(channel);
}

void MiniChatView::ShowBars(ChatChannel channel) {
  ShowMiniObject(InputBar, channel != ChatChannel::System);
  ShowMiniObject(FilterBar, channel == ChatChannel::System);
}

void MiniChatView::SendChatMessage() {
  ChatManager* chat = ChatManager::Instance();
  if (!InputField || !chat) return;
  // The text is copied before the field is cleared, since it is still needed for the send below.
  const std::string text = InputField->text();
  if (text.empty()) return;
  InputField->SetText("");
  // Without a partner a private line has nowhere to go: it is dropped with the input.
  if (chat->ActiveChannel() == ChatChannel::Private && !chat->ActivePrivate) return;
  chat->SendChatMessage(text);
}

void MiniChatView::OnToggleModerator(bool on) {
  if (ChatManager* chat = ChatManager::Instance()) chat->ChatAsModerator = on;
}

void MiniChatView::UpdateChatMessageRect() {
  ChatManager* chat = ChatManager::Instance();
  if (!chat) return;
  PlayerEntity* local = PlayerManager::LocalPlayer();
  const ChatTabRules rules = ChatTabRules::Of(local);
  if (TabGroup) {
    TabGroup->EnableTab(static_cast<int>(ChatChannel::Party), rules.Party);
    TabGroup->EnableTab(static_cast<int>(ChatChannel::Guild), rules.Guild);
    TabGroup->EnableTab(static_cast<int>(ChatChannel::Faction), rules.Faction);
    // A private tab needs a chosen partner as well as a friend list that is not empty.
    TabGroup->EnableTab(static_cast<int>(ChatChannel::Private),
                        rules.AnyFriend && chat->ActivePrivate != nullptr);
    // If the player leaves the party while its tab is selected, rules.Party is false and MustLeave
    // holds. The view then switches to Channel and returns, so no lines are drawn for the channel
    // being left.
    if (rules.MustLeave(static_cast<ChatChannel>(TabGroup->ActiveTabIndex))) {
      TabGroup->SelectTab(0);
      SetChannel(ChatChannel::Channel);
      return;
    }
  }
  const ChatChannel active = chat->ActiveChannel();
  if (TabGroup) TabGroup->SelectTab(static_cast<int>(active));
  const bool privateShown = active == ChatChannel::Private && chat->ActivePrivate;
  ShowMiniObject(PrivateNamePanel, privateShown);
  if (privateShown && PrivateNameText) PrivateNameText->SetText(chat->ActivePrivate->Name.value_or(""));

  // Unset means no filter and is passed on as a null pointer; a filter with no classes is still
  // passed as a real, empty list.
  std::optional<std::vector<ChatMessageContentType>> filter;
  if (active == ChatChannel::System) {
    if (const SystemChannelManager* feed = SystemChannelManager::Instance()) filter = feed->Filter();
  }
  // Slots beyond the last available line get this default entry, so they do not keep text from an
  // earlier redraw. With 3 lines and 5 slots, slots 3 and 4 receive it.
  const ChatMessageData placeholder;
  for (std::size_t i = 0; i < _chatMessages.size(); ++i) {
    if (!_chatMessages[i]) continue;
    const ChatMessageData* line =
        chat->GetChatMessageAtIndex(static_cast<int>(i), filter ? &*filter : nullptr);
    _chatMessages[i]->SetChatMessage(line ? *line : placeholder);
  }

  const std::vector<ChatChannel> unread = ChatManager::GetChannelsWithUnreadMessages(local);
  const auto lit = [&unread](ChatChannel channel) {
    return std::find(unread.begin(), unread.end(), channel) != unread.end();
  };
  ShowMiniObject(ChannelUnreadMessagesIcon, lit(ChatChannel::Channel));
  ShowMiniObject(NearByUnreadMessagesIcon, lit(ChatChannel::Nearby));
  ShowMiniObject(FactionUnreadMessagesIcon, lit(ChatChannel::Faction));
  ShowMiniObject(GuildUnreadMessagesIcon, lit(ChatChannel::Guild));
  ShowMiniObject(PrivateUnreadMessagesIcon, lit(ChatChannel::Private));
  ShowMiniObject(PartyUnreadMessagesIcon, lit(ChatChannel::Party));
  // The unread list leaves System out; its mark follows the feed's own unread state, as in the window.
  ShowMiniObject(SystemUnreadMessagesIcon, chat->HasUnreadMessages(ChatChannel::System));

  if (ModeratorToggle) {
    const bool canModerate = chat->CanModerateChannel();
    ModeratorToggle->object().SetActive(canModerate);
    // Set without notifying, so that a redraw does not count as the player flipping the switch.
    ModeratorToggle->SetIsOnWithoutNotify(chat->ChatAsModerator);
  }
  ShowBars(active);
}

}  // namespace varnhold
