// The equipment as the server changes it: pieces taken off and put on (an equip, an unequip, a weapon
// swap between the sets) and the end of the weapon-switch cooldown.
#include <algorithm>

#include "core/events/entity_event_system.h"
#include "core/events/packet_action.h"
#include "entities/network/network_entity.h"
#include "entities/players/inventory_queries.h"
#include "entities/players/player_manager.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/equipment_inventory_controller.h"
#include "shared/items/item_data.h"
#include "shared/packets/info_types.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/text/attributes.h"
#include "shared/util/logger.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

// A slot without a resolved item counts as None. The duplicate check in ChangeEquipment skips that
// type, so two unknown items do not block each other.
ItemTypes TypeOfSlot(const std::shared_ptr<IItem>& item) {
  return item ? item->ItemData().Type : ItemTypes::None;
}

// The bag's equip and unequip requests show the loading indicator; every answer takes it down, a refused
// one too, since left up it would block all input.
void HideEquipmentLoading() {
  if (PopupManager* popups = PopupManager::Instance()) popups->HideLoading();
}

void ShowEquipmentInfo(InfoTypes code) {
  if (PopupManager* popups = PopupManager::Instance()) popups->ShowInfoPopup(InfoText(code));
}

// The set is part of the comparison: the same bag stack in the primary and in the secondary set
// counts as two pieces, which a swap between the sets relies on.
bool SamePiece(const EquipmentInventorySlot& a, const EquipmentInventorySlot& b) {
  return a.ItemId == b.ItemId && a.SlotId == b.SlotId && a.Secondary == b.Secondary;
}

}  // namespace

// The observer is kept so that Deactivate unsubscribes from the same object. Each packet type
// subscribed here has its counterpart there, so a new one has to be added in both places.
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
  // The helmet subscription sits on another observer, so it is dropped before the early return
  // below, which would otherwise leave it in place for an entity without a packet observer.
  UnsubscribeHelmet();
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

void EquipmentInventoryController::UnsubscribeHelmet() {
  // Held only weakly, so the observer may already be gone; then there is nothing left to
  // unsubscribe from.
  if (const auto observer = _eventObserver.lock())
    observer->Unsubscribe(EventType::ShowHelmetModified,
                          EventAction<IEventData>(this, &EquipmentInventoryController::OnShowHelmetModified));
  _eventObserver.reset();
}

void EquipmentInventoryController::OnServerChangeEquipmentItemPacket(
    const std::shared_ptr<ServerPacket>& packet) {
  // The cast shares ownership of the packet, because the queued routine may still read it after
  // this handler has returned.
  auto change = std::dynamic_pointer_cast<ServerChangeEquipmentItemPacket>(packet);
  if (!change) return;
  QueueRoutine(ChangeEquipment(std::move(change)));
}

