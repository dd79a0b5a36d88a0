// The server's in-place updates of bag stacks that equipment follows: durability (breaking and repair),
// sockets, failed enhancements and skins.
#include <string>
#include <vector>

#include "core/events/entity_event_system.h"
#include "entities/network/network_entity.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/equipment_inventory_controller.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/util/logger.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

void EquipmentInventoryController::OnServerUpdateBagItemPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto* update = dynamic_cast<ServerUpdateBagItemPacket*>(packet.get());
  if (!update) return;
  ApplyBagUpdates({update->InventorySlot});
}

void EquipmentInventoryController::OnServerUpdateBagItemsPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto* update = dynamic_cast<ServerUpdateBagItemsPacket*>(packet.get());
  if (!update) return;
  ApplyBagUpdates(update->InventorySlots);
}

// Only the fields the server changes in place are copied; the count and the augment stay the bag's.
void EquipmentInventoryController::ApplyBagUpdates(const std::vector<std::shared_ptr<InventorySlot>>& updates) {
  auto* bag = NetworkEntity() ? NetworkEntity()->GetController<BagInventoryController>() : nullptr;
  if (!bag) return;
  for (const std::shared_ptr<InventorySlot>& updated : updates) {
    const std::shared_ptr<InventorySlot> stack =
        updated ? bag->GetItem(updated->ItemId, updated->SlotId, false) : nullptr;
    if (!stack) {
      Logger::Instance().LogError("Unable to find bag item");
      continue;
    }
    const std::int32_t oldDurability = stack->Durability;
    stack->Durability = updated->Durability;
    stack->Sockets = updated->Sockets;
    stack->FailedEnhanceCount = updated->FailedEnhanceCount;
    if (PopupManager* popups = PopupManager::Instance()) popups->HideLoading();
    EntityEventSystem::SendEvent(EventType::EquipmentInventoryModified, NetworkEntity());
    EntityEventSystem::SendEvent(EventType::StatsDirty, NetworkEntity());
    const bool equipped = IsEquipped(*stack);
    const bool broke = equipped && oldDurability >= 1 && updated->Durability == 0;
    const bool repaired = equipped && oldDurability <= 0 && updated->Durability >= 1;
    // A stack that breaks or is mended this time keeps its skin until the next update.
    if (!broke && !repaired && stack->Skin != updated->Skin) stack->Skin = updated->Skin;
  }
}

}  // namespace varnhold
