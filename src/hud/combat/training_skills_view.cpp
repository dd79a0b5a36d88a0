/*
 * Keeps a set of toggle buttons in step with the skill flags in the local player's combat
 * settings. Start indexes the template's rows by skill, and the spawn hook supplies the settings
 * that both Refresh and ToggleTrainingSkill need. Both go through the SkillFlags table to get from
 * a panel skill to the settings' flag.
 */
#include "hud/combat/training_skills_view.h"

#include "entities/players/combat_settings_controller.h"
#include "hud/combat/training_skill_button_view.h"
#include "hud/entity_reads.h"

namespace varnhold {

const std::vector<std::pair<WeaponTrainingSkill, Combat::WeaponClassSkillType>>&
TrainingSkillsView::SkillFlags() {
  using W = WeaponTrainingSkill;
  using F = Combat::WeaponClassSkillType;
  static const std::vector<std::pair<W, F>> table = {
      {W::MeleeStrength, F::MeleeStrength}, {W::MeleeDexterity, F::MeleeDexterity},
      {W::MeleeDefence, F::MeleeDefence},   {W::RangedDexterity, F::RangedDexterity},
      {W::RangedDefence, F::RangedDefence}, {W::MagicIntellect, F::MagicIntellect},
      {W::MagicDefence, F::MagicDefence},
  };
  return table;
}

void TrainingSkillsView::Start() {
  // Built here rather than on creation: the template's rows are set after the component is added.
  _buttons.clear();
  // Two rows for the same skill leave the last button in the map; a row with a null button is
  // stored, and Refresh skips it.
  for (const TrainingSkillToSkillView& row : TrainingSkillToSkillViews)
    _buttons[row.WeaponTrainingSkill] = row.TrainingSkillButtonView;
  LocalPlayerWidget::Start();
}

std::vector<LocalPlayerWidget::Subscription> TrainingSkillsView::LocalPlayerSubscriptions() {
  return {{EventType::SelectedWeaponClassSkillsModified,
           EventAction<IEventData>(this, &TrainingSkillsView::OnSkillsModified)}};
}

void TrainingSkillsView::OnLocalPlayerSpawned(INetworkEntity& player) {
  _combatSettings = EntityControllerOf<CombatSettingsController>(&player);
}

void TrainingSkillsView::OnLocalPlayerDestroyed(INetworkEntity&) { _combatSettings = nullptr; }

void TrainingSkillsView::Refresh() {
  if (!_combatSettings) return;
  for (const auto& [skill, flag] : SkillFlags()) {
    auto it = _buttons.find(skill);
    if (it != _buttons.end() && it->second)
      it->second->SetState(_combatSettings->GetWeaponClassSkillSelected(flag));
  }
}

void TrainingSkillsView::ToggleTrainingSkill(WeaponTrainingSkill weaponTrainingSkill) {
  if (!_combatSettings) return;
  for (const auto& [skill, flag] : SkillFlags()) {
    if (skill != weaponTrainingSkill) continue;
    // Asks for the opposite of the current value: a selected MeleeDefence is requested as false.
    // The buttons are left alone here.
    _combatSettings->SetWeaponClassSkillSelected(flag, !_combatSettings->GetWeaponClassSkillSelected(flag));
    return;
  }
}

}  // namespace varnhold
