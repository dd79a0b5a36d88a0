#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/sandbox_social.h"
#include "shared/packets/server/guild_packets.h"
#include "support/scripted_player.h"

namespace varnhold {
namespace {

using vhtest::ScriptedPlayer;

// Each guild request in turn over one hub: what it answers, and what the players concerned hear.
TEST(SandboxGuildsTest, GuildRequestsByRankAndTheirRefusals) {
  SandboxSocial hub;
  ScriptedPlayer lea(hub, "Lea", 1), ivo(hub, "Ivo", 1), rey(hub, "Rey", 1), far(hub, "Far", 2),
      sol(hub, "Sol", 1);
  ASSERT_EQ(lea.FoundGuild("Wolves", "WLF"), std::nullopt);
  const Guid wolves = hub.GuildOf(lea.PlayerGuid())->GuildData->GuildGuid;
  ASSERT_EQ(sol.FoundGuild("Owls", "OWL"), std::nullopt);
  const Guid owls = hub.GuildOf(sol.PlayerGuid())->GuildData->GuildGuid;
  struct Case {
    std::string name;
    std::function<std::optional<InfoTypes>()> request;
    std::optional<InfoTypes> answer;
  };
  const std::vector<Case> cases{
      {"a taken name", [&] { return ivo.FoundGuild("Wolves", "XX"); }, InfoTypes::GuildNameTaken},
      {"invite", [&] { return lea.InviteToGuild(ivo.PlayerGuid()); }, std::nullopt},
      {"invite again", [&] { return lea.InviteToGuild(ivo.PlayerGuid()); }, InfoTypes::PlayerGuildExistingInvite},
      {"invite another realm", [&] { return lea.InviteToGuild(far.PlayerGuid()); },
       InfoTypes::GuildNotValidForFaction},
      {"apply from another realm", [&] { return hub.ApplyOrAcceptGuildInvite(far.PlayerGuid(), wolves); },
       InfoTypes::GuildNotValidForFaction},
      {"invite from outside a guild", [&] { return rey.InviteToGuild(ivo.PlayerGuid()); }, InfoTypes::NotInGuild},
      {"accept the invite", [&] { return hub.ApplyOrAcceptGuildInvite(ivo.PlayerGuid(), wolves); }, std::nullopt},
      {"a plain member invites", [&] { return ivo.InviteToGuild(rey.PlayerGuid()); },
       InfoTypes::InsufficientPermissions},
      {"a plain member kicks", [&] { return hub.RemoveGuildMember(ivo.PlayerGuid(), lea.PlayerGuid()); },
       InfoTypes::InsufficientPermissions},
      {"apply", [&] { return hub.ApplyOrAcceptGuildInvite(rey.PlayerGuid(), wolves); }, std::nullopt},
      {"apply again", [&] { return hub.ApplyOrAcceptGuildInvite(rey.PlayerGuid(), wolves); },
       InfoTypes::PlayerGuildExistingInvite},
      {"cancel the application", [&] { return hub.CancelGuildRequest(rey.PlayerGuid(), wolves); }, std::nullopt},
      {"cancel it again", [&] { return hub.CancelGuildRequest(rey.PlayerGuid(), wolves); },
       InfoTypes::PlayerGuildRequestNotFound},
      {"apply once more", [&] { return hub.ApplyOrAcceptGuildInvite(rey.PlayerGuid(), wolves); }, std::nullopt},
      {"decline the request", [&] { return hub.RemoveGuildMember(lea.PlayerGuid(), rey.PlayerGuid()); },
       std::nullopt},
      {"accept a request that is gone", [&] { return lea.AcceptGuildMember(rey.PlayerGuid()); },
       InfoTypes::PlayerGuildRequestNotFound},
      {"apply a last time", [&] { return hub.ApplyOrAcceptGuildInvite(rey.PlayerGuid(), wolves); }, std::nullopt},
      {"accept the request", [&] { return lea.AcceptGuildMember(rey.PlayerGuid()); }, std::nullopt},
      {"a member applies elsewhere", [&] { return hub.ApplyOrAcceptGuildInvite(rey.PlayerGuid(), owls); },
       InfoTypes::PlayerInGuild},
      {"kick", [&] { return hub.RemoveGuildMember(lea.PlayerGuid(), rey.PlayerGuid()); }, std::nullopt},
      {"information of a guild that is not", [&] { return hub.GuildInformation(rey.PlayerGuid(), Guid::NewGuid()); },
       InfoTypes::GuildNotFound},
      {"information", [&] { return hub.GuildInformation(rey.PlayerGuid(), wolves); }, std::nullopt},
      {"leave", [&] { return hub.LeaveGuild(ivo.PlayerGuid()); }, std::nullopt},
      {"leave outside a guild", [&] { return hub.LeaveGuild(ivo.PlayerGuid()); }, InfoTypes::NotInGuild},
  };
  for (const Case& c : cases) EXPECT_EQ(c.request(), c.answer) << c.name;

  // The guild holds its leader alone; the others heard their joins, removals and the information.
  const auto guild = hub.GuildOf(lea.PlayerGuid());
  ASSERT_EQ(guild->GuildMembers.size(), 1u);
  EXPECT_EQ(guild->GuildMembers[0]->Rank, GuildMemberRank::Leader);
  EXPECT_EQ(ivo.Messages<ServerGuildJoinPacket>().size(), 1u);
  EXPECT_EQ(rey.Messages<ServerGuildJoinPacket>().size(), 1u);
  EXPECT_EQ(rey.Messages<ServerGuildDeleteRequestOrinvitePacket>().size(), 2u);
  EXPECT_TRUE(rey.Received<ServerGuildLeavePacket>(
      [&](const ServerGuildLeavePacket& m) { return m.PlayerGuid == rey.PlayerGuid(); }));
  EXPECT_EQ(rey.Messages<ServerGuildInfoPacket>().size(), 1u);
  EXPECT_TRUE(lea.Received<ServerGuildLeavePacket>(
      [&](const ServerGuildLeavePacket& m) { return m.PlayerGuid == ivo.PlayerGuid(); }));
  EXPECT_TRUE(lea.Received<ServerGuildMemberUpdatePacket>([&](const ServerGuildMemberUpdatePacket& m) {
    return m.GuildMember->PlayerGuid == rey.PlayerGuid() && m.GuildMember->Rank == GuildMemberRank::R1;
  }));
  EXPECT_EQ(hub.GuildOf(ivo.PlayerGuid()), nullptr);
}

}  // namespace
}  // namespace varnhold
