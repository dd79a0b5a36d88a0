/*
 * Pins the wire form of guild records: header, skill map, members, search results and the points
 * balance. Most cases serialize a filled record and read it back, and the fixed byte strings hold
 * field numbers and presence rules in place. The recurring rule is that an optional member which
 * is present travels even at zero, while an absent one must come back absent.
 */
#include "protocol/records/guild_wire.h"
#include "protocol/records/player_eldrith_points_data_wire.h"

#include <gtest/gtest.h>

#include "protocol/wire/wire_serializer.h"
#include "protocol/wire/wire_test_util.h"

namespace varnhold {
namespace {

TEST(GuildWireTest, HeaderWithStarSkillZeroAndSkillMapExactBytes) {
  Guild guild;
  guild.GuildData = std::make_shared<GuildData>();
  guild.GuildData->GuildGuid = Guid::FromHalves(1, 2);
  guild.GuildData->Name = "Ash";
  guild.GuildData->Level = 3;
  // This skill has the value 0, which makes it the case where "present but zero" and "absent"
  // could be confused.
  guild.GuildData->StarSkill = GuildSkillType::AttackPercentBoost;
  guild.GuildSkills = std::map<GuildSkillType, std::int64_t>{{GuildSkillType::AttackPercentBoost, 500},
                                                             {GuildSkillType::Membership, 0}};

  // Header: id, name (prefix and description are null and left out), level, then the starred skill
  // even though it is skill 0. Each map entry carries both its key and its value, 0 included.
  const auto expected =
      Hex("0A 1D  0A 12 09 01 00 00 00 00 00 00 00 11 02 00 00 00 00 00 00 00  12 03 41 73 68  "
          "30 03"
          "  48 00  1A 05 08 00 10 F4 03  1A 04 08 07 10 00");
  // The header length 1D is 29: 20 bytes of id, 5 of name, 2 of level and 2 of starred skill. In
  // the first map entry F4 03 is 116 + 3 * 128 = 500.
  EXPECT_EQ(ToHex(Serialize(guild)), ToHex(expected));

  const auto read = Deserialize<Guild>(expected);
  ASSERT_NE(read.GuildData, nullptr);
  EXPECT_EQ(read.GuildData->Name, "Ash");
  EXPECT_EQ(read.GuildData->StarSkill, GuildSkillType::AttackPercentBoost);
  ASSERT_TRUE(read.GuildSkills.has_value());
  EXPECT_EQ(*read.GuildSkills, *guild.GuildSkills);
  // The map stores 0 for Membership, yet the helper answers 25, so its result is not the raw map
  // value.
  EXPECT_EQ(GuildUtils::GetSkillValue(read.GuildSkills, GuildSkillType::Membership), 25);
}

TEST(GuildWireTest, GuildWithoutSkillMapStaysWithoutOne) {
  Guild guild;
  guild.GuildData = std::make_shared<GuildData>();
  const auto read = Deserialize<Guild>(Serialize(guild));
  // A missing map must not turn into an empty one, and a missing star must not turn into skill 0.
  // The member list has no such third state and simply comes back empty.
  EXPECT_FALSE(read.GuildSkills.has_value());
  EXPECT_FALSE(read.GuildData->StarSkill.has_value());
  EXPECT_TRUE(read.GuildMembers.empty());
}

TEST(GuildWireTest, RepeatedSkillEntryFailsTheRead) {
  // Both entries have key 2, with values 5 and 9. The read is refused instead of letting the later
  // value win.
  const auto read = TryDeserialize<Guild>(Hex("1A 04 08 02 10 05  1A 04 08 02 10 09"));
  EXPECT_FALSE(read);
  EXPECT_EQ(read.Kind, WireErrorKind::Argument);
  // An entry without a key is skill 0, and so clashes with an explicit skill 0.
  EXPECT_FALSE(TryDeserialize<Guild>(Hex("1A 02 10 05  1A 04 08 00 10 09")));
}

TEST(GuildWireTest, MemberRoundTripWithDonationTimeAndChannel) {
  GuildMember member;
  member.PlayerGuid = Guid::FromHalves(5, 6);
  member.GuildGuid = Guid::FromHalves(1, 2);
  member.Rank = GuildMemberRank::R4;
  member.Name = "Bryn";
  member.OnlineStatus = static_cast<PlayerOnlineStatusType>(1);
  member.ClassType = 1;
  member.CombatLevel = 44;
  member.LastLoginDateTime = "03/05/2026 14:20:01";
  // Larger than 32 bits can hold, so a narrowed field would show up here.
  member.TotalDonatedEp = 5000000000LL;
  member.LastDonatedDate = DateTime(1970, 1, 1, 0, 0, 1, 500, DateTimeKind::Utc);
  member.WeekDonated = 12;
  member.ChannelIdentifier = std::make_shared<ChannelIdentifier>();
  member.ChannelIdentifier->ChannelId = 3;
  member.ChannelIdentifier->FactionId = 2;

  const auto bytes = Serialize(member);
  // The donation time in the Timestamp form: 1 second, 500,000,000 nanoseconds.
  const auto timestamp = Hex("5A 08 08 01 10 80 CA B5 EE 01");
  // Searches for one field instead of comparing the whole record. 5A is field 11 with a length of
  // 8: two bytes for the second and six for the nanoseconds.
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), timestamp.begin(), timestamp.end()), bytes.end());

  const auto read = Deserialize<GuildMember>(bytes);
  EXPECT_EQ(read.PlayerGuid, member.PlayerGuid);
  EXPECT_EQ(read.GuildGuid, member.GuildGuid);
  EXPECT_EQ(read.Rank, GuildMemberRank::R4);
  EXPECT_EQ(read.OnlineStatus, member.OnlineStatus);
  EXPECT_EQ(read.CombatLevel, 44);
  EXPECT_EQ(read.LastLoginDateTime, member.LastLoginDateTime);
  EXPECT_EQ(read.TotalDonatedEp, 5000000000LL);
  EXPECT_EQ(read.LastDonatedDate, member.LastDonatedDate);
  EXPECT_EQ(read.WeekDonated, 12);
  ASSERT_NE(read.ChannelIdentifier, nullptr);
  EXPECT_EQ(*read.ChannelIdentifier, *member.ChannelIdentifier);
  // Writing the result again also covers members not compared above, such as the name and the
  // class type.
  EXPECT_EQ(Serialize(read), bytes);

  // Without a donation the optional time is absent, not the smallest date-time.
  const auto bare = Deserialize<GuildMember>(Hex("0A 00"));
  // An optional time has to stay empty here; a stored default would look like a real donation
  // date.
  EXPECT_FALSE(bare.LastDonatedDate.has_value());
  EXPECT_EQ(bare.ChannelIdentifier, nullptr);
}

