/*
 * Checks the body layout of the messages for NPC spawns, merchant trades and bank transfers. The
 * trade and bank messages are filled with inventory slots through the shared WithSlot and
 * WithSlots templates. The spawn message has its own builder, which feeds both the byte round trip
 * and the member-by-member read.
 */
#include "shared/packets/server/merchant_packets.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "server_message_test_util.h"

namespace varnhold {
namespace {

// Sets eleven members, matching field numbers 1 to 11 in the round trip, where 3 appears twice for
// the two path tiles. The second tile is the origin, so a default-valued tile must still be
// written as an entry. A negative coordinate and rotation cover signed values.
std::shared_ptr<ServerSpawnNpcPacket> FullNpc() {
  auto m = std::make_shared<ServerSpawnNpcPacket>();
  m->NpcId = 41;
  m->Position = TilePosition(100, -3);
  m->MovePath = {TilePosition(101, -3), TilePosition(0, 0)};
  m->MoveSpeed = 2.5f;
  m->CurrentCharacterAction = FullAction();
  m->Health = 80;
  m->MaxHealth = 120;
  m->MapId = 2;
  m->RotationY = -90;
  m->SpawnImmediately = true;
  m->MapConfigId = 6;
  return m;
}

TEST(ServerMerchantPackets, FullyPopulatedMessagesRoundTrip) {
  // FullSlots(40) yields item ids 40 and 50, hence field 1 twice in the cases that carry a list.
  const ServerRoundTripCase cases[] = {
      {"spawn npc", [] { return FullNpc(); }, {1, 2, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"merchant stock", [] { return WithSlots<ServerNpcMerchantItemsPacket>(FullSlots(40)); }, {1, 1}},
      {"sold", [] { return WithSlot<ServerNpcMerchantSaleSuccessfulToPacket>(FullSlot(41)); }, {1}},
      {"bought", [] { return WithSlot<ServerNpcMerchantBuySuccessfulToPacket>(FullSlot(42)); }, {1}},
      {"bank contents", [] { return WithSlots<ServerNpcBankItemsPacket>(FullSlots(43)); }, {1, 1}},
      {"deposited", [] { return WithSlots<ServerAddBankItemsPacket>(FullSlots(44)); }, {1, 1}},
      {"withdrawn", [] { return WithSlots<ServerDestroyBankItemsPacket>(FullSlots(45)); }, {1, 1}},
  };
  for (const auto& c : cases) ExpectServerRoundTrip(c);
}

TEST(ServerMerchantPackets, WhatIsWrittenAtDefaults) {
  const ServerBodyCase cases[] = {
      // NPC 0 at the origin, standing still and facing 0: only the id and the tile.
      {"npc at rest", [] { return std::make_shared<ServerSpawnNpcPacket>(); }, "08 00 12 02 08 00"},
      {"npc speed negative zero",
       [] {
         auto m = std::make_shared<ServerSpawnNpcPacket>();
         // -0.0f compares equal to 0.0f although its bits differ. The expected body is that of the
         // resting NPC, so the speed is left out and its sign is not carried.
         m->MoveSpeed = -0.0f;
         return m;
       },
       "08 00 12 02 08 00"},
      {"npc idle action",
       [] {
         auto m = std::make_shared<ServerSpawnNpcPacket>();
         // 2A 02 is field 5 with a record of two bytes, and 08 00 is that record's field 1 at
         // zero. An action at its defaults is therefore still written, unlike a null one.
         m->CurrentCharacterAction = std::make_shared<CharacterAction>();
         return m;
       },
       "08 00 12 02 08 00 2A 02 08 00"},
      {"stock, empty", [] { return WithSlots<ServerNpcMerchantItemsPacket>({}); }, ""},
      {"sold, no slot", [] { return WithSlot<ServerNpcMerchantSaleSuccessfulToPacket>(nullptr); }, ""},
  };
  for (const auto& c : cases) ExpectServerBody(c);
}

TEST(ServerMerchantPackets, NpcSpawnReadsEveryMember) {
  const auto full = FullNpc();
  const auto back = ReadBodyAs<ServerSpawnNpcPacket>(BodyOf(*Stamped(full)));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->NpcId, 41);
  EXPECT_EQ(back->Position, full->Position);
  EXPECT_EQ(back->MovePath, full->MovePath);
  EXPECT_EQ(back->MoveSpeed, 2.5f);
  ASSERT_NE(back->CurrentCharacterAction, nullptr);
  EXPECT_EQ(*back->CurrentCharacterAction, *full->CurrentCharacterAction);
  EXPECT_EQ(back->Health, 80);
  EXPECT_EQ(back->MaxHealth, 120);
  EXPECT_EQ(back->MapId, 2);
  EXPECT_EQ(back->RotationY, -90);
  EXPECT_TRUE(back->SpawnImmediately);
  EXPECT_EQ(back->MapConfigId, 6);

  // 12 00 is field 2 holding an empty record, with no NPC id before it. The read succeeds all the
  // same and leaves the path empty and the action null.
  const auto bare = ReadBodyAs<ServerSpawnNpcPacket>(Hex("12 00"));
  ASSERT_NE(bare, nullptr);
  EXPECT_TRUE(bare->MovePath.empty());
  EXPECT_EQ(bare->CurrentCharacterAction, nullptr);
}

}  // namespace
}  // namespace varnhold
