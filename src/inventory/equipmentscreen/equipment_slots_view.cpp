/*
 * Fills the cells of the paper doll from a character's equipment entries and the bag stacks that
 * go with them, and reports taps on the cells. An update first resolves item types, then picks one
 * stack for each position: hands through the equipment entries, which tell the two weapon sets
 * apart, other positions by item type alone. Selection runs the other way: a cell reports to the
 * view, which drops the earlier selection and then passes the cell on to its own listeners.
 */
#include "inventory/equipmentscreen/equipment_slots_view.h"

#include "inventory/controllers/inventory_extensions.h"
#include "shared/items/item_data.h"
#include "shared/items/item_interfaces.h"

namespace varnhold {

namespace {

// Resolves the slot's item on first use and stores it on the slot, so later type checks on the
// same slot skip the lookup. A slot whose definition can't be found counts as None and so matches
// no position.
ItemTypes DollItemType(IInventorySlot& slot) {
  std::shared_ptr<IItem> item = slot.GetItem();
  if (!item) {
    item = InventorySlotExtensions::GetItemDefinition(slot);
    if (item) slot.SetItem(item);
  }
  return item ? item->ItemData().Type : ItemTypes::None;
}

// Collection pieces are worn without bag stacks and share one slot id, so a hand's stack must match the
// entry's item as well as its slot: slot id alone could put the cape in a hand.
std::shared_ptr<InventorySlot> DollHandStack(const std::vector<std::shared_ptr<EquipmentInventorySlot>>& equipment,
                                             const std::vector<std::shared_ptr<InventorySlot>>& linked,
                                             ItemTypes type, bool secondary) {
  for (const auto& entry : equipment) {
    if (!entry || entry->Secondary != secondary || DollItemType(*entry) != type) continue;
    for (const auto& stack : linked)
      if (stack->SlotId == entry->SlotId && stack->ItemId == entry->ItemId) return stack;
    // The first entry for this hand and weapon set decides. If its stack isn't among the linked
    // ones the hand stays empty, and later entries aren't tried.
    return nullptr;
  }
  return nullptr;
}

// With two stacks of the same type, the one that comes first in the given order is worn.
std::shared_ptr<InventorySlot> DollTypeStack(const std::vector<std::shared_ptr<InventorySlot>>& linked,
                                             ItemTypes type) {
  for (const auto& stack : linked)
    if (DollItemType(*stack) == type) return stack;
  return nullptr;
}

}  // namespace

void EquipmentSlotsView::Start() {
  engine::Ref<EquipmentSlotsView> self(this);
  for (InventorySlotView* cell : object().GetComponentsInChildren<InventorySlotView>(false)) {
    cell->OnSelected += [self](InventorySlotView* selected) {
      if (self) self->OnInventorySlotSelected(selected);
    };
  }
}

void EquipmentSlotsView::UpdateItemSlots(const std::vector<std::shared_ptr<EquipmentInventorySlot>>& equipment,
                                         const std::vector<std::shared_ptr<InventorySlot>>& slots, bool showLabels,
                                         PlayerEntity* playerEntity) {
  // Null slots are dropped here because the stack helpers dereference each element without
  // checking.
  std::vector<std::shared_ptr<InventorySlot>> linked;
  for (const auto& slot : slots) {
    if (!slot) continue;
    DollItemType(*slot);
    linked.push_back(slot);
  }
  for (InventorySlotView* cell : object().GetComponentsInChildren<InventorySlotView>(false))
    cell->SetPlayerEntity(playerEntity);

  struct Binding {
    InventorySlotView* cell;
    std::shared_ptr<InventorySlot> stack;
  };
  const Binding bindings[] = {
      {LeftHandSlot.get(), DollHandStack(equipment, linked, ItemTypes::MainHand, false)},
      {LeftHandSlot2.get(), DollHandStack(equipment, linked, ItemTypes::MainHand, true)},
      {RightHandSlot.get(), DollHandStack(equipment, linked, ItemTypes::OffHand, false)},
      {RightHandSlot2.get(), DollHandStack(equipment, linked, ItemTypes::OffHand, true)},
      {AmmoSlot.get(), DollTypeStack(linked, ItemTypes::Ammo)},
      {CapeSlot.get(), DollTypeStack(linked, ItemTypes::Cape)},
      {HelmetSlot.get(), DollTypeStack(linked, ItemTypes::Head)},
      {AmuletSlot.get(), DollTypeStack(linked, ItemTypes::Amulet)},
      {GlovesSlot.get(), DollTypeStack(linked, ItemTypes::Gloves)},
      {ArmorSlot.get(), DollTypeStack(linked, ItemTypes::UpperBody)},
      {LegsSlot.get(), DollTypeStack(linked, ItemTypes::LowerBody)},
      {RingSlot.get(), DollTypeStack(linked, ItemTypes::Ring)},
      {BeltSlot.get(), DollTypeStack(linked, ItemTypes::Belt)},
      {BootsSlot.get(), DollTypeStack(linked, ItemTypes::Boots)},
      {PetSlot.get(), DollTypeStack(linked, ItemTypes::PetItem)},
      {MountSlot.get(), DollTypeStack(linked, ItemTypes::MountItem)},
  };
  for (const Binding& binding : bindings) {
    if (!binding.cell) continue;
    // A position without a matching stack is bound to null rather than skipped, so no cell keeps
    // the stack of an earlier update.
    binding.cell->SetInventorySlot(binding.stack, true, false, showLabels, showLabels, false);
  }
}

void EquipmentSlotsView::OnInventorySlotSelected(InventorySlotView* selected) {
  // Tapping the selected cell again must not clear it, hence the comparison. The new cell is
  // stored before listeners run, so selected() already returns it inside their handlers.
  if (_previouslySelected && _previouslySelected.get() != selected) _previouslySelected->ClearSelection();
  _previouslySelected = engine::Ref<InventorySlotView>(selected);
  OnItemSelected.Invoke(selected);
}

}  // namespace varnhold
