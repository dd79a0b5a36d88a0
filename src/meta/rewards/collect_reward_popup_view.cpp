/*
 * Shows the tutorial chest popup and opens the chest when its button is pressed. Show replaces the
 * popup already up, and CollectReward finds the chest through the local player's bag controllers,
 * then closes the window. CheckAndClose refuses every request, forced ones included, which leaves
 * CollectReward as the way out.
 */
#include "meta/rewards/collect_reward_popup_view.h"

#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "entities/players/stats_inputs.h"
#include "hud/bag/bag_screen_data.h"
#include "meta/rewards/reward_manager.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {
// The tutorial chest is looked for in every slot, starting from the first.
constexpr std::int16_t kTutorialChestSlot = 0;
}  // namespace

PopupWindow* CollectRewardPopupView::Initialize(std::shared_ptr<IPopupData>) { return this; }

PopupWindow* CollectRewardPopupView::Show() {
  if (PopupManager* popups = PopupManager::Instance())
    popups->ReplacePopup(this).ShowFillScreen().HideLoading();
  return PopupWindow::Show();
}

void CollectRewardPopupView::CollectReward() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto* lookup = local ? local->FindController<IBagItemLookup>() : nullptr;
  auto* bag = local ? local->FindController<IBagInventoryController>() : nullptr;
  if (lookup && bag) {
    if (auto chest = lookup->GetItem(RewardManager::TutorialChestId, kTutorialChestSlot, true))
      bag->OpenItem(chest);
  }
  // Closing does not depend on the chest being found. A player without a bag controller or without
  // the chest would otherwise be stuck behind a popup that ignores other attempts to dismiss it.
  ContextWindow::Close();
}

bool CollectRewardPopupView::CheckAndClose(bool) { return false; }

}  // namespace varnhold
