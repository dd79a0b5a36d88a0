/*
 * Checks how chat lines become visible rows: which layout and moderation buttons show, which name,
 * text, badge and portrait they carry, and how a send time turns into an age. The table-driven row
 * tests push a server packet into ChatManager, make its channel active and then let the row fetch
 * a line by index, in that order. Store, row and local player are shared by the cases of a test,
 * so the loops clear the store first. The text tests skip the store and hand a ChatMessageData
 * straight to the content component.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/chat_packets.h"
#include "shared/social/chat_helpers.h"
#include "social/chat/chat_message_rows.h"
#include "social/friends/player_friend_controller.h"
#include "social/social_world.h"

namespace varnhold {
namespace {

TEST(ChatSentAt, AgesOfLines) {
  // The clock is passed in, so the ages don't depend on when the test runs.
  const DateTime now(2026, 6, 10, 12, 0, 0, DateTimeKind::Utc);
  struct Case {
    std::optional<std::string> sentAt;
    std::string shown;
  };
  // At most two units are shown and smaller ones are dropped: 06/09 08:40 to 06/10 12:00 is 27h
  // 20m, which reads "1d 3h ago". 59 seconds is still under a minute, and a negative age takes the
  // same text. A missing, empty or unreadable time gives "Very old" instead of failing.
  const std::vector<Case> cases{
      {"06/09/2026 08:40:00", "1d 3h ago"},
      {"06/10/2026 11:59:01", "Less than 1m ago"},
      {"06/10/2026 12:30:00", "Less than 1m ago"},  // in the future
      {"06/10/2026 09:55:00", "2h 5m ago"},
      {"06/10/2026 11:53:00", "7m ago"},
      {std::nullopt, "Very old"},
      {"", "Very old"},
      {"not a time", "Very old"},  // logged
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChatMessageContent::GetSentAtNiceMessage(c.sentAt, now), c.shown) << c.sentAt.value_or("(none)");
}

TEST(ChatEmoji, TheWindowOffersTheSheetsIndices) {
  EXPECT_EQ(GenerateEmojiButtons{}.Indices().size(), 32u);
  // The range reaches past the 32 entries, so it is cut to the indices that exist: 30 and 31.
  GenerateEmojiButtons partial{30, 40};
  EXPECT_EQ(partial.Indices(), (std::vector<int>{30, 31}));
  EXPECT_EQ(GenerateEmojiButtons::EmojiTag(4), "<sprite=4>");
}

class ChatRowsTest : public SocialWorld {
 protected:
  // The row is fully wired before the first Pump, and the local player is made last, with an empty
  // friend list in its friend controller.
  ChatRowsTest() {
    chatManager = &world.Common().AddComponent<ChatManager>();
    auto& rowObject = world.Engine().CreateObject("Row");
    row = &rowObject.AddComponent<ChatMessage>();
    row->LocalContent = Content(rowObject, "Local");
    row->RemoteContent = Content(rowObject, "Remote");
    row->SystemContent = Content(rowObject, "System");
    row->MuteButton = &world.Engine().CreateObject("Mute");
    row->BanButton = &world.Engine().CreateObject("Ban");
    row->BlockButton = &world.Engine().CreateObject("Block");
    world.Pump();
    local = MakeLocal([](PlayerEntity& p) {
      p.AddController<PlayerFriendController>(std::make_shared<PlayerFriendController>(PlayerFriendController::FriendList{}));
    });
  }

  // Builds one layout under the row's object. The labels and the badge stay outside that object,
  // which is enough because the tests read their text and own active flag directly.
  ChatMessageContent* Content(engine::SceneObject& parent, const std::string& name) {
    auto& object = world.Engine().CreateObject(name);
    object.SetParent(&parent);
    auto* content = &object.AddComponent<ChatMessageContent>();
    content->Name = &world.Engine().CreateObject(name + "Name").AddComponent<engine::Label>();
    content->Message = &world.Engine().CreateObject(name + "Message").AddComponent<engine::Label>();
    content->SentTime = &world.Engine().CreateObject(name + "Time").AddComponent<engine::Label>();
    content->MembershipBadge = &world.Engine().CreateObject(name + "Member");
    return content;
  }

  // "L", "R", "S" for the layout shown, then "m", "b", "k" for the mute, ban and block buttons shown.
  std::string Layout() const {
    // activeSelf reads each object's own flag, so a hidden parent cannot mask a button that was
    // left on.
    std::string shown;
    if (row->LocalContent->object().activeSelf()) shown += "L";
    if (row->RemoteContent->object().activeSelf()) shown += "R";
    if (row->SystemContent->object().activeSelf()) shown += "S";
    if (row->MuteButton->activeSelf()) shown += "m";
    if (row->BanButton->activeSelf()) shown += "b";
    if (row->BlockButton->activeSelf()) shown += "k";
    return shown;
  }

  ChatManager* chatManager = nullptr;
  ChatMessage* row = nullptr;
  Player local;
};

TEST_F(ChatRowsTest, LayoutsAndModerationButtons) {
  enum class Kind { Own, Remote, RemoteGm, SystemLine };
  struct Case {
    UserLevel viewer;
    Kind kind;
    std::string layout;
  };
  // Buttons depend on both sides of the line. A Gm viewer gets mute only, an Admin gets all three,
  // and a Tester gets none. Even an Admin gets none on a Gm's line, on his own line or on a system
  // line.
  const std::vector<Case> cases{
      {UserLevel::Standard, Kind::Own, "L"},        {UserLevel::Standard, Kind::Remote, "R"},
      {UserLevel::Standard, Kind::SystemLine, "S"}, {UserLevel::Gm, Kind::Remote, "Rm"},
      {UserLevel::Tester, Kind::Remote, "R"},       {UserLevel::Admin, Kind::Remote, "Rmbk"},
      {UserLevel::Admin, Kind::RemoteGm, "R"},      {UserLevel::Admin, Kind::Own, "L"},
      {UserLevel::Admin, Kind::SystemLine, "S"},
  };
  for (const auto& c : cases) {
    // Leaves this case's packet as the only line, so index 0 below must be it.
    chatManager->ClearChatMessageData();
    local.entity->CharacterData()->UserLevel = c.viewer;
    auto line = std::make_shared<ServerChatMessagePacket>();
    line->Channel = ChatChannel::Channel;
    line->Name = "Mira";
    line->Message = "hi";
    // The guid alone makes the line the viewer's own; the name is "Mira" in every case.
    line->PlayerGuid = c.kind == Kind::Own ? local.entity->PlayerGuid : Guid::NewGuid();
    if (c.kind == Kind::RemoteGm) line->UserLevel = UserLevel::Gm;
    if (c.kind == Kind::SystemLine) line->MessageType = ChatMessageType::SystemInfo;
    chatManager->OnServerChatMessagePacket(line);
    chatManager->SetActiveChannel(ChatChannel::Channel);
    // The row picks its layout and buttons here, so the viewer's level and the active channel must
    // be set before this call.
    row->ScrollCellIndex(0);
    EXPECT_EQ(Layout(), c.layout) << static_cast<int>(c.viewer) << "/" << static_cast<int>(c.kind);
  }
  // A row past the lines hides everything.
  local.entity->CharacterData()->UserLevel = UserLevel::Admin;
  // One line is stored, so index 5 has nothing behind it. The viewer is an Admin, whose buttons
  // would show if the row kept its earlier state.
  row->ScrollCellIndex(5);
  EXPECT_EQ(Layout(), "");
  EXPECT_EQ(row->Shown(), nullptr);
}

TEST_F(ChatRowsTest, TheSpeakersAvatarAndItsProfilePress) {
  LoadPortraits();
  for (ChatMessageContent* content : {row->LocalContent, row->RemoteContent, row->SystemContent})
    content->Avatar =
        &world.Engine().CreateObject("Avatar", &content->object()).AddComponent<engine::Image>();
  struct Case {
    std::uint8_t classType;
    std::uint8_t avatarId;
    const char* shown;
  };
  // The class type picks the Male or Female set and the avatar id picks the picture in it. Id 9
  // has no picture, so the set's picture 0 is shown.
  const Case cases[] = {{0, 1, "Male1"}, {1, 0, "Female0"}, {1, 1, "Female1"}, {1, 9, "Female0"}};
  const Guid speaker = Guid::NewGuid();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    chatManager->ClearChatMessageData();
    auto line = std::make_shared<ServerChatMessagePacket>();
    line->Channel = ChatChannel::Channel;
    line->Name = "Mira";
    line->Message = "hi";
    line->PlayerGuid = speaker;
    line->ClassType = c.classType;
    line->AvatarId = c.avatarId;
    chatManager->OnServerChatMessagePacket(line);
    chatManager->SetActiveChannel(ChatChannel::Channel);
    row->ScrollCellIndex(0);
    ASSERT_NE(row->RemoteContent->Avatar->sprite, nullptr);
    EXPECT_EQ(row->RemoteContent->Avatar->sprite->name, c.shown);
  }
  // The press asks for the speaker's profile, even after the store has dropped the line.
  TakeSent<ClientPlayerInformationPacket>();
  // The requests sent so far have just been taken, so the count below covers the press alone.
  chatManager->ClearChatMessageData();
  row->OpenPlayerProfile();
  const auto asked = TakeSent<ClientPlayerInformationPacket>();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]->PlayerGuid, speaker);
  // A system line leaves the layout's picture as it is.
  ChatMessageData system;
  system.MessageType = ChatMessageType::System;
  system.Message = "Server restart";
  // Starts from no sprite, so a portrait set by SetChatMessage would be noticed.
  row->SystemContent->Avatar->sprite.reset();
  row->SystemContent->SetChatMessage(system);
  EXPECT_EQ(row->SystemContent->Avatar->sprite, nullptr);
}

TEST_F(ChatRowsTest, WhatTheLayoutsAndTheMiniChatRead) {
  // The name holds a "<" to show that it is escaped before it is put into rich text. No send time
  // is set, hence the "Very old" below.
  ChatMessageData line;
  line.Name = "Mi<ra";
  line.Message = "hello";
  line.GuildPrefix = "WRD";
  line.IsMyGuild = true;
  line.MembershipType = MembershipType::Membership;
  row->RemoteContent->SetChatMessage(line);
  // The expected name is built with the same helpers the layouts use, so this checks the order and
  // the flags passed, not the helpers' own output.
  const std::string name = ChatHelpers::FormatGuildPrefix("WRD", true, true) +
                           ChatHelpers::FormatPlayerName(engine::EscapeRichText("Mi<ra"), UserLevel::Standard, true, false);
  EXPECT_EQ(row->RemoteContent->Name->text, name);
  EXPECT_EQ(row->RemoteContent->Message->text, "hello");
  EXPECT_EQ(row->RemoteContent->SentTime->text, "Very old");
  EXPECT_TRUE(row->RemoteContent->MembershipBadge->activeSelf());

  auto& miniObject = world.Engine().CreateObject("Mini");
  auto& child = world.Engine().CreateObject("Icon");
  child.SetParent(&miniObject);
  auto& mini = miniObject.AddComponent<MiniChatMessageContent>();
  mini.Content = &world.Engine().CreateObject("MiniLabel").AddComponent<engine::Label>();
  mini.SetChatMessage(line);
  EXPECT_EQ(mini.Content->text, "<b>" + name + ": </b>hello");
  // A system line drops the speaker and the guild prefix, although both are still set, and colours
  // the text instead.
  line.MessageType = ChatMessageType::System;
  mini.SetChatMessage(line);
  EXPECT_EQ(mini.Content->text, "<b><color=#FFFF00>hello</color></b>");
  // A default message stands for an empty slot: the text is cleared and the children of the mini
  // line are hidden.
  mini.SetChatMessage(ChatMessageData{});
  EXPECT_EQ(mini.Content->text, "");
  EXPECT_FALSE(child.activeSelf());
}

}  // namespace
}  // namespace varnhold
