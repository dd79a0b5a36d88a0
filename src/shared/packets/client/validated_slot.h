#pragma once

#include <memory>
#include <utility>

#include "shared/inventory/inventory_slot.h"

namespace varnhold {

// How a client message reads its slot members: a held slot's ItemCount is first raised to at least 1 in
// the slot itself (the sender's very object), so no slot leaves the client with a count below 1.
inline std::shared_ptr<InventorySlot> ValidatedSlot(const std::shared_ptr<InventorySlot>& slot) {
  if (slot) slot->ValidatedInventorySlot();
  return slot;
}

// A slot member of an outgoing message: every read goes through ValidatedSlot. Null when no slot is held.
class ValidatedSlotMember {
 public:
  std::shared_ptr<InventorySlot> Get() const { return ValidatedSlot(_slot); }
  void Set(std::shared_ptr<InventorySlot> slot) { _slot = std::move(slot); }

 private:
  std::shared_ptr<InventorySlot> _slot;
};

}  // namespace varnhold
