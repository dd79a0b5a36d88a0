/*
 * Answers what a player wears and what those pieces allow. The queries walk the container in its
 * order, resolve items through ItemOf and, where one slot is wanted, take the first match. A worn
 * slot refers to its bag stack by item id and slot id, and the stack is fetched from the bag
 * controller when needed. Bag and skills are asked of the entity on each call, so their absence is
 * handled where they are used. Activate subscribes to the entity's observers and, given a suitable
 * body, queues the first drawing.
 */
#include "inventory/equipment_inventory_controller.h"

#include <algorithm>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "entities/appearance/player_slots.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/network/network_entity.h"
#include "entities/players/skills_controller.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_extensions.h"
#include "shared/characters/player_constants.h"
#include "shared/characters/reach_rules.h"
#include "shared/items/item_data.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

ItemTypes TypeOf(const std::shared_ptr<IItem>& item) {
  return item ? item->ItemData().Type : ItemTypes::None;
}

bool NeedsAmmo(const std::shared_ptr<IItem>& item) { return item && item->ItemData().NeedsAmmoEquipped(); }

}  // namespace

// The container is built from the definitions object, so that member must stay declared before the
// container in the class: members are initialized in declaration order, whatever the order written
// here.
EquipmentInventoryController::EquipmentInventoryController(SlotList equipmentItems)
    : _definitions(std::make_unique<CurrentItemDefinitions>()),
      _data(std::make_unique<Container>(*_definitions, Logger::Instance(), false, kSlotLimit, false, true)) {
  // Null entries have to go before the container is filled, because the queries below dereference
  // every slot without a test.
  std::erase(equipmentItems, nullptr);
  _data->SetInventoryItems(equipmentItems);
}

EquipmentInventoryController::~EquipmentInventoryController() = default;

void EquipmentInventoryController::Activate() {
  if (!NetworkEntity()) return;
  SubscribeChanges();
  // Only an entity with a character body finishes initializing; an inspected player never does.
  engine::SceneObject* body = NetworkEntity()->Body();
  if (body && body->GetComponent<CharacterActionsController>()) QueueRoutine(InitialEquipment());
  if (const auto& observer = NetworkEntity()->EventInstanceObserver()) {
    observer->Subscribe(EventType::ShowHelmetModified,
                        EventAction<IEventData>(this, &EquipmentInventoryController::OnShowHelmetModified));
    // Stored as a weak reference, so this controller does not keep the observer alive;
    // UnsubscribeHelmet locks it again.
    _eventObserver = observer;
  }
}


// The result is stored in the slot, so even const queries may write to a slot they visit. A failed
// lookup stores nothing, and the next call tries again.
std::shared_ptr<IItem> EquipmentInventoryController::ItemOf(EquipmentInventorySlot& slot) {
  if (slot.Item) return slot.Item;
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  if (!items) return nullptr;
  slot.Item = items->GetItemDefinition(slot.ItemId);
  return slot.Item;
}

// An unresolved item counts as type None, so a search for any real type passes over it and a slot
// found that way has an item.
EquipmentInventoryController::SlotPtr EquipmentInventoryController::FirstPrimary(ItemTypes itemType) const {
  for (const SlotPtr& slot : _data->ToList()) {
    if (!slot->Secondary && TypeOf(ItemOf(*slot)) == itemType) return slot;
  }
  return nullptr;
}

// Searches both sets, unlike FirstPrimary with the ammunition type, which ItemValidToUse uses; the
// two can give different answers when ammunition lies in the secondary set.
EquipmentInventoryController::SlotPtr EquipmentInventoryController::AmmoSlot() const {
  for (const SlotPtr& slot : _data->ToList()) {
    if (TypeOf(ItemOf(*slot)) == ItemTypes::Ammo) return slot;
  }
  return nullptr;
}

EquipmentInventoryController::SlotPtr EquipmentInventoryController::GetEquippedSlot(
    ItemTypes itemType) const {
  return FirstPrimary(itemType);
}

std::shared_ptr<IItem> EquipmentInventoryController::EquippedWeapon() const {
  const SlotPtr slot = FirstPrimary(ItemTypes::MainHand);
  return slot ? ItemOf(*slot) : nullptr;
}

std::shared_ptr<IItem> EquipmentInventoryController::AmmoItem() const {
  const SlotPtr slot = AmmoSlot();
  return slot ? ItemOf(*slot) : nullptr;
}

