/*
 * Checks that a loot slot gets its drop band from the InventoryManager: without one SetRarity
 * changes nothing visible, and with one a chance of 30 is stored as the band's own 25.
 */
#include "inventory/views/inventory_view_records.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "inventory/controllers/inventory_manager.h"

namespace varnhold {
namespace {

TEST(LootInventorySlotTest, TakesTheBandOfItsChance) {
  engine::Engine e;
  LootInventorySlot loot;
  loot.SetRarity(30);
  EXPECT_FALSE(loot.ShowRarity);
  e.CreateObject("Inventory").AddComponent<InventoryManager>();
  loot.SetRarity(30);
  EXPECT_EQ(loot.DropRarityName, "Very High");
  EXPECT_EQ(loot.DropChance, 25);
  EXPECT_EQ(loot.DropRarityColor, engine::Color(0, 1, 0, 1));
  EXPECT_TRUE(loot.ShowRarity);
}

}  // namespace
}  // namespace varnhold
