/*
 * Drives ChatManager from both ends: server packets go in through its handlers, and the client
 * packets it sends are collected with TakeSent. A received line is filed in a room found by
 * channel and name, where its text, count and unread mark are checked. Lines that arrive before
 * there is a local player are held back, so most tests create the player first. The active channel
 * decides which room is read, marked as read and written to. Moderation commands pass through a
 * confirmation dialog and then leave as chat messages.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/services/profanity_filter.h"
#include "engine/ui/widgets.h"
#include "shared/packets/client/chat_packets.h"
#include "shared/packets/server/chat_packets.h"
#include "social/chat/chat_manager.h"
#include "social/friends/player_friend_controller.h"
#include "social/guilds/player_guild_controller.h"
#include "social/party/player_party_controller.h"
#include "social/social_world.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/popup_dialog_view.h"

namespace varnhold {
namespace {

// Default arguments are evaluated at each call, so lines built without a speaker come from
// different players and match no friend entry.
std::shared_ptr<ServerChatMessagePacket> Line(ChatChannel channel, const std::string& text,
                                              const std::string& room = "", Guid speaker = Guid::NewGuid()) {
  auto line = std::make_shared<ServerChatMessagePacket>();
  line->Channel = channel;
  line->Message = text;
  line->Name = "Speaker";
  line->Room = room;
  line->PlayerGuid = speaker;
  return line;
}

// Supplies the manager and a popup dialog but leaves the local player to the tests, because one of
// them needs lines to arrive before the player and others need their own friends or controllers on
// it.
class ChatManagerTest : public SocialWorld {
 protected:
  // The dialog has to be registered with the popups, or a moderation command would have nothing to
  // show. Pump comes last, once both the manager and the dialog are in the world.
  ChatManagerTest() {
    chatManager = &world.Common().AddComponent<ChatManager>();
    auto& popupRoot = world.Engine().CreateObject("Popups");
    dialog = &CommonPopupBuilders::BuildPopupDialogView(popupRoot);
    popups->AddPopups({engine::Ref<PopupWindow>(dialog)}, {});
    world.Pump();
  }

  // The friend controller is added inside the setup callback. The list is captured by value, so
  // the callback does not depend on the lifetime of the parameter.
  Player MakeChatLocal(PlayerFriendController::FriendList friends = {}) {
    return MakeLocal([friends](PlayerEntity& p) {
      p.AddController<PlayerFriendController>(std::make_shared<PlayerFriendController>(friends));
    });
  }
  void Receive(const std::shared_ptr<ServerChatMessagePacket>& line) { chatManager->OnServerChatMessagePacket(line); }
  // A room that does not exist counts as 0, so this cannot tell a missing room from an empty one.
  int Count(ChatChannel channel, const std::string& room = "standard") const {
    const ChatRoom* found = chatManager->Room(channel, room);
    return found ? static_cast<int>(found->ChatMessages.size()) : 0;
  }

  // Both pointers refer to objects created inside the world, and the fixture does not delete them.
  ChatManager* chatManager = nullptr;
  PopupDialogView* dialog = nullptr;
};

TEST(ChatCleansing, LinesOfEveryKind) {
  // The expected form of a lone < comes from the engine's own escaping, so the table does not fix
  // its spelling.
  const std::string lt = engine::EscapeRichText("<");
  struct Case {
    std::string in;
    std::string out;
  };
  // A sprite tag survives just in its plain form with a number from 0 to 31; a leading zero, a
  // space, quotes or a sign removes it. Other tags go and line breaks turn into spaces. The b row
  // shows that a diaeresis takes its letter along for a vowel but not for a consonant.
  const std::vector<Case> cases{
      {"hello <b>big</b> world", "hello big world"},
      {"<color=red>red</color>", "red"},
      // A line break inside a tag no longer lets the tag through.
      {"a<b\n>b", "ab"},
      {"two\nlines\rhere", "two lines here"},
      {"1 < 2", "1 " + lt + " 2"},
      {"<<b>", ""},
      {"smile <sprite=3>", "smile <sprite=3>"},
      {"<sprite=0><sprite=31>", "<sprite=0><sprite=31>"},
      {"<sprite=32>", ""},
      {"<sprite=-1>", ""},
      {"<sprite=03>", ""},
      {"<sprite=3 >", ""},
      {"<sprite=\"3\">", ""},
      {"e\xCC\x81", "e"},          // a combining acute accent goes
      {"na\xCC\x88ve", "nve"},     // a vowel with a diaeresis goes with it
      {"b\xCC\x88", "b"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ChatManager::CleanseText(c.in, false), c.out) << c.in;
}

TEST_F(ChatManagerTest, TheFilterMasksInPlaceWhenOn) {
  auto& filter = world.Common().AddComponent<ProfanityFilter>();
  filter.SetLists({{"Common", {"darn"}}});
  // Matching ignores case and writes one asterisk for each letter, so the length stays the same.
  // With the flag off the word stays, but the tags still go.
  EXPECT_EQ(ChatManager::CleanseText("Darn it, DARN", true), "**** it, ****");
  EXPECT_EQ(ChatManager::CleanseText("Darn <b>it</b>", false), "Darn it");
  // Received lines are filtered by the player's setting; sent ones never are.
  auto local = MakeChatLocal();
  Receive(Line(ChatChannel::Nearby, "oh darn"));
  EXPECT_EQ(chatManager->Room(ChatChannel::Nearby, "standard")->ChatMessages.front()->Message, "oh ****");
  // SendChatMessage takes no channel and uses the active one, so this call must come first.
  chatManager->SetActiveChannel(ChatChannel::Nearby);
  chatManager->SendChatMessage("oh darn");
  auto sent = TakeSent<ClientChatMessagePacket>();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->ChatMessage, "oh darn");
}

TEST_F(ChatManagerTest, RoomsAreBoundedAndReuseTheirOldestLine) {
  auto local = MakeChatLocal();
  for (int i = 0; i < 50; ++i) Receive(Line(ChatChannel::Trade, "t" + std::to_string(i)));
  // This is the object holding t0, kept to compare its address later. Because a full room reuses
  // its oldest object for the next line, a pointer held across arrivals can come to show different
  // text.
  const ChatMessageData* oldest = chatManager->Room(ChatChannel::Trade, "standard")->ChatMessages.back().get();
  Receive(Line(ChatChannel::Trade, "t50"));
  const auto& trade = chatManager->Room(ChatChannel::Trade, "standard")->ChatMessages;
  ASSERT_EQ(trade.size(), 50u);
  EXPECT_EQ(trade.front().get(), oldest);
  EXPECT_EQ(trade.front()->Message, "t50");
  // The newest line sits at the front. With t50 stored in the object of t0, t1 is now the oldest
  // of the 50.
  EXPECT_EQ(trade.back()->Message, "t1");
  // The System room has a larger bound: 250 lines go in and 200 stay.
  for (int i = 0; i < 250; ++i) chatManager->AddSystemMessage("s", ChatMessageContentType::LootInfo);
  EXPECT_EQ(Count(ChatChannel::System), 200);
  // A custom room is filed under its name; a standard channel ignores the room it names.
  Receive(Line(ChatChannel::Custom, "c", "club"));
  Receive(Line(ChatChannel::Nearby, "n", "elsewhere"));
  EXPECT_EQ(Count(ChatChannel::Custom, "club"), 1);
  EXPECT_EQ(Count(ChatChannel::Nearby), 1);
}

TEST_F(ChatManagerTest, SystemLinesAreCopiedAndAnnouncedOnce) {
  auto local = MakeChatLocal();
  auto announcement = Line(ChatChannel::Guild, "hear ye", "g1");
  announcement->MessageType = ChatMessageType::System;
  Receive(announcement);
  auto info = Line(ChatChannel::Channel, "<b>info</b>");
  info->MessageType = ChatMessageType::SystemInfo;
  Receive(info);
  // The guild room keeps its announcement and System receives a copy, with the info line as the
  // second entry. Filing either line twice in System would raise the count above 2.
  EXPECT_EQ(Count(ChatChannel::Guild, "g1"), 1);
  EXPECT_EQ(Count(ChatChannel::System), 2);
  // System lines are the server's own and keep their tags.
  EXPECT_EQ(chatManager->Room(ChatChannel::System, "standard")->ChatMessages.front()->Message, "<b>info</b>");
  // The packet set no content type; the one checked here is given to the line when it is filed
  // under System.
  EXPECT_EQ(chatManager->Room(ChatChannel::System, "standard")->ChatMessages.front()->ContentType,
            ChatMessageContentType::System);
}

TEST_F(ChatManagerTest, BatchesRefillTheirRoomAndReadingClearsTheMark) {
  auto local = MakeChatLocal();
  Receive(Line(ChatChannel::Custom, "old", "club"));
  ASSERT_TRUE(chatManager->HasUnreadMessages(ChatChannel::Custom, "club"));
  int redraws = 0;
  chatManager->OnChatMessageModified += engine::Delegate<void()>::Lambda([&] { ++redraws; });
  auto batch = std::make_shared<ServerChatRoomPacket>();
  for (const char* text : {"a", "b", "c"}) batch->Messages.push_back(Line(ChatChannel::Custom, text, "club"));
  chatManager->OnServerChatRoomPacket(batch);
  // The count is three and not four, because the batch replaces "old" instead of adding to it.
  EXPECT_EQ(Count(ChatChannel::Custom, "club"), 3);
  EXPECT_TRUE(chatManager->HasUnreadMessages(ChatChannel::Custom, "club"));
  EXPECT_EQ(redraws, 0);  // the chat window is not open

  // A custom channel keeps the room it had.
  chatManager->SetActiveChannel(ChatChannel::Custom);
  EXPECT_EQ(chatManager->ActiveRoom(), "standard");
  // The active room is still "standard", which holds no line on this channel. The read finds
  // nothing, and the mark on "club" stays.
  EXPECT_EQ(chatManager->GetChatMessageAtIndex(0, nullptr), nullptr);
  EXPECT_TRUE(chatManager->HasUnreadMessages(ChatChannel::Custom, "club"));
  Receive(Line(ChatChannel::Channel, "hi"));
  chatManager->SetActiveChannel(ChatChannel::Channel);
  // A read that returns a line clears the unread mark of the active room.
  ASSERT_NE(chatManager->GetChatMessageAtIndexConverted(0, nullptr), nullptr);
  EXPECT_FALSE(chatManager->HasUnreadMessages(ChatChannel::Channel, "standard"));
}

TEST_F(ChatManagerTest, PendingLinesWaitForTheLocalPlayerWithinTheirCap) {
  for (int i = 0; i < 1005; ++i) Receive(Line(ChatChannel::Channel, "p" + std::to_string(i)));
  EXPECT_EQ(chatManager->PendingMessageCount(), ChatManager::MaxPendingMessages);
  // Creating the player is enough to deliver the held lines; no further call is made.
  auto local = MakeChatLocal();
  EXPECT_EQ(chatManager->PendingMessageCount(), 0u);
  const auto& lines = chatManager->Room(ChatChannel::Channel, "standard")->ChatMessages;
  ASSERT_EQ(lines.size(), 50u);
  // p1004 arrived last, so the cap gives up older lines and does not refuse new ones. The usual
  // bound of 50 lines for a room holds during delivery too.
  EXPECT_EQ(lines.front()->Message, "p1004");
}

TEST_F(ChatManagerTest, BlockedSpeakersAreDroppedOnArrival) {
  auto blocked = std::make_shared<PlayerFriend>();
  blocked->FriendPlayerGuid = Guid::NewGuid();
  blocked->FriendState = PlayerFriendState::Blocked;
  // The blocked entry is part of the player from the start, so it is already known when the first
  // line arrives.
  auto local = MakeChatLocal({blocked});
  Receive(Line(ChatChannel::Nearby, "spam", "", blocked->FriendPlayerGuid));
  Receive(Line(ChatChannel::Nearby, "fine"));
  EXPECT_EQ(Count(ChatChannel::Nearby), 1);
}

TEST_F(ChatManagerTest, PrivateRoomsAndTheirHistoryRequest) {
  auto local = MakeChatLocal();
  auto mira = std::make_shared<PlayerFriend>();
  mira->FriendPlayerGuid = Guid::NewGuid();
  const Guid self = local.entity->PlayerGuid;
  const std::string room = ChatManager::GetPrivateChannelName(*mira);
  // Two Guid texts of 36 characters fill all 72, which leaves no space for a separator. Swapping
  // the two players gives the same name, so both sides of a conversation arrive at the same room.
  EXPECT_EQ(room.size(), 72u);
  EXPECT_EQ(room, IChatManager::GetPrivateChannelName(self, mira->FriendPlayerGuid));
  EXPECT_EQ(room, IChatManager::GetPrivateChannelName(mira->FriendPlayerGuid, self));

  // The partner must be set before the channel is activated, because the room name and the history
  // request are both derived from it.
  chatManager->ActivePrivate = mira;
  chatManager->SetActiveChannel(ChatChannel::Private);
  auto asked = TakeSent<ClientGetPrivateChatMessagesPacket>();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]->ForPlayer, mira->FriendPlayerGuid);
  Receive(Line(ChatChannel::Private, "hey", room, mira->FriendPlayerGuid));
  chatManager->SetActiveChannel(ChatChannel::Private);
  // The history has been asked for once and the room now holds a line, so entering it again sends
  // no second request.
  EXPECT_TRUE(TakeSent<ClientGetPrivateChatMessagesPacket>().empty());
  chatManager->SendChatMessage("hi");
  auto sent = TakeSent<ClientChatMessagePacket>();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->Room, room);
  EXPECT_EQ(sent[0]->ToPlayer, mira->FriendPlayerGuid);
  chatManager->ClearPrivateChat();
  // Without a partner there is no private room to name, so the active room falls back to the
  // standard one.
  EXPECT_EQ(chatManager->ActiveRoom(), "standard");
}

TEST_F(ChatManagerTest, TheSendRules) {
  auto local = MakeChatLocal();
  const std::string face = "\xF0\x9F\x98\x80";  // two UTF-16 units
  // The limit is 200 UTF-16 units. A hundred faces are exactly 200 and pass, and 101 are 202 and
  // fail. Counting UTF-8 bytes would already reject the first string at 400, while counting code
  // points would let both through.
  std::string faces100, faces101;
  for (int i = 0; i < 100; ++i) faces100 += face;
  faces101 = faces100 + face;
  struct Case {
    ChatChannel channel;
    std::string text;
    bool sent;
  };
  // The row with tags has 195 letters and 7 tag characters, 202 in all, so it is refused although
  // its cleansed text would fit. On System even a short text is not sent.
  const std::vector<Case> cases{
      {ChatChannel::Channel, "", false},
      {ChatChannel::Channel, std::string(200, 'a'), true},
      {ChatChannel::Channel, std::string(201, 'a'), false},
      // The length counts before cleansing: tags count too.
      {ChatChannel::Channel, std::string(195, 'a') + "<b></b>", false},
      {ChatChannel::Channel, faces100, true},
      {ChatChannel::Channel, faces101, false},
      {ChatChannel::System, "hello", false},
      {ChatChannel::Trade, "selling <b>swords</b>", true},
  };
  for (const auto& c : cases) {
    chatManager->SetActiveChannel(c.channel);
    chatManager->SendChatMessage(c.text);
    // TakeSent also empties the list, so each row counts just the packets of its own send.
    EXPECT_EQ(TakeSent<ClientChatMessagePacket>().size(), c.sent ? 1u : 0u) << c.text.substr(0, 20);
  }
  chatManager->SetActiveChannel(ChatChannel::Trade);
  chatManager->SendChatMessage("selling <b>swords</b>");
  EXPECT_EQ(TakeSent<ClientChatMessagePacket>().at(0)->ChatMessage, "selling swords");
}

TEST_F(ChatManagerTest, ModerationLinesOnlyForCharacterNames) {
  struct Case {
    std::string command;
    std::string name;
    std::optional<std::string> line;
  };
  // The name is put in lower case into a line whose fields are separated by commas. A comma, space
  // or line break in it could add fields or a second command, so such names give no line at all,
  // and neither does an empty one.
  const std::vector<Case> cases{
      {"mute", "Mira", "/mute mira,1,Inappropriate Behaviour"},
      {"ban", "Ned42", "/ban ned42,3,Inappropriate Behaviour"},
      {"block", "Ned", "/block ned"},
      {"mute", "", std::nullopt},
      {"mute", "ned,9,x", std::nullopt},
      {"ban", "ned /kick all", std::nullopt},
      {"block", "ne\nd", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ChatManager::ModerationLine(c.command, c.name), c.line) << c.name;
}

TEST_F(ChatManagerTest, AConfirmedMuteGoesOutOnTheActiveChannelUnderItsRules) {
  auto local = MakeChatLocal();
  chatManager->SetActiveChannel(ChatChannel::Nearby);
  // Mute by itself opens the dialog; the command is sent when Ok is called.
  chatManager->Mute("Mira");
  ASSERT_TRUE(dialog->object().activeSelf());
  EXPECT_EQ(dialog->_title->text, "Mute Player");
  // The dialog shows the name as it was given, while the command carries it in lower case.
  EXPECT_EQ(dialog->_message->text,
            "Are you sure you want to <color=yellow>MUTE</color>\n<color=#00FFFFFF>Mira</color>");
  dialog->Ok();
  auto sent = TakeSent<ClientChatMessagePacket>();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->ChatMessage, "/mute mira,1,Inappropriate Behaviour");
  EXPECT_EQ(sent[0]->Channel, ChatChannel::Nearby);

  chatManager->SetActiveChannel(ChatChannel::System);
  // A confirmed command follows the same sending rules as typed text. System accepts no player
  // messages, so Ok sends nothing here.
  chatManager->Ban("Mira");
  dialog->Ok();
  EXPECT_TRUE(TakeSent<ClientChatMessagePacket>().empty());
  // A name that is no character name opens no dialog at all.
  dialog->object().SetActive(false);
  // The dialog was switched off by hand just above, so if it were active afterwards, this call
  // would have opened it.
  chatManager->BlockConnection("<b>x</b>");
  EXPECT_FALSE(dialog->object().activeSelf());
}

TEST_F(ChatManagerTest, UnreadMarksFollowTheLastOnlineTime) {
  auto local = MakeChatLocal();
  struct Case {
    std::optional<DateTime> lastOnline;
    std::optional<std::string> sentAt;
    bool unread;
  };
  const DateTime login(2026, 5, 1, 12, 0, 0, DateTimeKind::Utc);
  // A line counts as read when both times are known and it was sent before the last online time:
  // with a login at 12:00 on 1 May, a line from 30 April is old and one from 12:30 is new. If
  // either time is missing or cannot be parsed, the line counts as unread.
  const std::vector<Case> cases{
      {std::nullopt, "04/30/2026 10:00:00", true},
      {login, "04/30/2026 10:00:00", false},
      {login, "05/01/2026 12:30:00", true},
      {login, std::nullopt, true},
      {login, "yesterday-ish", true},  // unreadable: counted as new, logged
  };
  for (const auto& c : cases) {
    // The rows share one manager, so without this a mark left by an earlier row would make the
    // next one look unread.
    chatManager->ClearChatMessageData();
    local.entity->LastOnlineDateTIme = c.lastOnline;
    auto line = Line(ChatChannel::Channel, "x");
    line->SentAt = c.sentAt;
    Receive(line);
    EXPECT_EQ(chatManager->HasUnreadMessages(ChatChannel::Channel), c.unread) << c.sentAt.value_or("(none)");
  }
}

TEST_F(ChatManagerTest, TheUnreadChannelListInItsOrder) {
  auto local = MakeChatLocal();
  // The lines arrive in a different order from the one expected below: Private comes first here
  // and last in the result, so the list follows a fixed order of channels and not the order of
  // arrival.
  for (ChatChannel channel : {ChatChannel::Private, ChatChannel::Trade, ChatChannel::Nearby, ChatChannel::Faction,
                              ChatChannel::Channel, ChatChannel::System})
    Receive(Line(channel, "x", "r"));
  // Without a finished tutorial the realm's lines do not count; Trade and System never do.
  EXPECT_EQ(ChatManager::GetChannelsWithUnreadMessages(local.entity.get()),
            (std::vector<ChatChannel>{ChatChannel::Channel, ChatChannel::Nearby, ChatChannel::Private}));
  EXPECT_TRUE(chatManager->HasChannelsWithUnreadMessages(*local.entity));
  // MakeChatLocal adds no guild or party controller; a player without them must simply have
  // nothing unread there.
  EXPECT_FALSE(ChatManager::HasUnreadGuildMessages(local.entity.get()));
  EXPECT_FALSE(ChatManager::HasUnreadPartyMessages(local.entity.get()));
}

// Quest controller that reports the tutorial as complete, the condition for Faction lines to count
// as unread. The type is local to this file, so chat code can find it just through its
// IPlayerQuestController base.
class TutorialDone : public Controller, public IPlayerQuestController {
 public:
  void Activate() override {}
  void Deactivate() override {}
  bool HasUnreadNotification() const override { return false; }
  bool IsTutorialComplete() const override { return true; }
};

TEST_F(ChatManagerTest, GuildPartyAndRealmLinesLeadTheUnreadList) {
  const Guid partyGuid = Guid::NewGuid(), guildGuid = Guid::NewGuid();
  auto local = MakeLocal([&](PlayerEntity& p) {
    p.AddController<PlayerFriendController>(std::make_shared<PlayerFriendController>(PlayerFriendController::FriendList{}));
    // The member entry repeats the Guids of the player and the party, which ties the player to the
    // group. The guild below is built the same way, and the text of each group's Guid is the name
    // of its chat room.
    auto party = std::make_shared<Party>();
    party->PartyData = std::make_shared<PartyData>();
    party->PartyData->PartyGuid = partyGuid;
    auto member = std::make_shared<PartyMember>();
    member->PlayerGuid = p.PlayerGuid;
    member->PartyGuid = partyGuid;
    member->Rank = PartyMemberRank::Leader;
    party->PartyMembers.push_back(member);
    p.AddController<PlayerPartyController>(std::make_shared<PlayerPartyController>(party));
    auto guild = std::make_shared<Guild>();
    guild->GuildData = std::make_shared<GuildData>();
    guild->GuildData->GuildGuid = guildGuid;
    auto own = std::make_shared<GuildMember>();
    own->PlayerGuid = p.PlayerGuid;
    own->GuildGuid = guildGuid;
    own->Rank = GuildMemberRank::Leader;
    guild->GuildMembers.push_back(own);
    p.AddController<PlayerGuildController>(std::make_shared<PlayerGuildController>(guild, PlayerGuildController::MemberList{}));
    p.AddController<TutorialDone>(std::make_shared<TutorialDone>());
  });
  PlayerEntity* player = local.entity.get();
  // Rooms of other groups do not count; the room must carry the Guid of the player's own guild or
  // party.
  Receive(Line(ChatChannel::Guild, "g", "someone else's guild"));
  Receive(Line(ChatChannel::Party, "p", "another party"));
  EXPECT_TRUE(ChatManager::GetChannelsWithUnreadMessages(player).empty());
  for (ChatChannel channel : {ChatChannel::Trade, ChatChannel::Faction, ChatChannel::Nearby})
    Receive(Line(channel, "x"));
  Receive(Line(ChatChannel::Party, "p", partyGuid.ToString()));
  Receive(Line(ChatChannel::Guild, "g", guildGuid.ToString()));
  EXPECT_EQ(ChatManager::GetChannelsWithUnreadMessages(player),
            (std::vector<ChatChannel>{ChatChannel::Guild, ChatChannel::Party, ChatChannel::Faction, ChatChannel::Nearby}));
  // The party's and the guild's rooms are the ones the player writes to.
  chatManager->SetActiveChannel(ChatChannel::Party);
  EXPECT_EQ(chatManager->ActiveRoom(), partyGuid.ToString());
  chatManager->SetActiveChannel(ChatChannel::Guild);
  EXPECT_EQ(chatManager->ActiveRoom(), guildGuid.ToString());
  // Guild is the active channel, so this read clears the guild's mark and leaves the party's
  // standing.
  chatManager->GetChatMessageAtIndex(0, nullptr);
  EXPECT_FALSE(ChatManager::HasUnreadGuildMessages(player));
  EXPECT_TRUE(ChatManager::HasUnreadPartyMessages(player));
}

TEST_F(ChatManagerTest, FilteredReadsOfTheSystemRoom) {
  auto local = MakeChatLocal();
  chatManager->AddSystemMessage("loot", ChatMessageContentType::LootInfo);
  chatManager->AddSystemMessage("hit", ChatMessageContentType::CombatInfo);
  chatManager->AddSystemMessage("xp", ChatMessageContentType::PlayerInfo);
  chatManager->SetActiveChannel(ChatChannel::System);
  const std::vector<ChatMessageContentType> filter{ChatMessageContentType::LootInfo,
                                                   ChatMessageContentType::PlayerInfo};
  // The total ignores the filter, and converted positions are counted against it. Two of the three
  // lines match, so position 0 falls beyond them, 1 is the older match and 2 the newer.
  ASSERT_EQ(chatManager->TotalActiveChannelCount(), 3);
  // Positions past the filtered lines give none; the rest read oldest first.
  EXPECT_EQ(chatManager->GetChatMessageAtIndexConverted(0, &filter), nullptr);
  EXPECT_EQ(chatManager->GetChatMessageAtIndexConverted(1, &filter)->Message, "loot");
  EXPECT_EQ(chatManager->GetChatMessageAtIndexConverted(2, &filter)->Message, "xp");
  chatManager->AddSystemMessage("more", ChatMessageContentType::LootInfo);
  // Without conversion, positions run from the newest line, so 0 is the one just added.
  EXPECT_EQ(chatManager->GetChatMessageAtIndex(0, &filter)->Message, "more");
  const ChatMessageData* line = chatManager->GetChatMessageAtIndex(0, nullptr);
  EXPECT_EQ(line->Name, "System");
  EXPECT_EQ(line->MessageType, ChatMessageType::SystemInfo);
  // A system line has no speaker of its own and carries the local player's Guid.
  EXPECT_EQ(line->PlayerGuid, local.entity->PlayerGuid);
  ASSERT_TRUE(line->SentAt.has_value());
  // The time is kept as text, so it is parsed back here to show that DateTime can read it.
  EXPECT_TRUE(DateTime::TryParse(*line->SentAt).has_value());
}

}  // namespace
}  // namespace varnhold
