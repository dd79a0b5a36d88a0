/*
 * Checks how the server's task quest messages are written and read back. Two table tests hand the
 * messages to shared helpers, once filled in, with the field numbers expected in the body, and
 * once at their defaults, with the exact bytes expected. Two further tests stamp a message, take
 * its body with BodyOf, parse that with ReadBodyAs and compare single members. Table cases build
 * their message in a lambda, so they share no objects.
 */
#include "shared/packets/server/task_quest_packets.h"

#include <gtest/gtest.h>

#include <memory>

#include "server_message_test_util.h"

namespace varnhold {
namespace {

// The two ids differ, so a swap of their fields would show: Offer(5, true) carries ServerId 5 and
// TargetServerId 6.
std::shared_ptr<TaskQuestDefinition> Offer(std::int32_t id, bool daily) {
  auto offer = std::make_shared<TaskQuestDefinition>();
  offer->ServerId = id;
  offer->TargetServerId = id + 1;
  offer->IsDaily = daily;
  offer->GeneratedTime = DateTime(2026, 3, 1, 9, 0, 0, DateTimeKind::Utc);
  return offer;
}

TEST(ServerTaskQuestPackets, FullyPopulatedMessagesRoundTrip) {
  const ServerRoundTripCase cases[] = {
      {"all task quests",
       [] {
         auto m = std::make_shared<ServerTaskQuestsUpdatePacket>();
         // The second quest stays at its defaults and must still take up an element of its own,
         // hence field 1 twice.
         m->PlayerTaskQuests = {FullTaskQuest(), std::make_shared<PlayerTaskQuest>()};
         return m;
       },
       {1, 1}},
      {"offers",
       [] {
         auto m = std::make_shared<ServerNpcTaskQuestInventoryPacket>();
         m->NormalTaskQuests = {Offer(1, false)};
         // A list writes one field per element, so one normal and two daily offers give the
         // numbers 1, 2, 2.
         m->DailyTaskQuests = {Offer(5, true), Offer(7, true)};
         return m;
       },
       {1, 2, 2}},
      {"accepted",
       [] {
         auto m = std::make_shared<ServerAcceptTaskQuestPacket>();
         m->PlayerTaskQuest = FullTaskQuest();
         return m;
       },
       {1}},
      {"removed",
       [] {
         auto m = std::make_shared<ServerRemovedTaskQuestPacket>();
         m->SlotType = PlayerTaskQuestSlotType::Third;
         return m;
       },
       {1}},
      {"completed",
       [] {
         auto m = std::make_shared<ServerCompletedTaskQuestPacket>();
         m->SlotType = PlayerTaskQuestSlotType::CompletedFifteen;
         return m;
       },
       {1}},
  };
  for (const auto& c : cases) ExpectServerRoundTrip(c);
}

TEST(ServerTaskQuestPackets, WhatIsWrittenAtDefaults) {
  const ServerBodyCase cases[] = {
      {"no task quests", [] { return std::make_shared<ServerTaskQuestsUpdatePacket>(); }, ""},
      {"no offers", [] { return std::make_shared<ServerNpcTaskQuestInventoryPacket>(); }, ""},
      {"accepted, none", [] { return std::make_shared<ServerAcceptTaskQuestPacket>(); }, ""},
      {"removed from the first slot", [] { return std::make_shared<ServerRemovedTaskQuestPacket>(); },
       "08 00"},
      {"completed in the first slot", [] { return std::make_shared<ServerCompletedTaskQuestPacket>(); },
       "08 00"},
      // An offer of all zeros still carries its four fields; the zero time is the smallest date-time (-1, scale 15).
      {"one zero offer",
       [] {
         auto m = std::make_shared<ServerNpcTaskQuestInventoryPacket>();
         // 0A 0C opens field 1 with 12 bytes: three zero members of two bytes each, then 22 04 and
         // the four bytes of the time, where 08 01 is -1 in zigzag form and 10 0F is 15.
         m->NormalTaskQuests = {std::make_shared<TaskQuestDefinition>()};
         return m;
       },
       "0A 0C 08 00 10 00 18 00 22 04 08 01 10 0F"},
  };
  for (const auto& c : cases) ExpectServerBody(c);
}

TEST(ServerTaskQuestPackets, OnlyDailyOffersTravelOnlyAsField2) {
  auto sent = std::make_shared<ServerNpcTaskQuestInventoryPacket>();
  sent->DailyTaskQuests = {Offer(5, true), Offer(7, true)};
  const Bytes body = BodyOf(*Stamped(sent));
  EXPECT_EQ(FieldNumbersOf(body), (std::vector<int>{2, 2}));
  const auto read = ReadBodyAs<ServerNpcTaskQuestInventoryPacket>(body);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->NormalTaskQuests.empty());
  // Must stop the test on a wrong size, because element 1 is indexed next.
  ASSERT_EQ(read->DailyTaskQuests.size(), 2u);
  EXPECT_EQ(*read->DailyTaskQuests[1], *Offer(7, true));
  // The time is compared by itself, so the check holds whatever the equality above covers.
  EXPECT_EQ(read->DailyTaskQuests[1]->GeneratedTime, Offer(7, true)->GeneratedTime);
}

TEST(ServerTaskQuestPackets, HeldTaskQuestReadsBack) {
  auto sent = std::make_shared<ServerAcceptTaskQuestPacket>();
  sent->PlayerTaskQuest = FullTaskQuest();
  const auto read = ReadBodyAs<ServerAcceptTaskQuestPacket>(BodyOf(*Stamped(sent)));
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->PlayerTaskQuest, nullptr);
  const auto& quest = *read->PlayerTaskQuest;
  EXPECT_EQ(quest.SlotType, sent->PlayerTaskQuest->SlotType);
  EXPECT_EQ(quest.StartTime, sent->PlayerTaskQuest->StartTime);
  EXPECT_TRUE(quest.IsDaily);
  // A negative value shows that the sign survives the trip.
  EXPECT_EQ(quest.Progress, -1);
}

}  // namespace
}  // namespace varnhold