// Runs in two stages. The two loops check the message and hold every early exit; only then do the
// container, the bag, the animation and the avatar change. A new check that can refuse the message
// belongs ahead of the first DestroyItem, or a refusal would leave half a change behind.
engine::Routine EquipmentInventoryController::ChangeEquipment(std::shared_ptr<ServerChangeEquipmentItemPacket> change) {
  const bool isLocalPlayer = PlayerManager::LocalPlayer() == NetworkEntity();
  auto* bag = NetworkEntity()->GetController<BagInventoryController>();
  const auto* book = NetworkEntity()->FindController<ICollectionOwnership>();
  // This list stays as the message found it and answers what was worn, while the copy made from it
  // shrinks and grows as the pieces are checked.
  const SlotList before = _data->ToList();
  // Checked on a copy, so that a message refused half-way leaves the worn pieces as they were.
  SlotList slots = before;
  SlotList removed, added;
  bool primaryTouched = false;
  // Removals are worked through before additions, so that a swap passes: with a primary main hand
  // taken off and another put on, the first has already left the copy when the second is tested
  // for a taken type.
  for (const SlotPtr& off : change->UnEquipped) {
    if (!off) continue;
    const ItemTypes type = TypeOfSlot(ItemOf(*off));
    // Only the local player's copy must match the server's; another player's copy may lack a piece
    // worn before it came into view, and its change still applies.
    if (isLocalPlayer && std::none_of(before.begin(), before.end(),
                                      [&](const SlotPtr& s) { return TypeOfSlot(ItemOf(*s)) == type; })) {
      Logger::Instance().LogError(
          "OnReceiveUnEquipItem couldn't find any equipped items of the expected type: '" + EnumName(type) +
          "'");
      HideEquipmentLoading();
      co_return;
    }
    // The exact piece, with its set, is looked for first and Equals serves as the second try. With
    // no match the copy stays as it is, but the piece still counts as removed.
    auto it = std::find_if(slots.begin(), slots.end(), [&](const SlotPtr& s) { return SamePiece(*s, *off); });
    if (it == slots.end())
      it = std::find_if(slots.begin(), slots.end(), [&](const SlotPtr& s) { return s->Equals(*off); });
    if (it != slots.end()) slots.erase(it);
    // The secondary set does not count for stats, so a change that stays within it must not mark
    // them dirty.
    primaryTouched = primaryTouched || !off->Secondary;
    removed.push_back(off);
  }
  for (const SlotPtr& on : change->Equipped) {
    if (!on) continue;
    const ItemTypes type = TypeOfSlot(ItemOf(*on));
    // Types clash only within one set, so a primary and a secondary main hand can be worn
    // together. Pieces accepted earlier in this loop are already in the copy, so two of one type
    // for the same set in a single message are refused as well.
    const bool taken =
        type != ItemTypes::None && std::any_of(slots.begin(), slots.end(), [&](const SlotPtr& s) {
          return s->Secondary == on->Secondary && TypeOfSlot(ItemOf(*s)) == type;
        });
    if (taken) {
      Logger::Instance().LogError("OnReceiveEquipItem trying to equip item of type: '" + EnumName(type) +
                                  "' when type is already equipped");
      HideEquipmentLoading();
      co_return;
    }
    // A piece the collection book lends has no bag stack of its own.
    const bool lent = book && book->IsOwned(on->ItemId);
    // Tested for the local player alone: another player's stacks arrive with this same message and
    // enter the bag further down.
    if (isLocalPlayer && bag && !lent && !bag->GetItem(on->ItemId, on->SlotId, false)) {
      Logger::Instance().LogError("OnReceiveEquipItem trying to equip item of type: '" + EnumName(type) +
                                  "' for local player and it doesn't exist in the bag");
      HideEquipmentLoading();
      co_return;
    }
    added.push_back(on);
    slots.push_back(on);
  }
  for (const SlotPtr& off : removed) {
    const bool held =
        std::any_of(before.begin(), before.end(), [&](const SlotPtr& s) { return s->Equals(*off); });
    // The container logs a local piece it does not hold; another player's missing piece is no fault.
    if (held || isLocalPlayer) _data->DestroyItem(off);
  }
  // The container keeps to its limit: a piece it refuses (and logs) is not worn.
  std::erase_if(added, [&](const SlotPtr& on) { return _data->AddItem(on).empty(); });
  // Counted after the container has had its say, so a refused primary piece does not by itself
  // mark the stats dirty.
  for (const SlotPtr& on : added) primaryTouched = primaryTouched || !on->Secondary;
  // Another player's bag holds only the stacks of what it wears.
  if (!isLocalPlayer && bag) {
    InventoryData<InventorySlot>::SlotList takenOff;
    for (const SlotPtr& off : removed) {
      if (auto stack = bag->GetItem(off->ItemId, off->SlotId, false)) takenOff.push_back(stack);
    }
    // Old stacks leave before the new ones come in. For a piece moved between the sets both can be
    // the same stack, and the reverse order could remove what was just added.
    if (!takenOff.empty()) bag->Data().DestroyItems(takenOff);
    if (!change->BagItemsEquipped.empty()) {
      InventoryData<InventorySlot>::SlotList worn;
      for (const auto& stack : change->BagItemsEquipped)
        if (stack) worn.push_back(stack);
      bag->Data().AddItems(worn, true);
    }
  }
  // Has to follow the container change, because it asks the container which weapon and ammunition
  // are worn now.
  ApplyWeaponAnimation(removed, added);
  HideEquipmentLoading();
  PieceList off, on;
  // Removed primary pieces all come off the avatar, but of the added ones only those that pass
  // IsEquippable are drawn; the others are worn in the data without being shown.
  for (const SlotPtr& slot : removed)
    if (!slot->Secondary) off.push_back(PieceOf(*slot));
  for (const SlotPtr& slot : added)
    if (!slot->Secondary && IsEquippable(*slot)) on.push_back(PieceOf(*slot));
  if (primaryTouched) EntityEventSystem::SendEvent(EventType::StatsDirty, NetworkEntity());
  auto redraw = RedrawPieces(std::move(off), std::move(on), true);
  co_yield redraw;
  // These two follow the redraw, whereas StatsDirty went out ahead of it.
  EntityEventSystem::SendEvent(EventType::StatsModified, NetworkEntity());
  EntityEventSystem::SendEvent(EventType::EquipmentInventoryModified, NetworkEntity());
  PlayEquipAudio(change->Equipped);
}

