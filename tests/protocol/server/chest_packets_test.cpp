/*
 * Checks the wire form of the packets that spawn a chest, set or destroy its items and force it
 * closed. Round trips use filled messages, the exact bodies show which defaults are still written,
 * and the last test reads spawn bytes directly, including a position split over two records.
 */
#include "shared/packets/server/chest_packets.h"

#include <gtest/gtest.h>

#include <memory>

#include "server_message_test_util.h"

namespace varnhold {
namespace {

TEST(ServerChestPackets, FullyPopulatedMessagesRoundTrip) {
  const ServerRoundTripCase cases[] = {
      {"spawn",
       [] {
         auto m = std::make_shared<ServerSpawnChestObjectPacket>();
         m->ItemId = 900;
         m->Position = TilePosition(-4, 17);
         m->MapId = 3;
         m->HighestRarity = ItemRarity::Legendary;
         m->ConfigId = 8;
         return m;
       },
       {1, 2, 3, 4, 5}},
      {"set",
       [] {
         // Slots are a repeated field, so the expected list has one entry of field 1 for each
         // slot, here two.
         auto m = std::make_shared<ServerSetChestItemsPacket>();
         m->InventorySlots = FullSlots(30);
         return m;
       },
       {1, 1}},
      {"force close", [] { return std::make_shared<ServerForceCloseChestPacket>(); }, {}},
      {"destroy",
       [] {
         auto m = std::make_shared<ServerDestroyChestItemPacket>();
         m->InventorySlot = FullSlot(31);
         return m;
       },
       {1}},
      {"destroy several",
       [] {
         auto m = std::make_shared<ServerDestroyChestItemsPacket>();
         m->InventorySlots = FullSlots(32);
         return m;
       },
       {1, 1}},
  };
  for (const auto& c : cases) ExpectServerRoundTrip(c);
}

// In the spawn body, 08 00 is the item id and 12 02 08 00 is a tile of two bytes: X is written at
// 0, Y is not.
TEST(ServerChestPackets, WhatIsWrittenAtDefaults) {
  const ServerBodyCase cases[] = {
      // Item id 0 and the tile (0, 0) are still written; map, lowest rarity and configuration are not.
      {"spawn at origin", [] { return std::make_shared<ServerSpawnChestObjectPacket>(); },
       "08 00 12 02 08 00"},
      {"set, empty", [] { return std::make_shared<ServerSetChestItemsPacket>(); }, ""},
      {"destroy, no slot", [] { return std::make_shared<ServerDestroyChestItemPacket>(); }, ""},
      {"force close", [] { return std::make_shared<ServerForceCloseChestPacket>(); }, ""},
  };
  for (const auto& c : cases) ExpectServerBody(c);
}

TEST(ServerChestPackets, SpawnReadsBackWhatArrived) {
  const auto spawn = ReadBodyAs<ServerSpawnChestObjectPacket>(Hex("08 00 12 02 08 00"));
  ASSERT_NE(spawn, nullptr);
  EXPECT_EQ(spawn->Position, TilePosition(0, 0));
  EXPECT_EQ(spawn->MapId, 0);
  EXPECT_EQ(spawn->HighestRarity, ItemRarity::Garbage);
  EXPECT_EQ(spawn->ConfigId, 0);

  // A position that arrives in two parts merges into one tile.
  const auto merged = ReadBodyAs<ServerSpawnChestObjectPacket>(Hex("12 02 08 05 12 02 10 06 20 04"));
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->Position, TilePosition(5, 6));
  EXPECT_EQ(merged->HighestRarity, static_cast<ItemRarity>(4));
}

}  // namespace
}  // namespace varnhold
