#pragma once

namespace varnhold {

// The inventory component of a chest body, as the chest manager uses it.
class IChestInventory {
 public:
  virtual ~IChestInventory() = default;
  // Drops the chest's contents and, when the player is looking into this chest, closes every popup.
  virtual void DestroyChest() = 0;
};

}  // namespace varnhold