// The weapon animation after a change, with the popups for weapon and ammunition that do not go together.
void EquipmentInventoryController::ApplyWeaponAnimation(const SlotList& removed, const SlotList& added) {
  const std::shared_ptr<IItem> weapon = EquippedWeapon();
  const bool weaponNeedsAmmo = weapon && weapon->ItemData().NeedsAmmoEquipped();
  // Removals reset the animation first and additions set it afterwards, so exchanging one main
  // hand for another ends on the new weapon, while taking it off without a replacement ends on
  // None.
  for (const SlotPtr& slot : removed) {
    const ItemTypes type = TypeOfSlot(ItemOf(*slot));
    if ((!slot->Secondary && type == ItemTypes::MainHand) || (type == ItemTypes::Ammo && weaponNeedsAmmo))
      SetWeaponAnimation(WeaponTypes::None);
  }
  for (const SlotPtr& slot : added) {
    const std::shared_ptr<IItem> item = ItemOf(*slot);
    const ItemTypes type = TypeOfSlot(item);
    if (!slot->Secondary && type == ItemTypes::MainHand) {
      // The item is not null here, since an unresolved one has type None. Passing false leaves out
      // the ammunition's skill requirements, which the condition below tests itself.
      WeaponTypes weaponType = ItemValidToUse(slot, false) ? item->ItemData().WeaponType : WeaponTypes::None;
      const SlotPtr ammo = AmmoSlot();
      const std::shared_ptr<IItem> ammoItem = ammo ? ItemOf(*ammo) : nullptr;
      // Covers only ammunition that is present but does not fit. With none worn at all no popup
      // appears, and the type is already None from ItemValidToUse.
      if (ammoItem && item->ItemData().NeedsAmmoEquipped() &&
          (!item->ItemData().CanUseAmmo(ammo->ItemId) || !MeetsSkillRequirements(*ammoItem))) {
        ShowEquipmentInfo(InfoTypes::WeaponCantBeUsedWithAmmo);
        weaponType = WeaponTypes::None;
      }
      SetWeaponAnimation(weaponType);
    } else if (type == ItemTypes::Ammo && weaponNeedsAmmo) {
      // The flag is true only when a weapon exists, so the pointer needs no test. Fitting
      // ammunition restores the animation that stays at None while the weapon has nothing to
      // shoot.
      if (!weapon->ItemData().CanUseAmmo(slot->ItemId)) {
        ShowEquipmentInfo(InfoTypes::AmmoCantBeUsedWithWeapon);
      } else {
        SetWeaponAnimation(weapon->ItemData().WeaponType);
      }
    }
  }
}

void EquipmentInventoryController::OnServerSwitchWeaponCoolDownCompletePacket(
    const std::shared_ptr<ServerPacket>&) {
  // The arrival of the packet is the whole message; nothing in it is read.
  EntityEventSystem::SendEvent(EventType::SwitchWeaponCoolDownComplete, NetworkEntity());
}

}  // namespace varnhold
