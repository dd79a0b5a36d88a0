#include "inventory/bag_inventory_controller.h"

#include <algorithm>

#include "shared/inventory/inventory_data.h"

namespace varnhold {

BagInventoryController::BagInventoryController(SlotList slots) : _slots(std::move(slots)) {
  std::erase(_slots, nullptr);
}

std::shared_ptr<InventorySlot> BagInventoryController::GetItem(std::int32_t itemId, std::int16_t slotId,
                                                               bool searchAll) const {
  SlotList stacks;
  for (const auto& slot : _slots) {
    if (slot->ItemId != itemId) continue;
    if (slot->SlotId == slotId) return slot;
    stacks.push_back(slot);
  }
  if (!searchAll || stacks.empty()) return nullptr;
  const std::int32_t total = InventoryData<InventorySlot>::GetSafeItemCount(stacks);
  if (total == 0) return nullptr;
  auto aggregate = std::make_shared<InventorySlot>();
  aggregate->ItemId = itemId;
  aggregate->ItemCount = total;
  aggregate->SlotId = stacks.size() == 1 ? stacks.front()->SlotId : std::int16_t{0};
  return aggregate;
}

}  // namespace varnhold
