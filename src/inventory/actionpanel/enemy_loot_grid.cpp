/*
 * Connects the inventory's loot cells to the enemy information panel: a pack's contents go down to
 * the slots view, and taps on its cells come back up as stacks.
 */
#include "inventory/actionpanel/enemy_loot_grid.h"

#include "core/definitions/item.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/loot_inventory_slots_view.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

void EnemyLootGridView::UpdateLoot(const PackItem& pack) {
  if (!Slots) return;
  // The pack is the definition manager's own (mutable) entry; filling only caches its links' items.
  Slots->UpdateLoot(const_cast<PackItem&>(pack), false, false, nullptr, false);
}

void EnemyLootGridView::Clear() {
  if (Slots) Slots->UpdateItemSlots({}, false, nullptr, false, nullptr);
}

void EnemyLootGridView::ClearSelection() {
  if (Slots) Slots->ClearSelection();
}

EnemyLootGridView& EnemyLootGridView::Build(engine::SceneObject& parent) {
  using B = UiBuilder;
  engine::SceneObject& root = B::Rect(parent, "LootGrid", {0, -150}, {700, 220});
  auto& grid = root.AddComponent<EnemyLootGridView>();
  auto& slots = root.AddComponent<LootInventorySlotsView>();
  slots.MinSlotsToDisplay = 0;
  for (int i = 0; i < kLootCells; ++i) {
    // Cells are 75 apart and centred on the grid: cell 0 lies at -262.5 and cell 7 at 262.5.
    const float x = -262.5f + 75.f * static_cast<float>(i % 8);
    InventorySlotView::Build(root, "Loot" + std::to_string(i), {x, 0}, {70, 70});
  }
  grid.Slots = &slots;
  // The handler keeps a Ref and tests it on each tap. A null cell is passed on as a null stack.
  engine::Ref<EnemyLootGridView> self(&grid);
  slots.OnItemSelected += [self](InventorySlotView* cell) {
    if (self) self->OnItemSelected.Invoke(cell ? cell->ItemSlot.get() : nullptr);
  };
  return grid;
}

}  // namespace varnhold
