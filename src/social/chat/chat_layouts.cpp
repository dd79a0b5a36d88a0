/*
 * Builds the object trees of the chat window, the mini chat and the tab strip they share, and
 * wires their controls to the views. The Build functions create objects, store pointers to them in
 * the view's fields and attach handlers that reach the view through an engine::Ref, tested at the
 * time of the click or edit. Both screens take the same path: the tab strip first, then its unread
 * marks handed to the view's channel fields, then the message area and the input and filter bars.
 * Channel numbers index the strip's arrays, so enum order and tab order must stay the same.
 */
#include "social/chat/chat_layouts.h"

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "engine/sprite.h"
#include "hud/combat/training_skill_button_view.h"
#include "social/chat/chat_manager.h"
#include "social/chat/chat_message_rows.h"
#include "social/chat/chat_view.h"
#include "social/chat/mini_chat_view.h"
#include "social/chat/system_channel_manager.h"
#include "social/friends/player_friend_view.h"
#include "ui/framework/context_window.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/tab_group.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

using B = UiBuilder;

// The result serves as both the caption and the start of the tab object's name. A number without a
// case falls through to "Tab".
const char* ChatTabName(int channel) {
  switch (static_cast<ChatChannel>(channel)) {
    case ChatChannel::Channel:
      return "Channel";
    case ChatChannel::Nearby:
      return "Nearby";
    case ChatChannel::Guild:
      return "Guild";
    case ChatChannel::Trade:
      return "Trade";
    case ChatChannel::Private:
      return "Private";
    case ChatChannel::Custom:
      return "Custom";
    case ChatChannel::Faction:
      return "Faction";
    case ChatChannel::Party:
      return "Party";
    case ChatChannel::System:
      return "System";
  }
  return "Tab";
}

// The System bar: one on/off button per line class the feed knows.
engine::SceneObject& BuildChatFilterBar(engine::SceneObject& parent, engine::Vector2 offset, float width) {
  engine::SceneObject& bar = B::Rect(parent, "FilterBar", offset, {width, 50});
  // Both callers place this bar at the same spot as their input bar, so it starts hidden.
  bar.SetActive(false);
  auto& filter = bar.AddComponent<SystemChannelFilterView>();
  // types and names are parallel arrays, and the loop below has their length written in. A new
  // line class needs an entry in both, a larger bound and new width fractions.
  const ChatMessageContentType types[] = {ChatMessageContentType::System, ChatMessageContentType::CombatInfo,
                                          ChatMessageContentType::PlayerInfo,
                                          ChatMessageContentType::LootInfo};
  const char* names[] = {"System", "Combat", "Player", "Loot"};
  engine::Ref<SystemChannelFilterView> filterRef(&filter);
  for (int i = 0; i < 4; ++i) {
    // Each button is centred in its quarter of the bar. At width 900 the centres are -337.5,
    // -112.5, 112.5 and 337.5, and the 217-wide buttons leave gaps of 8.
    engine::Button& button =
        B::Button(bar, std::string(names[i]) + "Filter", {-width / 2 + width / 8 * (2 * i + 1), 0},
                  {width / 4 - 8, 44}, names[i]);
    auto& view = button.object().AddComponent<TrainingSkillButtonView>();
    view._checkImage = &B::Image(button.object(), "Check", {0, 0}, {24, 24});
    filter.ChatMessageContentTypeToButtonViews.push_back({types[i], &view});
    // The handler outlives the local array, so it captures this copy of the value.
    const ChatMessageContentType type = types[i];
    button.onClick += [filterRef, type] {
      if (filterRef) filterRef->ToggleFilter(type);
    };
  }
  return bar;
}

