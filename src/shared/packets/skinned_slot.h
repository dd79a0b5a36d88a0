#pragma once

#include <cstdint>
#include <memory>

#include "shared/inventory_slot.h"

namespace varnhold {

// An item stack together with the skin item to put on it (0 removes the skin).
class SkinnedSlot {
 public:
  // The stack, validated on every read: a held slot's ItemCount is first raised to at least 1 in the slot
  // itself, so the writer never sends a count below 1. Null when no slot is held.
  std::shared_ptr<::varnhold::InventorySlot> GetInventorySlot() const {
    if (_inventorySlot) _inventorySlot->ValidatedInventorySlot();
    return _inventorySlot;
  }
  void SetInventorySlot(std::shared_ptr<::varnhold::InventorySlot> slot) { _inventorySlot = std::move(slot); }

  std::int32_t SkinItemId = 0;

 private:
  std::shared_ptr<::varnhold::InventorySlot> _inventorySlot;
};

}  // namespace varnhold
