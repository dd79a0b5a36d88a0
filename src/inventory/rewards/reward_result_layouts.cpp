/*
 * Builds the widget trees of the pack reveal and the horn reveal under the HUD and wires their
 * parts into the two views. Both use the same effect maker and the same rarity colours, so a
 * rarity looks alike in either. The numbers set here are what the views play back later: burst
 * sizes, shake times, pauses and colour sets. Build turns both roots off once they are complete
 * and hands back plain pointers, which own nothing.
 */
#include "inventory/rewards/reward_result_layouts.h"

#include <string>
#include <vector>

#include "engine/fx/particle_system.h"
#include "entities/appearance/character_customisation_controller.h"
#include "inventory/rewards/open_reward_result_view.h"
#include "inventory/rewards/use_horn_result_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "shared/text/enum_traits.h"
#include "ui/framework/name_value_item_view.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

using B = UiBuilder;

// A looping effect repeats its half-second cycle until it is stopped, so it suits sparks that last
// as long as a shake; one that does not loop gives its burst once and ends by itself.
engine::ParticleSystem& RevealEffect(engine::SceneObject& parent, const std::string& name, int burst, bool loop) {
  engine::SceneObject& object = parent.scene().CreateObject(name, &parent.transform());
  auto& effect = object.AddComponent<engine::ParticleSystem>();
  effect.burstCount = burst;
  effect.loop = loop;
  effect.duration = 0.5f;
  effect.startLifetime = 1.f;
  return effect;
}

// Brighter and longer the rarer the pack.
engine::Color RevealRarityColor(ItemRarity rarity) {
  switch (rarity) {
    case ItemRarity::Garbage: return {0.6f, 0.6f, 0.6f};
    case ItemRarity::Common: return {1, 1, 1};
    case ItemRarity::Uncommon: return {0.3f, 0.9f, 0.3f};
    case ItemRarity::Rare: return {0.3f, 0.5f, 1};
    case ItemRarity::Mythical: return {0.7f, 0.3f, 0.9f};
    case ItemRarity::Legendary: return {1, 0.6f, 0.1f};
    // Any rarity not named above is shown in red.
    default: return {1, 0.2f, 0.2f};
  }
}

OpenRewardResultView& BuildOpenReward(engine::SceneObject& hud) {
  engine::SceneObject& root = B::Panel(hud, "OpenRewardResultView", {0, 0}, {1920, 1080});
  auto& view = root.AddComponent<OpenRewardResultView>();
  view._packItemView = &InventorySlotView::Build(root, "PackItem", {0, 120}, {220, 220});
  engine::SceneObject& rewards = B::Rect(root, "Rewards", {0, -60}, {1800, 400});
  for (int i = 0; i < RewardResultLayouts::kRewardHolders; ++i) {
    // Eight holders, 200 wide and 210 apart, are centred on the row: the first is at -735 and the
    // last at -735 + 7 * 210 = 735.
    const float x = -735.f + 210.f * static_cast<float>(i);
    engine::SceneObject& holder = B::Rect(rewards, "Reward" + std::to_string(i), {x, 0}, {200, 300});
    InventorySlotView& slot = InventorySlotView::Build(holder, "Slot", {0, 40}, {180, 180});
    // The name row hangs under the slot's own object, so it moves and hides with the slot. The
    // slot is 180 high, which puts its lower edge at -90; the row, 60 high and centred on -130,
    // starts 10 below that.
    engine::SceneObject& nameRow = B::Rect(slot.object(), "NameRow", {0, -130}, {200, 60});
    auto& name = nameRow.AddComponent<NameValueItemView>();
    name.Name = &B::Label(nameRow, "Name", {0, 0}, {200, 60}, "", engine::TextKind::Rich);
    view._rewardItemViews.push_back({&holder, &slot, &name});
  }
  engine::SceneObject& effects = B::Rect(root, "Effects", {0, 120}, {10, 10});
  // Each rarity of the enum gets an entry, so the lookup by rarity finds its own one and need not
  // fall back to the first.
  for (const auto& member : EnumTraits<ItemRarity>::Members()) {
    const ItemRarity rarity = member.Value;
    // Strength is the enum's number plus one, so the lowest rarity still has particles if it is
    // numbered 0. For a rarity numbered 3 the strength is 4: bursts of 8, 40 and 20, and a shake
    // of 1.2 + 0.4 = 1.6 seconds.
    const int strength = 1 + static_cast<int>(rarity);
    RewardViewData data;
    data.Rarity = rarity;
    const std::string name = member.Name;
    data.Sparks = &RevealEffect(effects, name + "Sparks", 2 * strength, true);
    data.Explosion = &RevealEffect(effects, name + "Explosion", 10 * strength, false);
    data.Reveal = &RevealEffect(effects, name + "Reveal", 5 * strength, false);
    for (engine::ParticleSystem* effect : {data.Sparks.get(), data.Explosion.get(), data.Reveal.get()})
      effect->startColor = engine::ParticleStartColor::One(RevealRarityColor(rarity));
    data.TotalShakeTime = 1.2f + 0.1f * static_cast<float>(strength);
    data.PauseAfterShakeTime = 0.5f;
    data.PauseBetweenRevealsTime = 0.3f;
    view._rewardViewData.push_back(data);
  }
  view.Continue = &B::Button(root, "Continue", {0, -420}, {360, 100}, "Continue");
  view._skip = &B::Button(root, "Skip", {820, -460}, {200, 80}, "Skip");
  view._continueButtonText = B::Caption(*view.Continue);
  // Has to follow the setting of _skip, whose press it binds, and may run just once for the view.
  view.BindButtons();
  return view;
}

