#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shared/util/ilogger.h"
#include "shared/util/checked_convert.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/items/item_data.h"
#include "shared/items/item_interfaces.h"

namespace varnhold {

// The container behind every inventory (bag, bank, equipment, loot chest, merchant stock). The server runs
// the same rules, so the client's copy follows the server's adds, removals and replacements; wherever the
// client would have decided differently (a slot id, a split stack) it logs an error.
//
// One re-entrant lock per container guards every operation. Enumeration walks a snapshot; the stacks in
// it are the stored ones, so reading them while another thread changes the container is the caller's
// concern (the client changes and reads inventories on the main thread).
template <typename T>
class InventoryData {
 public:
  using SlotPtr = std::shared_ptr<T>;
  using SlotList = std::vector<SlotPtr>;
  // (live slot list, slot limit) -> number of free slots.
  using FreeSlotsChecker = std::function<std::int32_t(const SlotList&, std::int32_t)>;

  static constexpr std::int32_t MaxStackSize = 1'000'000'000;

  InventoryData(IItemDefinitionManager& itemDefinitionManager, ILogger& logger, bool sorted,
                std::int32_t inventorySlotSize, bool allItemsStackable = false, bool preInitSize = true,
                FreeSlotsChecker freeSlotsCheckerMethod = {})
      : _itemDefinitionManager(&itemDefinitionManager),
        _logger(&logger),
        _sorted(sorted),
        _inventorySlotSize(inventorySlotSize),
        _allItemsStackable(allItemsStackable),
        _freeSlotsCheckerMethod(std::move(freeSlotsCheckerMethod)) {
    if (preInitSize && inventorySlotSize > 0) _slotData.reserve(static_cast<std::size_t>(inventorySlotSize));
  }

  InventoryData(const InventoryData&) = delete;
  InventoryData& operator=(const InventoryData&) = delete;

  void SetInventoryLimit(std::int32_t inventorySlotSize) { _inventorySlotSize.store(inventorySlotSize); }

  // How many of the slot's items would fit.
  std::int32_t HowManyItemsCanAdd(const SlotPtr& inventorySlot) {
    if (!inventorySlot) return 0;
    const auto item = Resolve(*inventorySlot);
    if (!item) return 0;
    const std::int32_t count = inventorySlot->GetItemCount();
    if (item->ItemData().SpecialBagItem) return count;
    const std::int32_t stack = StackSize(*item);
    std::int32_t remaining = count;
    {
      std::lock_guard guard(_lock);
      for (const auto& stored : _slotData) {
        remaining -= stored->HowManyCanStackOn(*inventorySlot, stack);
        if (remaining <= 0) return count;
      }
    }
    const std::int32_t free = FreeSlotCount();
    const std::int32_t needed = CeilingOfRatio(remaining, stack);
    if (free < needed) {
      // Unchecked 32-bit arithmetic, as the server computes it.
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(count) -
                                       static_cast<std::uint32_t>(remaining) +
                                       static_cast<std::uint32_t>(free) * static_cast<std::uint32_t>(stack));
    }
    return count;
  }

  // Whether every given stack would fit; each is measured against the current content alone.
  bool CanAddItems(const SlotList& inventorySlots) {
    std::int64_t required = 0;
    for (const auto& slot : inventorySlots) required += GetAmountOfBagSlotsRequiredForItem(slot);
    return FreeSlotCount() >= required;
  }

  // The new slots the stack would need.
  std::int32_t GetAmountOfBagSlotsRequiredForItem(const SlotPtr& inventorySlot) {
    if (!inventorySlot) return 0;
    const auto item = Resolve(*inventorySlot);
    if (!item || item->ItemData().SpecialBagItem) return 0;
    const std::int32_t stack = StackSize(*item);
    std::lock_guard guard(_lock);
    std::int32_t remaining = inventorySlot->GetItemCount();
    for (const auto& stored : _slotData) {
      remaining -= stored->HowManyCanStackOn(*inventorySlot, stack);
      if (remaining <= 0) return 0;
    }
    return CeilingOfRatio(remaining, stack);
  }

  // Adds with merging, then sorts. The result holds copies of the changed and new stacks.
  SlotList AddItem(const SlotPtr& inventorySlot, bool ignoreLimit = false) {
    SlotList result = AddItemInternal(inventorySlot, true, ignoreLimit);
    Sort();
    return result;
  }

  SlotList AddItems(const SlotList& inventorySlots, bool ignoreLimit = false) {
    SlotList result;
    for (const auto& slot : inventorySlots) {
      SlotList added = AddItemInternal(slot, true, ignoreLimit);
      result.insert(result.end(), added.begin(), added.end());
    }
    Sort();
    return result;
  }

