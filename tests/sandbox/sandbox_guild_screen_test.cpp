/*
 * Drives one social hub through scripted players to check guild settings, ranks, take-over,
 * donations and disbanding, then checks that donated skill points are still there for a second hub
 * on the same database. The first test is a single long sequence: each request runs against the
 * state left by the ones before it, so its rows cannot be reordered or dropped freely. Answers are
 * checked while the table runs; the guild's final state and the packets a bystander received are
 * checked afterwards. The second test shares nothing with the first and keeps its data in a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/sandbox_social.h"
#include "shared/packets/server/guild_packets.h"
#include "support/sandbox_harness.h"
#include "support/scripted_player.h"

namespace varnhold {
namespace {

using vhtest::ScriptedPlayer;
using ScreenAnswer = SandboxSocial::GuildAnswer;

// The guild screen's requests in turn over one hub: the leader, an officer and two members of one guild.
TEST(SandboxGuildScreenTest, SettingsRanksTakeOverAndDonationsFollowTheRules) {
  // The hub is declared before the players because they are built on it, and locals are destroyed
  // in reverse order.
  SandboxSocial hub;
  ScriptedPlayer lea(hub, "Lea", 1), ivo(hub, "Ivo", 1), rey(hub, "Rey", 1), ada(hub, "Ada", 1);
  ASSERT_EQ(lea.FoundGuild("Wolves", "WLF"), std::nullopt);
  const Guid wolves = hub.GuildOf(lea.PlayerGuid())->GuildData->GuildGuid;
  // Each player is invited first, so the same call that would otherwise file an application
  // accepts the invite and makes the player a member.
  for (ScriptedPlayer* p : {&ivo, &rey, &ada}) {
    ASSERT_EQ(lea.InviteToGuild(p->PlayerGuid()), std::nullopt);
    ASSERT_EQ(hub.ApplyOrAcceptGuildInvite(p->PlayerGuid(), wolves), std::nullopt);
  }
  PlayerEldrithPointsData points;
  // The balance allows the donation of 600 further down and is one point short of the refused
  // 1,001.
  points.EldrithPoints = 1'000;
  hub.SetPoints(rey.PlayerGuid(), points);
  const Guid L = lea.PlayerGuid(), I = ivo.PlayerGuid(), R = rey.PlayerGuid(), A = ada.PlayerGuid();
  using Rank = GuildMemberRank;
  // The request is a callable so that it runs in the loop, not while the table is built. Done is
  // checked apart from the code because accepted requests answer with several codes, such as
  // Success, GuildPlayerRankUpdated and EpDonated.
  struct Case {
    std::string name;
    std::function<ScreenAnswer()> request;
    InfoTypes info;
    bool done;
  };
  // Ivo is refused a promotion as a plain member, is raised to R4 by the leader, and may then
  // raise Rey to R2 but not to R4, Ivo's own rank. The description rows sit on the limit: 256
  // characters are refused, 255 accepted.
  const std::vector<Case> cases{
      {"a member renames", [&] { return hub.RenameGuild(I, "Hounds"); }, InfoTypes::InsufficientPermissions,
       false},
      {"a digit in the name", [&] { return hub.RenameGuild(L, "W0lves"); }, InfoTypes::InvalidGuildName,
       false},
      {"rename", [&] { return hub.RenameGuild(L, "Hounds"); }, InfoTypes::Success, true},
      {"a short prefix", [&] { return hub.SetGuildPrefix(L, "HD"); }, InfoTypes::GuildPrefixLengthInvalid,
       false},
      {"prefix", [&] { return hub.SetGuildPrefix(L, "HND"); }, InfoTypes::Success, true},
      {"a long description", [&] { return hub.SetGuildDescription(L, std::string(256, 'a')); },
       InfoTypes::GuildDescriptionInvalid, false},
      {"description", [&] { return hub.SetGuildDescription(L, std::string(255, 'a')); }, InfoTypes::Success,
       true},
      {"closed to requests", [&] { return hub.SetGuildAllowRequests(L, false); }, InfoTypes::Success, true},
      {"a member promotes", [&] { return hub.SetGuildMemberLevel(I, R, Rank::R2); },
       InfoTypes::InsufficientPermissions, false},
      {"promote to officer", [&] { return hub.SetGuildMemberLevel(L, I, Rank::R4); },
       InfoTypes::GuildPlayerRankUpdated, true},
      {"an officer promotes to officer", [&] { return hub.SetGuildMemberLevel(I, R, Rank::R4); },
       InfoTypes::InsufficientPermissions, false},
      {"an officer promotes to member", [&] { return hub.SetGuildMemberLevel(I, R, Rank::R2); },
       InfoTypes::GuildPlayerRankUpdated, true},
      {"take over an active leader", [&] { return hub.SetGuildMemberLevel(I, I, Rank::Leader); },
       InfoTypes::CantReplaceActiveGuildLeader, false},
      {"a member takes over",
       [&] {
         // The leader's last login is moved back before Rey asks, so the refusal comes from Rey's
         // rank and not from an active leader. The date stays moved for the next row, where Ivo as
         // an officer gets the lead.
         hub.SetGuildLastLogin(L, DateTime::UtcNow() - TimeSpan::FromDays(15));
         return hub.SetGuildMemberLevel(R, R, Rank::Leader);
       },
       InfoTypes::InsufficientPermissions, false},
      {"take over a leader away 15 days", [&] { return hub.SetGuildMemberLevel(I, I, Rank::Leader); },
       InfoTypes::GuildPlayerRankUpdatedToLeader, true},
      {"the old leader asks the lead back", [&] { return hub.SetGuildMemberLevel(L, L, Rank::Leader); },
       InfoTypes::CantReplaceActiveGuildLeader, false},
      {"donate more than the balance",
       [&] { return hub.DonateToGuild(R, 1'001, GuildSkillType::Membership); }, InfoTypes::NotEnoughEp,
       false},
      {"donate", [&] { return hub.DonateToGuild(R, 600, GuildSkillType::Membership); }, InfoTypes::EpDonated,
       true},
      {"a member stars", [&] { return hub.SetGuildStarSkill(R, GuildSkillType::Membership); },
       InfoTypes::InsufficientPermissions, false},
      {"an officer stars", [&] { return hub.SetGuildStarSkill(L, GuildSkillType::Membership); },
       InfoTypes::Success, true},
      {"a member disbands", [&] { return hub.DisbandGuild(A); }, InfoTypes::InsufficientPermissions, false},
  };
  for (const Case& c : cases) {
    // The request is called once and its answer kept, since calling it again would change the
    // guild a second time.
    const ScreenAnswer answer = c.request();
    EXPECT_EQ(answer.Info, c.info) << c.name;
    EXPECT_EQ(answer.Done, c.done) << c.name;
  }
  // Ivo has led since the take-over row and three others are still in the guild. The refusal
  // leaves all four in place for the member count below.
  EXPECT_EQ(hub.LeaveGuild(I), InfoTypes::InsufficientPermissions) << "the leader leaves with members left";

  const auto guild = hub.GuildOf(L);
  ASSERT_NE(guild, nullptr);
  // Only accepted rows may leave a trace, so neither the refused name nor the refused two-letter
  // prefix shows here.
  EXPECT_EQ(guild->GuildData->Name, "Hounds");
  EXPECT_EQ(guild->GuildData->Prefix, "HND");
  EXPECT_FALSE(guild->GuildData->AllowRequests);
  EXPECT_EQ(guild->GuildData->StarSkill, GuildSkillType::Membership);
  // The refused donation of 1,001 adds nothing, so the guild's total and the skill both stand at
  // 600.
  EXPECT_EQ(guild->GuildData->TotalEldrithPoints, 600);
  EXPECT_EQ(GuildUtils::GetSkillXp(guild->GuildSkills, GuildSkillType::Membership), 600);
  // A player who is not in the guild comes out as Invited, a rank none of the checks below
  // expects, so a lost member fails them.
  const auto rankOf = [&](const Guid& player) {
    for (const auto& m : guild->GuildMembers)
      if (m->PlayerGuid == player) return m->Rank;
    return Rank::Invited;
  };
  EXPECT_EQ(rankOf(I), Rank::Leader);
  EXPECT_EQ(rankOf(L), Rank::R4);
  EXPECT_EQ(rankOf(R), Rank::R2);
  // The guild is listed although it no longer takes requests.
  EXPECT_EQ(hub.SearchGuilds().size(), 1u);
  EXPECT_EQ(hub.SearchGuilds()[0]->MemberCount, 4);
  EXPECT_EQ(hub.SearchGuilds()[0]->MemberLimit, 25);
  EXPECT_EQ(hub.SearchGuilds()[0]->Leader, "Ivo");
  // Ada took no part in the donation, so this packet shows that the new totals reach other members
  // too.
  EXPECT_TRUE(ada.Received<ServerGuildEpUpdatePacket>([](const ServerGuildEpUpdatePacket& m) {
    return m.GuildSkillXp == 600 && m.TotalEldrithPoints == 600;
  }));

  // The founding checks, then the disband by the leader reaches every member.
  EXPECT_EQ(hub.CreateGuildRefusal(A, "Owls", "OWL"), InfoTypes::GuildCantCreate);
  EXPECT_EQ(hub.DisbandGuild(I).Info, InfoTypes::GuildDisbanded);
  EXPECT_EQ(hub.GuildOf(A), nullptr);
  // The prefix has the right length, three, so the digit alone causes this refusal.
  EXPECT_EQ(hub.CreateGuildRefusal(A, "Owls", "OW1"), InfoTypes::InvalidGuildPrefix);
  // The same name and prefix were refused while Ada was still in a guild.
  EXPECT_EQ(hub.CreateGuildRefusal(A, "Owls", "OWL"), std::nullopt);
  EXPECT_TRUE(ada.Received<ServerGuildLeavePacket>(
      [&](const ServerGuildLeavePacket& m) { return m.PlayerGuid == A; }));
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

// A donation of the whole balance, 70 of 70, must be read back as 70 points in the same skill by a
// later hub.
TEST(SandboxGuildScreenTest, DonatedSkillsOutliveTheHub) {
  vhtest::TempFolder folder;
  SandboxSocial::Options options;
  options.Database = folder.Path() / "accounts.db";
  // The id is kept outside the block because the player object ends with it, while the second hub
  // is asked about the same player.
  Guid lea;
  {
    // The block ends this hub before the next one opens the file, so what the second hub knows can
    // only come from the database.
    SandboxSocial hub(options);
    ScriptedPlayer a(hub, "Lea", 1);
    lea = a.PlayerGuid();
    ASSERT_EQ(a.FoundGuild("Wolves", "WLF"), std::nullopt);
    PlayerEldrithPointsData points;
    points.EldrithPoints = 70;
    hub.SetPoints(lea, points);
    ASSERT_TRUE(hub.DonateToGuild(lea, 70, GuildSkillType::HealthPercentBoost).Done);
  }
  SandboxSocial hub(options);
  const auto guild = hub.GuildOf(lea);
  ASSERT_NE(guild, nullptr);
  EXPECT_EQ(GuildUtils::GetSkillXp(guild->GuildSkills, GuildSkillType::HealthPercentBoost), 70);
}

}  // namespace
}  // namespace varnhold