// Requirements that are neither a skill nor the combat level are passed over. Without a skills
// controller a skill requirement of 1 is met and one of 5 is not, while a combat level of 1
// already fails, since that level then counts as 0.
bool EquipmentInventoryController::MeetsSkillRequirements(const IItem& item) const {
  const auto* skills = NetworkEntity() ? NetworkEntity()->GetController<SkillsController>() : nullptr;
  for (const StatValue& requirement : item.Requirements().Stats) {
    if (requirement.IsSkill) {
      // Without a record of the skill the player stands at level 1.
      const std::int32_t level = skills ? skills->GetSkillLevel(requirement.SkillType) : 1;
      if (level < requirement.Value) return false;
    } else if (requirement.StatType == StatType::CombatLevel) {
      if ((skills ? skills->CombatLevel() : 0) < requirement.Value) return false;
    }
  }
  return true;
}

bool EquipmentInventoryController::IsEquippable(EquipmentInventorySlot& slot) const {
  const varnhold::NetworkEntity* entity = NetworkEntity();
  const auto* bag = entity ? entity->GetController<BagInventoryController>() : nullptr;
  const auto* skills = entity ? entity->GetController<SkillsController>() : nullptr;
  // Called for its side effect: the slot is handed on with its definition filled in.
  ItemOf(slot);
  return EquipmentInventorySlotExtensions::IsEquippable(slot, bag, skills);
}

bool EquipmentInventoryController::IsEquipped(const InventorySlot& inventorySlot) const {
  const SlotList slots = _data->ToList();
  // Both ids must agree. With item 7 worn from slot 2, a stack of item 7 in slot 3 is not
  // equipped, although the overload taking only the item id says yes for 7.
  return std::any_of(slots.begin(), slots.end(), [&](const SlotPtr& slot) {
    return slot->ItemId == inventorySlot.ItemId && slot->SlotId == inventorySlot.SlotId;
  });
}

EquipmentInventoryController::SlotPtr EquipmentInventoryController::GetEquipped(
    const InventorySlot& inventorySlot) const {
  for (const SlotPtr& slot : _data->ToList()) {
    if (slot->ItemId == inventorySlot.ItemId && slot->SlotId == inventorySlot.SlotId) return slot;
  }
  return nullptr;
}

std::shared_ptr<InventorySlot> EquipmentInventoryController::GetLinkedBagItemEquipped(
    const EquipmentInventorySlot& slot) const {
  const auto* bag = NetworkEntity() ? NetworkEntity()->GetController<BagInventoryController>() : nullptr;
  return bag ? bag->GetItem(slot.ItemId, slot.SlotId, false) : nullptr;
}

std::shared_ptr<InventorySlot> EquipmentInventoryController::GetLinkedBagItemEquipped(
    std::int32_t itemId) const {
  for (const SlotPtr& slot : _data->ToList()) {
    if (slot->ItemId == itemId) return LinkedOrNamedStack(*slot);
  }
  return nullptr;
}

std::shared_ptr<InventorySlot> EquipmentInventoryController::LinkedOrNamedStack(
    EquipmentInventorySlot& slot) const {
  if (std::shared_ptr<InventorySlot> stack = GetLinkedBagItemEquipped(slot)) return stack;
  // This stack is new and does not belong to the bag, so writing to it changes nothing there, and
  // its other fields keep their defaults.
  auto named = std::make_shared<InventorySlot>();
  named->Item = ItemOf(slot);
  named->ItemId = slot.ItemId;
  named->SlotId = slot.SlotId;
  return named;
}

std::vector<std::shared_ptr<InventorySlot>> EquipmentInventoryController::LinkedBagItems() const {
  std::vector<std::shared_ptr<InventorySlot>> linked;
  for (const SlotPtr& slot : _data->ToList()) linked.push_back(LinkedOrNamedStack(*slot));
  return linked;
}

std::vector<std::shared_ptr<InventorySlot>> EquipmentInventoryController::LinkedBagItemsVisibleEquipped() const {
  std::vector<std::shared_ptr<InventorySlot>> linked;
  const varnhold::NetworkEntity* entity = NetworkEntity();
  const bool hasBag = entity && entity->GetController<BagInventoryController>();
  for (const SlotPtr& slot : _data->ToList()) {
    if (slot->Secondary) continue;
    const auto item = std::dynamic_pointer_cast<Item>(ItemOf(*slot));
    // The template is known only to Item, so an unresolved item or one of another class is left
    // out. Without a bag the wearable test is skipped and the piece is listed.
    if (!item || !item->HasTemplate() || (hasBag && !IsEquippable(*slot))) continue;
    linked.push_back(LinkedOrNamedStack(*slot));
  }
  return linked;
}

