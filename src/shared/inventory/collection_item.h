/*
 * Represents one item kind in the collections by its id, with the resolved item kept beside it.
 * Equality and hashing use the id alone, while ordering compares the resolved items, so an entry's
 * place in a sorted list depends on its item having been set.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "shared/inventory/inventory_slot.h"
#include "shared/items/item_interfaces.h"

namespace varnhold {

// An item kind that the player has added to the collections.
class CollectionItem : public IItemSlot {
 public:
  CollectionItem() = default;
  // A null item gives id 0. The id is read before the pointer is moved because ItemId is declared
  // before Item; swapping the two fields would make every id 0.
  explicit CollectionItem(std::shared_ptr<IItem> item)
      : ItemId(item ? item->ServerData().ServerId : 0), Item(std::move(item)) {}

  std::int32_t ItemId = 0;
  std::shared_ptr<IItem> Item;  // resolved, not sent

  std::int32_t GetItemId() const override { return ItemId; }
  // Changes the id only. The resolved item stays as it was, and SetItem likewise leaves the id
  // alone, so a caller that changes one must keep the other in step.
  void SetItemId(std::int32_t itemId) override { ItemId = itemId; }
  std::shared_ptr<IItem> GetItem() const override { return Item; }
  void SetItem(std::shared_ptr<IItem> item) override { Item = std::move(item); }

  friend bool operator==(const CollectionItem& a, const CollectionItem& b) { return a.ItemId == b.ItemId; }
  std::int32_t GetHashCode() const { return ItemId; }

  // The item order; a missing other sorts first.
  std::int32_t CompareTo(const CollectionItem* other) const {
    if (other == this) return 0;
    if (!other) return 1;
    return ItemExtensions::ItemCompareTo(Item.get(), other->Item.get());
  }

  // Ordering against any object: only another collection item has an order, anything else is an
  // std::invalid_argument.
  template <typename T>
  std::int32_t CompareToObject(const T* obj) const {
    if (!obj) return 1;
    // Decided at compile time from the pointer's static type, so a collection item passed as an
    // IItemSlot pointer takes the other branch.
    if constexpr (std::is_base_of_v<CollectionItem, T>) {
      return CompareTo(static_cast<const CollectionItem*>(obj));
    } else {
      if (static_cast<const void*>(obj) == static_cast<const void*>(this)) return 0;
      throw std::invalid_argument("Object must be of type CollectionItem");
    }
  }

  static std::int32_t Compare(const CollectionItem* x, const CollectionItem* y) {
    // Also covers two nulls, so at most one side is null in the checks below, and that side sorts
    // first.
    if (x == y) return 0;
    if (!y) return 1;
    if (!x) return -1;
    return ItemExtensions::ItemCompareTo(x->Item.get(), y->Item.get());
  }
};

}  // namespace varnhold

template <>
struct std::hash<varnhold::CollectionItem> {
  std::size_t operator()(const varnhold::CollectionItem& item) const noexcept {
    // Going through the unsigned 32-bit type keeps a negative id from being sign-extended: -1
    // hashes to 4294967295.
    return static_cast<std::size_t>(static_cast<std::uint32_t>(item.GetHashCode()));
  }
};
