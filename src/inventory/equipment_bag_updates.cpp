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
  if (!NetworkEntity() || !NetworkEntity()->GetController<BagInventoryController>()) return;
  QueueRoutine(BagUpdates({update->InventorySlot}));
}

void EquipmentInventoryController::OnServerUpdateBagItemsPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto* update = dynamic_cast<ServerUpdateBagItemsPacket*>(packet.get());
  if (!update) return;
  if (!NetworkEntity() || !NetworkEntity()->GetController<BagInventoryController>()) return;
  QueueRoutine(BagUpdates(update->InventorySlots));
}

// Only the fields the server changes in place are copied; the count and the augment stay the bag's.
engine::Routine EquipmentInventoryController::BagUpdates(std::vector<std::shared_ptr<InventorySlot>> updates) {
  // Looked up again because the routine may start only after waiting behind another equipment
  // routine, while the handler checked for the bag when the packet arrived.
  auto* bag = NetworkEntity()->GetController<BagInventoryController>();
  if (!bag) co_return;
  PieceList off, on;
  for (const std::shared_ptr<InventorySlot>& updated : updates) {
    const std::shared_ptr<InventorySlot> stack =
        updated ? bag->GetItem(updated->ItemId, updated->SlotId, false) : nullptr;
    if (!stack) {
      Logger::Instance().LogError("Unable to find bag item");
      continue;
    }
    // Kept before the overwrite, since breaking and mending are told by the step across zero: 5 to
    // 0 breaks, 0 to 20 mends, and 5 to 3 is neither and goes on to the skin comparison.
    const std::int32_t oldDurability = stack->Durability;
    stack->Durability = updated->Durability;
    stack->Sockets = updated->Sockets;
    stack->FailedEnhanceCount = updated->FailedEnhanceCount;
    if (PopupManager* popups = PopupManager::Instance()) popups->HideLoading();
    EntityEventSystem::SendEvent(EventType::EquipmentInventoryModified, NetworkEntity());
    EntityEventSystem::SendEvent(EventType::StatsDirty, NetworkEntity());
    const SlotPtr worn = GetEquipped(*stack);
    // A stack that is only carried, or worn in the secondary set, still takes the new durability
    // and sockets but adds nothing to the two redraw lists.
    const bool primary = worn && !worn->Secondary;
    if (worn && oldDurability >= 1 && updated->Durability == 0) {
      // A broken piece stays worn but is no longer shown.
      if (primary) {
        off.push_back(PieceOf(*worn));
        if (ItemOf(*worn) && ItemOf(*worn)->ItemData().Type == ItemTypes::MainHand) SetWeaponAnimation(WeaponTypes::None);
      }
    } else if (primary && oldDurability <= 0 && updated->Durability >= 1) {
      on.push_back(PieceOf(*worn));
    } else if (stack->Skin != updated->Skin) {
      // The piece is read once before the skin is overwritten and once after, so the first list
      // holds the old look and the second the new one. Copying the skin earlier would make both
      // the same.
      if (primary) off.push_back(PieceOf(*worn));
      stack->Skin = updated->Skin;
      if (primary) on.push_back(PieceOf(*worn));
    }
  }
  // The whole batch is collected first, so one redraw serves all its stacks. An update that
  // changes no shown piece ends here.
  if (off.empty() && on.empty()) co_return;
  auto redraw = RedrawPieces(std::move(off), std::move(on), true);
  co_yield redraw;
}

}  // namespace varnhold
