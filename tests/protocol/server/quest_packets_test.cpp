/*
 * Checks the quest and PvP messages, with most attention on the per-node progress map inside a
 * quest. Round trips and default bodies fix the layout, and further tests look at what a reader
 * makes of absent, null and malformed parts. Valid bodies are read through ReadBodyAs, while
 * malformed ones go straight to the serializer so that its exception can be checked.
 */
#include "shared/packets/server/quest_packets.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "protocol/wire/wire_error.h"
#include "server_message_test_util.h"

namespace varnhold {
namespace {

TEST(ServerQuestPackets, FullyPopulatedMessagesRoundTrip) {
  const ServerRoundTripCase cases[] = {
      {"pvp state",
       [] {
         auto m = std::make_shared<ServerUpdatePlayerPvpDataPacket>();
         m->PlayerPvpData = FullPvp();
         return m;
       },
       {1}},
      {"progress",
       [] {
         auto m = std::make_shared<ServerProgressQuestPacket>();
         m->PlayerQuest = FullQuest();
         // Has to be true for field 2 to appear, because false is the default and is not written.
         m->UpdateOnly = true;
         return m;
       },
       {1, 2}},
      {"clear", [] { return std::make_shared<ServerClearQuestsPacket>(); }, {}},
      {"start",
       [] {
         auto m = std::make_shared<ServerStartQuestsPacket>();
         // The second quest is at its defaults, yet it must still take up a record: field 1 is
         // expected twice before field 2.
         m->PlayerQuests = {FullQuest(), std::make_shared<PlayerQuest>()};
         m->QuestToTrack = "q-intro";
         return m;
       },
       {1, 1, 2}},
      {"talk",
       [] {
         auto m = std::make_shared<ServerTalkNpcQuestPacket>();
         m->PlayerQuest = FullQuest();
         m->NpcGuid = TestGuid(0x40);
         return m;
       },
       {1, 2}},
      {"chain",
       [] {
         auto m = std::make_shared<ServerContinueQuestChainPacket>();
         m->PlayerQuest = FullQuest();
         return m;
       },
       {1}},
  };
  for (const auto& c : cases) ExpectServerRoundTrip(c);
}

TEST(ServerQuestPackets, WhatIsWrittenAtDefaults) {
  const ServerBodyCase cases[] = {
      {"pvp, none", [] { return std::make_shared<ServerUpdatePlayerPvpDataPacket>(); }, ""},
      {"progress, none", [] { return std::make_shared<ServerProgressQuestPacket>(); }, ""},
      {"clear", [] { return std::make_shared<ServerClearQuestsPacket>(); }, ""},
      {"start, nothing", [] { return std::make_shared<ServerStartQuestsPacket>(); }, ""},
      {"start, tracking the empty id",
       [] {
         auto m = std::make_shared<ServerStartQuestsPacket>();
         // QuestToTrack tells unset from empty. Unset writes nothing, while an empty string is
         // written as 12 00, field 2 with length 0.
         m->QuestToTrack = "";
         return m;
       },
       "12 00"},
      {"talk without an NPC", [] { return std::make_shared<ServerTalkNpcQuestPacket>(); }, ""},
      {"chain, none", [] { return std::make_shared<ServerContinueQuestChainPacket>(); }, ""},
  };
  for (const auto& c : cases) ExpectServerBody(c);
}

// Unlike the player ids of the party messages, an empty NpcGuid is left out altogether, so field 1
// stands alone. The reader turns the absence back into an empty id.
TEST(ServerQuestPackets, TalkWithoutNpcCarriesOnlyTheQuest) {
  auto sent = std::make_shared<ServerTalkNpcQuestPacket>();
  sent->PlayerQuest = FullQuest();
  const Bytes body = BodyOf(*Stamped(sent));
  EXPECT_EQ(FieldNumbersOf(body), std::vector<int>{1});
  const auto read = ReadBodyAs<ServerTalkNpcQuestPacket>(body);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->NpcGuid.IsEmpty());
  ASSERT_NE(read->PlayerQuest, nullptr);
  EXPECT_EQ(read->PlayerQuest->QuestId, "q-intro");
}

TEST(ServerQuestPackets, QuestProgressReadsBackPerNode) {
  auto sent = std::make_shared<ServerProgressQuestPacket>();
  sent->PlayerQuest = FullQuest();
  // A node without progress, under the empty id: the entry carries its key alone.
  sent->PlayerQuest->Data->NodeProgressData[Guid()] = nullptr;
  const auto read = ReadBodyAs<ServerProgressQuestPacket>(BodyOf(*Stamped(sent)));
  ASSERT_NE(read, nullptr);
  // UpdateOnly was left at false when sending, so this value comes from the field's absence.
  EXPECT_FALSE(read->UpdateOnly);
  ASSERT_NE(read->PlayerQuest, nullptr);
  EXPECT_TRUE(read->PlayerQuest->Complete);
  EXPECT_EQ(read->PlayerQuest->FinishDate, sent->PlayerQuest->FinishDate);
  ASSERT_NE(read->PlayerQuest->Data, nullptr);
  const auto& nodes = read->PlayerQuest->Data->NodeProgressData;
  // One node comes from FullQuest under TestGuid(0x71), the other was added above under the empty
  // id.
  ASSERT_EQ(nodes.size(), 2u);
  // Tells a present key with a null value from a missing key, on which at() would throw and end
  // the test without a clear message.
  ASSERT_TRUE(nodes.contains(Guid()));
  EXPECT_EQ(nodes.at(Guid()), nullptr);
  // The map holds progress through a base pointer, so the cast succeeds only if the reader rebuilt
  // the same derived class. It gives null for any other class, which the next check catches.
  const auto* waited = dynamic_cast<const WaitForEventProgress*>(nodes.at(TestGuid(0x71)).get());
  ASSERT_NE(waited, nullptr);
  EXPECT_TRUE(waited->EventReceived);
}

TEST(ServerQuestPackets, MalformedQuestRecordsFailTheRead) {
  // Lengths nest in these bodies, so an edit inside a record must also correct the lengths around
  // it. In the first one the quest takes 0A = 10 bytes, its field 4 takes 8, and each of the two
  // entries takes 4: a tag, a length and the key 0A 00.
  const struct {
    const char* Name;
    const char* Body;
  } cases[] = {
      // Two entries for the empty node id.
      {"repeated node id", "0A 0A 22 08 0A 02 0A 00 0A 02 0A 00"},
      {"complete flag of 2", "0A 02 18 02"},
      {"event flag of 2", "0A 0D 22 0B 0A 09 0A 00 12 05 A2 F0 30 02 08 02"},
  };
  for (const auto& c : cases) {
    // Names the failing row, since all rows share one EXPECT_THROW.
    SCOPED_TRACE(c.Name);
    EXPECT_THROW(ServerPacketSerializer().Deserialize(
                     ServerRootWithBody(ServerPacketType::ServerProgressQuestPacket, Hex(c.Body))),
                 WireException);
  }
  // The same entry once reads.
  const auto once = ReadBodyAs<ServerProgressQuestPacket>(Hex("0A 06 22 04 0A 02 0A 00"));
  // With a single 4-byte entry the quest shrinks to 6 bytes and is accepted. This shows that the
  // repetition makes the first case fail, not the empty key or the missing value.
  ASSERT_NE(once, nullptr);
  EXPECT_EQ(once->PlayerQuest->Data->NodeProgressData.size(), 1u);
}

TEST(ServerQuestPackets, PvpStateReadsBack) {
  auto sent = std::make_shared<ServerUpdatePlayerPvpDataPacket>();
  sent->PlayerPvpData = FullPvp();
  const auto read = ReadBodyAs<ServerUpdatePlayerPvpDataPacket>(BodyOf(*Stamped(sent)));
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->PlayerPvpData, nullptr);
  EXPECT_EQ(read->PlayerPvpData->Threat, 3);
  // The date is compared with the sent message, while the threat and the number of revenge targets
  // repeat what FullPvp sets.
  EXPECT_EQ(read->PlayerPvpData->SkullUntilDate, sent->PlayerPvpData->SkullUntilDate);
  ASSERT_EQ(read->PlayerPvpData->RevengeTargets.size(), 1u);
}

}  // namespace
}  // namespace varnhold