  void DestroyItem(const SlotPtr& inventorySlot) {
    DestroyItemInternal(inventorySlot);
    Sort();
  }

  void DestroyItems(const SlotList& items) {
    for (const auto& slot : items) DestroyItemInternal(slot);
    Sort();
  }

  // Replaces the whole content, each given slot becoming its own stack. Held under the lock throughout so
  // that no other operation sees the container half replaced.
  void SetInventoryItems(const std::optional<SlotList>& inventorySlots) {
    std::lock_guard guard(_lock);
    _slotData.clear();
    if (!inventorySlots) return;
    for (const auto& slot : *inventorySlots) {
      if (slot && slot->GetItemCount() > 0) AddItemInternal(slot, false, true);
    }
    Sort();
  }

  SlotList AddItemInternal(const SlotPtr& inventorySlot, bool allowCombine, bool ignoreLimit) {
    std::lock_guard guard(_lock);
    SlotList result;
    if (!inventorySlot) {
      _logger->LogError("Cannot add an empty inventory slot", true, false);
      return result;
    }
    if (inventorySlot->GetItemId() == 0) return result;
    if (!inventorySlot->GetItem()) {
      inventorySlot->SetItem(_itemDefinitionManager->GetItemDefinition(inventorySlot->GetItemId()));
    }
    const auto item = inventorySlot->GetItem();
    if (!item) {
      _logger->LogError("Item definition not found for item: " + inventorySlot->ToString(), true, false);
      return result;
    }

    std::int32_t remaining = inventorySlot->GetItemCount();
    const std::int32_t stack = StackSize(*item);

    if (stack > 1 && allowCombine) {
      for (const auto& stored : _slotData) {
        const std::int32_t room = stored->HowManyCanStackOn(*inventorySlot, stack);
        if (room < 1) continue;
        const std::int32_t taken = std::min(remaining, room);
        stored->SetItemCount(stored->GetItemCount() + taken);
        remaining -= taken;
        SlotPtr copy = CloneOf(*stored);
        copy->SetItemCount(taken);
        result.push_back(std::move(copy));
        if (remaining <= 0) break;
      }
    }
    if (remaining < 1) return result;

    const std::int16_t incomingId = inventorySlot->GetSlotId();
    std::int16_t id = incomingId;
    const bool sameStackStored = std::any_of(_slotData.begin(), _slotData.end(), [&](const SlotPtr& stored) {
      return stored->GetItemId() == inventorySlot->GetItemId() && stored->GetSlotId() == incomingId;
    });
    if (sameStackStored || incomingId == 0) {
      id = GetNextFreeId(_slotData);
    } else if (incomingId != kSlotIdExemptFromUniqueness && IsSlotIdUsed(incomingId)) {
      id = GetNextFreeId(_slotData);
    }

    while (remaining >= 1) {
      if (FreeSlotCount() <= 0 && !ignoreLimit && !item->ItemData().SpecialBagItem) {
        // The server would have dropped these too, but a difference in limits would leave the two
        // copies apart without a trace.
        _logger->LogError("Inventory is full, " + std::to_string(remaining) +
                              " items were not added for item: " + inventorySlot->ToString(),
                          true, true);
        break;
      }
      SlotPtr added = CloneOf(*inventorySlot);
      added->SetItemCount(std::min(remaining, stack));
      if (added->GetSlotId() == 0) {
        _logger->LogError("Slot ID has not been sent to the client for item: " + inventorySlot->ToString(),
                          true, true);
        added->SetSlotId(id);
      }
      if (added->GetSlotId() != id) {
        _logger->LogError("Slot ID would have been re-assigned on the client for item: " +
                              inventorySlot->ToString() + " - client SlotId: " + std::to_string(id),
                          true, true);
        added->SetSlotId(id);
      }
      if (added->GetSlotId() != kSlotIdExemptFromUniqueness && IsSlotIdUsed(added->GetSlotId())) {
        _logger->LogError("Slot ID has been added for a new item but the slotId already is in use: " +
                              inventorySlot->ToString(),
                          true, true);
      }
      if (!added->GetItem()) {
        added->SetItem(_itemDefinitionManager->GetItemDefinition(added->GetItemId()));
      }
      _slotData.push_back(added);
      result.push_back(CloneOf(*added));
      remaining -= added->GetItemCount();
      if (remaining >= 1) {
        id = GetNextFreeId(_slotData);
        _logger->LogError(
            "The client is being force to create a new stack for item: " + inventorySlot->ToString(), true,
            true);
      }
    }
    return result;
  }

