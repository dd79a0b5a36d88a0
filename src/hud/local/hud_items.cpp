/*
 * Turns an item id into its definition; id 0 and a missing definition manager both give null, so
 * callers test one result.
 */
#include "hud/local/hud_items.h"

#include "core/definitions/item_definition_manager.h"

namespace varnhold {

std::shared_ptr<Item> HudItemOf(const InventorySlot& slot) { return HudItemOf(slot.ItemId); }

std::shared_ptr<Item> HudItemOf(std::int32_t itemId) {
  if (itemId == 0) return nullptr;
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  return items ? items->GetItem(itemId) : nullptr;
}

}  // namespace varnhold
