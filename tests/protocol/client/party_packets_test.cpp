/*
 * Covers the party messages: three that name a player, one answer to an invitation, and a leave
 * message with no members. The tables check the round trip and the exact bodies, and the last two
 * tests pin a complete packet and show what reading does with fields that a message does not have.
 */
#include <gtest/gtest.h>

#include <memory>

#include "client_message_test_util.h"
#include "read_back_util.h"

namespace varnhold {
namespace {

// Leaving has no members, so its expected tag list is empty; the other messages hold a single
// member in field 1.
TEST(PartyPackets, FullyPopulatedMessagesRoundTrip) {
  const RoundTripCase cases[] = {
      {"invite",
       [] {
         auto m = std::make_shared<ClientPartyInvitePacket>();
         m->PlayerToInviteGuid = TestGuid(0x31);
         return m;
       },
       {1}},
      {"leave", [] { return std::make_shared<ClientPartyLeavePacket>(); }, {}},
      {"kick",
       [] {
         auto m = std::make_shared<ClientPartyKickPacket>();
         m->PlayerToKickGuid = TestGuid(0x32);
         return m;
       },
       {1}},
      {"make leader",
       [] {
         auto m = std::make_shared<ClientPartyMakeLeaderPacket>();
         m->PlayerToMakeLeaderGuid = TestGuid(0x33);
         return m;
       },
       {1}},
      {"accept invitation",
       [] {
         auto m = std::make_shared<ClientPartyInviteResultPacket>();
         m->Accepted = true;
         return m;
       },
       {1}},
  };
  for (const auto& c : cases) ExpectRoundTrip(c);
}

TEST(PartyPackets, PresenceRules) {
  // A player id is written even when empty, and the answer is written even when it is false.
  // Declining therefore sends 08 00, whereas leaving sends an empty body.
  const BodyCase cases[] = {
      {"invite of the empty id", [] { return std::make_shared<ClientPartyInvitePacket>(); }, "0A 00"},
      {"kick of the empty id", [] { return std::make_shared<ClientPartyKickPacket>(); }, "0A 00"},
      {"make leader of the empty id", [] { return std::make_shared<ClientPartyMakeLeaderPacket>(); }, "0A 00"},
      {"declining still answers", [] { return std::make_shared<ClientPartyInviteResultPacket>(); }, "08 00"},
      {"accepting",
       [] {
         auto m = std::make_shared<ClientPartyInviteResultPacket>();
         m->Accepted = true;
         return m;
       },
       "08 01"},
      {"leave", [] { return std::make_shared<ClientPartyLeavePacket>(); }, ""},
  };
  for (const auto& c : cases) ExpectBody(c);
}

// The key of the body is 18400 * 8 + 2 = 147202, which as a varint is 82 FE 08. The length 02 and
// the body 08 01 follow, and the same 18400 as a plain value is E0 8F 01.
TEST(PartyPackets, AnswerGoesOutAsExactBytes) {
  ClientPartyInviteResultPacket answer;
  answer.Accepted = true;
  answer.ClientPacketType = ClientPacketType::ClientPartyInviteResultPacket;
  // Body at field 18400, then the type id 18400 in field 1.
  EXPECT_EQ(ToHex(ClientPacketSerializer().Serialize(answer)), ToHex(Hex("82 FE 08 02 08 01 08 E0 8F 01")));
}

TEST(PartyPackets, ReadingALeaveSkipsWhateverItCarries) {
  // The body carries three unknown fields of different wire types: a varint, a run of three bytes
  // and a 32-bit value. The reader must know the length of each one to reach the end.
  const auto leave = ReadBody<ClientPartyLeavePacket>(Hex("08 01 12 03 41 42 43 1D 00 00 80 3F"));
  ASSERT_NE(leave, nullptr);
  // Writing the message again gives an empty body, so the skipped fields were not kept for later
  // output.
  EXPECT_EQ(ToHex(BodyOf(*leave)), "");

  const auto declined = ReadBody<ClientPartyInviteResultPacket>(Hex("08 00"));
  ASSERT_NE(declined, nullptr);
  EXPECT_FALSE(declined->Accepted);
}

}  // namespace
}  // namespace varnhold
