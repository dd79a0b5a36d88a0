/*
 * Builds the fight part of the HUD in code: target frame, quick target button, status effect row,
 * ammo counter and the two full-screen overlays. Each helper creates the scene objects, adds the
 * view component and wires the widgets into its fields. Build runs the helpers and returns plain
 * pointers to components that live on objects under the given HUD object, so they are valid only
 * as long as those objects are.
 */
#include "hud/combat/fight_hud_builder.h"

#include <string>

#include "engine/ui/widgets.h"
#include "hud/actions/popup_actions.h"
#include "hud/combat/combat_overlays.h"
#include "hud/combat/local_ammo_view.h"
#include "hud/combat/local_target_view.h"
#include "hud/combat/quick_target_hud_view.h"
#include "hud/combat/status_effect_views.h"
#include "hud/nameplates/nameplate_parts.h"
#include "ui/framework/image_text_item_view.h"
#include "ui/framework/progress_bar.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

using B = UiBuilder;

LocalTargetView& BuildTargetFrame(engine::SceneObject& hud) {
  engine::SceneObject& holder = B::Rect(hud, "LocalTarget", {-400, 430}, {360, 160});
  holder.AddComponent<engine::Canvas>();
  auto& view = holder.AddComponent<LocalTargetView>();
  engine::SceneObject& frame = B::Rect(holder, "Frame", {0, 0}, {360, 160});
  // The frame is a child of the object that carries the view, so it can be hidden while the view's
  // own object stays active.
  view.FrameRoot = &frame;
  auto& name = frame.AddComponent<CharacterNameView>();
  name.NameText = &B::Label(frame, "Name", {-40, 50}, {260, 40});
  name.LevelText = &B::Label(frame, "Level", {140, 50}, {80, 40});
  view.CharacterNameView = &name;

  engine::SceneObject& health = B::Rect(frame, "HealthBar", {0, 0}, {320, 24});
  auto& bar = health.AddComponent<UiProgressBar>();
  bar.TopFill = &B::Image(health, "Fill", {0, 0}, {320, 24});
  bar.Text = &B::Label(health, "Text", {0, 0}, {320, 24});
  view.HealthBar = &bar;

  engine::SceneObject& tiers = B::Rect(frame, "Tier", {-100, -45}, {150, 30});
  auto& tier = tiers.AddComponent<TierView>();
  // Five stars at a spacing of 30, from x -60 to 60, centred in the 150 wide row. Each is 26 wide,
  // which leaves a gap of 4.
  for (int i = 0; i < 5; ++i)
    tier.Stars.push_back(&B::Image(tiers, "Star" + std::to_string(i), {-60.0f + 30.0f * static_cast<float>(i), 0}, {26, 26}));
  view.TierView = &tier;

  engine::SceneObject& elementRow = B::Rect(frame, "Elements", {100, -45}, {180, 30});
  auto& elements = elementRow.AddComponent<ElementalTypesView>();
  // Pointers to the view's own fields, so the loop below fills them in place. Fields and names are
  // paired by index: both lists must keep the same order and length, and the loop count must
  // match. The icons start hidden.
  engine::SceneObject** icons[] = {&elements.PhysicalType, &elements.PoisonType, &elements.HeatType,
                                   &elements.ColdType,     &elements.EldrithType, &elements.ArcaneType};
  const char* names[] = {"Physical", "Poison", "Heat", "Cold", "Eldrith", "Arcane"};
  for (int i = 0; i < 6; ++i) {
    *icons[i] = &B::Image(elementRow, names[i], {-75.0f + 30.0f * static_cast<float>(i), 0}, {26, 26}).object();
    (*icons[i])->SetActive(false);
  }
  view.ElementTypesView = &elements;
  return view;
}

