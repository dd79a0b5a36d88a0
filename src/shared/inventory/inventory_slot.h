#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/items/item_interfaces.h"

namespace varnhold {

// A slot that names an item kind and may hold its resolved definition.
class IItemSlot {
 public:
  virtual ~IItemSlot() = default;
  virtual std::int32_t GetItemId() const = 0;
  virtual void SetItemId(std::int32_t itemId) = 0;
  virtual std::shared_ptr<IItem> GetItem() const = 0;
  virtual void SetItem(std::shared_ptr<IItem> item) = 0;
};

// What the inventory container sees of a stack.
class IInventorySlot : public IItemSlot {
 public:
  virtual std::int32_t GetItemCount() const = 0;
  virtual void SetItemCount(std::int32_t itemCount) = 0;
  virtual std::int16_t GetSlotId() const = 0;
  virtual void SetSlotId(std::int16_t slotId) = 0;
  virtual std::shared_ptr<IInventorySlot> Clone() const = 0;
  // How many of `adding`'s items this stack can still take with the given stack limit.
  virtual std::int32_t HowManyCanStackOn(const IInventorySlot& adding, std::int32_t maxStackSize) const = 0;
  // Whether `inventorySlot` is the same stackable kind, ignoring the stack limit.
  virtual bool CanStackOn(const IInventorySlot& inventorySlot) const = 0;
};

// The item id of a skin or augment applied to an item.
struct SkinSlot {
  std::int32_t ItemId = 0;

  SkinSlot Clone() const { return *this; }
  friend bool operator==(const SkinSlot&, const SkinSlot&) = default;
  std::int32_t GetHashCode() const { return ItemId; }
  // A present slot is greater than none.
  std::int32_t CompareTo(const SkinSlot* other) const;
};

// The gem placed in one socket; item id 0 is an empty socket.
struct SocketSlot {
  std::int32_t ItemId = 0;

  SocketSlot Clone() const { return *this; }
  friend bool operator==(const SocketSlot&, const SocketSlot&) = default;
  std::int32_t GetHashCode() const { return ItemId; }
  std::int32_t CompareTo(const SocketSlot* other) const;
};

// A slot id that is never tested for uniqueness within an inventory.
inline constexpr std::int16_t kSlotIdExemptFromUniqueness = 32767;

// One stack of one item kind, as the bag, bank, chests, merchants and many messages carry it.
class InventorySlot : public IInventorySlot {
 public:
  InventorySlot() = default;

  // Resolved from ItemId by the item-definition lookup; empty until someone resolves it. Not sent.
  std::shared_ptr<IItem> Item;
  std::int32_t ItemId = 0;
  std::int32_t ItemCount = 0;
  std::int32_t Durability = 0;
  // 0 = not yet assigned; 32767 = exempt from the uniqueness test; otherwise unique per inventory.
  std::int16_t SlotId = 0;
  std::int32_t FailedEnhanceCount = 0;
  std::optional<SkinSlot> Skin;
  std::optional<std::vector<SocketSlot>> Sockets;
  std::optional<SkinSlot> Augment;

  std::int32_t GetItemId() const override { return ItemId; }
  void SetItemId(std::int32_t itemId) override { ItemId = itemId; }
  std::shared_ptr<IItem> GetItem() const override { return Item; }
  void SetItem(std::shared_ptr<IItem> item) override { Item = std::move(item); }
  std::int32_t GetItemCount() const override { return ItemCount; }
  void SetItemCount(std::int32_t itemCount) override { ItemCount = itemCount; }
  std::int16_t GetSlotId() const override { return SlotId; }
  void SetSlotId(std::int16_t slotId) override { SlotId = slotId; }

  std::shared_ptr<IInventorySlot> Clone() const override;
  std::shared_ptr<InventorySlot> CloneSlot() const;
  // `adding` must be an InventorySlot; another slot kind throws std::bad_cast.
  std::int32_t HowManyCanStackOn(const IInventorySlot& adding, std::int32_t maxStackSize) const override;
  bool CanStackOn(const IInventorySlot& inventorySlot) const override;

  // Raises the count to at least 1 in place; single-slot client messages pass through it.
  InventorySlot& ValidatedInventorySlot();

  // These four need Item and throw std::logic_error when it is not resolved.
  bool IsAtMaxDurability() const;
  bool IsDamaged() const;
  bool IsBroken() const;
  bool IsAccountBound() const;

  bool IsSkinSlotFree() const { return !Skin.has_value(); }
  bool IsAugmentSlotFree() const { return !Augment.has_value(); }

  // Same item and the same slot id, or a zero slot id on either side with equal durability and
  // failed-enhance count: how a removal finds the stack to take from.
  bool Equals(const InventorySlot& other) const;
  friend bool operator==(const InventorySlot& a, const InventorySlot& b) { return a.Equals(b); }
  // The item id alone: every other compared member can differ between equal slots.
  std::int32_t GetHashCode() const;

  // Item order, then slot id. Both items must be resolved.
  std::int32_t CompareTo(const InventorySlot* other) const;

  std::string ToString() const;

 private:
  bool SameEquipableKind(const InventorySlot& adding) const;
};

// An equipped item; equipped items never stack and always count one.
class EquipmentInventorySlot : public IInventorySlot {
 public:
  EquipmentInventorySlot() = default;

  std::shared_ptr<IItem> Item;
  std::int32_t ItemId = 0;
  // The equipment position.
  std::int16_t SlotId = 0;
  // The item belongs to the secondary weapon set.
  bool Secondary = false;

  std::int32_t GetItemId() const override { return ItemId; }
  void SetItemId(std::int32_t itemId) override { ItemId = itemId; }
  std::shared_ptr<IItem> GetItem() const override { return Item; }
  void SetItem(std::shared_ptr<IItem> item) override { Item = std::move(item); }
  std::int32_t GetItemCount() const override { return 1; }
  void SetItemCount(std::int32_t) override {}
  std::int16_t GetSlotId() const override { return SlotId; }
  void SetSlotId(std::int16_t slotId) override { SlotId = slotId; }

  std::shared_ptr<IInventorySlot> Clone() const override;
  std::int32_t HowManyCanStackOn(const IInventorySlot&, std::int32_t) const override { return 0; }
  bool CanStackOn(const IInventorySlot&) const override { return false; }

  bool Equals(const EquipmentInventorySlot& other) const;
  friend bool operator==(const EquipmentInventorySlot& a, const EquipmentInventorySlot& b) {
    return a.Equals(b);
  }
  std::int32_t GetHashCode() const;

  std::string ToString() const;
};

class ItemExtensions {
 public:
  // The item sort order: consumables (higher sort value first), then currency, then the rest; within a
  // group by type, rarity and name (ordinal, ignoring case). A missing `other` makes `item` greater.
  static std::int32_t ItemCompareTo(const IItem* item, const IItem* other);
};

}  // namespace varnhold

template <>
struct std::hash<varnhold::InventorySlot> {
  std::size_t operator()(const varnhold::InventorySlot& slot) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(slot.GetHashCode()));
  }
};

template <>
struct std::hash<varnhold::EquipmentInventorySlot> {
  std::size_t operator()(const varnhold::EquipmentInventorySlot& slot) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(slot.GetHashCode()));
  }
};
