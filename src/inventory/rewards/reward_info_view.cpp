/*
 * Fills and shows the popup for the possible loot of one reward pack. Initialize has to accept the
 * data first, because Show opens nothing until a pack is stored; it then sets the name, the loot
 * grid and the heading, with the rarity chances shown or hidden to match. A tap travels from the
 * grid through one listener to the item-stats preview of the base class, and Close takes that
 * listener off again. Build makes the widget tree and wires its parts into the view.
 */
#include "inventory/rewards/reward_info_view.h"

#include <string>

#include "core/definitions/item.h"
#include "engine/asset_system.h"
#include "engine/engine.h"
#include "inventory/actionpanel/action_panel_lists.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/loot_inventory_slots_view.h"
#include "inventory/views/rarity_drop_chances_view.h"
#include "ui/framework/name_value_item_view.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/popup_templates.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

PopupWindow* RewardInfoView::Initialize(std::shared_ptr<IPopupData> data) {
  auto typed = DataAs<panel::RewardInfoViewPopupData>(data);
  // Data of another type, or without a pack, is turned away before _data is replaced, so the popup
  // keeps whatever it held before.
  if (!typed || !typed->RewardPackItem) return this;
  _data = std::move(typed);
  PackItem& pack = *_data->RewardPackItem;
  if (RewardName) RewardName->SetText(pack.ItemData().Name);
  if (InventorySlotsView) {
    InventorySlotsView->UpdateLoot(pack, false, !pack.DisplayByRarity, nullptr, true);
    // One listener ever, however often the popup is opened.
    InventorySlotsView->OnItemSelected.RemoveAllListeners();
    InventorySlotsView->OnItemSelected += engine::Delegate<void(InventorySlotView*)>(this, &RewardInfoView::OnItemSelected);
    _listening = true;
    InventorySlotsView->ClearSelection();
  }
  if (pack.DisplayByRarity) {
    if (_lootHeadingText) _lootHeadingText->SetText(GroupByRarityItemsHeaderName);
    if (_rarityDropChancesView) {
      _rarityDropChancesView->object().SetActive(true);
      _rarityDropChancesView->Show(pack, true);
    }
  } else {
    if (_lootHeadingText) _lootHeadingText->SetText(ChestItemsHeaderName);
    // The popup may be opened again for another pack, so the chances left by a pack shown by
    // rarity have to be hidden here.
    if (_rarityDropChancesView) _rarityDropChancesView->object().SetActive(false);
  }
  KeepItemStatsOpenOverThis();
  return this;
}

PopupWindow* RewardInfoView::Show() {
  // Without accepted data the popup on screen is not replaced and the loading sign is left alone.
  if (!_data || !_data->RewardPackItem) return this;
  if (PopupManager* popups = PopupManager::Instance()) popups->ReplacePopup(this).HideLoading();
  return PopupWindow::Show();
}

void RewardInfoView::OnItemSelected(InventorySlotView* view) {
  // No cell, or a cell without a stack, is passed on as null.
  ShowItemStatsBeside(view && view->ItemSlot ? view->ItemSlot.get() : nullptr);
}

void RewardInfoView::StopListening() {
  // The listener is found by an equal delegate, made from the same object and method as in
  // Initialize.
  if (InventorySlotsView && _listening)
    InventorySlotsView->OnItemSelected -= engine::Delegate<void(InventorySlotView*)>(this, &RewardInfoView::OnItemSelected);
  _listening = false;
}

void RewardInfoView::Close() {
  StopListening();
  ItemStatsPopupWindow::Close();
}

RewardInfoView& RewardInfoView::Build(engine::SceneObject& parent) {
  using B = UiBuilder;
  PopupClasses::Register<RewardInfoView>();
  engine::SceneObject& root = B::Panel(parent, "RewardInfoView", {0, 0}, {1000, 760});
  root.SetActive(false);
  auto& v = root.AddComponent<RewardInfoView>();
  v.RewardName = &B::Label(root, "RewardName", {0, 330}, {900, 70}, "", engine::TextKind::Rich);
  v._lootHeadingText = &B::Label(root, "LootHeading", {-200, 270}, {560, 50});
  engine::SceneObject& gridObject = B::Rect(root, "LootGrid", {-200, -60}, {600, 600});
  constexpr int kColumns = InventorySlotsView::kCellsPerRow;
  constexpr int kCells = 16;
  for (int i = 0; i < kCells; ++i) {
    // Column from the remainder, row from the whole division. With four cells to a row, cell 5 is
    // column 1 of row 1: x = -225 + 150 = -75 and y = 225 - 150 = 75.
    const float x = -225.f + 150.f * static_cast<float>(i % kColumns);
    const float y = 225.f - 150.f * static_cast<float>(i / kColumns);
    InventorySlotView::Build(gridObject, "Cell" + std::to_string(i), {x, y}, {140, 140});
  }
  v.InventorySlotsView = &gridObject.AddComponent<LootInventorySlotsView>();
  engine::SceneObject& chancesObject = B::Rect(root, "DropChances", {310, -60}, {340, 600});
  auto& chances = chancesObject.AddComponent<RarityDropChancesView>();
  chances._dropChanceParent = &B::Rect(chancesObject, "Rows", {0, 0}, {340, 600});
  chances._rowTemplate = [](engine::SceneObject& rows) -> NameValueItemView& {
    // The count is read before the new row is added, so the rows stack downwards without an index:
    // the first lands at 270, the second at 210, the third at 150.
    const float y = 270.f - 60.f * static_cast<float>(rows.children().size());
    engine::SceneObject& row = B::Rect(rows, "Rarity", {0, y}, {340, 50});
    auto& item = row.AddComponent<NameValueItemView>();
    item.Name = &B::Label(row, "Name", {-80, 0}, {170, 50});
    item.Value = &B::Label(row, "Value", {90, 0}, {150, 50});
    return item;
  };
  v._rarityDropChancesView = &chances;
  return v;
}

void RewardInfoView::RegisterTemplate(engine::AssetSystem& assets) { RegisterPopupTemplate<RewardInfoView>(assets); }

}  // namespace varnhold