  // The lowest id from 1 upwards that the walk over the ids in ascending order does not meet; a
  // repeated id or one of 0 or below ends the walk, as the server computes it.
  static std::int16_t GetNextFreeId(const SlotList& inventorySlots) {
    std::vector<std::int16_t> ids;
    ids.reserve(inventorySlots.size());
    for (const auto& slot : inventorySlots) {
      if (slot) ids.push_back(slot->GetSlotId());
    }
    std::stable_sort(ids.begin(), ids.end());
    std::int32_t candidate = 1;
    for (std::int16_t slotId : ids) {
      if (slotId != candidate) break;
      ++candidate;
    }
    return static_cast<std::int16_t>(candidate);
  }

  // Removes the amount, from the first stack equal to the slot (or else the first it can stack on),
  // moving on to further stacks while more is asked than a stack holds.
  void DestroyItemInternal(const SlotPtr& inventorySlot) {
    std::lock_guard guard(_lock);
    if (!inventorySlot) {
      _logger->LogError("Cannot remove an empty inventory slot", true, false);
      return;
    }
    if (inventorySlot->GetItemCount() <= 0) {
      // Taking away a negative amount would grow the stack.
      _logger->LogError("Invalid amount to remove for Inventory ItemId '" +
                            std::to_string(inventorySlot->GetItemId()) + "': '" +
                            std::to_string(inventorySlot->GetItemCount()) + "'",
                        true, false);
      return;
    }
    SlotPtr request = inventorySlot;
    while (true) {
      auto found = std::find_if(_slotData.begin(), _slotData.end(),
                                [&](const SlotPtr& stored) { return stored->Equals(*request); });
      if (found == _slotData.end()) {
        found = std::find_if(_slotData.begin(), _slotData.end(),
                             [&](const SlotPtr& stored) { return stored->CanStackOn(*request); });
      }
      const SlotPtr total = GetAllItemsOfId(request->GetItemId());
      const std::int32_t wanted = request->GetItemCount();
      if (found == _slotData.end() || !total || total->GetItemCount() < wanted) {
        _logger->LogError("Unable to find Inventory ItemId '" + std::to_string(request->GetItemId()) +
                              "' with required amount to remove: '" + std::to_string(wanted) + "'",
                          true, false);
        return;
      }
      const SlotPtr stack = *found;
      if (wanted < stack->GetItemCount()) {
        stack->SetItemCount(stack->GetItemCount() - wanted);
        return;
      }
      _slotData.erase(found);
      if (wanted <= stack->GetItemCount()) return;
      SlotPtr rest = CloneOf(*request);
      rest->SetItemCount(wanted - stack->GetItemCount());
      request = std::move(rest);
    }
  }

  // The stack at that list position; none outside the list.
  SlotPtr operator[](std::int32_t index) const {
    std::lock_guard guard(_lock);
    if (index < 0 || static_cast<std::size_t>(index) >= _slotData.size()) return nullptr;
    return _slotData[static_cast<std::size_t>(index)];
  }

  std::int32_t Count() const {
    std::lock_guard guard(_lock);
    return static_cast<std::int32_t>(_slotData.size());
  }

  std::int32_t FreeSlotCount() const {
    std::lock_guard guard(_lock);
    const std::int32_t limit = _inventorySlotSize.load();
    if (_freeSlotsCheckerMethod) return _freeSlotsCheckerMethod(_slotData, limit);
    return std::max<std::int32_t>(0, limit - static_cast<std::int32_t>(_slotData.size()));
  }

  // The stacks whose resolved item has that type.
  SlotList GetItemsOfType(ItemTypes type) const {
    std::lock_guard guard(_lock);
    SlotList result;
    for (const auto& stored : _slotData) {
      const auto item = stored->GetItem();
      if (item && item->ItemData().Type == type) result.push_back(stored);
    }
    return result;
  }

  // A snapshot of the stacks, safe to walk while the container changes.
  SlotList GetEnumerator() const { return ToList(); }

  SlotList ToList() const {
    std::lock_guard guard(_lock);
    return _slotData;
  }