TEST(GuildWireTest, SearchResultAndPointsRoundTrip) {
  SearchGuild found;
  found.GuildGuid = Guid::FromHalves(9, 9);
  found.Name = "Ash";
  found.Prefix = "ASH";
  found.AllowRequests = true;
  found.MemberCount = 20;
  found.Level = 4;
  found.Leader = "Cora";
  found.TotalEldrithPoints = 123456789;
  found.MemberLimit = 40;
  found.FactionId = 2;
  const auto read = Deserialize<SearchGuild>(Serialize(found));
  // The members below are checked one by one as well, so the test does not depend on what
  // CompareTo looks at.
  EXPECT_EQ(read.CompareTo(&found), 0);
  EXPECT_EQ(read.Prefix, "ASH");
  EXPECT_EQ(read.Leader, "Cora");
  EXPECT_EQ(read.MemberLimit, 40);
  EXPECT_EQ(read.FactionId, 2);
  EXPECT_TRUE(read.AllowRequests);

  // The balance is req, so a zero balance still travels.
  EXPECT_EQ(ToHex(Serialize(PlayerEldrithPointsData{})), "08 00");
  // E8 07 is 104 + 7 * 128 = 1000, and the fund follows in field 2.
  const auto points = Deserialize<PlayerEldrithPointsData>(Hex("08 E8 07 10 05"));
  EXPECT_EQ(points.EldrithPoints, 1000);
  EXPECT_EQ(points.GuildFund, 5);
}

}  // namespace
}  // namespace varnhold
