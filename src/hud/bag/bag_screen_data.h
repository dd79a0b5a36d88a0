#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/inventory/inventory_slot.h"
#include "shared/items/item_types.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

// A player's bag as the HUD and the screens drive it (the inventory's bag controller implements it): the
// player's item intentions, each sent to the server with its checks and confirmations.
class IBagInventoryController {
 public:
  virtual ~IBagInventoryController() = default;
  // A consumable with a cool-down was used and the server has not yet reported the cool-down over.
  virtual bool IsOnCooldown() const = 0;
  virtual std::shared_ptr<InventorySlot> GetItem(std::int16_t slotId) const = 0;
  virtual void EquipItem(const std::shared_ptr<InventorySlot>& inventorySlot, bool secondary) = 0;
  virtual void UnEquipItem(const std::shared_ptr<InventorySlot>& inventorySlot) = 0;
  virtual void UseItem(const std::shared_ptr<InventorySlot>& inventorySlot) = 0;
  virtual void OpenItem(const std::shared_ptr<InventorySlot>& inventorySlot) = 0;
  // The stack's count is the number to destroy.
  virtual void DestroyItem(const std::shared_ptr<InventorySlot>& inventorySlot) = 0;
  virtual void UseTeleportItem(const std::shared_ptr<InventorySlot>& inventorySlot) = 0;
};

// A screen that can select one of its stacks when another screen hands control back to it (the bag
// screen after a gem was socketed, the new-player helper pointing at an item).
class ISelectInventorySlot {
 public:
  virtual ~ISelectInventorySlot() = default;
  virtual void SelectItem(const std::shared_ptr<InventorySlot>& inventorySlot) = 0;
};

// What the bag screen ("BagInventory") opens with: whose bag, which items it lists, and, as a picker, the
// stack and index the chosen item is for.
class BagScreenData : public IScreenData {
 public:
  // Takes no part in equality: the same view of any bag is the same screen. Read as the screen shows.
  IBagInventoryController* Controller = nullptr;
  std::vector<ItemTypes> FilterItemTypes;
  std::vector<ItemSubCategory> FilterItemSubCategories;
  bool Secondary = false;
  std::shared_ptr<InventorySlot> ReferenceSlot;
  std::int32_t ReferenceIndex = 0;
  std::string HeaderText;

  bool Equals(const BagScreenData* other) const;
  bool Equals(const IScreenData& other) const override;
  // Lists hash by their content, so that equal records hash alike.
  std::int32_t GetHashCode() const;
  std::size_t Hash() const override { return static_cast<std::uint32_t>(GetHashCode()); }

  // Two nulls are equal, one null is not.
  static bool AreEqual(const BagScreenData* a, const BagScreenData* b);
  friend bool operator==(const BagScreenData& a, const BagScreenData& b) { return AreEqual(&a, &b); }
  friend bool operator!=(const BagScreenData& a, const BagScreenData& b) { return !AreEqual(&a, &b); }
};

enum class CollectionCategory : std::int32_t { Equippable = 0, None = 1000 };

// What the collections screen ("CollectionsWindow") opens with.
class CollectionScreenData : public IScreenData {
 public:
  std::int32_t CurrentTab = 0;
  std::vector<ItemTypes> ActiveSubCategories;
  bool FilterOwned = false;
  CollectionCategory ActiveCategory = CollectionCategory::Equippable;
};

// What the wardrobe screen ("WardrobeWindow") opens with. The filter is a shared list compared by
// identity: the cell that opens the wardrobe hands over its own list.
class WardrobeScreenData : public IScreenData {
 public:
  std::shared_ptr<const std::vector<ItemTypes>> FilterItemTypes;
  std::shared_ptr<InventorySlot> ReferenceSlot;

  bool Equals(const IScreenData& other) const override;
  std::int32_t GetHashCode() const;
  std::size_t Hash() const override { return static_cast<std::uint32_t>(GetHashCode()); }
};

}  // namespace varnhold
