/*
 * Fills a reward button from a reward item. A pack puts its coloured name in the label and itself,
 * as a stack of one, into the item cell, while anything else clears both and hides the slot
 * widget. Pressing the button hands the remembered pack to the presenter, which is looked up again
 * on each use, so it may be installed at a later time than the button.
 */
#include "quests/ui/task_chest_reward_button_view.h"

#include "core/definitions/item.h"
#include "hud/hud_services.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/util/logger.h"

namespace varnhold {

const ITaskRewardPresenter* TaskRewardPresenter() { return HudServices::Service<ITaskRewardPresenter>(); }

std::string TaskRewardNameInColour(const IItem* item) {
  if (!item) return "";
  if (const ITaskRewardPresenter* presenter = TaskRewardPresenter()) return presenter->GetNameInColour(*item);
  return item->ItemData().Name;
}

IRewardItemCell* ChestRewardButtonView::Cell() const {
  engine::SceneObject* holder = SlotWidget ? SlotWidget.get() : &object();
  return holder->GetComponentInChildren<IRewardItemCell>(true);
}

void ChestRewardButtonView::Set(const std::shared_ptr<IItem>& rewardPack) {
  // The cast gives null for an absent reward and for an item of another type alike, so one check
  // covers both. The member is replaced before that check, so a refused reward also drops the
  // previous pack and ViewReward then does nothing.
  _rewardPack = std::dynamic_pointer_cast<PackItem>(rewardPack);
  if (!_rewardPack) {
    // A reward that is no chest would offer a contents list that does not exist.
    Logger::Instance().LogError(rewardPack ? "Task reward is not a pack item. ID: " +
                                                 std::to_string(rewardPack->ServerData().ServerId)
                                           : std::string("Task reward is not a pack item: none"));
    if (ChestName) ChestName->SetText("");
    if (IRewardItemCell* cell = Cell()) cell->Clear();
    engine::SetActive(SlotWidget, false);
    return;
  }
  if (ChestName) ChestName->SetText(TaskRewardNameInColour(_rewardPack.get()));
  engine::SetActive(SlotWidget, true);
  if (IRewardItemCell* cell = Cell()) {
    auto slot = std::make_shared<InventorySlot>();
    slot->ItemId = _rewardPack->ServerData().ServerId;
    slot->ItemCount = 1;
    slot->Item = _rewardPack;
    cell->ShowItem(std::move(slot));
  }
}

void ChestRewardButtonView::ViewReward() {
  if (!_rewardPack) return;
  if (const ITaskRewardPresenter* presenter = TaskRewardPresenter()) presenter->OpenRewardInfo(_rewardPack);
}

}  // namespace varnhold