bool EquipmentInventoryController::IsEquipped(std::int32_t itemId) const {
  const SlotList slots = _data->ToList();
  return std::any_of(slots.begin(), slots.end(),
                     [itemId](const SlotPtr& slot) { return slot->ItemId == itemId; });
}

bool EquipmentInventoryController::IsAmmoValid(EquipmentInventorySlot& mainHand, const SlotPtr& ammo) const {
  const std::shared_ptr<IItem> weapon = ItemOf(mainHand);
  // Also the way out for an unresolved weapon, which counts as needing no ammunition.
  if (!NeedsAmmo(weapon)) return true;
  const std::shared_ptr<IItem> ammoItem = ammo ? ItemOf(*ammo) : nullptr;
  if (!ammoItem || !weapon->ItemData().CanUseAmmo(ammo->ItemId)) return false;
  return MeetsSkillRequirements(*ammoItem);
}

bool EquipmentInventoryController::ItemValidToUse(const SlotPtr& slot, bool validForStatsOnly) const {
  if (!slot) return true;
  const std::shared_ptr<IItem> item = ItemOf(*slot);
  // An unknown item is valid, just like a missing slot, so a true result does not promise that the
  // slot has an item.
  if (!item) return true;
  if (NeedsAmmo(item)) {
    const SlotPtr ammo = FirstPrimary(ItemTypes::Ammo);
    if (!ammo || !item->ItemData().CanUseAmmo(ammo->ItemId)) return false;
    const std::shared_ptr<IItem> ammoItem = ItemOf(*ammo);
    // The stats question is the stricter one: a weapon whose ammunition fits but asks for more
    // skill than the player has is valid to use, yet does not count for stats.
    if (validForStatsOnly && ammoItem && !MeetsSkillRequirements(*ammoItem)) return false;
  }
  if (TypeOf(item) == ItemTypes::Ammo) {
    const SlotPtr weapon = FirstPrimary(ItemTypes::MainHand);
    // Ammunition is only as good as the weapon it feeds. The nested call ends after one level,
    // because a main-hand item never enters this branch.
    if (!weapon || !NeedsAmmo(ItemOf(*weapon)) || !ItemValidToUse(weapon, false)) return false;
  }
  if (dynamic_cast<const IEquipmentItem*>(item.get())) return IsEquippable(*slot);
  return true;
}

EquipmentInventoryController::SlotList EquipmentInventoryController::EquipmentValidForStats() const {
  SlotList valid;
  for (const SlotPtr& slot : _data->ToList()) {
    if (!slot->Secondary && ItemValidToUse(slot, true)) valid.push_back(slot);
  }
  return valid;
}

WeaponTypes EquipmentInventoryController::GetEquippedWeaponType(bool returnNoneWhenInvalid) const {
  const SlotPtr slot = FirstPrimary(ItemTypes::MainHand);
  if (!slot || (returnNoneWhenInvalid && !ItemValidToUse(slot, false))) return WeaponTypes::None;
  // No null test is needed, since only a resolved item can have matched the main-hand type.
  return ItemOf(*slot)->ItemData().WeaponType;
}

std::int32_t EquipmentInventoryController::AttackRange() const {
  const SlotPtr slot = FirstPrimary(ItemTypes::MainHand);
  if (slot && IsEquippable(*slot)) {
    const ItemData& data = ItemOf(*slot)->ItemData();
    // Missing or unfit ammunition does not lead to the default below; it is passed on as a flag,
    // and the reach rule decides.
    return ReachRules::AttackReach(data.WeaponType, data.AttackRange, IsAmmoValid(*slot, AmmoSlot()));
  }
  return PlayerConstants::DefaultInteractionDistance;
}

std::int32_t EquipmentInventoryController::InteractRange() const {
  const SlotPtr slot = FirstPrimary(ItemTypes::MainHand);
  // Ammunition plays no part here, so a weapon that has run out keeps its full range for
  // interaction.
  if (slot && IsEquippable(*slot)) return ItemOf(*slot)->ItemData().AttackRange;
  return PlayerConstants::DefaultInteractionDistance;
}

}  // namespace varnhold
