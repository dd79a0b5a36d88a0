#include "client/item_hud.h"

#include "engine/ui/widgets.h"
#include "inventory/notices/collect_items_view.h"
#include "inventory/notices/item_hud_widgets.h"
#include "inventory/notices/quick_loot_hud_view.h"
#include "inventory/rewards/open_reward_result_view.h"
#include "inventory/rewards/reward_result_layouts.h"
#include "inventory/rewards/use_horn_result_view.h"
#include "meta/rewards/populate_reward_manager.h"
#include "ui/framework/button_cool_down_view.h"
#include "ui/framework/highlights.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

void ItemHud::Build(engine::SceneObject& hud) {
  using B = UiBuilder;
  // Over the screens (20, 21) and under the popups (100).
  constexpr int kRevealSortingOrder = 50;
  engine::Button& button = B::Button(hud, "ConsumableHUD", {640, -260}, {120, 120});
  engine::SceneObject& foodObject = button.object();
  auto& cooldown = foodObject.AddComponent<ButtonCoolDownView>();
  cooldown.Button = &button;
  cooldown.Cooldown = &B::Image(foodObject, "Cooldown", {0, 0}, {120, 120});
  engine::SceneObject& glowObject = B::Rect(foodObject, "Glow", {0, 0}, {140, 140});
  auto& glow = glowObject.AddComponent<PersistentHighlightView>();
  glow._playerPrefKey = "ConsumeFoodButtonHighlight";
  glow._eventType = EventType::ConsumeFoodButtonHighlight;
  glow._highlightIcon = &B::Image(glowObject, "GlowIcon", {0, 0}, {140, 140}).object();
  glow._highlightIcon->SetActive(false);
  auto& food = foodObject.AddComponent<ConsumableHUDView>();
  food.ConsumeFoodButton = &button;
  food.FoodImage = &B::Image(foodObject, "FoodImage", {0, 0}, {96, 96});
  food.Placeholder = &B::Image(foodObject, "Placeholder", {0, 0}, {96, 96}).object();
  food.AmountText = &B::Label(foodObject, "AmountText", {36, -40}, {60, 30});
  food.GlowHighlight = &glow;
  cooldown.UIElementsToFade = {food.FoodImage};
  button.onClick += [ref = engine::Ref<ConsumableHUDView>(&food)] {
    if (ref) ref->ConsumeFood();
  };

  engine::SceneObject& gearObject = B::Rect(hud, "LocalEquipmentDamaged", {640, 10}, {80, 80});
  auto& gear = gearObject.AddComponent<LocalEquipmentDamagedView>();
  gear._equipmentDamaged = &B::Rect(gearObject, "Warning", {0, 0}, {80, 80});
  gear._damagedIndicator = &B::Image(*gear._equipmentDamaged, "Damaged", {0, 0}, {80, 80}).object();
  gear._brokenIndicator = &B::Image(*gear._equipmentDamaged, "Broken", {0, 0}, {80, 80}).object();
  gear._equipmentDamaged->SetActive(false);

  // The quick-loot button opens the nearest chest in sight; hidden until there is one.
  engine::SceneObject& lootObject = B::Rect(hud, "QuickLootHUD", {640, -120}, {120, 120});
  auto& loot = lootObject.AddComponent<QuickLootHudView>();
  engine::Button& lootButton = B::Button(lootObject, "QuickLootButton", {0, 0}, {120, 120}, "Loot");
  loot._button = &lootButton.object();
  loot._button->SetActive(false);
  lootButton.onClick += [ref = engine::Ref<QuickLootHudView>(&loot)] {
    if (ref) ref->OnButtonPressed();
  };

  // Gained items fly into the bag button of the shortcuts.
  engine::SceneObject* bagButton = nullptr;
  for (engine::SceneObject* child : hud.children()) {
    if (child->name != "Shortcuts") continue;
    for (engine::SceneObject* button : child->children())
      if (button->name == "BagButton") bagButton = button;
  }
  engine::SceneObject& notices = B::Rect(hud, "CollectItems", {0, 0}, {10, 10});
  auto& collect = notices.AddComponent<CollectItemsView>();
  collect._gainItemsPopup = &GainItemsPopup::Build(hud, bagButton ? &engine::RectOf(*bagButton) : nullptr);

  // The reveals of opened packs and used horns, driven by the reward manager while the HUD exists; their
  // continue buttons hand back to it. A pack is opened from the bag, whose screen hides the HUD: the
  // reveals have a canvas of their own, drawn over the screens.
  engine::Canvas& revealCanvas = B::Canvas(hud.scene(), "RewardRevealCanvas", kRevealSortingOrder);
  const RewardResultLayout reveals = RewardResultLayouts::Build(revealCanvas.object());
  engine::SceneObject& rewardsObject = B::Rect(hud, "PopulateRewardManager", {0, 0}, {10, 10});
  auto& populate = rewardsObject.AddComponent<PopulateRewardManager>();
  populate._rewardResultView = reveals.OpenReward;
  populate._useHornResultView = reveals.UseHorn;
  engine::Ref<PopulateRewardManager> rewards(&populate);
  reveals.OpenReward->Continue->onClick += [rewards] {
    if (rewards) rewards->OpeningChestCompleted();
  };
  reveals.UseHorn->_continue->onClick += [rewards] {
    if (rewards) rewards->UseHornCompleted();
  };
}

}  // namespace varnhold
