/*
 * Builds the combat HUD in code as three independent parts under one root: the collapsible column
 * of combat styles, the training skill toggles and the weapon switch. Each part's function creates
 * the scene objects, fills the fields of the components that drive them, connects the clicks and
 * records the results in its own fields of the CombatHud that Build returns. None of them reads
 * what another has recorded.
 */
#include "hud/combat/combat_hud_builder.h"

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/sprite.h"
#include "engine/ui/rect_transform.h"
#include "hud/combat/combat_style_ui.h"
#include "hud/combat/switch_primary_hud_view.h"
#include "hud/combat/training_skill_button_view.h"
#include "hud/combat/training_skills_view.h"
#include "shared/text/attributes.h"
#include "ui/framework/button_cool_down_view.h"
#include "ui/framework/tab_group.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

using B = UiBuilder;

// Makes a new sprite on every call, so callers that want to share one keep the pointer, as
// BuildTraining does.
std::shared_ptr<engine::Sprite> Sprite(const char* name) {
  return std::make_shared<engine::Sprite>(name, engine::Vector2{64, 64});
}

// Both states get the same length, so expanding and collapsing take equally long.
engine::Animator& TimedAnimator(engine::SceneObject& object, const char* expand, const char* collapse) {
  auto& animator = object.AddComponent<engine::Animator>();
  animator.SetStateLength(expand, CombatHudBuilder::AnimationSeconds);
  animator.SetStateLength(collapse, CombatHudBuilder::AnimationSeconds);
  return animator;
}

void BuildStyles(engine::SceneObject& root, CombatHud& built) {
  engine::SceneObject& columnObject = B::Rect(root, "CombatStyles", {0, 120}, {160, 300});
  engine::Animator& columnAnimator =
      TimedAnimator(columnObject, CombatStyleHudView::ExpandState, CombatStyleHudView::CollapseState);
  auto& tabs = columnObject.AddComponent<TabGroup>();
  tabs.TabActive = Sprite("StyleTabActive");
  tabs.TabInactive = Sprite("StyleTabInactive");
  auto& styles = columnObject.AddComponent<CombatStyleUi>();
  styles.CombatStyles = &tabs;
  styles.StanceChangedAudioEvent = CombatHudBuilder::StanceChangedAudioEvent;
  std::vector<engine::Image*> tabImages;
  // Pointers to the view's fields, so the loop can fill them by index. The order must match
  // CombatStyleType, because i is at once the style's value, the tab's place in the group, the
  // icon's slot and the index in styleButtons.
  engine::Image** icons[] = {&styles.ControlledImage, &styles.AggressiveImage, &styles.DefensiveImage};
  for (int i = 0; i < 3; ++i) {
    const auto style = static_cast<CombatStyleType>(i);
    const std::string name = EnumName(style);
    // The buttons sit at heights 100, 0 and -100; being 90 high, they are 10 apart.
    engine::Button& button =
        B::Button(columnObject, name, {0, 100.f - 100.f * static_cast<float>(i)}, {140, 90});
    tabImages.push_back(&button.object().AddComponent<engine::Image>());
    *icons[i] = &B::Image(button.object(), "Icon", {0, 0}, {64, 64});
    // The style is copied because it is local to this pass of the loop, while styles refers to the
    // component, which outlives this function.
    button.onClick.AddListener(
        engine::Delegate<void()>::Lambda([&styles, style] { styles.SetCombatStyle(style); }));
    built.styleButtons[static_cast<std::size_t>(i)] = &button;
  }
  tabs.SetGroup(std::move(tabImages));

  engine::Button& expander = B::Button(root, "Expander", {0, -60}, {160, 50});
  // The expander has its own animator because it plays other states than the column does; the view
  // gets both.
  engine::Animator& expanderAnimator = TimedAnimator(
      expander.object(), CombatStyleHudView::ExpanderExpandState, CombatStyleHudView::ExpanderCollapseState);
  engine::SceneObject& arrow = B::Rect(expander.object(), "Arrow", {0, 0}, {40, 40});

  auto& column = columnObject.AddComponent<CombatStyleHudView>();
  column.Animator = &columnAnimator;
  column.ExpanderAnimator = &expanderAnimator;
  column.ExpanderImage = arrow.GetComponent<engine::RectTransform>();
  column.PrefName = CombatHudBuilder::StyleColumnPref;
  column.ExpandHudAudioEvent = CombatHudBuilder::ExpandAudioEvent;
  column.CollapseHudAudioEvent = CombatHudBuilder::CollapseAudioEvent;
  // The end of the column's clip stands for the clips' end event.
  engine::Ref<CombatStyleHudView> columnRef(&column);
  // Ignores the state's name, so it runs after expanding and after collapsing alike. The reference
  // is tested first, so a clip that ends without its column calls nothing.
  columnAnimator.StateCompleted += [columnRef](std::string) {
    if (columnRef) columnRef->DisableAnimator();
  };
  expander.onClick.AddListener(engine::Delegate<void()>::Bind(&column, &CombatStyleHudView::ToggleShow));
  built.styles = &styles;
  built.column = &column;
  built.expander = &expander;
}