StatusEffectHudView& BuildBuffRow(engine::SceneObject& hud) {
  engine::SceneObject& row = B::Rect(hud, "StatusEffects", {-800, 330}, {320, 40});
  // Slot 0 sits at x -140, slot 1 at -100, and so on. The 320 wide row holds eight slots at this
  // spacing; the eighth ends at 158 of the 160 on its right half. A higher slot count needs a
  // wider row and button.
  for (int i = 0; i < FightHud::BuffSlotCount; ++i) {
    engine::SceneObject& slotObject =
        B::Rect(row, "Slot" + std::to_string(i), {-140.0f + 40.0f * static_cast<float>(i), 0}, {36, 36});
    auto& slot = slotObject.AddComponent<ImageTextItemView>();
    slot.Image = engine::Ref<engine::Image>(&B::Image(slotObject, "Icon", {0, 0}, {36, 36}));
    slot.Text = engine::Ref<engine::Label>(&B::Label(slotObject, "Text", {0, 0}, {36, 36}));
  }
  auto& view = row.AddComponent<StatusEffectHudView>();
  // The whole row opens the popup.
  engine::Button& open = B::Button(row, "Open", {0, 0}, {320, 40});
  auto& action = open.object().AddComponent<OpenStatusEffectsView>();
  // The action lives on the button's own object, so the delegate's target and the button share
  // that object's lifetime.
  open.onClick.AddListener(engine::Delegate<void()>::Bind(&action, &OpenStatusEffectsView::Run));
  return view;
}

LocalAmmoView& BuildAmmo(engine::SceneObject& hud) {
  engine::SceneObject& holder = B::Rect(hud, "LocalAmmo", {650, -260}, {160, 60});
  auto& view = holder.AddComponent<LocalAmmoView>();
  engine::SceneObject& root = B::Rect(holder, "AmmoLeft", {0, 0}, {160, 60});
  // The view sits on the holder and not on this inner object, which starts hidden below; the
  // view's own object stays active.
  view._ammoLeftObject = &root;
  view._ammoImage = &B::Image(root, "Icon", {-50, 0}, {50, 50});
  view._amountLeftText = &B::Label(root, "Count", {30, 0}, {90, 50});
  view._ammoIndicatorImage = &B::Image(root, "Warning", {60, 20}, {24, 24});
  root.SetActive(false);
  return view;
}

}  // namespace

FightHud FightHud::Build(engine::SceneObject& hud) {
  FightHud built;
  built.target = &BuildTargetFrame(hud);
  engine::Button& quick = B::Button(hud, "QuickTarget", {600, -170}, {160, 80}, "Target");
  built.quickTarget = &quick.object().AddComponent<QuickTargetHudView>();
  // The view is added to the button's own object, so one object holds both the button and what it
  // runs.
  quick.onClick.AddListener(engine::Delegate<void()>::Bind(built.quickTarget, &QuickTargetHudView::QuickTarget));
  built.buffs = &BuildBuffRow(hud);
  built.ammo = &BuildAmmo(hud);

  engine::SceneObject& flash = B::Stretched(hud, "UnderAttackOverlay");
  // Shown over the screens, never in the way of a tap.
  B::Image(flash, "Flash", {0, 0}, {1920, 1080}).raycastTarget = false;
  built.underAttack = &flash.AddComponent<UnderAttackOverlay>();
  // Must be set before the overlay's Start, which makes the flash invisible through this group;
  // without a group no flash would start either. Music is left unset here, so the overlay falls
  // back to the sound manager.
  built.underAttack->CanvasGroup = &flash.AddComponent<engine::CanvasGroup>();
  built.underAttack->CanvasGroup->blocksRaycasts = false;

  engine::SceneObject& death = B::Stretched(hud, "DeathOverlay");
  // DeathOverlay shows and hides its first child, so this cover has to stay the first object
  // created under it. The label is inside the cover and appears and disappears with it.
  B::Label(B::Rect(death, "Overlay", {0, 0}, {1920, 1080}), "Text", {0, 0}, {900, 120}, "You have died");
  built.death = &death.AddComponent<DeathOverlay>();
  return built;
}

}  // namespace varnhold
