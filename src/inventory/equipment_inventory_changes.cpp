// The equipment as the server changes it: pieces taken off and put on (an equip, an unequip, a weapon
// swap between the sets) and the end of the weapon-switch cooldown.
#include <algorithm>

#include "core/events/entity_event_system.h"
#include "core/events/packet_action.h"
#include "entities/network/network_entity.h"
#include "inventory/equipment_inventory_controller.h"
#include "shared/items/item_data.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/text/attributes.h"
#include "shared/util/logger.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

ItemTypes TypeOfSlot(const std::shared_ptr<IItem>& item) {
  return item ? item->ItemData().Type : ItemTypes::None;
}

// The bag's equip and unequip requests show the loading indicator; every answer takes it down, a refused
// one too, since left up it would block all input.
void HideEquipmentLoading() {
  if (PopupManager* popups = PopupManager::Instance()) popups->HideLoading();
}

bool SamePiece(const EquipmentInventorySlot& a, const EquipmentInventorySlot& b) {
  return a.ItemId == b.ItemId && a.SlotId == b.SlotId && a.Secondary == b.Secondary;
}

}  // namespace

void EquipmentInventoryController::SubscribeChanges() {
  _packetInstanceObserver = NetworkEntity()->PacketInstanceObserver();
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Subscribe<ServerChangeEquipmentItemPacket>(
      PacketAction(this, &EquipmentInventoryController::OnServerChangeEquipmentItemPacket));
  _packetInstanceObserver->Subscribe<ServerUpdateBagItemPacket>(
      PacketAction(this, &EquipmentInventoryController::OnServerUpdateBagItemPacket));
  _packetInstanceObserver->Subscribe<ServerSwitchWeaponCoolDownCompletePacket>(
      PacketAction(this, &EquipmentInventoryController::OnServerSwitchWeaponCoolDownCompletePacket));
  _packetInstanceObserver->Subscribe<ServerUpdateBagItemsPacket>(
      PacketAction(this, &EquipmentInventoryController::OnServerUpdateBagItemsPacket));
}

void EquipmentInventoryController::Deactivate() {
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Unsubscribe<ServerChangeEquipmentItemPacket>(
      PacketAction(this, &EquipmentInventoryController::OnServerChangeEquipmentItemPacket));
  _packetInstanceObserver->Unsubscribe<ServerUpdateBagItemPacket>(
      PacketAction(this, &EquipmentInventoryController::OnServerUpdateBagItemPacket));
  _packetInstanceObserver->Unsubscribe<ServerSwitchWeaponCoolDownCompletePacket>(
      PacketAction(this, &EquipmentInventoryController::OnServerSwitchWeaponCoolDownCompletePacket));
  _packetInstanceObserver->Unsubscribe<ServerUpdateBagItemsPacket>(
      PacketAction(this, &EquipmentInventoryController::OnServerUpdateBagItemsPacket));
  _packetInstanceObserver.reset();
}

void EquipmentInventoryController::OnServerChangeEquipmentItemPacket(
    const std::shared_ptr<ServerPacket>& packet) {
  auto* change = dynamic_cast<ServerChangeEquipmentItemPacket*>(packet.get());
  if (!change) return;
  // Worked on a copy, so that a message refused half-way leaves the worn pieces as they were.
  SlotList slots = _slots;
  bool primaryTouched = false;
  for (const SlotPtr& off : change->UnEquipped) {
    if (!off) continue;
    auto it = std::find_if(slots.begin(), slots.end(), [&](const SlotPtr& s) { return SamePiece(*s, *off); });
    if (it == slots.end()) {
      Logger::Instance().LogError(
          "OnReceiveUnEquipItem couldn't find any equipped items of the expected type: '" +
          EnumName(TypeOfSlot(ItemOf(*off))) + "'");
      HideEquipmentLoading();
      return;
    }
    primaryTouched = primaryTouched || !(*it)->Secondary;
    slots.erase(it);
  }
  for (const SlotPtr& on : change->Equipped) {
    if (!on) continue;
    const ItemTypes type = TypeOfSlot(ItemOf(*on));
    const bool taken =
        type != ItemTypes::None && std::any_of(slots.begin(), slots.end(), [&](const SlotPtr& s) {
          return s->Secondary == on->Secondary && TypeOfSlot(ItemOf(*s)) == type;
        });
    if (taken) {
      Logger::Instance().LogError("OnReceiveEquipItem trying to equip item of type: '" + EnumName(type) +
                                  "' when type is already equipped");
      HideEquipmentLoading();
      return;
    }
    primaryTouched = primaryTouched || !on->Secondary;
    slots.push_back(on);
  }
  _slots = std::move(slots);
  HideEquipmentLoading();
  if (primaryTouched) EntityEventSystem::SendEvent(EventType::StatsDirty, NetworkEntity());
  EntityEventSystem::SendEvent(EventType::StatsModified, NetworkEntity());
  EntityEventSystem::SendEvent(EventType::EquipmentInventoryModified, NetworkEntity());
}

void EquipmentInventoryController::OnServerSwitchWeaponCoolDownCompletePacket(
    const std::shared_ptr<ServerPacket>&) {
  EntityEventSystem::SendEvent(EventType::SwitchWeaponCoolDownComplete, NetworkEntity());
}

}  // namespace varnhold
