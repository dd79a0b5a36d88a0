#pragma once

#include <array>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"

namespace varnhold {

class CombatStyleHudView;
class CombatStyleUi;
class SwitchPrimaryHUDView;
class TrainingSkillsView;

// What the combat part of the HUD is made of, for its scene and for tests that press its buttons.
struct CombatHud {
  CombatStyleUi* styles = nullptr;
  CombatStyleHudView* column = nullptr;
  engine::Button* expander = nullptr;
  // By style value: Controlled, Aggressive, Defensive.
  std::array<engine::Button*, 3> styleButtons{};
  TrainingSkillsView* training = nullptr;
  // By training skill, in the panel's order.
  std::array<engine::Button*, 7> trainingButtons{};
  SwitchPrimaryHUDView* weaponSwitch = nullptr;
  engine::Button* switchButton = nullptr;
};

// The HUD's fighting choices: the collapsible combat style column with its expander, the training
// skills panel and the weapon switch button.
struct CombatHudBuilder {
  // The stored-settings key of the style column's collapsed state.
  static constexpr const char* StyleColumnPref = "CombatStyleHudCollapsed";
  static constexpr const char* StanceChangedAudioEvent = "ui_combat_stance_changed";
  static constexpr const char* ExpandAudioEvent = "ui_hud_expand";
  static constexpr const char* CollapseAudioEvent = "ui_hud_collapse";
  static constexpr float AnimationSeconds = 0.25f;

  static CombatHud Build(engine::SceneObject& hud);
};

}  // namespace varnhold
