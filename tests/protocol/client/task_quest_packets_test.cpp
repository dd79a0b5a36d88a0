/*
 * Covers the messages for opening, accepting, completing and abandoning task quests at an NPC. The
 * first two tests check the round trip and the exact bodies, including an offer made only of
 * defaults. The last one reads into a packet that already holds an offer, which shows that a
 * nested offer is merged field by field and not replaced.
 */
#include <gtest/gtest.h>

#include <memory>

#include "client_message_test_util.h"
#include "read_back_util.h"

namespace varnhold {
namespace {

// Sets the members to values that differ from the defaults, so that a lost field shows up in the
// round trip and a kept one can be recognised in the merge test.
TaskQuestDefinition Offer() {
  TaskQuestDefinition offer;
  offer.ServerId = 12;
  offer.TargetServerId = 4005;
  offer.IsDaily = true;
  offer.GeneratedTime = DateTime(2026, 12, 27, 15, 0, 0, DateTimeKind::Utc);
  return offer;
}

// Serves the complete and abandon messages, which share the same two members: the slot in field 1
// and the NPC in field 2.
template <typename T>
std::shared_ptr<T> AtSlot(PlayerTaskQuestSlotType slot, Guid npc) {
  auto m = std::make_shared<T>();
  m->SlotType = slot;
  m->NpcGuid = npc;
  return m;
}

TEST(TaskQuestPackets, FullyPopulatedMessagesRoundTrip) {
  const RoundTripCase cases[] = {
      {"open",
       [] {
         auto m = std::make_shared<ClientOpenNpcTaskQuestPacket>();
         m->NpcGuid = TestGuid(0x71);
         return m;
       },
       {1}},
      {"accept",
       [] {
         auto m = std::make_shared<ClientNpcAcceptTaskQuestPacket>();
         m->TaskQuestDefinition = Offer();
         m->NpcGuid = TestGuid(0x72);
         return m;
       },
       {1, 2}},
      {"complete",
       [] { return AtSlot<ClientNpcCompleteTaskQuestPacket>(PlayerTaskQuestSlotType::Third, TestGuid(0x73)); },
       {1, 2}},
      {"abandon",
       [] { return AtSlot<ClientNpcAbandonTaskQuestPacket>(PlayerTaskQuestSlotType::Second, TestGuid(0x74)); },
       {1, 2}},
  };
  for (const auto& c : cases) ExpectRoundTrip(c);
}

TEST(TaskQuestPackets, PresenceRules) {
  // The slot number and the NPC id are written even at 0 or empty, so the first slot gives 08 00
  // 12 00. CompletedFifteen is 64, hence 08 40.
  const BodyCase cases[] = {
      {"open of the empty id", [] { return std::make_shared<ClientOpenNpcTaskQuestPacket>(); }, "0A 00"},
      {"accept without an offer holds the NPC only",
       [] { return std::make_shared<ClientNpcAcceptTaskQuestPacket>(); }, "12 00"},
      {"an offer of defaults is written whole",
       [] {
         auto m = std::make_shared<ClientNpcAcceptTaskQuestPacket>();
         // Once an offer is set, its members are written even at their defaults. The three plain
         // ones take two bytes each and the date six, which gives the length 0C. The date's -1
         // appears as 01 because that value is zigzag-encoded.
         m->TaskQuestDefinition = TaskQuestDefinition{};
         return m;
       },
       // 0001-01-01 is the minimum date-time: value -1, scale 15.
       "0A 0C 08 00 10 00 18 00 22 04 08 01 10 0F 12 00"},
      {"complete the first slot",
       [] { return std::make_shared<ClientNpcCompleteTaskQuestPacket>(); }, "08 00 12 00"},
      {"abandon the first slot", [] { return std::make_shared<ClientNpcAbandonTaskQuestPacket>(); },
       "08 00 12 00"},
      {"a completed slot number",
       [] {
         return AtSlot<ClientNpcAbandonTaskQuestPacket>(PlayerTaskQuestSlotType::CompletedFifteen, Guid::Empty);
       },
       "08 40 12 00"},
  };
  for (const auto& c : cases) ExpectBody(c);
}

TEST(TaskQuestPackets, OfferMergesIntoTheHeldOne) {
  auto held = std::make_shared<ClientNpcAcceptTaskQuestPacket>();
  held->TaskQuestDefinition = Offer();
  // Only the target arrives: the rest of the held offer stays.
  const auto read = ReadBody<ClientNpcAcceptTaskQuestPacket>(Hex("0A 02 10 07"), held);
  ASSERT_NE(read, nullptr);
  ASSERT_TRUE(read->TaskQuestDefinition.has_value());
  EXPECT_EQ(read->TaskQuestDefinition->TargetServerId, 7);
  // The body 0A 02 10 07 holds nothing but the target 7, so the 12 here, the daily flag and the
  // time can only come from the held offer.
  EXPECT_EQ(read->TaskQuestDefinition->ServerId, 12);
  EXPECT_TRUE(read->TaskQuestDefinition->IsDaily);
  EXPECT_EQ(read->TaskQuestDefinition->GeneratedTime, Offer().GeneratedTime);
}

}  // namespace
}  // namespace varnhold
