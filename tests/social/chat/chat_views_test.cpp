// The chat window and the HUD's mini chat over the real chat store: tabs, slots, marks, sending, the
// Return key, the emoji limit, the scroll-down rule and the private partner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/ui/input.h"
#include "shared/packets/client/chat_packets.h"
#include "shared/packets/server/chat_packets.h"
#include "shared/packets/server/party_packets.h"
#include "social/chat/chat_layouts.h"
#include "social/chat/chat_manager.h"
#include "social/chat/chat_message_rows.h"
#include "social/chat/chat_view.h"
#include "social/chat/mini_chat_view.h"
#include "social/friends/player_friend_controller.h"
#include "social/friends/player_friend_view.h"
#include "social/party/player_party_controller.h"
#include "social/social_world.h"
#include "ui/framework/tab_group.h"

namespace varnhold {
namespace {

// Each line gets a new speaker guid, so it counts as a remote player's line and never as the local
// player's.
std::shared_ptr<ServerChatMessagePacket> ViewLine(ChatChannel channel, const std::string& text,
                                                  const std::string& room = "") {
  auto line = std::make_shared<ServerChatMessagePacket>();
  line->Channel = channel;
  line->Message = text;
  line->Name = "Speaker";
  line->Room = room;
  line->PlayerGuid = Guid::NewGuid();
  return line;
}

// Each call makes a new guid, so two entries with the same name are different friends unless the
// test copies the guid over.
std::shared_ptr<PlayerFriend> ViewFriend(const std::string& name, PlayerFriendState state) {
  auto entry = std::make_shared<PlayerFriend>();
  entry->FriendPlayerGuid = Guid::NewGuid();
  entry->Name = name;
  entry->FriendState = state;
  return entry;
}

// Holds the real chat store and leaves the local player and the views to each test. Tests call
// Spawn before they build a view, because friends and party decide which tabs show.
class ChatViewsTest : public SocialWorld {
 protected:
  ChatViewsTest() {
    chatManager = &world.Common().AddComponent<ChatManager>();
    world.Pump();
  }

  // Both controllers are added in every case. Without a party the party controller holds null,
  // which is how a player outside a party is represented here.
  void Spawn(PlayerFriendController::FriendList friends = {}, bool inParty = false) {
    local = MakeLocal([friends, inParty](PlayerEntity& p) {
      p.AddController<PlayerFriendController>(std::make_shared<PlayerFriendController>(friends));
      std::shared_ptr<Party> party;
      if (inParty) {
        party = std::make_shared<Party>();
        party->PartyData = std::make_shared<PartyData>();
        party->PartyData->PartyGuid = Guid::NewGuid();
        // The party has two members: the local player as leader and a stranger as a plain member.
        for (const Guid& guid : {p.PlayerGuid, Guid::NewGuid()}) {
          auto member = std::make_shared<PartyMember>();
          member->PlayerGuid = guid;
          member->PartyGuid = party->PartyData->PartyGuid;
          member->Rank = guid == p.PlayerGuid ? PartyMemberRank::Leader : PartyMemberRank::Member;
          party->PartyMembers.push_back(member);
        }
      }
      p.AddController<PlayerPartyController>(std::make_shared<PlayerPartyController>(party));
    });
  }
  void Receive(const std::shared_ptr<ServerChatMessagePacket>& line) {
    chatManager->OnServerChatMessagePacket(line);
  }
  // The Pump after building lets the new components run their start-up before a test reads them.
  // BuildWindow does the same.
  MiniChatLayout BuildMini() {
    MiniChatLayout mini = MiniChatLayout::Build(world.Engine().CreateObject("ChatPage"));
    world.Pump();
    return mini;
  }
  ChatWindowLayout BuildWindow() {
    ChatWindowLayout window = ChatWindowLayout::Build(world.Engine().activeScene());
    world.Pump();
    return window;
  }
  static bool TabShown(TabGroup* tabs, ChatChannel channel) {
    // Tabs are indexed by the channel's numeric value, so the order of the Tabs list has to match
    // the enum.
    return tabs->Tabs[static_cast<std::size_t>(channel)]->object().activeSelf();
  }
  // Taking the packets empties the record, so a call whose result is ignored serves to discard
  // what was sent earlier.
  std::vector<std::string> SentTexts() {
    std::vector<std::string> texts;
    for (const auto& sent : TakeSent<ClientChatMessagePacket>())
      texts.push_back(sent->ChatMessage.value_or(""));
    return texts;
  }
  // The key-up is only injected here; the views react to it during the Pump that follows.
  void ReleaseReturn() {
    world.Engine().input().InjectKeyUp(engine::KeyCode::Return);
    world.Pump();
  }

