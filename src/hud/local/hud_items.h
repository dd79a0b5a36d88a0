#pragma once

#include <cstdint>
#include <memory>

#include "core/definitions/item.h"
#include "shared/inventory/inventory_slot.h"

namespace varnhold {

// The item definition of a slot's item; none for an empty slot or before the item definitions load.
std::shared_ptr<Item> HudItemOf(const InventorySlot& slot);
// The same by item id (0: none).
std::shared_ptr<Item> HudItemOf(std::int32_t itemId);

}  // namespace varnhold
