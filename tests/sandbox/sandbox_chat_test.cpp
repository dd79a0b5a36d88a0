/*
 * Drives a SandboxSocial hub with scripted players and checks what each of them receives: who
 * hears a channel, what becomes of the text on its way, private lines and their history, staff
 * commands and the last login. Each test builds its hub on a manual clock, because the flood limit
 * counts lines over time and a test has to move the clock to get past it. Players speak through
 * the hub, and the packets they collected are then read back, often as strings from HeardLines.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sandbox/sandbox_social.h"
#include "shared/packets/server/chat_packets.h"
#include "support/scripted_player.h"

namespace varnhold {
namespace {

using vhtest::ScriptedPlayer;

// Gives each line as channel:text<-speaker, in the order received. The channel's name is looked up
// with the enum's value as an index, which holds only while the values run from 0 in the order of
// Members().
std::vector<std::string> HeardLines(const ScriptedPlayer& p) {
  std::vector<std::string> lines;
  for (const auto& m : p.Messages<ServerChatMessagePacket>())
    lines.push_back(std::string(EnumTraits<ChatChannel>::Members()[static_cast<int>(m->Channel)].Name) + ":" +
                    m->Message.value_or("") + "<-" + m->Name.value_or(""));
  return lines;
}

ChannelIdentifier OnChannel(std::int32_t id) {
  ChannelIdentifier channel;
  channel.ChannelId = id;
  channel.FactionId = 1;
  return channel;
}

// Who hears a line on each channel: Lea speaks; Mo stands beside her, Ned on her channel on another map,
// Far on another channel of her realm, Oda in another realm.
TEST(SandboxChat, EachChannelReachesItsListeners) {
  // The options hold only a pointer to the clock, so it is declared before the hub and outlives
  // it.
  ManualClock clock;
  SandboxSocial::Options options;
  options.WorldClock = &clock;
  SandboxSocial hub(options);
  ScriptedPlayer lea(hub, "Lea", 1), mo(hub, "Mo", 1), ned(hub, "Ned", 1), far(hub, "Far", 1), oda(hub, "Oda", 2);
  lea.JoinMap(7, OnChannel(1));
  mo.JoinMap(7, OnChannel(1));
  ned.JoinMap(8, OnChannel(1));
  far.JoinMap(7, OnChannel(2));
  // Lea and Mo form a party, then Far joins Lea's guild; nullopt means no refusal. The table below
  // relies on both groups, so a failure here stops the test.
  ASSERT_EQ(lea.Invite(mo.PlayerGuid()), std::nullopt);
  ASSERT_EQ(mo.AnswerInvite(true), std::nullopt);
  ASSERT_EQ(lea.FoundGuild("Wardens", "WRD"), std::nullopt);
  ASSERT_EQ(lea.InviteToGuild(far.PlayerGuid()), std::nullopt);
  ASSERT_EQ(hub.ApplyOrAcceptGuildInvite(far.PlayerGuid(), hub.GuildOf(lea.PlayerGuid())->GuildData->GuildGuid),
            std::nullopt);

  struct Case {
    ChatChannel channel;
    std::vector<const ScriptedPlayer*> hear;
  };
  const std::vector<Case> cases{
      {ChatChannel::Nearby, {&lea, &mo}},
      {ChatChannel::Channel, {&lea, &mo, &ned}},
      {ChatChannel::Faction, {&lea, &mo, &ned, &far}},
      {ChatChannel::Trade, {&lea, &mo, &ned, &far}},
      {ChatChannel::Guild, {&lea, &far}},
      {ChatChannel::Party, {&lea, &mo}},
      {ChatChannel::System, {}},
  };
  for (const auto& c : cases) {
    const std::string text = "on " + std::string(EnumTraits<ChatChannel>::Members()[static_cast<int>(c.channel)].Name);
    lea.Say(c.channel, text);
    clock.SetUtcNow(clock.UtcNow() + TimeSpan::FromSeconds(60));  // no flooding
    // All five are asked, so a line that reaches too many fails as surely as one that reaches too
    // few. A System line must not even come back to Lea.
    for (const ScriptedPlayer* p : {&lea, &mo, &ned, &far, &oda}) {
      const bool expected = std::find(c.hear.begin(), c.hear.end(), p) != c.hear.end();
      const auto heard = p->Received<ServerChatMessagePacket>([&](const ServerChatMessagePacket& m) {
        return m.Message == text && m.Channel == c.channel;
      });
      EXPECT_EQ(heard, expected) << text << " by " << p->Name();
    }
  }
  // The speaker's fields come from the hub: the guild prefix and a sent-at time that parses.
  const auto lines = far.Messages<ServerChatMessagePacket>();
  // Far hears neither Party nor System, which follow Guild in the table, so the last line is the
  // guild one.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back()->GuildPrefix, "WRD");
  EXPECT_EQ(lines.back()->PlayerGuid, lea.PlayerGuid());
  ASSERT_TRUE(lines.back()->SentAt.has_value());
  EXPECT_TRUE(DateTime::TryParse(*lines.back()->SentAt).has_value());
}

TEST(SandboxChat, LinesAreCleansedAndBoundedAndFloodsStopped) {
  ManualClock clock;
  SandboxSocial::Options options;
  options.WorldClock = &clock;
  SandboxSocial hub(options);
  ScriptedPlayer lea(hub, "Lea", 1), mo(hub, "Mo", 1);
  // The bold tags go, the newline becomes a space (so two stand before the sprite), sprite 2 stays
  // and sprite 99 is dropped. Of the next two lines, one is empty once cleansed and one has 201
  // characters; neither arrives.
  lea.Say(ChatChannel::Faction, "<b>bold\n</b> <sprite=2> and <sprite=99>");
  lea.Say(ChatChannel::Faction, "<b></b>");
  lea.Say(ChatChannel::Faction, std::string(201, 'x'));
  EXPECT_EQ(HeardLines(mo), (std::vector<std::string>{"Faction:bold  <sprite=2> and <-Lea"}));
  for (int i = 0; i < 20; ++i) lea.Say(ChatChannel::Faction, "again");
  // The cleansed line above counts towards the window's limit together with the repeats, while the
  // two refused lines took no place in it.
  EXPECT_EQ(HeardLines(mo).size(), static_cast<std::size_t>(SandboxSocial::ChatLinesPerWindow));
  clock.SetUtcNow(clock.UtcNow() + TimeSpan::FromSeconds(11));
  lea.Say(ChatChannel::Faction, "after a pause");
  EXPECT_EQ(HeardLines(mo).back(), "Faction:after a pause<-Lea");
}

TEST(SandboxChat, PrivateLinesHistoryAndBlocking) {
  ManualClock clock;
  SandboxSocial::Options options;
  options.WorldClock = &clock;
  SandboxSocial hub(options);
  ScriptedPlayer lea(hub, "Lea", 1), mo(hub, "Mo", 1), ned(hub, "Ned", 1);
  lea.Whisper(mo.PlayerGuid(), "hello Mo");
  mo.Whisper(lea.PlayerGuid(), "hello Lea");
  EXPECT_EQ(HeardLines(lea), (std::vector<std::string>{"Private:hello Mo<-Lea", "Private:hello Lea<-Mo"}));
  EXPECT_EQ(HeardLines(mo), HeardLines(lea));
  EXPECT_TRUE(HeardLines(ned).empty());

  hub.PrivateHistory(lea.PlayerGuid(), mo.PlayerGuid());
  // Nothing was said between these two, and the answer is still a packet, with no lines in it.
  hub.PrivateHistory(lea.PlayerGuid(), ned.PlayerGuid());
  const auto batches = lea.Messages<ServerChatRoomPacket>();
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0]->ChatLines().size(), 2u);
  EXPECT_TRUE(batches[1]->ChatLines().empty());

  // Mo blocks Ned: Ned's whisper gives Ned his own copy only.
  ASSERT_EQ(hub.BlockPlayer(mo.PlayerGuid(), ned.PlayerGuid()), std::nullopt);
  ned.Whisper(mo.PlayerGuid(), "psst");
  EXPECT_EQ(HeardLines(mo).size(), 2u);
  EXPECT_EQ(HeardLines(ned), (std::vector<std::string>{"Private:psst<-Ned"}));

  // The pair's history is bounded.
  for (std::size_t i = 0; i < SandboxSocial::MaxPrivateHistory + 5; ++i) {
    // Even lines are Mo's and odd ones Lea's. At 5 seconds a line, each speaks once in 10, which
    // keeps both under the flood limit.
    ScriptedPlayer& speaker = i % 2 ? lea : mo;
    speaker.Whisper(i % 2 ? mo.PlayerGuid() : lea.PlayerGuid(), "line " + std::to_string(i));
    clock.SetUtcNow(clock.UtcNow() + TimeSpan::FromSeconds(5));
  }
  hub.PrivateHistory(mo.PlayerGuid(), lea.PlayerGuid());
  const auto history = mo.Messages<ServerChatRoomPacket>().back()->ChatLines();
  // With the two greetings, 7 lines more than the limit were said: the oldest 7 are gone, and the
  // newest, counted from 0, is the limit + 4.
  ASSERT_EQ(history.size(), SandboxSocial::MaxPrivateHistory);
  EXPECT_EQ(history.back()->Message, "line " + std::to_string(SandboxSocial::MaxPrivateHistory + 4));
}

TEST(SandboxChat, ModerationLinesNeedStaff) {
  ManualClock clock;
  SandboxSocial::Options options;
  options.WorldClock = &clock;
  SandboxSocial hub(options);
  ScriptedPlayer lea(hub, "Lea", 1), mo(hub, "Mo", 1), ned(hub, "Ned", 1);
  struct Case {
    UserLevel speakerLevel;
    std::string line;
    bool nedSilenced;
  };
  const std::vector<Case> cases{
      {UserLevel::Standard, "/mute ned,1,Inappropriate Behaviour", false},
      {UserLevel::Gm, "/shout ned", false},
      {UserLevel::Gm, "/mute ned,1,Inappropriate Behaviour", true},
      {UserLevel::Admin, "/ban ned,3,Inappropriate Behaviour", true},
      {UserLevel::Admin, "/block ned", true},
  };
  for (const auto& c : cases) {
    // A new hub for each case, so that one case's silence cannot carry over into the next.
    SandboxSocial fresh(options);
    ScriptedPlayer staff(fresh, "Lea", 1), victim(fresh, "Ned", 1), listener(fresh, "Mo", 1);
    fresh.SetUserLevel(staff.PlayerGuid(), c.speakerLevel);
    staff.Say(ChatChannel::Faction, c.line);
    EXPECT_TRUE(HeardLines(listener).empty()) << c.line;  // commands are never shown
    // The commands write ned and the player is Ned, so the name is matched without regard to case.
    EXPECT_EQ(fresh.IsSilenced("Ned"), c.nedSilenced) << c.line;
    victim.Say(ChatChannel::Faction, "still here");
    EXPECT_EQ(HeardLines(listener).empty(), c.nedSilenced) << c.line;
  }

  hub.Announce("Restart at noon");
  for (const ScriptedPlayer* p : {&lea, &mo, &ned}) {
    const auto lines = p->Messages<ServerChatMessagePacket>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->MessageType, ChatMessageType::System);
    EXPECT_EQ(lines[0]->Message, "Restart at noon");
  }
}

// The spawn carries when the player came online before, so the client can tell new lines from old.
TEST(SandboxChat, TheSpawnCarriesTheLastLogin) {
  ManualClock clock;
  clock.SetUtcNow(DateTime(2026, 3, 1, 9, 0, 0, DateTimeKind::Utc));
  SandboxSocial::Options options;
  options.WorldClock = &clock;
  SandboxSocial hub(options);
  Guid lea;
  {
    // A first visit has no earlier login to report. The Guid is kept outside the block so that the
    // same player can come back a day later.
    ScriptedPlayer first(hub, "Lea", 1);
    lea = first.PlayerGuid();
    EXPECT_EQ(first.Records().LastLogin, std::nullopt);
  }
  clock.SetUtcNow(DateTime(2026, 3, 2, 9, 0, 0, DateTimeKind::Utc));
  ScriptedPlayer again(hub, "Lea", 1, 1, lea);
  EXPECT_EQ(again.Records().LastLogin, DateTime(2026, 3, 1, 9, 0, 0, DateTimeKind::Utc));
}

}  // namespace
}  // namespace varnhold
