/*
 * Covers the quest messages, where the main question is which members may be absent. Some ids are
 * written even when empty, others vanish, and an optional member tells "not there" from "there but
 * empty". The round trips use filled messages, the body table pins the bytes for the sparse ones,
 * and the last test reads such bodies back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client_message_test_util.h"
#include "read_back_util.h"

namespace varnhold {
namespace {

// Passing std::nullopt leaves Data out of the body, while an empty string is written as 12 00, so
// callers must choose between them on purpose.
std::shared_ptr<ClientSendEventQuestPacket> Event(QuestEvent event, std::optional<std::string> data) {
  auto m = std::make_shared<ClientSendEventQuestPacket>();
  m->QuestEvent = event;
  m->Data = std::move(data);
  return m;
}

TEST(QuestPackets, FullyPopulatedMessagesRoundTrip) {
  const RoundTripCase cases[] = {
      {"talk and move on",
       [] {
         auto m = std::make_shared<ClientTalkNpcQuestPacket>();
         m->NpcGuid = TestGuid(0x41);
         m->ProgressTo = TestGuid(0x51);
         return m;
       },
       {1, 2}},
      {"progress",
       [] {
         auto m = std::make_shared<ClientProgressQuestPacket>();
         m->QuestId = "Tutorial_01";
         m->ProgressNode = TestGuid(0x61);
         return m;
       },
       {1, 2}},
      {"run controllers",
       [] {
         auto m = std::make_shared<ClientInteractQuestControllersPacket>();
         // The empty string in the middle counts as an element, which is why tag 1 is expected
         // three times.
         m->QuestControllerIds = {"Guide_Fishing", "", "Mounts_DailyReward"};
         return m;
       },
       {1, 1, 1}},
      {"event", [] { return Event(QuestEvent::ZoneEntered, "Ashvale"); }, {1, 2}},
  };
  for (const auto& c : cases) ExpectRoundTrip(c);
}

TEST(QuestPackets, PresenceRules) {
  // Event numbers above 127 take two varint bytes: 250 is FA 01, 260 is 84 02 and 270 is 8E 02.
  // Event 0 is written as 08 00 and not left out.
  const BodyCase cases[] = {
      {"talk to the empty id", [] { return std::make_shared<ClientTalkNpcQuestPacket>(); }, "0A 00"},
      {"an empty node to move to is still a node",
       [] {
         auto m = std::make_shared<ClientTalkNpcQuestPacket>();
         // ProgressTo is optional, so a set but empty id is written as 12 00. ProgressNode in the
         // progress message is not, and there an empty id writes nothing.
         m->ProgressTo = Guid::Empty;
         return m;
       },
       "0A 00 12 00"},
      {"progress without quest or node", [] { return std::make_shared<ClientProgressQuestPacket>(); }, ""},
      {"progress to the empty node leaves the node out",
       [] {
         auto m = std::make_shared<ClientProgressQuestPacket>();
         m->QuestId = "Q";
         return m;
       },
       "0A 01 51"},
      {"progress of a null quest keeps the node",
       [] {
         auto m = std::make_shared<ClientProgressQuestPacket>();
         // Only the second half is nonzero, yet both halves are written: 09 with eight zero bytes,
         // then 11 with 1 stored low byte first. That makes 18 bytes, hence the length 12.
         m->ProgressNode = Guid::FromHalves(0, 1);
         return m;
       },
       "12 12 09 00 00 00 00 00 00 00 00 11 01 00 00 00 00 00 00 00"},
      {"no controllers", [] { return std::make_shared<ClientInteractQuestControllersPacket>(); }, ""},
      {"inspect without detail", [] { return Event(QuestEvent::InspectEnemy, std::nullopt); }, "08 FA 01"},
      {"zone with an empty detail", [] { return Event(QuestEvent::ZoneEntered, ""); }, "08 84 02 12 00"},
      {"event 0 is still written", [] { return Event(QuestEvent::TriggerActivated, std::nullopt); }, "08 00"},
      {"collect reward", [] { return Event(QuestEvent::CollectQuestReward, "Q1"); }, "08 8E 02 12 02 51 31"},
  };
  for (const auto& c : cases) ExpectBody(c);
}

TEST(QuestPackets, ReadingListsAndOptionals) {
  const auto none = ReadBody<ClientInteractQuestControllersPacket>(Bytes{});
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->QuestControllerIds.empty());

  // Elements split by another field still make one list, in arrival order.
  const auto split = ReadBody<ClientInteractQuestControllersPacket>(Hex("0A 01 41 10 07 0A 01 42"));
  ASSERT_NE(split, nullptr);
  EXPECT_EQ(split->QuestControllerIds, (std::vector<std::string>{"A", "B"}));

  const auto talk = ReadBody<ClientTalkNpcQuestPacket>(Hex("12 00"));
  ASSERT_NE(talk, nullptr);
  // Compares against an optional that holds the empty id, so a ProgressTo that read as absent
  // would fail. NpcGuid has no such state, and its missing field simply reads as the empty id.
  EXPECT_EQ(talk->ProgressTo, std::optional<Guid>(Guid::Empty));
  EXPECT_EQ(talk->NpcGuid, Guid::Empty);

  const auto event = ReadBody<ClientSendEventQuestPacket>(Hex("08 FA 01"));
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->QuestEvent, QuestEvent::InspectEnemy);
  EXPECT_FALSE(event->Data.has_value());
}

}  // namespace
}  // namespace varnhold
