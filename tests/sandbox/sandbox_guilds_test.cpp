/*
 * Checks how the social hub answers guild membership requests and what it keeps in its database.
 * The first test runs a table of requests over two guilds in a fixed order, then looks at the
 * packets the players received. The second fills a database through one hub, reads it back through
 * another, and then damages a fresh copy of it once per case to see how a hub starts on it. Its
 * blocks depend on one another: the damage cases copy the file the two earlier hubs left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/sandbox_social.h"
#include "shared/packets/server/guild_packets.h"
#include "support/database_rows.h"
#include "support/sandbox_harness.h"
#include "support/scripted_player.h"

namespace varnhold {
namespace {

using vhtest::ScriptedPlayer;

// Each guild request in turn over one hub: what it answers, and what the players concerned hear.
TEST(SandboxGuildsTest, GuildRequestsByRankAndTheirRefusals) {
  SandboxSocial hub;
  // The last argument is the player's realm. Far alone is on realm 2, which the two faction
  // refusals in the table need.
  ScriptedPlayer lea(hub, "Lea", 1), ivo(hub, "Ivo", 1), rey(hub, "Rey", 1), far(hub, "Far", 2),
      sol(hub, "Sol", 1);
  ASSERT_EQ(lea.FoundGuild("Wolves", "WLF"), std::nullopt);
  const Guid wolves = hub.GuildOf(lea.PlayerGuid())->GuildData->GuildGuid;
  // The second guild exists so that a member of the first has somewhere else to apply.
  ASSERT_EQ(sol.FoundGuild("Owls", "OWL"), std::nullopt);
  const Guid owls = hub.GuildOf(sol.PlayerGuid())->GuildData->GuildGuid;
  struct Case {
    std::string name;
    std::function<std::optional<InfoTypes>()> request;
    // An empty answer means the request was accepted; a value is the refusal.
    std::optional<InfoTypes> answer;
  };
  // The rows follow two players. Ivo is invited, accepts, is refused a member's invite and kick,
  // and leaves; Rey applies, cancels, applies and is declined, applies again, is accepted and then
  // kicked. One call serves two purposes in two places: applying accepts an invite if one is
  // pending, and removing a member declines a request that is still open.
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
  // A failed row does not stop the loop, so one wrong answer can make later rows fail as well; the
  // first name reported is the one to look at.
  for (const Case& c : cases) EXPECT_EQ(c.request(), c.answer) << c.name;

  // The guild holds its leader alone; the others heard their joins, removals and the information.
  const auto guild = hub.GuildOf(lea.PlayerGuid());
  // This must hold before the first member is indexed on the next line.
  ASSERT_EQ(guild->GuildMembers.size(), 1u);
  EXPECT_EQ(guild->GuildMembers[0]->Rank, GuildMemberRank::Leader);
  // One join packet each: Ivo was still a member when Rey joined, and that later join adds no
  // second packet here.
  EXPECT_EQ(ivo.Messages<ServerGuildJoinPacket>().size(), 1u);
  EXPECT_EQ(rey.Messages<ServerGuildJoinPacket>().size(), 1u);
  // Two of Rey's applications ended without a join, the cancelled one and the declined one.
  EXPECT_EQ(rey.Messages<ServerGuildDeleteRequestOrinvitePacket>().size(), 2u);
  // A kicked player is told with a leave packet that carries the player's own id.
  EXPECT_TRUE(rey.Received<ServerGuildLeavePacket>(
      [&](const ServerGuildLeavePacket& m) { return m.PlayerGuid == rey.PlayerGuid(); }));
  // The information itself arrives as a packet, while the returned value only says whether the
  // request was refused. The unknown guild adds no packet, so the count is one.
  EXPECT_EQ(rey.Messages<ServerGuildInfoPacket>().size(), 1u);
  EXPECT_TRUE(lea.Received<ServerGuildLeavePacket>(
      [&](const ServerGuildLeavePacket& m) { return m.PlayerGuid == ivo.PlayerGuid(); }));
  // The leader hears of the accepted request through a member update, which also shows that a new
  // member starts at R1.
  EXPECT_TRUE(lea.Received<ServerGuildMemberUpdatePacket>([&](const ServerGuildMemberUpdatePacket& m) {
    return m.GuildMember->PlayerGuid == rey.PlayerGuid() && m.GuildMember->Rank == GuildMemberRank::R1;
  }));
  EXPECT_EQ(hub.GuildOf(ivo.PlayerGuid()), nullptr);
}

// Guilds with their members and pending entries, the books, the skins and the book's lent stacks outlive
// the hub; a database with one damaged record is reported and left as it is.
TEST(SandboxGuildsTest, GuildsBooksAndSkinsAreKeptAcrossARestart) {
  vhtest::TempFolder folder;
  SandboxSocial::Options options;
  options.Database = folder.Path() / "accounts.db";
  // The ids outlive the first hub because the later blocks look up the same records and the damage
  // cases use them as database keys.
  Guid lea, ivo, guildGuid;
  {
    SandboxSocial hub(options);
    ScriptedPlayer a(hub, "Lea", 1), b(hub, "Ivo", 1);
    lea = a.PlayerGuid();
    ivo = b.PlayerGuid();
    ASSERT_EQ(a.FoundGuild("Wolves", "WLF"), std::nullopt);
    ASSERT_EQ(a.InviteToGuild(ivo), std::nullopt);
    guildGuid = hub.GuildOf(lea)->GuildData->GuildGuid;
    EXPECT_TRUE(hub.AddToCollection(lea, 127));
    // Adding an entry twice answers false and stores nothing more, so the restarted hub finds a
    // single 127.
    EXPECT_FALSE(hub.AddToCollection(lea, 127));
    hub.GrantSkins(ivo, {41, 42});
    hub.Lend(lea, 127, 9);
  }
  {
    // This hub starts from the file alone, the first one having ended with its block.
    SandboxSocial hub(options);
    const auto guild = hub.GuildOf(lea);
    ASSERT_NE(guild, nullptr);
    EXPECT_EQ(guild->GuildData->Prefix, "WLF");
    // A pending invite is kept as a member entry with the rank Invited, so the guild counts two
    // before Ivo has joined.
    ASSERT_EQ(guild->GuildMembers.size(), 2u);
    EXPECT_EQ(guild->GuildMembers[1]->PlayerGuid, ivo);
    EXPECT_EQ(guild->GuildMembers[1]->Rank, GuildMemberRank::Invited);
    EXPECT_EQ(hub.CollectionOf(lea), std::vector<std::int32_t>{127});
    EXPECT_EQ(hub.SkinsOf(ivo), (std::vector<std::int32_t>{41, 42}));
    EXPECT_EQ(hub.LentStack(lea, 127), std::optional<std::int16_t>(9));
    // The invite still stands after the restart.
    EXPECT_EQ(hub.ApplyOrAcceptGuildInvite(ivo, guildGuid), std::nullopt);
  }
  struct Damage {
    const char* name;
    const char* table;
    // The key and the replaced texts own their strings because some rows build them from ids; the
    // name and the table point at literals.
    std::string key;
    // The first `from` of the record becomes `to`.
    std::string from, to;
  };
  // Each replacement swaps one value or name for another, so the record is still well formed and
  // the hub has to notice that its content is wrong. In the last row the id inside the record
  // changes while the key column keeps the old one.
  const std::vector<Damage> damages{
      {"a rank out of range", "social_guilds", guildGuid.ToString(), "\"rank\":6", "\"rank\":99"},
      {"a book entry that is no number", "social_collections", lea.ToString(), "127", "\"circlet\""},
      {"a guild without its members", "social_guilds", guildGuid.ToString(), "\"members\"", "\"people\""},
      {"a guild under another's key", "social_guilds", guildGuid.ToString(), guildGuid.ToString(),
       Guid::NewGuid().ToString()},
  };
  for (const Damage& d : damages) {
    const auto damagedFolder = folder.Path() / "damaged";
    // The folder is emptied for each case so that damages do not add up. Removing it is no error
    // the first time, when it does not exist yet.
    std::filesystem::remove_all(damagedFolder);
    std::filesystem::create_directories(damagedFolder);
    const auto database = damagedFolder / "accounts.db";
    // No hub has the original open at this point, and it stays unchanged for the next case.
    std::filesystem::copy_file(options.Database, database);
    // The same condition selects the record before the damage and again after the hub has run.
    const std::string where = std::string(" FROM ") + d.table + " WHERE key = '" + d.key + "'";
    const auto kept = testing::QueryText(database, "SELECT data" + where);
    ASSERT_TRUE(kept) << d.name;
    const auto at = kept->find(d.from);
    // If the stored format changes and the text is no longer found, the case stops here instead of
    // testing an undamaged record.
    ASSERT_NE(at, std::string::npos) << d.name << ": " << *kept;
    const std::string text = std::string(*kept).replace(at, d.from.size(), d.to);
    testing::ExecSql(database, std::string("UPDATE ") + d.table + " SET data = '" + text + "' WHERE key = '" +
                                   d.key + "'");
    // The log is declared outside the block because the hub's callback writes to it by reference.
    std::vector<std::string> log;
    {
      SandboxSocial::Options damagedOptions;
      damagedOptions.Database = database;
      SandboxSocial damaged(damagedOptions, [&](const std::string& line) { log.push_back(line); });
      // The line is already there when the constructor returns, so the records are read during
      // construction. One damaged record gives one line.
      ASSERT_EQ(log.size(), 1u) << d.name;
      EXPECT_NE(log[0].find("cannot be read"), std::string::npos) << d.name;
      // This holds for the damaged book as well, where the guild's own record is intact: one
      // unreadable record keeps the hub from using the others.
      EXPECT_EQ(damaged.GuildOf(lea), nullptr) << d.name;
      // The hub still works in memory after the failed read. The checks after the block show that
      // this new entry is not written to the file.
      EXPECT_TRUE(damaged.AddToCollection(lea, 5)) << d.name;
    }
    EXPECT_EQ(testing::QueryText(database, "SELECT data" + where), text) << d.name;
    // The book must read as before the hub started: the damaged text if the book was the damaged
    // record, otherwise [127] without the added 5. The table name is compared as a std::string,
    // since two char pointers would compare addresses.
    EXPECT_EQ(testing::QueryText(database,
                                 "SELECT data FROM social_collections WHERE key = '" + lea.ToString() + "'"),
              d.table == std::string("social_collections") ? text : "[127]")
        << d.name;
  }
}

}  // namespace
}  // namespace varnhold
