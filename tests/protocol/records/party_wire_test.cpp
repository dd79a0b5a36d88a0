/*
 * Pins the wire form of parties and their members. The exact-bytes case fixes field numbers and
 * date encoding, the round trip sends three members of different rank and asks the read party
 * about them, and the last case covers a party with neither header nor members.
 */
#include "protocol/records/party_wire.h"

#include <gtest/gtest.h>

#include "protocol/wire/wire_serializer.h"
#include "protocol/wire/wire_test_util.h"

namespace varnhold {
namespace {

const Guid kPlayer = Guid::FromHalves(1, 2);
// The id's body without tag or length: two little-endian 64-bit halves of nine bytes each, 18 in
// all, hence the 0A 12 put before it.
constexpr const char* kPlayerHex = "09 01 00 00 00 00 00 00 00 11 02 00 00 00 00 00 00 00";

TEST(PartyWireTest, MemberExactBytes) {
  PartyMember member;
  member.PlayerGuid = kPlayer;
  member.Rank = PartyMemberRank::Leader;
  member.Name = "Al";
  member.ClassType = 1;
  member.LastLoginTime = DateTime(2000, 1, 1, DateTimeKind::Utc);
  member.Disconnected = true;  // the client's own flag never travels

  // Empty party id left out; the three times always written (the unset ones as the smallest date-time).
  const auto expected = Hex("0A 12 " + std::string(kPlayerHex) +
                            " 18 02 22 02 41 6C 30 01 3A 04 08 9A AB 01 42 04 08 01 10 0F 4A 04 08 01 10 0F");
  // 9A AB 01 is 26 + 43 * 128 + 16384 = 21914, the zigzag form of 10957 days from 1970 to 2000. A
  // scale of days is the default and is left out.
  EXPECT_EQ(ToHex(Serialize(member)), ToHex(expected));

  const auto read = Deserialize<PartyMember>(expected);
  EXPECT_EQ(read.PlayerGuid, kPlayer);
  EXPECT_EQ(read.Rank, PartyMemberRank::Leader);
  EXPECT_EQ(read.Name, "Al");
  EXPECT_EQ(read.LastLoginTime, member.LastLoginTime);
  EXPECT_EQ(read.LastLogoutTime, DateTime::MinValue);
  // The flag was true before writing, so false here shows it was not carried over.
  EXPECT_FALSE(read.Disconnected);
}

TEST(PartyWireTest, PartyRoundTrip) {
  Party party;
  party.PartyData = std::make_shared<PartyData>();
  party.PartyData->PartyGuid = Guid::FromHalves(7, 8);
  for (std::uint8_t i = 1; i <= 3; ++i) {
    auto member = std::make_shared<PartyMember>();
    member->PlayerGuid = Guid::FromHalves(i, 0);
    member->PartyGuid = party.PartyData->PartyGuid;
    // One member of each rank, so the leader and membership checks below have something to tell
    // apart.
    member->Rank = i == 1   ? PartyMemberRank::Leader
                   : i == 2 ? PartyMemberRank::Member
                            : PartyMemberRank::Invited;
    member->Name = "P" + std::to_string(i);
    member->Avatar = 100 + i;
    member->InviteExpiryTime = DateTime(2026, 3, 5, 14, 20, 1, 250, DateTimeKind::Utc);
    party.PartyMembers.push_back(member);
  }

  const auto bytes = Serialize(party);
  const auto read = Deserialize<Party>(bytes);
  ASSERT_NE(read.PartyData, nullptr);
  EXPECT_EQ(read.GetGuid(), party.GetGuid());
  ASSERT_EQ(read.PartyMembers.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(read.PartyMembers[i]->PlayerGuid, party.PartyMembers[i]->PlayerGuid);
    EXPECT_EQ(read.PartyMembers[i]->Rank, party.PartyMembers[i]->Rank);
    EXPECT_EQ(read.PartyMembers[i]->Name, party.PartyMembers[i]->Name);
    EXPECT_EQ(read.PartyMembers[i]->Avatar, party.PartyMembers[i]->Avatar);
    EXPECT_EQ(read.PartyMembers[i]->InviteExpiryTime, party.PartyMembers[i]->InviteExpiryTime);
  }
  EXPECT_EQ(read.GetPartyLeader()->Name, "P1");
  EXPECT_TRUE(read.ContainsPlayer(Guid::FromHalves(3, 0)));
  // The third member is only invited: the party contains them, but they do not count as a full
  // member.
  EXPECT_FALSE(read.IsPlayerFullMember(Guid::FromHalves(3, 0)));
  EXPECT_EQ(Serialize(read), bytes);
}

TEST(PartyWireTest, EmptyPartyHasNoHeaderOrMembers) {
  EXPECT_TRUE(Serialize(Party{}).empty());
  // No bytes at all is a valid party, and the header stays null instead of becoming an empty
  // object.
  const auto read = Deserialize<Party>(std::vector<std::uint8_t>{});
  EXPECT_EQ(read.PartyData, nullptr);
  EXPECT_TRUE(read.PartyMembers.empty());
  // The header's id is req: an empty id still writes its empty sub-message.
  EXPECT_EQ(ToHex(Serialize(PartyData{})), "0A 00");
}

}  // namespace
}  // namespace varnhold
