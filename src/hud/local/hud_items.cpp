#include "hud/local/hud_items.h"

#include "core/definitions/item_definition_manager.h"

namespace varnhold {

std::shared_ptr<Item> HudItemOf(const InventorySlot& slot) {
  if (slot.ItemId == 0) return nullptr;
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  return items ? items->GetItem(slot.ItemId) : nullptr;
}

}  // namespace varnhold