// A player's line shows the speaker's avatar, the button that opens the speaker's profile; a system line
// has no speaker, so its layout has no avatar to press.
ChatMessageContent& BuildChatContent(engine::SceneObject& row, const char* name, float x,
                                     engine::Ref<ChatMessage> message, bool spoken) {
  // The three layouts of a row are all made here and lie almost on top of one another; x is the
  // sideways shift that sets them apart.
  engine::SceneObject& o = B::Rect(row, name, {x, 0}, {860, ChatWindowLayout::kRowHeight});
  auto& content = o.AddComponent<ChatMessageContent>();
  if (spoken) {
    engine::Button& avatar = B::Button(o, "Avatar", {-390, 0}, {70, 70});
    content.Avatar = avatar.object().GetComponent<engine::Image>();
    // The avatar belongs to one layout, but the click goes to the row's ChatMessage, which all
    // three layouts share.
    avatar.onClick += [message] {
      if (message) message->OpenPlayerProfile();
    };
  }
  content.Name = &B::Label(o, "Name", {-180, 25}, {340, 36}, "", engine::TextKind::Rich);
  content.SentTime = &B::Label(o, "SentTime", {300, 25}, {200, 30});
  content.Message = &B::Label(o, "Message", {40, -15}, {780, 50}, "", engine::TextKind::Rich);
  content.MembershipBadge = &B::Rect(o, "Membership", {-330, 25}, {24, 24});
  content.SubscriptionSilverBadge = &B::Rect(o, "Silver", {-300, 25}, {24, 24});
  content.SubscriptionGoldBadge = &B::Rect(o, "Gold", {-270, 25}, {24, 24});
  content.InvaderBadge = &B::Rect(o, "Invader", {-240, 25}, {24, 24});
  return content;
}

// Makes one complete row for the message list, which receives this function as its row factory.
// The row carries no message text yet, only the structure that ChatMessage fills.
engine::SceneObject& ChatRow(engine::Transform* parent) {
  engine::SceneObject& row =
      B::Rect(parent->object(), "ChatMessage", {0, 0}, {880, ChatWindowLayout::kRowHeight});
  // With anchor and pivot both at the top centre, a row's position is measured from the parent's
  // top edge to its own top edge.
  engine::RectOf(row).SetAnchors({0.5f, 1}, {0.5f, 1});
  engine::RectOf(row).SetPivot({0.5f, 1});
  auto& message = row.AddComponent<ChatMessage>();
  engine::Ref<ChatMessage> ref(&message);
  message.LocalContent = &BuildChatContent(row, "Local", 10, ref, true);
  message.RemoteContent = &BuildChatContent(row, "Remote", -10, ref, true);
  message.SystemContent = &BuildChatContent(row, "System", 0, ref, false);
  // The moderation buttons differ only in name, place and the member function they call. The
  // helper borrows row by reference, which is fine during this call, but the click handler must
  // keep only ref and action.
  const auto button = [&row, ref](const char* name, float x, void (ChatMessage::*action)()) {
    engine::Button& b = B::Button(row, name, {x, 25}, {60, 30}, name);
    b.onClick += [ref, action] {
      if (ref) (ref.get()->*action)();
    };
    // Hidden from the start, so a new row offers none of these actions until its button is
    // switched on.
    b.object().SetActive(false);
    return &b.object();
  };
  message.MuteButton = button("Mute", 230, &ChatMessage::Mute);
  message.BanButton = button("Ban", 300, &ChatMessage::Ban);
  message.BlockButton = button("Block", 370, &ChatMessage::BlockConnection);
  return row;
}

// The contacts panel: the accepted friends, each row opening the private talk.
PlayerFriendViewList& BuildChatContacts(engine::SceneObject& panel) {
  auto& list = panel.AddComponent<PlayerFriendViewList>();
  // The number of rows is fixed here and each one is registered with the list. Rows are 80 high
  // and 85 apart, so row 2 sits at 300 - 170 = 130.
  for (int i = 0; i < ChatWindowLayout::kContactRows; ++i) {
    engine::SceneObject& rowObject =
        B::Rect(panel, "Contact" + std::to_string(i), {0, 300.f - 85.f * static_cast<float>(i)}, {300, 80});
    auto& row = rowObject.AddComponent<PlayerFriendView>();
    row.Name = &B::Label(rowObject, "Name", {-40, 0}, {200, 70}, "", engine::TextKind::Rich);
    row.UnreadMessagesIcon = &B::Rect(rowObject, "Unread", {-140, 25}, {20, 20});
    engine::SceneObject& accepted = B::Rect(rowObject, "Accepted", {110, 0}, {80, 70});
    engine::Button& message = B::Button(accepted, "Message", {0, 0}, {80, 70}, "Talk");
    engine::Ref<PlayerFriendView> ref(&row);
    message.onClick += [ref] {
      if (ref) ref->Message();
    };
    // The Talk button is a child of this object, so hiding Accepted takes the button away as well.
    row.Accepted = &accepted;
    list._playerFriendViews.emplace_back(&row);
    // The row names no friend yet, so it starts hidden.
    rowObject.SetActive(false);
  }
  return list;
}

}  // namespace

