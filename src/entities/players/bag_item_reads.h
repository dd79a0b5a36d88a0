#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "shared/inventory/inventory_slot.h"

namespace varnhold {

// What the quest, social and meta views read of a player's bag (the inventory's bag controller
// implements it): totals by item and room for stacks.
class IBagItemTotals {
 public:
  virtual ~IBagItemTotals() = default;
  // A new stack with the bag's total of the item; none when the bag holds none.
  virtual std::shared_ptr<InventorySlot> GetAllItemsOfId(std::int32_t itemId) const = 0;
  // Whether the bag slots the stacks need, after filling the stacks already held, are free.
  virtual bool HasSpaceForItems(const std::vector<std::shared_ptr<InventorySlot>>& inventorySlots) const = 0;
};

}  // namespace varnhold
