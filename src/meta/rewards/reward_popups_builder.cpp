/*
 * Assembles the reward popups as scene objects under one parent and returns plain pointers to
 * their views and the collect button. A popup gets its view component first and its widgets after
 * it; the toast and offer views then have their fields pointed at those widgets. Each root is
 * deactivated before Build returns, so nothing shows until other code activates it. The returned
 * layout owns none of these objects, so its pointers must not be used after the popups are
 * destroyed.
 */
#include "meta/rewards/reward_popups_builder.h"

#include "inventory/views/inventory_slots_view.h"
#include "shared/combat/skills.h"
#include "shared/text/enum_traits.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

RewardPopupsLayout RewardPopupsLayout::Build(engine::SceneObject& popupParent) {
  using B = UiBuilder;
  RewardPopupsLayout layout;

  engine::SceneObject& toastObject = B::Rect(popupParent, "AchievementPopup", {0, 380}, {520, 120});
  toastObject.AddComponent<engine::CanvasGroup>();
  auto& toast = toastObject.AddComponent<AchievementPopupView>();
  engine::SceneObject& content = B::Rect(toastObject, "Content", {0, 0}, {440, 100});
  toast._contentTransform = content.GetComponent<engine::RectTransform>();
  toast._header = &B::Label(content, "Header", {40, 25}, {360, 40});
  toast._message = &B::Label(content, "Message", {40, -20}, {360, 40});
  toast._messageLayoutElement = &toast._message->object().AddComponent<engine::LayoutElement>();
  // The icon hangs on the toast itself rather than on Content and has its own CanvasGroup, so
  // moving Content or fading one group leaves the other alone.
  toast._typeIcon = &B::Rect(toastObject, "TypeIcon", {-200, 0}, {80, 80});
  toast._typeIcon->AddComponent<engine::CanvasGroup>();
  toast._typeIconImage = &B::Image(*toast._typeIcon, "Icon", {0, 0}, {80, 80});
  const engine::Vector2 iconSize{80, 80};
  toast._typeData.push_back({AchievementPopupView::Type::Quest, SkillType::None,
                             std::make_shared<engine::Sprite>("AchievementQuest", iconSize)});
  // The sprite name is built from the enum member's name, so a skill added to GeneralSkills() also
  // needs a sprite called AchievementSkill plus that name.
  for (SkillType skill : Skills::GeneralSkills()) {
    toast._typeData.push_back(
        {AchievementPopupView::Type::Skill, skill,
         std::make_shared<engine::Sprite>("AchievementSkill" + EnumName(skill), iconSize)});
  }
  toastObject.SetActive(false);
  layout.toast = &toast;

  engine::SceneObject& collect = B::Panel(popupParent, "CollectRewardPopup", {0, 0}, {600, 400});
  auto& collectView = collect.AddComponent<CollectRewardPopupView>();
  B::Label(collect, "Title", {0, 120}, {520, 60}, "Welcome Reward");
  B::Label(collect, "Text", {0, 30}, {520, 100}, "Open your chest to collect your reward.");
  layout.collectButton = &B::Button(collect, "CollectButton", {0, -120}, {260, 80}, "Collect");
  // The click handler captures a Ref and tests it on every click, so a click does nothing once the
  // view is gone.
  engine::Ref<CollectRewardPopupView> collectRef(&collectView);
  layout.collectButton->onClick += [collectRef] {
    if (collectRef) collectRef->CollectReward();
  };
  collect.SetActive(false);
  layout.collectReward = &collectView;

  engine::SceneObject& offer = B::Panel(popupParent, "StoreOfferPopup", {0, 0}, {800, 560});
  auto& offerView = offer.AddComponent<StoreOfferPopupView>();
  offerView._popupTitle = &B::Label(offer, "PopupTitle", {0, 230}, {700, 60});
  offerView._descriptionTitle = &B::Label(offer, "DescriptionTitle", {0, 150}, {700, 50});
  offerView._descriptionText = &B::Label(offer, "DescriptionText", {0, 60}, {700, 120});
  // The row's length comes from the layout's constant, which keeps the built slots and the
  // documented limit of five in step.
  offerView._inventoryBarSlotsView =
      &InventoryBarSlotsView::BuildRow(offer, "Slots", {0, -120}, RewardPopupsLayout::kOfferSlots, 100);
  offerView._infoPopupPosition =
      B::Rect(offer, "InfoPopupPosition", {300, 0}, {10, 10}).GetComponent<engine::RectTransform>();
  engine::Button& close = B::Button(offer, "CloseButton", {360, 240}, {60, 60}, "X");
  engine::Ref<StoreOfferPopupView> offerRef(&offerView);
  close.onClick += [offerRef] {
    if (offerRef) offerRef->Close();
  };
  offer.SetActive(false);
  layout.storeOffer = &offerView;
  return layout;
}

}  // namespace varnhold