UseHornResultView& BuildUseHorn(engine::SceneObject& hud) {
  engine::SceneObject& root = B::Panel(hud, "UseHornResultView", {0, 0}, {1920, 1080});
  auto& view = root.AddComponent<UseHornResultView>();
  view._hornSlotView = &InventorySlotView::Build(root, "Horn", {0, 120}, {220, 220});
  engine::SceneObject& mountView = B::Rect(root, "MountView", {0, 60}, {900, 700});
  view._mountView = &mountView;
  view._characterCustomisationController = &mountView.AddComponent<CharacterCustomisationController>();
  view._characterCustomisationController->GestureFromElement = &mountView;
  // An anchor apart from the preview itself: the view can open the preview at the burst and still
  // keep the mount hidden until the reveal.
  view._mount = &mountView.scene().CreateObject("Mount", &mountView.transform());
  engine::SceneObject& effects = B::Rect(root, "HornEffects", {0, 120}, {10, 10});
  // Burst sizes grow with the horn's rarity, from 2 to 5 for the sparks and from 10 to 25 for the
  // smoke.
  view._commonSparksOnHorn = &RevealEffect(effects, "CommonSparks", 2, true);
  view._uncommonSparksOnHorn = &RevealEffect(effects, "UncommonSparks", 3, true);
  view._rareSparksOnHorn = &RevealEffect(effects, "RareSparks", 4, true);
  view._mythicalSparksOnHorn = &RevealEffect(effects, "MythicalSparks", 5, true);
  view._commonSmokeExplosionHorn = &RevealEffect(effects, "CommonSmoke", 10, false);
  view._uncommonSmokeExplosionHorn = &RevealEffect(effects, "UncommonSmoke", 15, false);
  view._rareSmokeExplosionHorn = &RevealEffect(effects, "RareSmoke", 20, false);
  view._mythicalSmokeExplosionHorn = &RevealEffect(effects, "MythicalSmoke", 25, false);
  engine::SceneObject& aura = B::Rect(mountView, "Aura", {0, 0}, {10, 10});
  auto lit = [&aura](const std::string& name, float alpha) {
    engine::ParticleSystem& effect = RevealEffect(aura, name, 4, true);
    // Both ends are the same white, so what matters here is the alpha.
    // SetMountParticleSystemColors later changes the colour but carries this alpha over; the trail
    // is the exception, as its whole start colour gives way to a gradient.
    effect.startColor = engine::ParticleStartColor::Between({1, 1, 1, alpha}, {1, 1, 1, alpha});
    return engine::Ref<engine::ParticleSystem>(&effect);
  };
  view._mountDarkColorParticleSystems = {lit("Dark", 0.8f)};
  view._mountLightColorParticleSystems = {lit("Light", 0.6f)};
  view._mountVeryLightColorParticleSystems = {lit("VeryLight", 0.4f)};
  view._mountRandomColorParticleSystems = {lit("Random", 0.5f)};
  view._mountTrailParticleSystems = {lit("Trail", 1.f)};
  // A mount of a rarity outside this list finds no entry, and its effects keep the white set
  // above.
  for (ItemRarity rarity : {ItemRarity::Common, ItemRarity::Uncommon, ItemRarity::Rare, ItemRarity::Mythical,
                            ItemRarity::Legendary}) {
    const engine::Color base = RevealRarityColor(rarity);
    MountParticleSystemColorData colors;
    colors.Rarity = rarity;
    colors.DarkColor = {base.r * 0.5f, base.g * 0.5f, base.b * 0.5f};
    colors.LightColor = base;
    // Halfway from the base colour to white, as the dark one is halfway to black. Rare is {0.3,
    // 0.5, 1}, which gives {0.15, 0.25, 0.5} dark and {0.65, 0.75, 1} very light.
    colors.VeryLightColor = {0.5f + base.r * 0.5f, 0.5f + base.g * 0.5f, 0.5f + base.b * 0.5f};
    colors.RandomColorOne = base;
    colors.RandomColorTwo = {1, 1, 1};
    colors.TrailGradient.colorKeys = {{base, 0}, {{1, 1, 1}, 1}};
    // The trail goes from its full colour to white while it fades out.
    colors.TrailGradient.alphaKeys = {{1, 0}, {0, 1}};
    view._colorData.push_back(colors);
  }
  view._continue = &B::Button(root, "Continue", {0, -420}, {360, 100}, "Continue");
  view._resultText = &B::Label(root, "ResultText", {0, -300}, {900, 80}, "", engine::TextKind::Rich);
  return view;
}

}  // namespace

RewardResultLayout RewardResultLayouts::Build(engine::SceneObject& hud) {
  RewardResultLayout layout;
  layout.OpenReward = &BuildOpenReward(hud);
  layout.UseHorn = &BuildUseHorn(hud);
  layout.OpenReward->object().SetActive(false);
  layout.UseHorn->object().SetActive(false);
  return layout;
}

}  // namespace varnhold
