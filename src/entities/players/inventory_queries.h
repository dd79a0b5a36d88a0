#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "shared/inventory/inventory_slot.h"

namespace varnhold {

// What the quest predictions read of a player's bag and worn equipment, beside IBagItemLookup: the
// inventory controllers implement these, the quest nodes find them among the entity's controllers.

class IBagSpaceLookup {
 public:
  virtual ~IBagSpaceLookup() = default;
  // Whether the bag can take all of these stacks now.
  virtual bool HasSpaceForItems(const std::vector<std::shared_ptr<InventorySlot>>& items) const = 0;
};

class IEquippedItemLookup {
 public:
  virtual ~IEquippedItemLookup() = default;
  // Whether some equipment slot holds that item.
  virtual bool IsEquipped(std::int32_t itemId) const = 0;
};

// The player's collection book as the equipment reads it: a piece lent by the book is worn without a bag
// stack of its own.
class ICollectionOwnership {
 public:
  virtual ~ICollectionOwnership() = default;
  virtual bool IsOwned(std::int32_t itemId) const = 0;
};

// The collection book as the bag's item button uses it: a stack that may join the book is sent there.
class ICollectionAdder {
 public:
  virtual ~ICollectionAdder() = default;
  virtual void AddToCollections(const std::shared_ptr<InventorySlot>& slot) const = 0;
};

}  // namespace varnhold
