/*
 * Builds the quest log popup and adds it to the popup manager's list. The log's builder is given a
 * function that makes reward cells, and each cell passes its calls on to an inventory slot view,
 * so rewards look like items elsewhere.
 */
#include "client/quest_log_popups.h"

#include "hud/rewards/reward_cell.h"
#include "inventory/views/inventory_slot_view.h"
#include "quests/ui/quest_log_popup_builder.h"
#include "quests/ui/quest_log_popup_view.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

// The quest log's reward cell: the inventory's item cell showing counts.
class QuestLogRewardCell : public IRewardCell {
 public:
  // Set by the function below right after the cell is added; while it is empty, both calls do
  // nothing.
  engine::Ref<InventorySlotView> Slot;

  void ShowReward(const std::shared_ptr<InventorySlot>& slot) override {
    if (!Slot) return;
    Slot->InventorySlotDisplayType = InventorySlotDisplayType::ShowCount;
    Slot->SetInventorySlot(slot, false, false, true, true, false);
  }
  void ShowEmpty() override {
    if (!Slot) return;
    Slot->ClearInventorySlot();
    // The slot's item is dropped as well, so code that reads ItemSlot finds no earlier reward.
    Slot->ItemSlot = nullptr;
  }
};

IRewardCell& QuestLogRewardCellFor(engine::SceneObject& parent, const std::string& name,
                                   engine::Vector2 offset, engine::Vector2 size) {
  InventorySlotView& slot = InventorySlotView::Build(parent, name, offset, size);
  slot.InventorySlotDisplayType = InventorySlotDisplayType::ShowCount;
  // Cell and slot view share one object, so they are destroyed together.
  auto& cell = slot.object().AddComponent<QuestLogRewardCell>();
  cell.Slot = &slot;
  return cell;
}

}  // namespace

void QuestLogPopups::AddToCommon(const PopupManagerScene& popups) {
  // One instance, so the log keeps its tab and selection between openings.
  QuestLogPopupView& log = QuestLogPopupBuilder::Build(*popups.popupParent, &QuestLogRewardCellFor);
  popups.manager->PopupWindows.push_back(engine::Ref<PopupWindow>(&log));
}

}  // namespace varnhold