  // Item order, then slot id; only for sorted containers.
  void Sort() {
    if (!_sorted) return;
    if constexpr (requires(const T& a) { a.CompareTo(&a); }) {
      std::lock_guard guard(_lock);
      const auto less = [](const SlotPtr& a, const SlotPtr& b) { return a->CompareTo(b.get()) < 0; };
      // Changes keep the order of the stacks already held and append new ones, so the sorted prefix is
      // kept and the tail inserted after its equals: the same result as a stable sort, in far fewer
      // comparisons for the usual add of a few stacks.
      auto sortedEnd = std::is_sorted_until(_slotData.begin(), _slotData.end(), less);
      const auto prefix = static_cast<std::size_t>(sortedEnd - _slotData.begin());
      if (prefix == _slotData.size()) return;
      if (_slotData.size() - prefix > 8) {
        std::stable_sort(_slotData.begin(), _slotData.end(), less);
        return;
      }
      for (std::size_t i = prefix; i < _slotData.size(); ++i) {
        SlotPtr moving = std::move(_slotData[i]);
        const auto end = _slotData.begin() + static_cast<std::ptrdiff_t>(i);
        const auto at = std::upper_bound(_slotData.begin(), end, moving, less);
        std::move_backward(at, end, end + 1);
        *at = std::move(moving);
      }
    }
  }

  SlotPtr GetItem(std::int32_t slotId) const {
    std::lock_guard guard(_lock);
    for (const auto& stored : _slotData) {
      if (stored->GetSlotId() == slotId) return stored;
    }
    return nullptr;
  }

  SlotPtr GetItem(std::int32_t itemId, std::int32_t slotId, bool searchAll) const {
    std::lock_guard guard(_lock);
    for (const auto& stored : _slotData) {
      if (stored->GetItemId() == itemId && stored->GetSlotId() == slotId) return stored;
    }
    return searchAll ? GetAllItemsOfId(itemId) : nullptr;
  }

  // A new stack holding the capped total of the item; it carries the slot id only when there is one stack.
  SlotPtr GetAllItemsOfId(std::int32_t itemId) const {
    std::lock_guard guard(_lock);
    SlotList stacks;
    for (const auto& stored : _slotData) {
      if (stored->GetItemId() == itemId) stacks.push_back(stored);
    }
    if (stacks.empty()) return nullptr;
    const std::int32_t total = GetSafeItemCount(stacks);
    if (total == 0) return nullptr;
    auto aggregate = std::make_shared<T>();
    aggregate->SetItemCount(total);
    aggregate->SetItemId(itemId);
    aggregate->SetSlotId(stacks.size() == 1 ? stacks.front()->GetSlotId() : std::int16_t{0});
    return aggregate;
  }

  // The capped total of the stacks in `inventorySlots` that can stack on the slot.
  static std::int32_t GetStackableItemCount(const SlotPtr& inventorySlot, const SlotList& inventorySlots) {
    if (!inventorySlot) return 0;
    SlotList stackable;
    bool anyOfItem = false;
    for (const auto& slot : inventorySlots) {
      if (!slot) continue;
      if (slot->GetItemId() == inventorySlot->GetItemId()) anyOfItem = true;
      if (slot->CanStackOn(*inventorySlot)) stackable.push_back(slot);
    }
    return anyOfItem ? GetSafeItemCount(stackable) : 0;
  }

  // The sum of the counts, capped at the 32-bit maximum.
  static std::int32_t GetSafeItemCount(const SlotList& slots) {
    std::int64_t total = 0;
    for (const auto& slot : slots) {
      if (slot) total += slot->GetItemCount();
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
  }

 private:
  std::int32_t StackSize(const IItem& item) const {
    if (_allItemsStackable) return MaxStackSize;
    // A stack limit below one would never let the add loop finish.
    return std::max(item.ItemData().ItemStackSize, 1);
  }

  std::shared_ptr<IItem> Resolve(T& slot) const {
    if (!slot.GetItem()) slot.SetItem(_itemDefinitionManager->GetItemDefinition(slot.GetItemId()));
    return slot.GetItem();
  }

  bool IsSlotIdUsed(std::int16_t slotId) const {
    return std::any_of(_slotData.begin(), _slotData.end(),
                       [slotId](const SlotPtr& stored) { return stored->GetSlotId() == slotId; });
  }

  static SlotPtr CloneOf(const T& slot) { return std::static_pointer_cast<T>(slot.Clone()); }

  // ceiling(remaining / stack) in single precision, as the server computes the space queries.
  static std::int32_t CeilingOfRatio(std::int32_t remaining, std::int32_t stack) {
    return CheckedToInt32(std::ceil(static_cast<float>(remaining) / static_cast<float>(stack)));
  }

  SlotList _slotData;
  IItemDefinitionManager* _itemDefinitionManager;
  ILogger* _logger;
  bool _sorted;
  std::atomic<std::int32_t> _inventorySlotSize;
  bool _allItemsStackable;
  mutable std::recursive_mutex _lock;
  FreeSlotsChecker _freeSlotsCheckerMethod;
};

}  // namespace varnhold