void BuildTraining(engine::SceneObject& root, CombatHud& built) {
  engine::SceneObject& panel = B::Rect(root, "TrainingSkills", {-200, 120}, {220, 420});
  auto& view = panel.AddComponent<TrainingSkillsView>();
  // One pair of sprites is shared by every toggle.
  const auto on = Sprite("TrainingOn");
  const auto off = Sprite("TrainingOff");
  int i = 0;
  // The order of SkillFlags decides the order on screen, since i counts along with it: the first
  // button is at 180, the second at 120, the third at 60. At 54 high they stand 6 apart.
  for (const auto& [skill, flag] : TrainingSkillsView::SkillFlags()) {
    engine::Button& button = B::Button(panel, EnumName(flag), {0, 180.f - 60.f * static_cast<float>(i)},
                                       {200, 54}, EnumName(flag));
    auto& toggle = button.object().AddComponent<TrainingSkillButtonView>();
    toggle._checkImage = &B::Image(button.object(), "Check", {-80, 0}, {32, 32});
    toggle._recolorImage = &button.object().AddComponent<engine::Image>();
    toggle._onSprite = on;
    toggle._offSprite = off;
    toggle._onColor = engine::Color{0.55f, 1, 0.55f, 1};
    toggle._offColor = engine::Color{0.6f, 0.6f, 0.6f, 1};
    // Ties the skill to its toggle, so the view can find the button to redraw for a skill.
    view.TrainingSkillToSkillViews.push_back({skill, &toggle});
    // A plain copy, because a structured binding cannot portably be captured by a lambda before
    // C++20.
    const WeaponTrainingSkill pressed = skill;
    button.onClick.AddListener(
        engine::Delegate<void()>::Lambda([&view, pressed] { view.ToggleTrainingSkill(pressed); }));
    // The counter moves on only here, after the position has used it. trainingButtons needs a slot
    // for each entry of SkillFlags.
    built.trainingButtons[static_cast<std::size_t>(i++)] = &button;
  }
  built.training = &view;
}

void BuildWeaponSwitch(engine::SceneObject& root, CombatHud& built) {
  engine::SceneObject& object = B::Rect(root, "WeaponSwitch", {0, -160}, {160, 120});
  engine::Button& button = B::Button(object, "Button", {0, 0}, {160, 120});
  // The cooldown and the weapon view both sit on the parent object and share the button as their
  // ButtonContainer, so a change either makes to that container affects the other's too.
  auto& coolDown = object.AddComponent<ButtonCoolDownView>();
  coolDown.ButtonContainer = &button.object();
  coolDown.Button = &button;
  coolDown.Cooldown = &B::Image(button.object(), "Cooldown", {0, 0}, {160, 120});
  auto& view = object.AddComponent<SwitchPrimaryHUDView>();
  view.ButtonContainer = &button.object();
  // The two icons are 64 wide and centred 40 to each side, which leaves 16 between them. The
  // placeholder takes the middle of the button and overlaps both.
  view.MainhandImage = &B::Image(button.object(), "Mainhand", {-40, 0}, {64, 64});
  view.OffhandImage = &B::Image(button.object(), "Offhand", {40, 0}, {64, 64});
  view.Placeholder = &B::Rect(button.object(), "Placeholder", {0, 0}, {64, 64});
  button.onClick.AddListener(engine::Delegate<void()>::Bind(&view, &SwitchPrimaryHUDView::SwitchPrimary));
  built.weaponSwitch = &view;
  built.switchButton = &button;
}

}  // namespace

// The order of the three calls sets only the order of creation under the root. The result refers
// to components in the scene below hud, so it is of use only while they exist.
CombatHud CombatHudBuilder::Build(engine::SceneObject& hud) {
  CombatHud built;
  engine::SceneObject& root = B::Rect(hud, "CombatHud", {600, 120}, {500, 600});
  BuildStyles(root, built);
  BuildTraining(root, built);
  BuildWeaponSwitch(root, built);
  return built;
}

}  // namespace varnhold
