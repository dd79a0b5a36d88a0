/*
 * Finds the rarity band for a loot entry's drop chance and copies its name, colour and bound into
 * the slot for display.
 */
#include "inventory/views/inventory_view_records.h"

#include "inventory/controllers/inventory_manager.h"

namespace varnhold {

void LootInventorySlot::SetRarity(double dropChance) {
  const InventoryManager* manager = InventoryManager::Instance();
  if (!manager) return;
  const ItemDropRarityData& band = manager->GetItemDropRarityData(dropChance);
  DropRarityName = band.Name;
  DropRarityColor = band.Color;
  DropChance = band.DropChance;
  ShowRarity = true;
}

}  // namespace varnhold
