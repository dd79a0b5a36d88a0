#pragma once

#include <map>
#include <utility>
#include <vector>

#include "shared/combat/combat.h"
#include "ui/framework/local_player_widget.h"

namespace varnhold {

class CombatSettingsController;
class TrainingSkillButtonView;

// The seven weapon-class skills a fight can train, in the panel's order.
enum class WeaponTrainingSkill : std::int32_t {
  MeleeStrength = 0,
  MeleeDexterity = 1,
  MeleeDefence = 2,
  RangedDexterity = 3,
  RangedDefence = 4,
  MagicIntellect = 5,
  MagicDefence = 6,
};

// Which button shows a skill; set on the panel's template.
struct TrainingSkillToSkillView {
  varnhold::WeaponTrainingSkill WeaponTrainingSkill = varnhold::WeaponTrainingSkill::MeleeStrength;
  varnhold::TrainingSkillButtonView* TrainingSkillButtonView = nullptr;
};

// The local player's training choices: one toggle per skill, mirroring the combat settings' bit set. A
// press asks the server to flip the skill's bit; the buttons change only when its answer has updated the
// set and raised SelectedWeaponClassSkillsModified.
class TrainingSkillsView : public LocalPlayerWidget {
 public:
  using WeaponTrainingSkill = varnhold::WeaponTrainingSkill;

  std::vector<TrainingSkillToSkillView> TrainingSkillToSkillViews;

  // The fixed skill-to-flag table, in the panel's order.
  static const std::vector<std::pair<WeaponTrainingSkill, Combat::WeaponClassSkillType>>& SkillFlags();

  void Start() override;
  void ToggleTrainingSkill(WeaponTrainingSkill weaponTrainingSkill);
  void Refresh() override;

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void OnLocalPlayerSpawned(INetworkEntity& player) override;
  void OnLocalPlayerDestroyed(INetworkEntity& player) override;

 private:
  void OnSkillsModified(const std::shared_ptr<IEventData>&) { Refresh(); }

  std::map<WeaponTrainingSkill, varnhold::TrainingSkillButtonView*> _buttons;
  // The local player's, from its spawn to its destroy (the local-player hook sets and clears it).
  CombatSettingsController* _combatSettings = nullptr;
};

}  // namespace varnhold
