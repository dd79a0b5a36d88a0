#pragma once

#include "engine/scene_object.h"
#include "meta/rewards/achievement_popup_view.h"
#include "meta/rewards/collect_reward_popup_view.h"
#include "meta/shop/store_offer_popup_view.h"

namespace varnhold {

// The authored layouts of the reward popups: the achievement toast (hidden until shown) with its icon per
// quest and per general skill, the new player's collect popup with its button, and the pack offer with its
// texts, content slots and close button.
struct RewardPopupsLayout {
  // Item slots of the pack offer; a pack with more contents shows the first ones.
  static constexpr int kOfferSlots = 5;
  AchievementPopupView* toast = nullptr;
  CollectRewardPopupView* collectReward = nullptr;
  engine::Button* collectButton = nullptr;
  StoreOfferPopupView* storeOffer = nullptr;

  static RewardPopupsLayout Build(engine::SceneObject& popupParent);
};

}  // namespace varnhold
