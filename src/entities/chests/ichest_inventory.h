#pragma once

namespace varnhold {

// The inventory component of a chest body, as the chest manager and the quick-loot button use it.
class IChestInventory {
 public:
  virtual ~IChestInventory() = default;
  // Drops the chest's contents and, when the player is looking into this chest, closes every popup.
  virtual void DestroyChest() = 0;
  // Asks the server for the chest's content, walking the local player into reach first when needed.
  virtual void OpenChest() = 0;
};

}  // namespace varnhold
