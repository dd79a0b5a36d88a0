/*
 * Decides when two stacks may merge, when they count as equal, how they sort, and what state a
 * stack's item is in. Merging compares the item id first and then, for equipment only, per-item
 * state such as durability and sockets; the stack limit enters only in HowManyCanStackOn. The
 * durability and binding queries read the resolved definition in Item, so it must be set before
 * they are called. Equality treats a slot id of zero as a match for other ids, which is why the
 * hash codes use the item id alone.
 */
#include "shared/inventory/inventory_slot.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

#include "shared/items/item_data.h"
#include "shared/items/item_type_helpers.h"
#include "shared/characters/player_constants.h"
#include "shared/text/text_utils.h"

namespace varnhold {

namespace {

// Returns null both for an unresolved item and for one that is not equipment; callers that must
// tell the two apart go through RequireResolved.
const EquipableItemData* EquipableDataOf(const std::shared_ptr<IItem>& item) {
  const auto* equipment = dynamic_cast<const IEquipmentItem*>(item.get());
  return equipment ? &equipment->EquipableItemData() : nullptr;
}

const EquipableItemData* RequireResolved(const std::shared_ptr<IItem>& item) {
  if (!item) throw std::logic_error("item has not been initialized on InventorySlot");
  return EquipableDataOf(item);
}

// An absent list and an empty list differ here, and the order of the sockets counts.
bool SameSockets(const std::optional<std::vector<SocketSlot>>& a,
                 const std::optional<std::vector<SocketSlot>>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a.has_value() || *a == *b;
}

// Position of the type in the sort table. Types not listed share 100, so they tie here and are
// separated by the later type comparison in ItemCompareTo.
std::int32_t GroupIndex(ItemTypes type) {
  const auto& groups = ItemTypeHelpers::ItemTypeSort();
  auto it = std::find(groups.begin(), groups.end(), type);
  return it == groups.end() ? 100 : static_cast<std::int32_t>(it - groups.begin());
}

template <typename T>
std::int32_t Compare(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

std::int32_t SkinSlot::CompareTo(const SkinSlot* other) const {
  return other ? Compare(ItemId, other->ItemId) : 1;
}

std::int32_t SocketSlot::CompareTo(const SocketSlot* other) const {
  return other ? Compare(ItemId, other->ItemId) : 1;
}

std::shared_ptr<IInventorySlot> InventorySlot::Clone() const { return CloneSlot(); }

std::shared_ptr<InventorySlot> InventorySlot::CloneSlot() const {
  // Every member is a value or the shared definition, so a member-wise copy is the deep copy.
  return std::make_shared<InventorySlot>(*this);
}

// Per-item state matters only for equipment: if this slot's Item is unresolved or is not
// equipment, the answer is true. Durability is compared only if the definition has it, and sockets
// only if it allows at least one.
bool InventorySlot::SameEquipableKind(const InventorySlot& adding) const {
  const EquipableItemData* equipable = EquipableDataOf(Item);
  if (!equipable) return true;
  if (equipable->HasDurability && adding.Durability != Durability) return false;
  if (equipable->NumberOfSockets >= 1 && !SameSockets(Sockets, adding.Sockets)) return false;
  if (Skin != adding.Skin) return false;
  return adding.FailedEnhanceCount == FailedEnhanceCount;
}

std::int32_t InventorySlot::HowManyCanStackOn(const IInventorySlot& adding, std::int32_t maxStackSize) const {
  const auto& other = dynamic_cast<const InventorySlot&>(adding);
  if (other.ItemId != ItemId) return 0;
  if (!SameEquipableKind(other)) return 0;
  if (ItemCount >= maxStackSize) return 0;
  // With a limit of 20, a stack of 15 offered 8 takes min(20 - 15, 8) = 5. The check above has
  // already returned for full stacks, so the difference is positive here.
  return std::min(maxStackSize - ItemCount, other.ItemCount);
}

bool InventorySlot::CanStackOn(const IInventorySlot& inventorySlot) const {
  if (inventorySlot.GetItemId() != ItemId) return false;
  const auto* other = dynamic_cast<const InventorySlot*>(&inventorySlot);
  // Another slot class offers no InventorySlot state to compare, so a matching id is enough unless
  // this item is equipment.
  if (!other) return !EquipableDataOf(Item);
  return SameEquipableKind(*other);
}

InventorySlot& InventorySlot::ValidatedInventorySlot() {
  ItemCount = std::max(ItemCount, 1);
  return *this;
}

bool InventorySlot::IsAtMaxDurability() const {
  const EquipableItemData* equipable = RequireResolved(Item);
  // Non-equipment and items without durability count as full.
  if (!equipable || !equipable->HasDurability) return true;
  return Durability == equipable->MaxDurability;
}

bool InventorySlot::IsDamaged() const {
  const EquipableItemData* equipable = RequireResolved(Item);
  // Zero durability is broken, not damaged, so the two states never overlap.
  if (!equipable || !equipable->HasDurability || Durability == 0) return false;
  // The casts keep the fraction; integer division would turn 30 of 100 into 0 instead of 0.3.
  return PlayerConstants::DamagedItemEffectStartPercentage >=
         static_cast<float>(Durability) / static_cast<float>(equipable->MaxDurability);
}

bool InventorySlot::IsBroken() const {
  const EquipableItemData* equipable = RequireResolved(Item);
  return equipable && equipable->HasDurability && Durability == 0;
}

// One departure from a fresh item is enough: sockets, a failed enhancement, lost durability, a
// skin or an augment. The definition is demanded first, so an unresolved item throws even when the
// sockets alone would decide.
bool InventorySlot::IsAccountBound() const {
  const EquipableItemData* equipable = RequireResolved(Item);
  if (Sockets && !Sockets->empty()) return true;
  if (FailedEnhanceCount != 0) return true;
  if (equipable && equipable->HasDurability && Durability != equipable->MaxDurability) return true;
  return Skin.has_value() || Augment.has_value();
}

bool InventorySlot::Equals(const InventorySlot& other) const {
  if (this == &other) return true;
  if (ItemId != other.ItemId) return false;
  if (SlotId == other.SlotId) return true;
  // With equal durability and failed count, slot 0 equals both slot 3 and slot 4, while 3 and 4
  // stay unequal to each other.
  return (SlotId == 0 || other.SlotId == 0) && Durability == other.Durability &&
         FailedEnhanceCount == other.FailedEnhanceCount;
}

std::int32_t InventorySlot::GetHashCode() const {
  // Durability and failed count cannot take part either: two stacks with the same slot id are equal
  // whatever their durability, and equal slots must hash alike.
  return ItemId;
}

std::int32_t InventorySlot::CompareTo(const InventorySlot* other) const {
  if (!other) return 1;
  std::int32_t byItem = ItemExtensions::ItemCompareTo(Item.get(), other->Item.get());
  return byItem != 0 ? byItem : Compare(SlotId, other->SlotId);
}

std::string InventorySlot::ToString() const {
  return "ItemId: " + std::to_string(ItemId) + ", Name: " + (Item ? Item->ItemData().Name : std::string()) +
         ", Count: " + std::to_string(ItemCount) + " SlotId: " + std::to_string(SlotId);
}

std::shared_ptr<IInventorySlot> EquipmentInventorySlot::Clone() const {
  return std::make_shared<EquipmentInventorySlot>(*this);
}

// Unlike InventorySlot, a zero slot id matches here without a further check of state.
bool EquipmentInventorySlot::Equals(const EquipmentInventorySlot& other) const {
  return ItemId == other.ItemId && (SlotId == other.SlotId || SlotId == 0 || other.SlotId == 0);
}

// Not the slot id: a zero slot id equals any other, and equal slots must hash alike.
std::int32_t EquipmentInventorySlot::GetHashCode() const { return ItemId; }

std::string EquipmentInventorySlot::ToString() const {
  return "ItemId: " + std::to_string(ItemId) + ", Name: " + (Item ? Item->ItemData().Name : std::string()) +
         ", SlotId: " + std::to_string(SlotId);
}

std::int32_t ItemExtensions::ItemCompareTo(const IItem* item, const IItem* other) {
  // Two missing items compare equal, as a consistent sort order requires.
  if (!other) return item ? 1 : 0;
  // An unresolved item has no order of its own; it sorts before every resolved one.
  if (!item) return -1;
  const auto& a = item->ItemData();
  const auto& b = other->ItemData();
  if (auto c = Compare(GroupIndex(a.Type), GroupIndex(b.Type)); c != 0) return c;
  if (a.Type == ItemTypes::Consumable) {
    // The operands are swapped so that the higher sort value comes first: with 10 for item and 5
    // for other, Compare(5, 10) gives -1.
    if (auto c = Compare(other->SortValue(), item->SortValue()); c != 0) return c;
  }
  if (auto c = Compare(static_cast<std::int32_t>(a.Type), static_cast<std::int32_t>(b.Type)); c != 0)
    return c;
  if (auto c = Compare(static_cast<std::int32_t>(a.Rarity), static_cast<std::int32_t>(b.Rarity)); c != 0)
    return c;
  return CompareOrdinalIgnoreCase(a.Name, b.Name);
}

}  // namespace varnhold
