/*
 * Checks the membership and party messages in both directions. Besides the round trips and exact
 * default bodies, it covers which members of an invitation survive when unset, how unknown fields
 * are skipped and how an out-of-range class type is refused. A recurring point is the difference
 * between an empty id, which several messages still write, and a null record, which they leave
 * out.
 */
#include "shared/packets/server/party_packets.h"

#include <gtest/gtest.h>

#include <memory>

#include "protocol/wire/wire_error.h"
#include "server_message_test_util.h"

namespace varnhold {
namespace {

// Returns a factory rather than a message, so a case can name it without a lambda of its own. T
// needs a PlayerGuid member. The id is captured by value because the factory runs after this call
// has returned, and each run makes a new message.
template <typename T>
ServerMessageFactory WithPlayer(std::uint8_t id) {
  return [id] {
    auto m = std::make_shared<T>();
    m->PlayerGuid = TestGuid(id);
    return std::shared_ptr<ServerPacket>(m);
  };
}

TEST(ServerPartyPackets, FullyPopulatedMessagesRoundTrip) {
  const ServerRoundTripCase cases[] = {
      {"membership",
       [] {
         auto m = std::make_shared<ServerMembershipUpdatePacket>();
         m->PlayerMembershipData = FullMembership();
         return m;
       },
       {1}},
      {"join",
       [] {
         auto m = std::make_shared<ServerPartyJoinPacket>();
         m->PlayerGuid = TestGuid(0x11);
         m->Party = FullParty();
         return m;
       },
       {1, 2}},
      {"member update",
       [] {
         auto m = std::make_shared<ServerPartyMemberUpdatePacket>();
         // The party is a temporary that dies at the end of this statement. The member lives on
         // because the message takes a share in its ownership.
         m->PartyMember = FullParty()->PartyMembers[0];
         return m;
       },
       {1}},
      {"disband", [] { return std::make_shared<ServerPartyDisbandPacket>(); }, {}},
      {"left", WithPlayer<ServerPartyMemberLeftPacket>(0x12), {1}},
      {"kicked", WithPlayer<ServerPartyMemberKickPacket>(0x13), {1}},
      {"new leader",
       [] {
         auto m = std::make_shared<ServerPartyNewLeaderPacket>();
         m->PartyLeaderGuid = TestGuid(0x14);
         return m;
       },
       {1}},
      {"went offline", WithPlayer<ServerPartyMemberDisconnectedPacket>(0x15), {1}},
      {"came online", WithPlayer<ServerPartyMemberConnectedPacket>(0x16), {1}},
      {"invitation",
       [] {
         auto m = std::make_shared<ServerPartyInvitePacket>();
         m->PlayerGuid = TestGuid(0x17);
         m->InviterGuid = TestGuid(0x18);
         m->Party = FullParty();
         m->ExpiresAt = DateTime(2026, 3, 1, 7, 5, 0, DateTimeKind::Utc);
         return m;
       },
       {1, 2, 3, 4}},
  };
  for (const auto& c : cases) ExpectServerRoundTrip(c);
}

TEST(ServerPartyPackets, WhatIsWrittenAtDefaults) {
  // 0A 00 is field 1 with length 0. For the join, leave, kick, leader and connection messages it
  // stands for an empty id that is written anyway, while the join's null party adds nothing after
  // it.
  const ServerBodyCase cases[] = {
      {"membership, none", [] { return std::make_shared<ServerMembershipUpdatePacket>(); }, ""},
      {"no membership without an end",
       [] {
         auto m = std::make_shared<ServerMembershipUpdatePacket>();
         // A record whose members are all at their defaults is written with length 0. The reader
         // can thus tell it from a null record, which gets no field.
         m->PlayerMembershipData = std::make_shared<PlayerMembershipData>();
         return m;
       },
       "0A 00"},
      {"join of the empty id, no party", [] { return std::make_shared<ServerPartyJoinPacket>(); }, "0A 00"},
      {"member update, none", [] { return std::make_shared<ServerPartyMemberUpdatePacket>(); }, ""},
      {"disband", [] { return std::make_shared<ServerPartyDisbandPacket>(); }, ""},
      {"left, empty id", [] { return std::make_shared<ServerPartyMemberLeftPacket>(); }, "0A 00"},
      {"kicked, empty id", [] { return std::make_shared<ServerPartyMemberKickPacket>(); }, "0A 00"},
      {"new leader, empty id", [] { return std::make_shared<ServerPartyNewLeaderPacket>(); }, "0A 00"},
      {"offline, empty id", [] { return std::make_shared<ServerPartyMemberDisconnectedPacket>(); }, "0A 00"},
      {"online, empty id", [] { return std::make_shared<ServerPartyMemberConnectedPacket>(); }, "0A 00"},
  };
  for (const auto& c : cases) ExpectServerBody(c);
}

TEST(ServerPartyPackets, InvitationWithoutInviterStillCarriesPlayerAndExpiry) {
  auto sent = std::make_shared<ServerPartyInvitePacket>();
  // Only the type id is set here, not the addressed entity, so BodyOf expects the root to have no
  // field 2.
  sent->ServerPacketType = sent->ClassPacketType();
  const Bytes body = BodyOf(*sent);
  // Filled invitations write fields 1 to 4. Here the empty inviter and the null party drop out,
  // while the player id and the expiry are written although both are at their defaults.
  EXPECT_EQ(FieldNumbersOf(body), (std::vector<int>{1, 4})) << ToHex(body);

  const auto read = ReadBodyAs<ServerPartyInvitePacket>(body);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->PlayerGuid.IsEmpty());
  EXPECT_TRUE(read->InviterGuid.IsEmpty());
  EXPECT_EQ(read->Party, nullptr);
  // Tick 0 is the default date, so the expiry written at its default comes back unchanged.
  EXPECT_EQ(read->ExpiresAt.Ticks(), 0);
}

TEST(ServerPartyPackets, RecordsReadBackWithTheirMembers) {
  auto sent = std::make_shared<ServerPartyJoinPacket>();
  sent->PlayerGuid = TestGuid(0x11);
  sent->Party = FullParty();
  // Stamped changes the message that sent points to and returns it as the base class. Keeping sent
  // gives typed access to the expected values further down.
  const auto join = ReadBodyAs<ServerPartyJoinPacket>(BodyOf(*Stamped(sent)));
  ASSERT_NE(join, nullptr);
  EXPECT_EQ(join->PlayerGuid, TestGuid(0x11));
  ASSERT_NE(join->Party, nullptr);
  ASSERT_NE(join->Party->PartyData, nullptr);
  EXPECT_EQ(join->Party->PartyData->PartyGuid, TestGuid(0xB0));
  ASSERT_EQ(join->Party->PartyMembers.size(), 1u);
  const auto& member = *join->Party->PartyMembers[0];
  // The dates are compared with the sent record, so they follow FullParty when it changes. The
  // name, rank, party id and member count are spelled out here and have to be updated along with
  // it.
  const auto& expected = *sent->Party->PartyMembers[0];
  EXPECT_EQ(member.Name, "Tamsin");
  EXPECT_EQ(member.Rank, PartyMemberRank::Leader);
  EXPECT_EQ(member.LastLoginTime, expected.LastLoginTime);
  EXPECT_EQ(member.InviteExpiryTime, expected.InviteExpiryTime);

  auto membership = std::make_shared<ServerMembershipUpdatePacket>();
  membership->PlayerMembershipData = FullMembership();
  const auto read = ReadBodyAs<ServerMembershipUpdatePacket>(BodyOf(*Stamped(membership)));
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->PlayerMembershipData, nullptr);
  EXPECT_EQ(*read->PlayerMembershipData, *membership->PlayerMembershipData);
}

// The body holds a varint, 08 05, and a length-delimited field, 12 02 with two bytes. Both must be
// skipped by their wire type, since this message writes no fields.
TEST(ServerPartyPackets, DisbandSkipsWhateverItCarries) {
  const auto read = ReadBodyAs<ServerPartyDisbandPacket>(Hex("08 05 12 02 68 69"));
  EXPECT_NE(read, nullptr);
}

// In the inner record 0A 00 is an empty player id, 30 is field 6 as a varint, and 80 02 is 0 + 2 *
// 128 = 256. Cut down to one byte that would become 0, so the reader has to throw instead of
// narrowing. The largest value that fits, 255, would be FF 01.
TEST(ServerPartyPackets, MemberClassAbove255FailsTheRead) {
  // A party member whose class type is 256.
  EXPECT_THROW(ServerPacketSerializer().Deserialize(
                   ServerRootWithBody(ServerPacketType::ServerPartyMemberUpdatePacket, Hex("0A 05 0A 00 30 80 02"))),
               WireException);
}

}  // namespace
}  // namespace varnhold
