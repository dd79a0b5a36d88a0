/*
 * Connects the task quest UI to the inventory, popup and map code by installing a reward presenter
 * service and two callbacks. Item names, rarity colours and reward details go through the
 * presenter, while the cell maker puts an inventory slot inside a reward button. The managers are
 * looked up at the time of use, and an absent one leads to a fallback value, a logged error or no
 * action. The task window's scene is registered in a separate step.
 */
#include "client/task_quest_scenes.h"

#include <memory>
#include <string>

#include "core/definitions/item.h"
#include "hud/hud_services.h"
#include "inventory/actionpanel/action_panel_lists.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/views/inventory_slot_view.h"
#include "quests/highlights/open_filtered_map.h"
#include "quests/ui/npc_task_quest_window.h"
#include "quests/ui/task_chest_reward_button_view.h"
#include "quests/ui/task_quest_ui_helpers.h"
#include "shared/util/logger.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

class InventoryTaskRewards : public ITaskRewardPresenter {
 public:
  // Without an inventory manager the item's plain name is returned, with no colour.
  std::string GetNameInColour(const IItem& item) const override {
    InventoryManager* inventory = InventoryManager::Instance();
    return inventory ? inventory->GetNameInColour(item) : item.ItemData().Name;
  }
  std::string GetRarityColorHtml(ItemRarity rarity) const override {
    InventoryManager* inventory = InventoryManager::Instance();
    // The fallback is white, written as eight hex digits without a leading hash.
    return inventory ? inventory->GetRarityColorHtml(rarity) : "FFFFFFFF";
  }
  void OpenRewardInfo(std::shared_ptr<PackItem> pack) const override {
    PopupManager* popups = PopupManager::Instance();
    // The popup class is resolved at run time and may be absent, so it is tested together with the
    // manager before it is dereferenced.
    const auto type = PopupClasses::Resolve(panel::ChestContentsView::kRewardInfoPopupClass);
    if (!popups || !type) {
      Logger::Instance().LogError("The task reward cannot be shown: no reward information popup");
      return;
    }
    // The pack is moved into the popup's data only when a popup was found; otherwise the call ends
    // without showing or logging anything.
    if (PopupWindow* popup = popups->GetPopup(*type))
      popup->Initialize(std::make_shared<panel::RewardInfoViewPopupData>(std::move(pack)))->Show();
  }
};

// The bag's item cell inside a task reward button, without labels and not selectable.
class TaskRewardInventoryCell : public engine::Component, public IRewardItemCell {
 public:
  engine::Ref<InventorySlotView> Cell;
  void ShowItem(std::shared_ptr<InventorySlot> slot) override {
    if (Cell) Cell->SetInventorySlot(std::move(slot), false, false, false, false, false);
  }
  void Clear() override {
    if (Cell) Cell->ClearInventorySlot();
  }
};

}  // namespace

void TaskQuestScenes::AddToCommon() {
  // The presenter is constructed on the first request and then lives until the program ends, so
  // the pointer handed out stays valid.
  HudServices::SetService<ITaskRewardPresenter>([]() -> ITaskRewardPresenter* {
    static InventoryTaskRewards rewards;
    return &rewards;
  });
  TaskRewardButtonLayout::CellMaker() = [](engine::SceneObject& slotWidget) {
    InventorySlotView& cell = InventorySlotView::Build(slotWidget, "RewardCell", {0, 0}, {60, 60});
    // The adapter sits on the cell's own object and points back to it, which lets the reward
    // button fill or clear the slot through IRewardItemCell.
    cell.object().AddComponent<TaskRewardInventoryCell>().Cell = engine::Ref<InventorySlotView>(&cell);
  };
  // The task screens' map buttons open the map on the task's targets, while the game scene holds the opener.
  TaskQuestUi::OpenTaskMap() = [](const TaskQuestDefinition& task, PlayerTaskQuestSlotType slot) {
    if (OpenFilteredMap* map = OpenFilteredMap::Instance()) map->Open(task, slot);
  };
}

void TaskQuestScenes::RegisterScreens(engine::Engine& engine) {
  engine.scenes().Register(
      ScreenKeys::NpcTaskQuestWindow, [](engine::Scene& s) { NpcTaskQuestWindow::Build(s); },
      "Assets/Scenes/" + std::string(ScreenKeys::NpcTaskQuestWindow) + ".scene");
}

}  // namespace varnhold
