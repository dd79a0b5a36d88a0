#pragma once

#include <cstdint>
#include <memory>

#include "shared/packets/client/validated_slot.h"

namespace varnhold {

// An item stack together with the skin item to put on it (0 removes the skin).
class SkinnedSlot {
 public:
  // The stack; the writer never sends a count below 1.
  ValidatedSlotMember InventorySlot;
  std::int32_t SkinItemId = 0;
};

}  // namespace varnhold
