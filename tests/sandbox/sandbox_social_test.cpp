/*
 * Drives the SandboxSocial hub through friendships, parties, stored records and the import of a
 * file, checking both what its calls return and what the players are sent. A call returns the
 * reason it was refused, or nullopt when it was done. ScriptedPlayer signs in on a hub and keeps
 * the messages it gets, which LastState and PartyLog boil down for comparison. The storage tests
 * open another hub on the same database to see what the first one left. The last test kills a
 * child process in the middle of its writes and compares the remains with a run held in memory.
 */
#include "sandbox/sandbox_social.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sandbox/account_store.h"
#include "sandbox/sandbox_crypto.h"
#include "shared/packets/server/chat_packets.h"
#include "shared/packets/server/party_packets.h"
#include "shared/packets/server/work_packets.h"
#include "support/database_rows.h"
#include "support/sandbox_harness.h"
#include "support/scripted_player.h"
#include "support/temp_files.h"

namespace varnhold {
namespace {

using vhtest::ScriptedPlayer;
using State = PlayerFriendState;

// The latest friend entry the player was sent about the other one.
std::optional<State> LastState(const ScriptedPlayer& p, const Guid& other) {
  // Later entries overwrite earlier ones, so the last match wins. It stays empty if no entry about
  // the other player came, which a test can tell from every real state.
  std::optional<State> state;
  for (const auto& m : p.Messages<ServerUpdatePlayerFriend>())
    if (m->PlayerFriend->FriendPlayerGuid == other) state = m->PlayerFriend->FriendState;
  return state;
}

// Turns the party packets into words in the order they came, so that a test can compare a player's
// whole history in one go. Packets of other kinds leave no trace.
std::vector<std::string> PartyLog(const ScriptedPlayer& p) {
  std::vector<std::string> log;
  for (const auto& m : p.Messages<ServerPacket>()) {
    // The number is the size of the party as the joining player is told it: "join 1" for the
    // leader of a new party, "join 2" for the first to accept.
    if (auto j = std::dynamic_pointer_cast<ServerPartyJoinPacket>(m))
      log.push_back("join " + std::to_string(j->Party->PartyMembers.size()));
    // Shows the member's name and rank number. In the tests below a player is listed with 0 while
    // only invited and with 1 after accepting.
    if (auto u = std::dynamic_pointer_cast<ServerPartyMemberUpdatePacket>(m))
      log.push_back("update " + u->PartyMember->Name.value_or("") + " " +
                    std::to_string(static_cast<int>(u->PartyMember->Rank)));
    if (std::dynamic_pointer_cast<ServerPartyInvitePacket>(m)) log.push_back("invite");
    if (std::dynamic_pointer_cast<ServerPartyMemberLeftPacket>(m)) log.push_back("left");
    if (std::dynamic_pointer_cast<ServerPartyMemberKickPacket>(m)) log.push_back("kick");
    if (std::dynamic_pointer_cast<ServerPartyNewLeaderPacket>(m)) log.push_back("leader");
    if (std::dynamic_pointer_cast<ServerPartyDisbandPacket>(m)) log.push_back("disband");
    if (std::dynamic_pointer_cast<ServerPartyMemberDisconnectedPacket>(m)) log.push_back("disconnected");
    if (std::dynamic_pointer_cast<ServerPartyMemberConnectedPacket>(m)) log.push_back("connected");
  }
  return log;
}

TEST(SandboxSocialTest, FriendRequestsChangeBothListsAndRefuseWhatCannotBe) {
  SandboxSocial::Options options;
  // Room for one entry makes the limit show with the second player.
  options.FriendsLimitStandard = 1;
  SandboxSocial hub(options);
  ScriptedPlayer mira(hub, "Mira", 1), ned(hub, "Ned", 1), oda(hub, "Oda", 1);
  EXPECT_EQ(mira.RequestFriend(mira.PlayerGuid()), InfoTypes::PlayerUnknown);
  // A Guid that never signed in here gets the same answer as the player's own.
  EXPECT_EQ(mira.RequestFriend(Guid::NewGuid()), InfoTypes::PlayerUnknown);
  // One request makes an entry on both sides at once: the asker holds RequestTo and the asked
  // player RequestFrom.
  EXPECT_EQ(mira.RequestFriend(ned.PlayerGuid()), std::nullopt);
  EXPECT_EQ(LastState(mira, ned.PlayerGuid()), State::RequestTo);
  EXPECT_EQ(LastState(ned, mira.PlayerGuid()), State::RequestFrom);
  EXPECT_EQ(mira.RequestFriend(ned.PlayerGuid()), InfoTypes::FriendRequestSent);  // an entry exists
  // Mira's request to Ned is still unanswered, yet it already fills her single place, so Oda's
  // request is refused on Mira's account.
  EXPECT_EQ(oda.RequestFriend(mira.PlayerGuid()), InfoTypes::OtherNoMoreSpaceForFriendRequest);
  EXPECT_EQ(ned.AcceptFriend(mira.PlayerGuid()), std::nullopt);
  EXPECT_EQ(LastState(mira, ned.PlayerGuid()), State::Accepted);
  EXPECT_EQ(LastState(ned, mira.PlayerGuid()), State::Accepted);
  // Oda never asked Ned, and accepting needs a waiting request from that very player.
  EXPECT_EQ(ned.AcceptFriend(oda.PlayerGuid()), InfoTypes::FriendRequestDoesntExist);
  // Going offline is seen by friends.
  ned.GoOffline();
  const auto entries = mira.Messages<ServerUpdatePlayerFriend>();
  EXPECT_EQ(entries.back()->PlayerFriend->OnlineStatus, PlayerOnlineStatusType::Offline);
  // Deleting ends it both ways; blocking removes the other side's entry.
  EXPECT_EQ(hub.DeleteFriend(mira.PlayerGuid(), ned.PlayerGuid()), std::nullopt);
  // Mira did the deleting, but Ned's list must be empty as well.
  EXPECT_TRUE(hub.FriendsOf(ned.PlayerGuid()).empty());
  EXPECT_EQ(hub.BlockPlayer(oda.PlayerGuid(), mira.PlayerGuid()), std::nullopt);
  EXPECT_EQ(LastState(oda, mira.PlayerGuid()), State::Blocked);
  // The blocked player is answered as if the other did not exist, so the reply does not give the
  // block away.
  EXPECT_EQ(mira.RequestFriend(oda.PlayerGuid()), InfoTypes::PlayerUnknown);
}

TEST(SandboxSocialTest, APartyFromInvitationToItsEnd) {
  // Time moves only by Advance. The hub holds a pointer to this clock, so the clock is declared
  // first and goes last.
  ManualClock clock;
  SandboxSocial::Options options;
  options.WorldClock = &clock;
  // True for 1 and 2, false for 1 and 3, whose sum is 4. It is false for 1 and 1 too, yet Lea can
  // invite Ned below, so players of the same faction do not depend on it.
  options.SameFactionGroup = [](std::int32_t a, std::int32_t b) { return a + b == 3; };  // realms 1 and 2
  SandboxSocial hub(options);
  ScriptedPlayer lea(hub, "Lea", 1), mo(hub, "Mo", 2), ned(hub, "Ned", 1), far(hub, "Far", 3);
  EXPECT_EQ(lea.Invite(far.PlayerGuid()), InfoTypes::PartyInviteNotInFaction);
  // The first invitation also founds the party: Lea's log starts with "join 1", followed by Mo as
  // invited.
  EXPECT_EQ(lea.Invite(mo.PlayerGuid()), std::nullopt);
  // Mo has not answered yet but is already held to the party's rules, and for the same reason a
  // second invitation to him is refused.
  EXPECT_EQ(mo.Invite(ned.PlayerGuid()), InfoTypes::PartyLeaderOnly);
  EXPECT_EQ(lea.Invite(mo.PlayerGuid()), InfoTypes::PartyInvitePlayerAlreadyInParty);
  EXPECT_EQ(mo.AnswerInvite(true), std::nullopt);
  EXPECT_EQ(mo.Invite(ned.PlayerGuid()), InfoTypes::PartyLeaderOnly);
  EXPECT_EQ(lea.Invite(ned.PlayerGuid()), std::nullopt);
  // Ned lets the invitation lapse: it is gone by the next request.
  clock.Advance(TimeSpan::FromSeconds(61));
  // The invitation is dropped before the answer is looked at, so Ned finds no party. The drop is
  // told to everyone concerned, hence the "left" that ends all three logs.
  EXPECT_EQ(ned.AnswerInvite(true), InfoTypes::PartyNotFound);
  // In order: her own party, Mo invited, Mo accepted, Ned invited, Ned's invitation lapsed.
  EXPECT_EQ(PartyLog(lea),
            (std::vector<std::string>{"join 1", "update Mo 0", "update Mo 1", "update Ned 0", "left"}));
  EXPECT_EQ(PartyLog(mo), (std::vector<std::string>{"invite", "join 2", "update Ned 0", "left"}));
  EXPECT_EQ(PartyLog(ned), (std::vector<std::string>{"invite", "left"}));

  // A disconnect and a reconnect are told to the others; the party keeps the player, and its spawn
  // brings the party back.
  mo.GoOffline();
  EXPECT_EQ(PartyLog(lea).back(), "disconnected");
  // Mo is the last in the list because Ned's entry went with his invitation.
  EXPECT_TRUE(hub.PartyOf(lea.PlayerGuid())->PartyMembers.back()->Disconnected);
  {
    // Carries Mo's Guid, which is what makes the hub take it for the same player coming back and
    // not for a new one.
    ScriptedPlayer again(hub, "Mo", 2, 2, mo.PlayerGuid());
    EXPECT_EQ(PartyLog(lea).back(), "connected");
    // The party comes with the records given at sign-in, so the returning player needs no new
    // invitation.
    ASSERT_NE(again.Records().Party, nullptr);
    EXPECT_EQ(again.Records().Party->PartyMembers.size(), 2u);
    EXPECT_FALSE(again.Records().Party->PartyMembers.back()->Disconnected);
  }
  // Leaving the block destroyed the returned player, which counts as going offline again.
  EXPECT_EQ(PartyLog(lea).back(), "disconnected");
  // Mo is offline at this point: a disconnected member can still be made leader, and can act as
  // one in the calls below.
  EXPECT_EQ(hub.MakePartyLeader(lea.PlayerGuid(), mo.PlayerGuid()), std::nullopt);
  EXPECT_EQ(PartyLog(lea).back(), "leader");
  // Lea gave the lead away, so her former right to kick is gone at once.
  EXPECT_EQ(hub.KickFromParty(lea.PlayerGuid(), mo.PlayerGuid()), InfoTypes::PartyLeaderOnly);
  // A lapsed invitation leaves no membership behind, so there is nobody to kick.
  EXPECT_EQ(hub.KickFromParty(mo.PlayerGuid(), ned.PlayerGuid()), InfoTypes::PartyPlayerNotInParty);
  EXPECT_EQ(hub.KickFromParty(mo.PlayerGuid(), lea.PlayerGuid()), std::nullopt);
  // Without partners the party ends for whoever is left.
  EXPECT_EQ(PartyLog(lea).back(), "kick");
  EXPECT_EQ(hub.PartyOf(mo.PlayerGuid()), nullptr);
  // Kicking Lea left Mo alone, which ended the party for him; Lea herself has none to leave
  // either.
  EXPECT_EQ(lea.LeaveParty(), InfoTypes::PartyNotFound);
}

TEST(SandboxSocialTest, ADeclinedLastInvitationEndsThePartyWithTheInvitationInItsList) {
  SandboxSocial hub;
  ScriptedPlayer lea(hub, "Lea", 1), mo(hub, "Mo", 1);
  ASSERT_EQ(lea.Invite(mo.PlayerGuid()), std::nullopt);
  ASSERT_EQ(mo.AnswerInvite(false), std::nullopt);
  // Lea is told of the end alone, with no separate "left" for Mo, while Mo gets "left" and no
  // "disband".
  EXPECT_EQ(PartyLog(lea), (std::vector<std::string>{"join 1", "update Mo 0", "disband"}));
  EXPECT_EQ(PartyLog(mo), (std::vector<std::string>{"invite", "left"}));
  EXPECT_EQ(hub.PartyOf(lea.PlayerGuid()), nullptr);
}

TEST(SandboxSocialTest, RecordsAreKeptInTheDatabaseARowARecord) {
  vhtest::TempFolder folder;
  SandboxSocial::Options options;
  options.Database = folder.Path() / "accounts.db";
  // Declared outside the block because they are needed to look the records up after the first hub
  // and its players are gone.
  Guid mira, ned;
  {
    SandboxSocial hub(options);
    ScriptedPlayer a(hub, "Mira", 1), b(hub, "Ned", 1);
    mira = a.PlayerGuid();
    ned = b.PlayerGuid();
    ASSERT_EQ(a.RequestFriend(ned), std::nullopt);
    PlayerMembershipData gold;
    gold.MembershipType = MembershipType::SubscriptionGold;
    hub.SetMembership(mira, gold);
    PlayerEldrithPointsData points;
    points.EldrithPoints = 70;
    hub.SetPoints(mira, points);
    // Each setter tells the player who is online, exactly once.
    EXPECT_EQ(a.Messages<ServerMembershipUpdatePacket>().size(), 1u);
    EXPECT_EQ(a.Messages<ServerUpdatePlayerEldrithPointsPacket>().size(), 1u);
  }
  // Two players make two rows; the friend request, membership and points add none of their own to
  // this table.
  EXPECT_EQ(testing::QueryText(options.Database, "SELECT count(*) FROM social_players"), "2");
  {
    SandboxSocial hub(options);
    // This hub has seen nobody sign in, so whatever it answers was read from the file.
    EXPECT_EQ(hub.MembershipOf(mira)->MembershipType, MembershipType::SubscriptionGold);
    EXPECT_EQ(hub.PointsOf(mira)->EldrithPoints, 70);
    const auto friends = hub.FriendsOf(ned);
    ASSERT_EQ(friends.size(), 1u);
    // The direction of the request survives as well, and Mira's name is known although she is not
    // online.
    EXPECT_EQ(friends[0]->FriendState, State::RequestFrom);
    EXPECT_EQ(friends[0]->Name, "Mira");
  }
  // The accounts of the same file are untouched by the records beside them, and the other way round.
  AccountStore accounts(options.Database);
  // Written between two openings of the hub, so that each side is seen to keep its data after the
  // other has used the file.
  accounts.Create(AuthType::Device, "phone", 1);
  SandboxSocial again(options);
  EXPECT_EQ(again.FriendsOf(mira).size(), 1u);
  EXPECT_EQ(accounts.Count(), 1u);
}

// A first sign-in stores the newcomer's own record and nothing else: what it writes does not grow with
// the players seen before.
TEST(SandboxSocialTest, AFirstSignInWritesOnlyTheNewcomersRecord) {
  vhtest::TempFolder folder;
  SandboxSocial::Options options;
  options.Database = folder.Path() / "accounts.db";
  SandboxSocial hub(options);
  // Held by pointer, so the players stay where they are when the vector grows.
  std::vector<std::unique_ptr<ScriptedPlayer>> seen;
  for (int i = 0; i < 20; ++i)
    seen.push_back(std::make_unique<ScriptedPlayer>(hub, "Seen" + std::to_string(i), 1));
  // Gets the writes of the twenty sign-ins out of the way before the hook is set; otherwise their
  // steps could mix with the newcomer's.
  ASSERT_TRUE(hub.Flush());
  std::vector<std::string> steps;
  hub.SetWriteStepHook([&steps](const char* step) { steps.emplace_back(step); });
  ScriptedPlayer newcomer(hub, "Newcomer", 1);
  ASSERT_TRUE(hub.Flush());
  // One "row" between the begin and the commit. Writing every known player would show 21 of them.
  EXPECT_EQ(steps, (std::vector<std::string>{"begin", "row", "commit", "committed"}));
  // A player already seen, under the same name and realm, writes nothing at all.
  steps.clear();
  // Name, realm and Guid all match what is stored, so there is no change to write and not even a
  // "begin" is seen.
  ScriptedPlayer back(hub, "Seen0", 1, 1, seen[0]->PlayerGuid());
  ASSERT_TRUE(hub.Flush());
  EXPECT_TRUE(steps.empty());
}

// An older build's file is read once, moved into the database and renamed; a damaged one is reported and
// left as it is, with nothing stored beside it.
TEST(SandboxSocialTest, AnOlderBuildsFileIsMovedInOnce) {
  vhtest::TempFolder folder;
  const Guid mira = Guid::NewGuid(), ned = Guid::NewGuid(), guild = Guid::NewGuid();
  // Two players who are friends on both sides, a guild with Mira as its only member, one
  // collection and one lent stack; the skins are left empty.
  const std::string file = R"({"players": {")" + mira.ToString() +
                           R"(": {"name": "Mira", "faction": 1, "membership": {"type": 2}, "points": 70,
      "guildFund": 0, "friends": {")" +
                           ned.ToString() + R"(": 2}}, ")" + ned.ToString() +
                           R"(": {"name": "Ned", "faction": 1, "membership": {"type": 0}, "points": 0,
      "guildFund": 0, "friends": {")" +
                           mira.ToString() + R"(": 2}}},
    "guilds": [{"guild": ")" +
                           guild.ToString() +
                           R"(", "name": "Wolves", "prefix": "WLF", "allowRequests": true, "level": 1,
      "fund": 0, "points": 0, "faction": 1, "members": [{"player": ")" +
                           mira.ToString() +
                           R"(", "rank": 6, "avatar": 0, "classType": 0, "combatLevel": 1, "donated": 0,
      "weekDonated": 0}]}],
    "collections": {")" + mira.ToString() +
                           R"(": [127]}, "skins": {}, "lent": {")" + mira.ToString() + R"(": [[127, 9]]}})";
  SandboxSocial::Options options;
  options.Database = folder.Path() / "accounts.db";
  options.ImportFile = folder.Path() / SandboxSocial::kImportFile;
  const auto renamed = folder.Path() / (std::string(SandboxSocial::kImportFile) + ".imported");
  testing::WriteText(options.ImportFile, file);
  // Run once after the import and again after a restart, so that both must show the same records.
  // An ASSERT that fails in here leaves only the lambda, and the test goes on.
  auto expectMoved = [&](SandboxSocial& hub) {
    ASSERT_EQ(hub.FriendsOf(ned).size(), 1u);
    EXPECT_EQ(hub.FriendsOf(ned)[0]->FriendState, State::Accepted);
    EXPECT_EQ(hub.MembershipOf(mira)->MembershipType, static_cast<MembershipType>(2));
    ASSERT_NE(hub.GuildOf(mira), nullptr);
    EXPECT_EQ(hub.GuildOf(mira)->GuildData->Name, "Wolves");
    EXPECT_EQ(hub.CollectionOf(mira), std::vector<std::int32_t>{127});
    EXPECT_EQ(hub.LentStack(mira, 127), std::optional<std::int16_t>(9));
  };
  {
    std::vector<std::string> log;
    SandboxSocial hub(options, [&](const std::string& line) { log.push_back(line); });
    ASSERT_EQ(log.size(), 1u);
    // The five are two players, one guild, one collection and one lent stack; the empty skins add
    // nothing. Searching backwards from position 0 can only match at the start, so this is a check
    // of the prefix.
    EXPECT_EQ(log[0].rfind("Moved 5 social records from " + options.ImportFile.string(), 0), 0u) << log[0];
    expectMoved(hub);
    EXPECT_FALSE(std::filesystem::exists(options.ImportFile));
    // The file is renamed with its content unchanged, so the old records can still be read by
    // hand.
    EXPECT_EQ(SandboxCrypto::ReadFile(renamed), file);
    PlayerEldrithPointsData points;
    // Differs from the 0 in the file, so the next start shows whether the database or the file had
    // the last word.
    points.EldrithPoints = 5;
    hub.SetPoints(ned, points);
  }
  // Not read again, even when a file of that name comes back: the database holds the records now.
  testing::WriteText(options.ImportFile, R"({"players": {}})");
  {
    std::vector<std::string> log;
    SandboxSocial hub(options, [&](const std::string& line) { log.push_back(line); });
    // No line about a move means that the file was not taken in again.
    EXPECT_TRUE(log.empty());
    expectMoved(hub);
    EXPECT_EQ(hub.PointsOf(ned)->EldrithPoints, 5);
    // The file that came back is neither renamed nor changed.
    EXPECT_EQ(SandboxCrypto::ReadFile(options.ImportFile), R"({"players": {}})");
  }

  // A damaged file: reported, left as it is, and the hub stores nothing (the next start reads it again).
  vhtest::TempFolder other;
  // A new folder with no database in it, so that this start does look at the file.
  options.Database = other.Path() / "accounts.db";
  options.ImportFile = other.Path() / SandboxSocial::kImportFile;
  // Cut off before its closing brace, so it does not parse as JSON.
  testing::WriteText(options.ImportFile, "{\"players\": 5");
  // The second start must report the file again. It would stay silent if the first had stored
  // anything that marks the import as done.
  for (int start = 0; start < 2; ++start) {
    std::vector<std::string> log;
    SandboxSocial damaged(options, [&](const std::string& line) { log.push_back(line); });
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("the social records file " + options.ImportFile.string() + " cannot be read"),
              std::string::npos)
        << log[0];
    ScriptedPlayer newcomer(damaged, "New", 1);
    // The sign-in gives the hub something to store, and Flush reports that it was not stored.
    // Otherwise the new record would stand in the database in place of those still in the file.
    EXPECT_FALSE(damaged.Flush());
  }
  EXPECT_EQ(SandboxCrypto::ReadFile(options.ImportFile), "{\"players\": 5");
}