ChatWindowLayout ChatWindowLayout::Build(engine::Scene& scene) {
  ChatWindowLayout built;
  engine::Canvas& canvas = B::Canvas(scene, "ChatWindowCanvas", 20);
  // Put together inactive, so that every component wakes with its references in place.
  canvas.object().SetActive(false);
  engine::SceneObject& root = B::Stretched(canvas.object(), "ChatView");
  root.AddComponent<engine::CanvasGroup>();
  auto& view = root.AddComponent<ChatView>();
  built.view = &view;
  // Handlers hold this reference instead of a raw pointer, so a click that arrives after the view
  // is gone does nothing.
  engine::Ref<ChatView> ref(&view);
  engine::SceneObject& content = B::Stretched(root, "Content");

  // The strip knows nothing of ChatView; this callback is its one link to it, which lets the mini
  // chat use the same strip.
  built.tabs = ChatTabStrip::Build(content, {-100, 470}, 1200, [ref](ChatChannel channel) {
    if (ref) ref->SetChannel(channel);
  });
  view.TabGroup = built.tabs.group;
  // Looks a mark up by channel number. It borrows built by reference, so it must not be kept
  // beyond this function.
  const auto mark = [&built](ChatChannel channel) {
    return built.tabs.marks[static_cast<std::size_t>(channel)];
  };
  // Trade and Custom are left out, since the strip hides their tabs and a mark on them could not
  // be seen.
  view.ChannelUnreadIcon = mark(ChatChannel::Channel);
  view.NearbyUnreadIcon = mark(ChatChannel::Nearby);
  view.FactionUnreadIcon = mark(ChatChannel::Faction);
  view.GuildUnreadIcon = mark(ChatChannel::Guild);
  view.PrivateUnreadIcon = mark(ChatChannel::Private);
  view.PartyUnreadIcon = mark(ChatChannel::Party);
  view.SystemUnreadIcon = mark(ChatChannel::System);

  // The list gets the same row height that ChatRow gives its objects. The two must agree, or rows
  // would overlap or leave gaps.
  view.ChatMessageRect = &B::RecyclingList(content, {0, 20}, {900, 720}, kRowHeight, &ChatRow);
  built.scrollDown = &B::Button(content, "ScrollDownButton", {400, -320}, {80, 80}, "v");
  view.ScrollDownButton = &built.scrollDown->object();
  // The object is hidden but the handler is still attached below, so the button works as soon as
  // it is shown.
  view.ScrollDownButton->SetActive(false);
  built.scrollDown->onClick += [ref] {
    if (ref) ref->ScrollToEnd();
  };

  view.PrivateName = &B::Rect(content, "PrivateName", {-300, 410}, {300, 40});
  view.PrivateNameText = &B::Label(*view.PrivateName, "Text", {0, 0}, {300, 40}, "", engine::TextKind::Rich);
  view.PrivateName->SetActive(false);
  engine::SceneObject& moderator = B::Panel(content, "ModeratorToggle", {400, 410}, {80, 40});
  view.ModeratorToggle = &moderator.AddComponent<engine::Toggle>();
  view.ModeratorToggle->onValueChanged += [ref](bool on) {
    if (ref) ref->OnToggleModerator(on);
  };
  moderator.SetActive(false);

  view.InputBar = &B::Rect(content, "InputBar", {0, -400}, {900, 80});
  view.ChatInputField = &B::InputField(*view.InputBar, "ChatInputField", {-100, 0}, {600, 70});
  // The field stops at the chat manager's own limit, so the player cannot type a longer message
  // than that. The mini chat sets the same limit.
  view.ChatInputField->SetCharacterLimit(static_cast<int>(ChatManager::MaxMessageLength));
  view.ChatInputField->onValueChanged += [ref](const std::string& text) {
    if (ref) ref->UpdateInputString(text);
  };
  built.emoji = &B::Button(*view.InputBar, "EmojiButton", {270, 0}, {80, 70}, ":)");
  built.emoji->onClick += [ref] {
    if (ref) ref->ShowHideEmojiWindow();
  };
  built.send = &B::Button(*view.InputBar, "SendButton", {390, 0}, {140, 70}, "Send");
  // The view and the returned layout both point to this button; the scene object owns it.
  view.SendButton = built.send;
  built.send->onClick += [ref] {
    if (ref) ref->SendChatMessage();
  };
  engine::SceneObject& emojiWindow = B::Panel(content, "EmojiWindow", {200, -200}, {440, 320});
  view.EmojiWindow = &emojiWindow.AddComponent<ContextWindow>();
  const GenerateEmojiButtons sheet;
  int placed = 0;
  for (int index : sheet.Indices()) {
    // Eight to a row, placed by running count and not by sheet index, so gaps in the indices leave
    // no holes. The eleventh button (placed = 10) goes to x = -180 + 104 = -76, y = 120 - 60 = 60.
    const float x = -180.0f + 52.0f * static_cast<float>(placed % 8);
    const float y = 120.0f - 60.0f * static_cast<float>(placed / 8);
    engine::Button& b = B::Button(emojiWindow, "Emoji" + std::to_string(index), {x, y}, {48, 48},
                                  GenerateEmojiButtons::EmojiTag(index));
    // Captures the emoji's sheet index, which can differ from its place in the grid.
    b.onClick += [ref, index] {
      if (ref) ref->InsertEmoji(index);
    };
    built.emojiButtons.push_back(&b);
    ++placed;
  }
  emojiWindow.SetActive(false);

  // Lies exactly over InputBar, so the two are meant to take turns.
  view.FilterBar = &BuildChatFilterBar(content, {0, -400}, 900);
  view.Contacts = &B::Panel(content, "Contacts", {-700, 0}, {320, 760});
  view.Contacts->AddComponent<engine::Animator>();
  view.ContactsList = &BuildChatContacts(*view.Contacts);
  // Hidden only after its list is built, and the list's rows carry their own inactive state as
  // well.
  view.Contacts->SetActive(false);

  built.close = &B::Button(content, "Close", {860, 470}, {100, 80}, "X");
  built.close->onClick += [] {
    // The manager is looked up at the click, not at build time, and a missing one makes the button
    // do nothing.
    if (MenuManager* menus = MenuManager::Instance()) menus->PreviousScreen();
  };
  // Must stay the last step: this is where the components wake, and a field set later would be
  // missing at that moment.
  canvas.object().SetActive(true);
  return built;
}

