#pragma once

#include <memory>

#include "shared/inventory_slot.h"

namespace varnhold {

// How a client message reads its slot members: a held slot's ItemCount is first raised to at least 1 in
// the slot itself (the sender's very object), so no slot leaves the client with a count below 1.
inline std::shared_ptr<InventorySlot> ValidatedSlot(const std::shared_ptr<InventorySlot>& slot) {
  if (slot) slot->ValidatedInventorySlot();
  return slot;
}

}  // namespace varnhold
