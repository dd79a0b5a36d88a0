#pragma once

#include <memory>
#include <vector>

#include "inventory/views/inventory_slots_view.h"

namespace varnhold {

class PackItem;

// What a pack can yield: each item of its loot table once, optionally with the band of its highest drop
// chance, sorted by band or by rarity.
class LootInventorySlotsView : public InventorySlotsView {
 public:
  void UpdateLoot(PackItem& pack, bool isOnCooldown, bool showRarity, const std::vector<ItemTypes>* itemTypes,
                  bool resetPosition);

  // The stacks the last fill showed, in order.
  const std::vector<std::shared_ptr<IInventorySlot>>& lootSlots() const { return _loot; }

 private:
  std::vector<std::shared_ptr<IInventorySlot>> _loot;
};

}  // namespace varnhold