ChatView* ChatWindowLayout::Find(engine::Engine& engine) {
  engine::Scene* scene = engine.scenes().GetByName(ScreenKeys::ChatWindow);
  // A scene that is unknown and one that is known but not loaded both give null, so callers must
  // test the result.
  if (!scene || !scene->isLoaded()) return nullptr;
  for (engine::SceneObject* rootObject : scene->RootObjects()) {
    // The first root object with a match decides, in the order the scene lists its roots.
    if (auto* view = rootObject->GetComponentInChildren<ChatView>(true)) return view;
  }
  return nullptr;
}

ChatTabStrip ChatTabStrip::Build(engine::SceneObject& parent, engine::Vector2 offset, float width,
                                 std::function<void(ChatChannel)> onTab) {
  ChatTabStrip strip;
  engine::SceneObject& root = B::Rect(parent, "TabGroup", offset, {width, 50});
  strip.group = &root.AddComponent<TabGroup>();
  auto sprite = [](const char* name) {
    return std::make_shared<engine::Sprite>(name, engine::Vector2{64, 32});
  };
  strip.group->TabActive = sprite("ChatTabActive");
  strip.group->TabInactive = sprite("ChatTabInactive");
  std::vector<engine::Image*> images;
  // Each tab is centred in its own share of the width. With a width of 900 and a pitch of 100, tab
  // 0 sits at -400 and tab 1 at -300, each 96 wide.
  const float pitch = width / kTabCount;
  // i is both position and channel number, so the ChatChannel values have to run from 0 without
  // gaps.
  for (int i = 0; i < kTabCount; ++i) {
    engine::Button& button =
        B::Button(root, std::string(ChatTabName(i)) + "Tab",
                  {-width / 2 + pitch * (static_cast<float>(i) + 0.5f), 0}, {pitch - 4, 46}, ChatTabName(i));
    images.push_back(&button.object().AddComponent<engine::Image>());
    strip.buttons[static_cast<std::size_t>(i)] = &button;
    engine::SceneObject& mark = B::Rect(button.object(), "Unread", {pitch / 2 - 10, 16}, {16, 16});
    // A new strip shows nothing as unread; the views receive these marks and switch them.
    mark.SetActive(false);
    strip.marks[static_cast<std::size_t>(i)] = &mark;
    const auto channel = static_cast<ChatChannel>(i);
    // Every handler keeps its own copy of onTab and calls it untested, so the caller must pass a
    // function that is not empty.
    button.onClick += [onTab, channel] { onTab(channel); };
  }
  // The layout offers no rooms of their own for these two.
  images[static_cast<std::size_t>(ChatChannel::Trade)]->object().SetActive(false);
  images[static_cast<std::size_t>(ChatChannel::Custom)]->object().SetActive(false);
  // The hidden tabs stay in the list, so that an image's position still equals its channel number.
  // The move comes last because the lines above index into images.
  strip.group->SetGroup(std::move(images));
  return strip;
}