  ChatManager* chatManager = nullptr;
  Player local;
};

TEST_F(ChatViewsTest, TheMiniChatsNewestLineSitsInTheLastSlot) {
  Spawn();
  MiniChatLayout mini = BuildMini();
  for (const char* text : {"one", "two", "three"}) Receive(ViewLine(ChatChannel::Channel, text));
  const auto& slots = mini.view->Slots();
  // An assertion, not an expectation, because the lines below index into the slots.
  ASSERT_EQ(slots.size(), static_cast<std::size_t>(MiniChatLayout::kSlotCount));
  // The panel's last line component shows the newest line; slots past the lines are empty placeholders.
  EXPECT_EQ(slots[0]->object().name, "Line" + std::to_string(MiniChatLayout::kSlotCount - 1));
  // Slots count from the bottom up: after "one", "two", "three", slot 0 holds "three", slot 1
  // "two" and slot 2 "one". Slot 3 is the first without a line.
  EXPECT_NE(slots[0]->Content->text.find("three"), std::string::npos);
  EXPECT_NE(slots[2]->Content->text.find("one"), std::string::npos);
  EXPECT_EQ(slots[3]->Content->text, "");
  EXPECT_FALSE(slots[3]->Content->object().activeSelf());
  // Reading the active room marked it read.
  EXPECT_FALSE(chatManager->HasUnreadMessages(ChatChannel::Channel));
}

TEST_F(ChatViewsTest, TheMiniChatsPrivateTabWaitsForAnOpenTalk) {
  const auto mira = ViewFriend("Mira", PlayerFriendState::Accepted);
  Spawn({mira});
  MiniChatLayout mini = BuildMini();
  // An accepted friend alone does not bring up the mini chat's Private tab; a partner has to be
  // set and the channel made active.
  EXPECT_FALSE(TabShown(mini.tabs.group, ChatChannel::Private));
  EXPECT_FALSE(TabShown(mini.tabs.group, ChatChannel::Party));
  // The partner is set before the channel, so that the view already finds a name to show when it
  // reacts to the switch.
  chatManager->ActivePrivate = mira;
  chatManager->SetActiveChannel(ChatChannel::Private);
  EXPECT_TRUE(TabShown(mini.tabs.group, ChatChannel::Private));
  EXPECT_EQ(mini.tabs.group->ActiveTabIndex, static_cast<int>(ChatChannel::Private));
  EXPECT_TRUE(mini.view->PrivateNamePanel->activeSelf());
  EXPECT_EQ(mini.view->PrivateNameText->text, "Mira");
}

TEST_F(ChatViewsTest, TheMiniChatsMarksFollowTheUnreadRooms) {
  Spawn();
  MiniChatLayout mini = BuildMini();
  // Channel is the active room, so a Nearby line stays unread and marks only its own icon.
  Receive(ViewLine(ChatChannel::Nearby, "near"));
  EXPECT_TRUE(mini.view->NearByUnreadMessagesIcon->activeSelf());
  EXPECT_FALSE(mini.view->ChannelUnreadMessagesIcon->activeSelf());
  EXPECT_FALSE(mini.view->SystemUnreadMessagesIcon->activeSelf());
  chatManager->AddSystemMessage("loot", ChatMessageContentType::LootInfo);
  Receive(ViewLine(ChatChannel::Nearby, "again"));
  EXPECT_TRUE(mini.view->SystemUnreadMessagesIcon->activeSelf());
  // Opening the System room reads it, which clears its mark. Nothing can be typed there, so the
  // filter bar takes the place of the input bar.
  mini.view->SetChannel(ChatChannel::System);
  EXPECT_FALSE(mini.view->SystemUnreadMessagesIcon->activeSelf());
  EXPECT_FALSE(mini.view->InputBar->activeSelf());
  EXPECT_TRUE(mini.view->FilterBar->activeSelf());
}

TEST_F(ChatViewsTest, ReturnSendsGivesOrDropsTheFocus) {
  Spawn();
  struct Case {
    std::string text;
    bool focused;
    std::vector<std::string> sent;
    bool focusedAfter;
  };
  // Text is sent whether or not the field has the focus, and the focus stays as it was. Without
  // text nothing is sent and Return toggles the focus: a focused field loses it, an unfocused one
  // gains it.
  const std::vector<Case> cases{
      {"hello", false, {"hello"}, false},
      {"hello", true, {"hello"}, true},
      {"", true, {}, false},
      {"", false, {}, true},
  };
  MiniChatLayout mini = BuildMini();
  ChatWindowLayout window = BuildWindow();
  window.view->Show(nullptr);
  struct Field {
    const char* name;
    engine::InputField* field;
  };
  for (const Field& f :
       {Field{"mini", mini.view->InputField}, Field{"window", window.view->ChatInputField}}) {
    // One field at a time hears the key.
    mini.view->InputBar->SetActive(f.field == mini.view->InputField);
    window.view->InputBar->SetActive(f.field == window.view->ChatInputField);
    for (const Case& c : cases) {
      // Puts the field into the case's starting focus whatever the previous case left behind: end
      // any edit first, then click if focus is wanted.
      if (f.field->isFocused()) f.field->EndEdit();
      if (c.focused) f.field->OnPointerClick();
      f.field->SetText(c.text);
      // Discards earlier sends, so that only this release of Return is counted.
      SentTexts();
      ReleaseReturn();
      EXPECT_EQ(SentTexts(), c.sent) << f.name << " '" << c.text << "' focused " << c.focused;
      // The field ends up empty in every case, including after a send that keeps the focus.
      EXPECT_EQ(f.field->text(), "") << f.name;
      EXPECT_EQ(f.field->isFocused(), c.focusedAfter)
          << f.name << " '" << c.text << "' focused " << c.focused;
    }
  }
}

TEST_F(ChatViewsTest, PrivateTextWithoutAPartnerIsClearedAndNotSent) {
  Spawn({ViewFriend("Mira", PlayerFriendState::Accepted)});
  MiniChatLayout mini = BuildMini();
  // The friend exists, but no talk with her is open, so the text has no addressee.
  chatManager->ActivePrivate.reset();
  chatManager->SetActiveChannel(ChatChannel::Private);
  mini.view->InputField->SetText("to nobody");
  // Calls the send directly, without the Return key, so focus plays no part in the result.
  mini.view->SendChatMessage();
  EXPECT_TRUE(SentTexts().empty());
  EXPECT_EQ(mini.view->InputField->text(), "");
}

TEST_F(ChatViewsTest, LeavingThePartyFallsBackToChannelInBothViews) {
  Spawn({}, true);
  MiniChatLayout mini = BuildMini();
  ChatWindowLayout window = BuildWindow();
  window.view->Show(nullptr);
  EXPECT_TRUE(TabShown(window.tabs.group, ChatChannel::Party));
  EXPECT_TRUE(TabShown(mini.tabs.group, ChatChannel::Party));
  // The channel is changed through the window only. The mini chat's tab follows because both views
  // take the active channel from the same store.
  window.view->SetChannel(ChatChannel::Party);
  EXPECT_EQ(mini.tabs.group->ActiveTabIndex, static_cast<int>(ChatChannel::Party));
  // The disband packet is handed straight to the controller, so its listeners have run by the next
  // line and no Pump is needed.
  local.entity->GetController<PlayerPartyController>()->OnPartyDisbandPacket(
      std::make_shared<ServerPartyDisbandPacket>());
  EXPECT_EQ(chatManager->ActiveChannel(), ChatChannel::Channel);
  // Tab 0 is the Channel room, the one both views fall back to when the active tab goes away.
  EXPECT_EQ(window.tabs.group->ActiveTabIndex, 0);
  EXPECT_EQ(mini.tabs.group->ActiveTabIndex, 0);
  EXPECT_FALSE(TabShown(window.tabs.group, ChatChannel::Party));
  EXPECT_FALSE(TabShown(mini.tabs.group, ChatChannel::Party));
}

// The window's list keeps a reader's place when a line comes in above the end, and follows the end otherwise.
TEST_F(ChatViewsTest, TheScrollDownRule) {
  Spawn();
  struct Case {
    const char* name;
    int before;
    bool scrolledUp;
    int added;
    bool buttonShown;
  };
  // The list shows eight rows of its height.
  const std::vector<Case> cases{
      {"at the end", 20, false, 1, false},
      {"scrolled up", 20, true, 1, true},
      {"all lines fit", 3, true, 1, false},
      {"the room emptied", 20, true, 0, false},
  };
  ChatWindowLayout window = BuildWindow();
  window.view->Show(nullptr);
  engine::RecyclingScrollList* list = window.view->ChatMessageRect;
  auto* scroll = list->object().GetComponent<engine::ScrollRect>();
  for (const Case& c : cases) {
    // Clearing and selecting the channel again gives each case an empty list, so no position or
    // button carries over from the case before.
    chatManager->ClearChatMessageData();
    window.view->SetChannel(ChatChannel::Channel);
    for (int i = 0; i < c.before; ++i) Receive(ViewLine(ChatChannel::Channel, "line " + std::to_string(i)));
    // VisibleEndIndex is one past the last visible row: with 20 lines it is 20 when the list
    // stands at the end.
    EXPECT_EQ(list->VisibleEndIndex(), c.before) << c.name;
    // Position 1 is the top of the list and 0 the bottom.
    if (c.scrolledUp) scroll->SetVerticalNormalizedPosition(1.0f);
    // Taken after the scroll and before the new line, so the comparison below shows whether the
    // new line moved the reader.
    const int first = list->FirstVisibleIndex();
    if (c.added == 0) {
      chatManager->ClearChatMessageData();
      // The view is refreshed explicitly after the store is emptied. The list must then report 0
      // lines and an end index of 0, without a button left over from the scrolled position.
      window.view->RefreshMessages(false);
    }
    for (int i = 0; i < c.added; ++i) Receive(ViewLine(ChatChannel::Channel, "new"));
    EXPECT_EQ(window.view->ScrollDownButton->activeSelf(), c.buttonShown) << c.name;
    if (c.buttonShown) {
      EXPECT_EQ(list->FirstVisibleIndex(), first) << c.name;
    } else {
      EXPECT_EQ(list->VisibleEndIndex(), list->totalCount()) << c.name;
    }
  }
  // Scrolling to the bottom hides the button on the next frame.
  for (int i = 0; i < 20; ++i) Receive(ViewLine(ChatChannel::Channel, "more"));
  scroll->SetVerticalNormalizedPosition(1.0f);
  Receive(ViewLine(ChatChannel::Channel, "newest"));
  ASSERT_TRUE(window.view->ScrollDownButton->activeSelf());
  scroll->SetVerticalNormalizedPosition(0.0f);
  // The view checks the scroll position once per frame, so the button goes only after this Pump.
  world.Pump();
  EXPECT_FALSE(window.view->ScrollDownButton->activeSelf());
  // The newest line is the list's last row.
  const auto rows = list->VisibleRows();
  ASSERT_FALSE(rows.empty());
  // Rows are recycled, so the last visible row is asked for the message it shows now.
  EXPECT_EQ(rows.back().object->GetComponent<ChatMessage>()->Shown()->Message, "newest");
}

TEST_F(ChatViewsTest, TheWindowsTabsAndTheContactsPanel) {
  const auto mira = ViewFriend("Mira", PlayerFriendState::Accepted);
  // Ned's request is still pending. He is there to prove that the contacts list filters by state.
  Spawn({mira, ViewFriend("Ned", PlayerFriendState::RequestFrom)});
  ChatWindowLayout window = BuildWindow();
  window.view->Show(nullptr);
  ChatView& view = *window.view;
  // The window offers the Private tab even though no talk is open, unlike the mini chat. Guild and
  // Faction stay hidden because the player has neither.
  EXPECT_TRUE(TabShown(window.tabs.group, ChatChannel::Private));
  EXPECT_FALSE(TabShown(window.tabs.group, ChatChannel::Guild));
  EXPECT_FALSE(TabShown(window.tabs.group, ChatChannel::Faction));
  auto* animator = view.Contacts->GetComponent<engine::Animator>();
  // Private without a partner: the panel slides open and the input waits for a partner.
  view.SetChannel(ChatChannel::Private);
  EXPECT_TRUE(view.IsContactsOpen());
  EXPECT_EQ(animator->LayerState(0), ChatView::ContactsOpenAnimation);
  EXPECT_TRUE(view.Contacts->activeSelf());
  EXPECT_FALSE(view.InputBar->activeSelf());
  // Only the accepted friend is a contact.
  int contacts = 0;
  // Counts active rows rather than the size of the list, so that row objects which exist but are
  // hidden do not count.
  for (const auto& row : view.ContactsList->_playerFriendViews) contacts += row->object().activeSelf();
  EXPECT_EQ(contacts, 1);
  view.SetChannel(ChatChannel::Channel);
  EXPECT_FALSE(view.Contacts->activeSelf());

  // Opened on a friend: the Private tab, the input shown, the panel closed.
  auto data = std::make_shared<ChatScreenData>();
  data->PlayerFriend = mira;
  // The store's partner is set as well as the screen data, so the window and the store agree on
  // who the talk is with.
  chatManager->ActivePrivate = mira;
  view.Show(data);
  EXPECT_EQ(chatManager->ActiveChannel(), ChatChannel::Private);
  EXPECT_EQ(window.tabs.group->ActiveTabIndex, static_cast<int>(ChatChannel::Private));
  EXPECT_TRUE(view.InputBar->activeSelf());
  EXPECT_FALSE(view.IsContactsOpen());
  // Read without a Pump: the animator has been told its new state by the time Show returns.
  EXPECT_EQ(animator->LayerState(0), ChatView::ContactsCloseAnimation);
  EXPECT_TRUE(view.PrivateName->activeSelf());
  EXPECT_EQ(view.PrivateNameText->text, "Mira");

  // Unfriended: the partner and the store's private talk are dropped.
  auto update = std::make_shared<ServerUpdatePlayerFriend>();
  // The update carries a new object, as a packet would. Copying Mira's guid onto it makes it refer
  // to her, since the helper gave it a different one.
  update->PlayerFriend = ViewFriend("Mira", PlayerFriendState::Delete);
  update->PlayerFriend->FriendPlayerGuid = mira->FriendPlayerGuid;
  local.entity->GetController<PlayerFriendController>()->OnUpdatePlayerFriendPacket(update);
  // The window's partner and the store's partner are separate references, so both must be dropped.
  EXPECT_EQ(view.Partner(), nullptr);
  EXPECT_EQ(chatManager->ActivePrivate, nullptr);
  EXPECT_FALSE(view.PrivateName->activeSelf());
}

TEST_F(ChatViewsTest, EmojiAreCountedAndLimited) {
  struct Case {
    std::string text;
    int count;
  };
  // Counting looks for the opening "<sprite", not for whole tags. The last text therefore gives 3:
  // two complete tags and the cut-off one at its end.
  const std::vector<Case> cases{
      {"", 0}, {"plain", 0}, {"<sprite=1>", 1}, {"a<sprite=1>b<sprite=22><sprite", 3}};
  for (const Case& c : cases) EXPECT_EQ(ChatView::CountEmoji(c.text), c.count) << c.text;
  Spawn();
  ChatWindowLayout window = BuildWindow();
  window.view->Show(nullptr);
  // Tries one emoji more than the limit. The last one must be refused, so the count stays at
  // MaxEmoji.
  for (int i = 0; i < ChatView::MaxEmoji + 1; ++i) window.view->InsertEmoji(i % 4);
  EXPECT_EQ(ChatView::CountEmoji(window.view->ChatInputField->text()), ChatView::MaxEmoji);
  // Typed text loses its tags; a picked emoji stays.
  window.view->ChatInputField->SetText("<b>hi</b><sprite=2>");
  // Both bold tags go and the text between them stays, so only the markup is removed, not the
  // words.
  EXPECT_EQ(window.view->ChatInputField->text(), "hi<sprite=2>");
}

}  // namespace
}  // namespace varnhold
