/*
 * Shows the local player's ammunition as a count, an icon and a warning. Spawning looks up two
 * controllers on the player entity and destruction clears them; the widget never owns them.
 * Equipment and bag events both end in OnModified, which works everything out afresh from those
 * controllers, so no count or icon is carried from one call to the next.
 */
#include "hud/combat/local_ammo_view.h"

#include <string>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "entities/characters/ammunition_source.h"
#include "entities/characters/projectile_emitter.h"
#include "entities/network/network_entity.h"
#include "entities/players/stats_inputs.h"
#include "shared/items/item_data.h"

namespace varnhold {

namespace {

// The item held by the slot wins; the definition looked up by id is the fallback. The result is
// null when the slot has no item and there is no definition manager, so callers must check it.
std::shared_ptr<IItem> ItemOfSlot(const IInventorySlot& slot) {
  if (auto item = slot.GetItem()) return item;
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  return items ? items->GetItemDefinition(slot.GetItemId()) : nullptr;
}

std::shared_ptr<engine::Sprite> IconOf(const std::shared_ptr<IItem>& item) {
  // The cast gives null for a null item as well as for one that is not an Item, so both end as no
  // icon.
  auto* definition = dynamic_cast<const Item*>(item.get());
  return definition ? definition->Icon() : nullptr;
}

}  // namespace

std::vector<LocalPlayerWidget::Subscription> LocalAmmoView::LocalPlayerSubscriptions() {
  const EventAction<IEventData> modified(this, &LocalAmmoView::OnInventoryModified);
  return {{EventType::EquipmentInventoryModified, modified}, {EventType::BagInventoryModified, modified}};
}

void LocalAmmoView::OnLocalPlayerSpawned(INetworkEntity& player) {
  auto* entity = dynamic_cast<NetworkEntity*>(&player);
  _equipmentInventoryController = entity ? entity->FindController<IAmmunitionSource>() : nullptr;
  _bagInventoryController = entity ? entity->FindController<IBagItemLookup>() : nullptr;
}

void LocalAmmoView::OnLocalPlayerDestroyed(INetworkEntity&) {
  _equipmentInventoryController = nullptr;
  _bagInventoryController = nullptr;
}

void LocalAmmoView::OnModified() {
  auto hide = [this] {
    if (_ammoLeftObject) _ammoLeftObject->SetActive(false);
  };
  if (!_equipmentInventoryController) return hide();
  auto weaponSlot = _equipmentInventoryController->GetEquippedSlot(ItemTypes::MainHand);
  std::shared_ptr<IItem> weapon = weaponSlot ? ItemOfSlot(*weaponSlot) : nullptr;
  if (!weapon || !weapon->ItemData().NeedsAmmoEquipped()) return hide();

  auto ammo = _equipmentInventoryController->GetEquippedSlot(ItemTypes::Ammo);
  // These defaults stand for ammunition that is missing: a count of 0 with the warning on. They
  // also hold when a stack is equipped but the bag lookup finds nothing, because only a found
  // stack overwrites them.
  std::int32_t count = 0;
  bool warn = true;
  std::shared_ptr<engine::Sprite> icon;
  if (ammo) {
    icon = IconOf(ItemOfSlot(*ammo));
    auto stack = _bagInventoryController ? _bagInventoryController->GetItem(ammo->ItemId, ammo->SlotId, false)
                                         : nullptr;
    if (stack) {
      count = stack->ItemCount;
      warn = !_equipmentInventoryController->ItemValidToUse(ammo, false);
    }
  } else if (!weapon->ItemData().Ammo.empty()) {
    // With nothing equipped, the first ammunition the weapon lists lends its icon, so the player
    // sees what is needed beside the 0 and the warning.
    icon = IconOf(ItemOfLink(weapon->ItemData().Ammo.front()));
  }
  if (_amountLeftText) _amountLeftText->SetText(std::to_string(count));
  if (_ammoImage) _ammoImage->sprite = icon;
  if (_ammoLeftObject) _ammoLeftObject->SetActive(true);
  if (_ammoIndicatorImage) _ammoIndicatorImage->object().SetActive(warn);
}

}  // namespace varnhold
