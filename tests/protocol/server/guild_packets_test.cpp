/*
 * Checks the wire form of guild packets, from single-value updates to search results and whole
 * guilds with members and skills. Filled messages go through the round-trip check, and exact
 * bodies then fix what is written for zero, empty and unset values. The reading tests take the
 * opposite direction: absent fields, a nested guild compared part by part, and records that must
 * be refused. Builders that several packets need, such as FullGuild, come from the shared test
 * helpers.
 */
#include "shared/packets/server/guild_packets.h"

#include <gtest/gtest.h>

#include <memory>

#include "protocol/wire/wire_error.h"
#include "server_message_test_util.h"

namespace varnhold {
namespace {

// Only the Guid depends on the id, so two results built with different ids differ in nothing else.
// That is enough to tell them apart if the search list were reordered or an entry repeated.
std::shared_ptr<SearchGuild> FullSearchGuild(std::uint8_t id) {
  auto found = std::make_shared<SearchGuild>();
  found->GuildGuid = TestGuid(id);
  found->Name = "Ashen Hand";
  found->Prefix = "ASH";
  found->AllowRequests = true;
  found->MemberCount = 12;
  found->Level = 4;
  found->Leader = "Maelis";
  found->TotalEldrithPoints = 7000;
  found->MemberLimit = 30;
  found->FactionId = 2;
  return found;
}

// Each case pairs a filled message with the field numbers its body must contain. The wrapper
// packets for a member, info or join show just field 1, because the whole record sits inside it;
// what the record holds is checked further down.
TEST(ServerGuildPackets, FullyPopulatedMessagesRoundTrip) {
  const ServerRoundTripCase cases[] = {
      {"name",
       [] {
         auto m = std::make_shared<ServerGuildNameUpdatePacket>();
         m->Name = "Ashen Hand";
         return m;
       },
       {1}},
      {"prefix",
       [] {
         auto m = std::make_shared<ServerGuildPrefixUpdatePacket>();
         m->Prefix = "ASH";
         return m;
       },
       {1}},
      {"description",
       [] {
         auto m = std::make_shared<ServerGuildDescriptionUpdatePacket>();
         m->Description = "We hold the ford.";
         return m;
       },
       {1}},
      {"requests allowed",
       [] {
         auto m = std::make_shared<ServerGuildAllowRequestsUpdatePacket>();
         m->AllowRequests = true;
         return m;
       },
       {1}},
      {"member",
       [] {
         auto m = std::make_shared<ServerGuildMemberUpdatePacket>();
         m->GuildMember = FullGuildMember(0x21);
         return m;
       },
       {1}},
      {"info",
       [] {
         auto m = std::make_shared<ServerGuildInfoPacket>();
         m->Guild = FullGuild();
         return m;
       },
       {1}},
      {"request or invitation gone",
       [] {
         auto m = std::make_shared<ServerGuildDeleteRequestOrinvitePacket>();
         m->GuildGuid = TestGuid(0x22);
         return m;
       },
       {1}},
      {"leave",
       [] {
         auto m = std::make_shared<ServerGuildLeavePacket>();
         m->PlayerGuid = TestGuid(0x23);
         return m;
       },
       {1}},
      {"search",
       [] {
         auto m = std::make_shared<ServerGuildsSearchPacket>();
         // Two results, so that a repeated field with more than one element is covered; each adds
         // its own field 1.
         m->Results = {FullSearchGuild(0x24), FullSearchGuild(0x25)};
         return m;
       },
       {1, 1}},
      {"join",
       [] {
         auto m = std::make_shared<ServerGuildJoinPacket>();
         m->Guild = FullGuild();
         return m;
       },
       {1}},
      {"points",
       [] {
         auto m = std::make_shared<ServerGuildEpUpdatePacket>();
         // 9000000000 is above 4294967295, the largest unsigned 32-bit value, so the round trip
         // fails if the total is narrowed on its way.
         m->TotalEldrithPoints = 9000000000;
         m->GuildFund = 40;
         m->GuildSkillType = GuildSkillType::Membership;
         m->GuildSkillXp = 500;
         m->GuildLevel = 5;
         return m;
       },
       {1, 2, 3, 4, 5}},
      {"star skill",
       [] {
         auto m = std::make_shared<ServerGuildStarSkillUpdatePacket>();
         m->Skill = GuildSkillType::HealthPercentBoost;
         return m;
       },
       {1}},
  };
  for (const auto& c : cases) ExpectServerRoundTrip(c);
}

// Shows three ways of treating a zero. Plain values such as the refused flag and the empty Guid
// are written, the skill of a points update is dropped, and optional values are written whenever
// they are set. An unset string or star therefore gives an empty body, while an empty string gives
// 0A 00.
TEST(ServerGuildPackets, WhatIsWritten) {
  const ServerBodyCase cases[] = {
      {"requests refused", [] { return std::make_shared<ServerGuildAllowRequestsUpdatePacket>(); }, "08 00"},
      {"points of skill 0",
       [] {
         auto m = std::make_shared<ServerGuildEpUpdatePacket>();
         // Only the experience is set. 08 00 is field 1, written at 0, and 20 F4 03 is field 4
         // with 500 (0x74 + 3 * 128). The skill in field 3 has code 0 and is missing, so the
         // reader has to restore it from the default.
         m->GuildSkillXp = 500;
         return m;
       },
       "08 00 20 F4 03"},
      {"star on skill 0",
       [] {
         auto m = std::make_shared<ServerGuildStarSkillUpdatePacket>();
         // The same skill code 0 is written here as 08 00, because Skill is optional and leaving
         // it out means that the star is removed.
         m->Skill = GuildSkillType::AttackPercentBoost;
         return m;
       },
       "08 00"},
      {"star removed", [] { return std::make_shared<ServerGuildStarSkillUpdatePacket>(); }, ""},
      {"empty name",
       [] {
         auto m = std::make_shared<ServerGuildNameUpdatePacket>();
         m->Name = "";
         return m;
       },
       "0A 00"},
      {"no name", [] { return std::make_shared<ServerGuildNameUpdatePacket>(); }, ""},
      {"no prefix", [] { return std::make_shared<ServerGuildPrefixUpdatePacket>(); }, ""},
      {"no description", [] { return std::make_shared<ServerGuildDescriptionUpdatePacket>(); }, ""},
      {"leave, empty id", [] { return std::make_shared<ServerGuildLeavePacket>(); }, "0A 00"},
      {"gone, empty id", [] { return std::make_shared<ServerGuildDeleteRequestOrinvitePacket>(); }, "0A 00"},
      {"search found nothing", [] { return std::make_shared<ServerGuildsSearchPacket>(); }, ""},
      {"info, none", [] { return std::make_shared<ServerGuildInfoPacket>(); }, ""},
      {"member, none", [] { return std::make_shared<ServerGuildMemberUpdatePacket>(); }, ""},
      // A skill entry carries both halves even when they are 0.
      {"join of a guild with skill 0 at 0",
       [] {
         auto m = std::make_shared<ServerGuildJoinPacket>();
         m->Guild = std::make_shared<Guild>();
         // The map is optional, so it has to be created before the next line dereferences it. The
         // entry then comes out as 1A 04 08 00 10 00: field 3 with four bytes, key 0 and value 0.
         m->Guild->GuildSkills.emplace();
         (*m->Guild->GuildSkills)[GuildSkillType::AttackPercentBoost] = 0;
         return m;
       },
       "0A 06 1A 04 08 00 10 00"},
  };
  for (const auto& c : cases) ExpectServerBody(c);
}

// The counterpart of WhatIsWritten: it reads the same short bodies back and makes sure that the
// difference between unset and zero survives where the type can express it.
TEST(ServerGuildPackets, AbsentFieldsReadAsDefaults) {
  const auto points = ReadBodyAs<ServerGuildEpUpdatePacket>(Hex("08 00 20 F4 03"));
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->GuildSkillType, GuildSkillType::AttackPercentBoost);
  EXPECT_EQ(points->GuildSkillXp, 500);