// Builds the small chat inside an existing page, so unlike the window it makes no canvas of its
// own.
MiniChatLayout MiniChatLayout::Build(engine::SceneObject& page) {
  MiniChatLayout built;
  engine::SceneObject& root = B::Rect(page, "MiniChat", {0, 0}, {480, 340});
  auto& view = root.AddComponent<MiniChatView>();
  built.view = &view;
  engine::Ref<MiniChatView> ref(&view);
  built.tabs = ChatTabStrip::Build(root, {0, 145}, 480, [ref](ChatChannel channel) {
    if (ref) ref->SetChannel(channel);
  });
  view.TabGroup = built.tabs.group;
  // Same lookup as in the window, but these marks belong to the mini chat's own strip; the two
  // screens share no objects.
  const auto mark = [&built](ChatChannel channel) {
    return built.tabs.marks[static_cast<std::size_t>(channel)];
  };
  view.ChannelUnreadMessagesIcon = mark(ChatChannel::Channel);
  view.NearByUnreadMessagesIcon = mark(ChatChannel::Nearby);
  view.FactionUnreadMessagesIcon = mark(ChatChannel::Faction);
  view.GuildUnreadMessagesIcon = mark(ChatChannel::Guild);
  view.PrivateUnreadMessagesIcon = mark(ChatChannel::Private);
  view.PartyUnreadMessagesIcon = mark(ChatChannel::Party);
  view.SystemUnreadMessagesIcon = mark(ChatChannel::System);

  view.PrivateNamePanel = &B::Rect(root, "PrivateName", {-140, 105}, {200, 30});
  view.PrivateNameText =
      &B::Label(*view.PrivateNamePanel, "Text", {0, 0}, {200, 30}, "", engine::TextKind::Rich);
  view.PrivateNamePanel->SetActive(false);
  engine::SceneObject& moderator = B::Panel(root, "ModeratorToggle", {150, 105}, {60, 30});
  view.ModeratorToggle = &moderator.AddComponent<engine::Toggle>();
  view.ModeratorToggle->onValueChanged += [ref](bool on) {
    if (ref) ref->OnToggleModerator(on);
  };
  moderator.SetActive(false);

  // The slots top to bottom: the view turns the order round, so the newest line sits at the bottom.
  engine::SceneObject& lines = B::Rect(root, "Lines", {0, 0}, {480, 180});
  for (int i = 0; i < kSlotCount; ++i) {
    // Slots are 30 high and 30 apart, so they touch: slot 0 is at 75 and slot 2 at 15. A slot 5 at
    // -75 would end at -90, the lower edge of the 180-high area.
    engine::SceneObject& slot =
        B::Rect(lines, "Line" + std::to_string(i), {0, 75.0f - 30.0f * static_cast<float>(i)}, {470, 30});
    auto& content = slot.AddComponent<MiniChatMessageContent>();
    content.Content = &B::Label(slot, "Text", {0, 0}, {470, 30}, "", engine::TextKind::Rich);
  }

  // Shares its place with the filter bar below, as in the window.
  view.InputBar = &B::Rect(root, "InputBar", {0, -140}, {480, 56});
  view.InputField = &B::InputField(*view.InputBar, "Input", {-50, 0}, {370, 50});
  view.InputField->SetCharacterLimit(static_cast<int>(ChatManager::MaxMessageLength));
  built.send = &B::Button(*view.InputBar, "SendButton", {190, 0}, {90, 50}, "Send");
  // The view gets no pointer to this button, only the click; the button itself is reachable
  // through the returned layout.
  built.send->onClick += [ref] {
    if (ref) ref->SendChatMessage();
  };
  view.FilterBar = &BuildChatFilterBar(root, {0, -140}, 480);
  built.openWindow = &B::Button(root, "OpenChatWindow", {215, 105}, {50, 30}, "+");
  built.openWindow->onClick += [] {
    // Opens the full window by its screen key, so the mini chat needs no reference to it.
    if (MenuManager* menus = MenuManager::Instance()) menus->ShowScreen(ScreenKeys::ChatWindow);
  };
  return built;
}

}  // namespace varnhold