// A child hub makes a run of changes, each on the disk before it names it to the parent, and is killed at
// each step of its writes in turn: what it leaves is the records as they stood after one of the changes,
// every one it named among them, whole (a friendship on both sides or neither, a donation off the
// balance and onto the guild together).
TEST(SandboxSocialTest, AKillAtEachStepOfAWriteLeavesTheRecordsOfOneChangeWhole) {
  const Guid mira = Guid::Parse("6d6f7261-0000-4000-8000-000000000001");
  const Guid ned = Guid::Parse("6e656400-0000-4000-8000-000000000002");
  using Change = std::function<void(SandboxSocial&)>;
  const auto card = [](const Guid& guid, const std::string& name) {
    SandboxSocial::PlayerCard c;
    c.PlayerGuid = guid;
    c.Name = name;
    c.FactionId = 1;
    return c;
  };
  // The order matters, as later changes build on earlier ones: both players sign in before the
  // friendship, the points are set before 30 of them are donated, and the guild exists before Ned
  // is invited.
  const std::vector<Change> changes{
      [&](SandboxSocial& hub) { hub.Online(card(mira, "Mira"), {}); },
      [&](SandboxSocial& hub) { hub.Online(card(ned, "Ned"), {}); },
      [&](SandboxSocial& hub) { hub.RequestFriend(mira, ned); },
      [&](SandboxSocial& hub) { hub.AcceptFriend(ned, mira); },
      [&](SandboxSocial& hub) {
        PlayerMembershipData gold;
        gold.MembershipType = MembershipType::SubscriptionGold;
        hub.SetMembership(mira, gold);
      },
      [&](SandboxSocial& hub) {
        PlayerEldrithPointsData points;
        points.EldrithPoints = 70;
        hub.SetPoints(mira, points);
      },
      [&](SandboxSocial& hub) { hub.CreateGuild(mira, "Wolves", "WLF"); },
      [&](SandboxSocial& hub) { hub.InviteToGuild(mira, ned); },
      [&](SandboxSocial& hub) { hub.ApplyOrAcceptGuildInvite(ned, hub.GuildOf(mira)->GuildData->GuildGuid); },
      [&](SandboxSocial& hub) { hub.DonateToGuild(mira, 30, GuildSkillType::HealthPercentBoost); },
      [&](SandboxSocial& hub) { hub.AddToCollection(mira, 127); },
      [&](SandboxSocial& hub) { hub.Lend(mira, 127, 9); },
      [&](SandboxSocial& hub) { hub.GrantSkins(ned, {41}); },
      [&](SandboxSocial& hub) { hub.DeleteFriend(ned, mira); },
  };
  // What a hub holds, as one line per player.
  const auto look = [&](SandboxSocial& hub) {
    // Takes in only what is stored, so that a hub that lived through the changes and one opened
    // from the file can give the same text.
    std::string seen;
    for (const Guid& player : {mira, ned}) {
      for (const auto& f : hub.FriendsOf(player))
        seen +=
            "friend " + f->Name.value_or("?") + " " + std::to_string(static_cast<int>(f->FriendState)) + "; ";
      seen += "member " + std::to_string(static_cast<int>(hub.MembershipOf(player)->MembershipType)) + "; ";
      seen += "points " + std::to_string(hub.PointsOf(player)->EldrithPoints) + "; ";
      if (auto guild = hub.GuildOf(player)) {
        seen += "guild " + guild->GuildData->Name.value_or("") + " points " +
                std::to_string(guild->GuildData->TotalEldrithPoints) + " members " +
                std::to_string(guild->GuildMembers.size()) + "; ";
      }
      for (std::int32_t id : hub.CollectionOf(player)) seen += "book " + std::to_string(id) + "; ";
      for (std::int32_t id : hub.SkinsOf(player)) seen += "skin " + std::to_string(id) + "; ";
      if (auto lent = hub.LentStack(player, 127)) seen += "lent " + std::to_string(*lent) + "; ";
      seen += "\n";
    }
    return seen;
  };
  // The records after each number of changes, as a hub in memory has them.
  std::vector<std::string> after;
  {
    // Without options the hub has no database, so this run shows what the changes mean when
    // nothing interrupts them.
    SandboxSocial memory;
    // The empty state comes first, so after[n] is the state after n changes: with 14 changes there
    // are 15 entries.
    after.push_back(look(memory));
    for (const Change& change : changes) {
      change(memory);
      after.push_back(look(memory));
    }
  }
  bool finished = false;
  int kills = 0;
  // Each turn starts over with an empty folder and kills the child one step later than the turn
  // before. Once killAt is past the last step, the child gets through every change and the loop
  // ends.
  for (int killAt = 0; !finished; ++killAt) {
    SCOPED_TRACE(killAt);
    // Stops a child that never finishes its run from keeping the loop going for good.
    ASSERT_LT(killAt, 200) << "the run never ended";
    vhtest::TempFolder folder;
    SandboxSocial::Options options;
    options.Database = folder.Path() / "accounts.db";
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      // Opened after the fork, so no database connection is shared between the two processes.
      SandboxSocial hub(options);
      int steps = 0;
      hub.SetWriteStepHook([&steps, killAt](const char*) {
        // SIGKILL cannot be caught, so no destructor or late flush gets to tidy up. With killAt 0
        // the child dies at the very first step.
        if (steps++ == killAt) ::raise(SIGKILL);
      });
      for (int done = 1; done <= static_cast<int>(changes.size()); ++done) {
        changes[static_cast<std::size_t>(done - 1)](hub);
        // The number goes to the parent only after Flush has succeeded, so a number received
        // stands for a change that is on the disk. A failure leaves with code 1, which the parent
        // tells apart from a kill.
        if (!hub.Flush() || ::write(pipeFds[1], &done, sizeof done) != sizeof done) ::_exit(1);
      }
      ::_exit(0);
    }
    ::close(pipeFds[1]);
    // Keeps the last complete number, or 0 if the child died during its first change. The parent
    // closes its own write end first, since otherwise the reading would never come to an end.
    int named = 0, done = 0;
    while (::read(pipeFds[0], &done, sizeof done) == sizeof done) named = done;
    ::close(pipeFds[0]);
    // The child is waited for before the database is opened again, so that no other process still
    // has it open.
    int status = 0;
    ::waitpid(child, &status, 0);
    finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!finished) {
      // A child that neither finished nor died by a signal failed on its own, which would make the
      // comparison below meaningless.
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      ++kills;
    }
    SandboxSocial reopened(options);
    const std::string left = look(reopened);
    // Every change named is there; the one being written when the kill came may be there too.
    const bool matches =
        left == after[static_cast<std::size_t>(named)] ||
        (named + 1 < static_cast<int>(after.size()) && left == after[static_cast<std::size_t>(named + 1)]);
    // Take a kill during the tenth change, the donation: named is 9, so the records must equal
    // after[9] or after[10]. The later state is possible when the kill falls between the commit
    // and the report. A lowered balance beside a guild that was not credited matches neither.
    EXPECT_TRUE(matches) << "after " << named << " changes:\n"
                         << left << "expected:\n"
                         << after[static_cast<std::size_t>(named)];
  }
  // Guards against a run that proves nothing: if the hook never fired, the first child would
  // finish and there would be no kills at all.
  EXPECT_GT(kills, static_cast<int>(changes.size()));
}

}  // namespace
}  // namespace varnhold
