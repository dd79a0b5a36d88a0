#include "sandbox/sandbox_social.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "shared/packets/server/chat_packets.h"
#include "shared/packets/server/party_packets.h"
#include "shared/packets/server/work_packets.h"
#include "support/sandbox_harness.h"
#include "support/scripted_player.h"

namespace varnhold {
namespace {

using vhtest::ScriptedPlayer;
using State = PlayerFriendState;

// The latest friend entry the player was sent about the other one.
std::optional<State> LastState(const ScriptedPlayer& p, const Guid& other) {
  std::optional<State> state;
  for (const auto& m : p.Messages<ServerUpdatePlayerFriend>())
    if (m->PlayerFriend->FriendPlayerGuid == other) state = m->PlayerFriend->FriendState;
  return state;
}

std::vector<std::string> PartyLog(const ScriptedPlayer& p) {
  std::vector<std::string> log;
  for (const auto& m : p.Messages<ServerPacket>()) {
    if (auto j = std::dynamic_pointer_cast<ServerPartyJoinPacket>(m))
      log.push_back("join " + std::to_string(j->Party->PartyMembers.size()));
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
  options.FriendsLimitStandard = 1;
  SandboxSocial hub(options);
  ScriptedPlayer mira(hub, "Mira", 1), ned(hub, "Ned", 1), oda(hub, "Oda", 1);
  EXPECT_EQ(mira.RequestFriend(mira.PlayerGuid()), InfoTypes::PlayerUnknown);
  EXPECT_EQ(mira.RequestFriend(Guid::NewGuid()), InfoTypes::PlayerUnknown);
  EXPECT_EQ(mira.RequestFriend(ned.PlayerGuid()), std::nullopt);
  EXPECT_EQ(LastState(mira, ned.PlayerGuid()), State::RequestTo);
  EXPECT_EQ(LastState(ned, mira.PlayerGuid()), State::RequestFrom);
  EXPECT_EQ(mira.RequestFriend(ned.PlayerGuid()), InfoTypes::FriendRequestSent);  // an entry exists
  EXPECT_EQ(oda.RequestFriend(mira.PlayerGuid()), InfoTypes::OtherNoMoreSpaceForFriendRequest);
  EXPECT_EQ(ned.AcceptFriend(mira.PlayerGuid()), std::nullopt);
  EXPECT_EQ(LastState(mira, ned.PlayerGuid()), State::Accepted);
  EXPECT_EQ(LastState(ned, mira.PlayerGuid()), State::Accepted);
  EXPECT_EQ(ned.AcceptFriend(oda.PlayerGuid()), InfoTypes::FriendRequestDoesntExist);
  // Going offline is seen by friends.
  ned.GoOffline();
  const auto entries = mira.Messages<ServerUpdatePlayerFriend>();
  EXPECT_EQ(entries.back()->PlayerFriend->OnlineStatus, PlayerOnlineStatusType::Offline);
  // Deleting ends it both ways; blocking removes the other side's entry.
  EXPECT_EQ(hub.DeleteFriend(mira.PlayerGuid(), ned.PlayerGuid()), std::nullopt);
  EXPECT_TRUE(hub.FriendsOf(ned.PlayerGuid()).empty());
  EXPECT_EQ(hub.BlockPlayer(oda.PlayerGuid(), mira.PlayerGuid()), std::nullopt);
  EXPECT_EQ(LastState(oda, mira.PlayerGuid()), State::Blocked);
  EXPECT_EQ(mira.RequestFriend(oda.PlayerGuid()), InfoTypes::PlayerUnknown);
}

TEST(SandboxSocialTest, APartyFromInvitationToItsEnd) {
  ManualClock clock;
  SandboxSocial::Options options;
  options.WorldClock = &clock;
  options.SameFactionGroup = [](std::int32_t a, std::int32_t b) { return a + b == 3; };  // realms 1 and 2
  SandboxSocial hub(options);
  ScriptedPlayer lea(hub, "Lea", 1), mo(hub, "Mo", 2), ned(hub, "Ned", 1), far(hub, "Far", 3);
  EXPECT_EQ(lea.Invite(far.PlayerGuid()), InfoTypes::PartyInviteNotInFaction);
  EXPECT_EQ(lea.Invite(mo.PlayerGuid()), std::nullopt);
  EXPECT_EQ(mo.Invite(ned.PlayerGuid()), InfoTypes::PartyLeaderOnly);
  EXPECT_EQ(lea.Invite(mo.PlayerGuid()), InfoTypes::PartyInvitePlayerAlreadyInParty);
  EXPECT_EQ(mo.AnswerInvite(true), std::nullopt);
  EXPECT_EQ(mo.Invite(ned.PlayerGuid()), InfoTypes::PartyLeaderOnly);
  EXPECT_EQ(lea.Invite(ned.PlayerGuid()), std::nullopt);
  // Ned lets the invitation lapse: it is gone by the next request.
  clock.Advance(TimeSpan::FromSeconds(61));
  EXPECT_EQ(ned.AnswerInvite(true), InfoTypes::PartyNotFound);
  EXPECT_EQ(PartyLog(lea),
            (std::vector<std::string>{"join 1", "update Mo 0", "update Mo 1", "update Ned 0", "left"}));
  EXPECT_EQ(PartyLog(mo), (std::vector<std::string>{"invite", "join 2", "update Ned 0", "left"}));
  EXPECT_EQ(PartyLog(ned), (std::vector<std::string>{"invite", "left"}));

  // A disconnect and a reconnect are told to the others; the party keeps the player, and its spawn
  // brings the party back.
  mo.GoOffline();
  EXPECT_EQ(PartyLog(lea).back(), "disconnected");
  EXPECT_TRUE(hub.PartyOf(lea.PlayerGuid())->PartyMembers.back()->Disconnected);
  {
    ScriptedPlayer again(hub, "Mo", 2, 2, mo.PlayerGuid());
    EXPECT_EQ(PartyLog(lea).back(), "connected");
    ASSERT_NE(again.Records().Party, nullptr);
    EXPECT_EQ(again.Records().Party->PartyMembers.size(), 2u);
    EXPECT_FALSE(again.Records().Party->PartyMembers.back()->Disconnected);
  }
  EXPECT_EQ(PartyLog(lea).back(), "disconnected");
  EXPECT_EQ(hub.MakePartyLeader(lea.PlayerGuid(), mo.PlayerGuid()), std::nullopt);
  EXPECT_EQ(PartyLog(lea).back(), "leader");
  EXPECT_EQ(hub.KickFromParty(lea.PlayerGuid(), mo.PlayerGuid()), InfoTypes::PartyLeaderOnly);
  EXPECT_EQ(hub.KickFromParty(mo.PlayerGuid(), ned.PlayerGuid()), InfoTypes::PartyPlayerNotInParty);
  EXPECT_EQ(hub.KickFromParty(mo.PlayerGuid(), lea.PlayerGuid()), std::nullopt);
  // Without partners the party ends for whoever is left.
  EXPECT_EQ(PartyLog(lea).back(), "kick");
  EXPECT_EQ(hub.PartyOf(mo.PlayerGuid()), nullptr);
  EXPECT_EQ(lea.LeaveParty(), InfoTypes::PartyNotFound);
}

TEST(SandboxSocialTest, ADeclinedLastInvitationEndsThePartyWithTheInvitationInItsList) {
  SandboxSocial hub;
  ScriptedPlayer lea(hub, "Lea", 1), mo(hub, "Mo", 1);
  ASSERT_EQ(lea.Invite(mo.PlayerGuid()), std::nullopt);
  ASSERT_EQ(mo.AnswerInvite(false), std::nullopt);
  EXPECT_EQ(PartyLog(lea), (std::vector<std::string>{"join 1", "update Mo 0", "disband"}));
  EXPECT_EQ(PartyLog(mo), (std::vector<std::string>{"invite", "left"}));
  EXPECT_EQ(hub.PartyOf(lea.PlayerGuid()), nullptr);
}

TEST(SandboxSocialTest, RecordsAreKeptInTheirFileAndADamagedFileIsLeftAlone) {
  vhtest::TempFolder folder;
  SandboxSocial::Options options;
  options.File = folder.Path() / "social.json";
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
    EXPECT_EQ(a.Messages<ServerMembershipUpdatePacket>().size(), 1u);
    EXPECT_EQ(a.Messages<ServerUpdatePlayerEldrithPointsPacket>().size(), 1u);
  }
  EXPECT_FALSE(std::filesystem::exists(options.File.string() + ".tmp"));
  {
    SandboxSocial hub(options);
    EXPECT_EQ(hub.MembershipOf(mira)->MembershipType, MembershipType::SubscriptionGold);
    const auto friends = hub.FriendsOf(ned);
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0]->FriendState, State::RequestFrom);
    EXPECT_EQ(friends[0]->Name, "Mira");
  }
  { std::ofstream(options.File) << "{\"players\": 5"; }
  std::vector<std::string> log;
  SandboxSocial damaged(options, [&](const std::string& line) { log.push_back(line); });
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("cannot be read"), std::string::npos);
  ScriptedPlayer newcomer(damaged, "New", 1);
  std::ifstream in(options.File);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"players\": 5");
}

}  // namespace
}  // namespace varnhold