  // An empty body means no star, while 08 00 means a star on AttackPercentBoost. Reading both the
  // same way would turn a removal into a choice of skill.
  const auto star = ReadBodyAs<ServerGuildStarSkillUpdatePacket>({});
  ASSERT_NE(star, nullptr);
  EXPECT_FALSE(star->Skill.has_value());
  const auto starZero = ReadBodyAs<ServerGuildStarSkillUpdatePacket>(Hex("08 00"));
  ASSERT_NE(starZero, nullptr);
  EXPECT_EQ(starZero->Skill, GuildSkillType::AttackPercentBoost);

  const auto name = ReadBodyAs<ServerGuildNameUpdatePacket>(Hex("0A 00"));
  ASSERT_NE(name, nullptr);
  // The comparison is with an engaged optional, so an unset name would fail here even though it
  // has no text either.
  EXPECT_EQ(name->Name, std::optional<std::string>(""));

  const auto search = ReadBodyAs<ServerGuildsSearchPacket>({});
  ASSERT_NE(search, nullptr);
  EXPECT_TRUE(search->Results.empty());

  // A guild from an empty body: no data, no members, no skill map.
  const auto info = ReadBodyAs<ServerGuildInfoPacket>(Hex("0A 00"));
  ASSERT_NE(info, nullptr);
  ASSERT_NE(info->Guild, nullptr);
  EXPECT_EQ(info->Guild->GuildData, nullptr);
  EXPECT_TRUE(info->Guild->GuildMembers.empty());
  EXPECT_FALSE(info->Guild->GuildSkills.has_value());
}

// Sends a full guild through the writer and reader, then compares nested parts one by one, so that
// a failure names the part that was lost. The ASSERT lines guard the dereferences and the index
// that follow them.
TEST(ServerGuildPackets, GuildReadsBackWithMembersAndSkills) {
  auto sent = std::make_shared<ServerGuildJoinPacket>();
  sent->Guild = FullGuild();
  const auto read = ReadBodyAs<ServerGuildJoinPacket>(BodyOf(*Stamped(sent)));
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->Guild, nullptr);
  ASSERT_NE(read->Guild->GuildData, nullptr);
  EXPECT_EQ(read->Guild->GuildData->StarSkill, GuildSkillType::AttackPercentBoost);
  ASSERT_EQ(read->Guild->GuildMembers.size(), 1u);
  const auto& member = *read->Guild->GuildMembers[0];
  EXPECT_EQ(member.LastDonatedDate, sent->Guild->GuildMembers[0]->LastDonatedDate);
  EXPECT_EQ(member.LastLoginDateTime, "2026-02-01T10:00:00Z");
  ASSERT_NE(member.ChannelIdentifier, nullptr);
  ASSERT_TRUE(read->Guild->GuildSkills.has_value());
  // Compares the maps by content, so a missing, extra or changed skill entry fails.
  EXPECT_EQ(*read->Guild->GuildSkills, *sent->Guild->GuildSkills);
}

// The first body holds two skill entries with key 2 and the values 5 and 9; a repeated key is an
// error, not a case of the last one winning. In the second, 38 80 02 is field 7 with 256, one more
// than a byte can hold. The third gives a flag the value 2, where only 0 and 1 are accepted.
TEST(ServerGuildPackets, MalformedGuildRecordsFailTheRead) {
  const struct {
    const char* Name;
    ServerPacketType Type;
    const char* Body;
  } cases[] = {
      {"skill listed twice", ServerPacketType::ServerGuildInfoPacket, "0A 0C 1A 04 08 02 10 05 1A 04 08 02 10 09"},
      {"member class 256", ServerPacketType::ServerGuildMemberUpdatePacket, "0A 05 0A 00 38 80 02"},
      {"requests flag 2", ServerPacketType::ServerGuildAllowRequestsUpdatePacket, "08 02"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The body is wrapped in a root of the matching type, so the read gets as far as the bad
    // record.
    EXPECT_THROW(ServerPacketSerializer().Deserialize(ServerRootWithBody(c.Type, Hex(c.Body))), WireException);
  }
}

}  // namespace
}  // namespace varnhold
