/*
 * Checks the bytes and the read-back of the messages for static entities, work, player tasks,
 * buffs and points. One table round-trips filled messages against their field numbers, and a
 * second pins the exact body written at defaults, which settles which zero values are written and
 * which are left out. The remaining tests write a stamped message, read its body again and look at
 * single members, including the runtime class of a buff's data and the difference between an empty
 * record and a missing one.
 */
#include "shared/packets/server/work_packets.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "server_message_test_util.h"

namespace varnhold {
namespace {

// Fills the six members that both spawn messages have in common, with values other than zero so
// that none is left out of the body. The callers add their own: two more flags give fields 1 to 8
// for the static entity, and the stage gives 1 to 7 for the depletable one. T only needs members
// of these names.
template <typename T>
std::shared_ptr<T> FullStaticSpawn() {
  auto m = std::make_shared<T>();
  m->StaticObjectId = 4000;
  m->Position = TilePosition(12, 13);
  // Quarters have an exact float form, so later tests can compare them with plain equality.
  m->AccuratePosition = TilePositionF(12.25f, 13.75f);
  m->MapId = 5;
  m->EntityInstanceId = TestGuid(0x21);
  m->AccurateRotationY = 45.0f;
  return m;
}

TEST(ServerWorkPackets, FullyPopulatedMessagesRoundTrip) {
  const ServerRoundTripCase cases[] = {
      {"spawn static",
       [] {
         auto m = FullStaticSpawn<ServerSpawnStaticEntityPacket>();
         m->UseAccuratePosition = true;
         m->SpawnImmediately = true;
         return m;
       },
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"spawn depletable",
       [] {
         auto m = FullStaticSpawn<ServerSpawnDepletableStaticEntityPacket>();
         m->ResourceStage = ResourceStage::Depleted;
         return m;
       },
       {1, 2, 3, 4, 5, 6, 7}},
      {"update depletable",
       [] {
         auto m = std::make_shared<ServerUpdateDepletableStaticEntityPacket>();
         m->ResourceStage = ResourceStage::Low;
         return m;
       },
       {1}},
      {"start work",
       [] {
         auto m = std::make_shared<ServerStartWorkEntityPacket>();
         m->TargetGuid = TestGuid(0x22);
         return m;
       },
       {1}},
      {"cancel work",
       [] {
         auto m = std::make_shared<ServerCancelWorkEntityPacket>();
         m->TargetGuid = TestGuid(0x23);
         return m;
       },
       {1}},
      {"task",
       [] {
         auto m = std::make_shared<ServerUpdatePlayerTaskPacket>();
         m->PlayerTask = FullTask();
         return m;
       },
       {1}},
      {"task gone",
       [] {
         auto m = std::make_shared<ServerRemovePlayerTaskPacket>();
         m->TaskSlotType = PlayerTaskSlotType::Sixth;
         return m;
       },
       {1}},
      {"buff",
       [] {
         auto m = std::make_shared<ServerUpdatePlayerBuffPacket>();
         m->PlayerBuff = FullBuff();
         return m;
       },
       {1}},
      {"buff gone",
       [] {
         auto m = std::make_shared<ServerRemovePlayerBuffPacket>();
         m->BuffType = BuffType::MembershipLootDropBoost;
         return m;
       },
       {1}},
      {"points",
       [] {
         auto m = std::make_shared<ServerUpdatePlayerEldrithPointsPacket>();
         m->PlayerEldrithPointsData = FullPoints();
         return m;
       },
       {1}},
      {"enhanced",
       [] {
         auto m = std::make_shared<ServerEnhanceResultRecipeWorkEntityPacket>();
         m->Success = true;
         m->StartId = 700;
         m->ResultId = 701;
         return m;
       },
       {1, 2, 3}},
  };
  for (const auto& c : cases) ExpectServerRoundTrip(c);
}

TEST(ServerWorkPackets, WhatIsWrittenAtDefaults) {
  // In the spawn bodies 08 00 is the object id, 12 02 08 00 a tile position whose X is written at
  // zero while Z is left out, and 1A 05 0D with four zero bytes the exact position, again with X
  // alone. The high stage is left out of the spawn message but written as 08 00 in the update,
  // where it is the whole content. An empty target guid still appears as 0A 00, a field of length
  // 0.
  const ServerBodyCase cases[] = {
      // Both positions are structures: written even at the origin and without an exact position in use.
      {"spawn static at origin", [] { return std::make_shared<ServerSpawnStaticEntityPacket>(); },
       "08 00 12 02 08 00 1A 05 0D 00 00 00 00"},
      {"spawn depletable, stage high",
       [] { return std::make_shared<ServerSpawnDepletableStaticEntityPacket>(); },
       "08 00 12 02 08 00 1A 05 0D 00 00 00 00"},
      {"update depletable to high",
       [] { return std::make_shared<ServerUpdateDepletableStaticEntityPacket>(); }, "08 00"},
      {"start work, no target", [] { return std::make_shared<ServerStartWorkEntityPacket>(); }, "0A 00"},
      {"cancel work, no target", [] { return std::make_shared<ServerCancelWorkEntityPacket>(); }, "0A 00"},
      {"task gone from the first slot", [] { return std::make_shared<ServerRemovePlayerTaskPacket>(); },
       "08 00"},
      {"buff gone", [] { return std::make_shared<ServerRemovePlayerBuffPacket>(); }, "08 00"},
      {"failed enhancement of nothing",
       [] { return std::make_shared<ServerEnhanceResultRecipeWorkEntityPacket>(); }, "08 00"},
      {"task, none", [] { return std::make_shared<ServerUpdatePlayerTaskPacket>(); }, ""},
      {"buff, none", [] { return std::make_shared<ServerUpdatePlayerBuffPacket>(); }, ""},
      {"points, none", [] { return std::make_shared<ServerUpdatePlayerEldrithPointsPacket>(); }, ""},
      {"points of zero",
       [] {
         auto m = std::make_shared<ServerUpdatePlayerEldrithPointsPacket>();
         // A record whose members are zero differs from no record: it gives 0A 02 08 00, while the
         // null pointer in the case before gives an empty body.
         m->PlayerEldrithPointsData = std::make_shared<PlayerEldrithPointsData>();
         return m;
       },
       "0A 02 08 00"},
  };
  for (const auto& c : cases) ExpectServerBody(c);
}

TEST(ServerWorkPackets, RecordsReadBackWithTheirMembers) {
  // The lambda is called on the spot, so the message lives just long enough to be stamped and
  // written.
  const auto task = ReadBodyAs<ServerUpdatePlayerTaskPacket>(BodyOf(*Stamped([] {
    auto m = std::make_shared<ServerUpdatePlayerTaskPacket>();
    m->PlayerTask = FullTask();
    return m;
  }())));
  ASSERT_NE(task, nullptr);
  ASSERT_NE(task->PlayerTask, nullptr);
  const auto expected = FullTask();
  EXPECT_EQ(task->PlayerTask->SlotType, expected->SlotType);
  EXPECT_EQ(task->PlayerTask->TaskEndTime, expected->TaskEndTime);
  EXPECT_EQ(task->PlayerTask->OriginalEndTime, expected->OriginalEndTime);
  // The size is asserted first because element 0 is read right after.
  ASSERT_EQ(task->PlayerTask->TaskItems.size(), 1u);
  EXPECT_EQ(task->PlayerTask->TaskItems[0].ItemCount, 3);

  const auto buff = ReadBodyAs<ServerUpdatePlayerBuffPacket>(BodyOf(*Stamped([] {
    auto m = std::make_shared<ServerUpdatePlayerBuffPacket>();
    m->PlayerBuff = FullBuff();
    return m;
  }())));
  ASSERT_NE(buff, nullptr);
  ASSERT_NE(buff->PlayerBuff, nullptr);
  EXPECT_EQ(buff->PlayerBuff->BuffType, BuffType::StatDrink);
  ASSERT_NE(buff->PlayerBuff->BuffData, nullptr);
  // Dereferencing inside typeid yields the runtime class, so data that came back as the plain base
  // would fail here, although the pointer itself is not null.
  EXPECT_EQ(typeid(*buff->PlayerBuff->BuffData), typeid(StatEffectBuffData));

  // An empty record still arrives as a record.
  const auto points = ReadBodyAs<ServerUpdatePlayerEldrithPointsPacket>(Hex("0A 00"));
  ASSERT_NE(points, nullptr);
  ASSERT_NE(points->PlayerEldrithPointsData, nullptr);
  EXPECT_EQ(points->PlayerEldrithPointsData->EldrithPoints, 0);
  // With no bytes at all the message is still created, but its record stays null; compare 0A 00
  // above, where field 1 is present with length 0.
  const auto none = ReadBodyAs<ServerUpdatePlayerEldrithPointsPacket>({});
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->PlayerEldrithPointsData, nullptr);
}

TEST(ServerWorkPackets, StaticSpawnPositionsReadAsSent) {
  auto sent = FullStaticSpawn<ServerSpawnStaticEntityPacket>();
  const auto back = ReadBodyAs<ServerSpawnStaticEntityPacket>(BodyOf(*Stamped(sent)));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Position, sent->Position);
  EXPECT_EQ(back->AccuratePosition.X, 12.25f);
  EXPECT_EQ(back->AccuratePosition.Z, 13.75f);
  EXPECT_EQ(back->EntityInstanceId, sent->EntityInstanceId);
  EXPECT_EQ(back->AccurateRotationY, 45.0f);
  // The exact position was sent without its flag, and the flag must stay false: the reader does
  // not infer it from the position being there.
  EXPECT_FALSE(back->UseAccuratePosition);
}

}  // namespace
}  // namespace varnhold
