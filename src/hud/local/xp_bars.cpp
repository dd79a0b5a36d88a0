/*
 * Shows the local player's skill experience on animated bars and chooses which bars the HUD
 * displays. A stats event leads to LocalXpView::Refresh, which either moves the bar within its
 * level or plays it to the end of the segment it shows. The bar's full and empty events then set
 * up the neighbouring level and call Refresh again, until the bar's range is that of the real
 * experience. TrainingXpBarsView picks skills from the equipped weapon and hands each to an
 * XpBarView, which passes it to the bar and its label. The controller pointers are borrowed from
 * the player, so they are read only while its life token holds.
 */
#include "hud/local/xp_bars.h"

#include <cmath>
#include <cstdlib>

#include "core/definitions/constant_definition_managers.h"
#include "core/definitions/constant_definitions.h"
#include "engine/engine.h"
#include "entities/players/combat_settings_controller.h"
#include "entities/players/skills_controller.h"
#include "hud/entity_reads.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "shared/combat/experience.h"
#include "shared/text/enum_traits.h"
#include "shared/util/logger.h"

namespace varnhold {

// ---- the bar ------------------------------------------------------------------------------------------

void LocalXpView::Start() {
  if (Bar) {
    Bar->OnBarFull.AddListener(engine::Event<>::Handler(this, &LocalXpView::HandleBarFull));
    Bar->OnBarEmpty.AddListener(engine::Event<>::Handler(this, &LocalXpView::HandleBarEmpty));
    // Set only when there was a bar to listen to, so OnDestroy removes just what was added here.
    _listening = true;
  }
  LocalPlayerWidget::Start();
}

void LocalXpView::OnDestroy() {
  if (_listening && Bar) {
    Bar->OnBarFull.RemoveListener(engine::Event<>::Handler(this, &LocalXpView::HandleBarFull));
    Bar->OnBarEmpty.RemoveListener(engine::Event<>::Handler(this, &LocalXpView::HandleBarEmpty));
  }
  _listening = false;
  LocalPlayerWidget::OnDestroy();
}

std::vector<LocalPlayerWidget::Subscription> LocalXpView::LocalPlayerSubscriptions() {
  return {{EventType::StatsModified, EventAction<IEventData>(this, &LocalXpView::OnStatsModified)}};
}

void LocalXpView::OnLocalPlayerSpawned(INetworkEntity& player) {
  _skillsController = EntityControllerOf<SkillsController>(&player);
  _playerLife = player.Life();
  // Makes the next Refresh set value and range directly, instead of animating from the previous
  // player's experience.
  if (Bar) Bar->Initialized = false;
}

void LocalXpView::OnLocalPlayerDestroyed(INetworkEntity&) { _skillsController = nullptr; }

std::int64_t LocalXpView::GetCurrentXp() const {
  SkillsController* skills = Skills();
  if (!skills) return 0;
  auto it = skills->Skills.find(_currentSkillType);
  // A skill without an entry counts as zero experience, the same answer as having no player.
  return it == skills->Skills.end() ? 0 : it->second;
}

// The bar's value moves through fractions while it animates. Rounding lets Refresh compare it with
// the whole-number ends of a level. Callers check Bar first.
std::int64_t LocalXpView::ShownXp() const { return std::llround(Bar->CurrentValue()); }

void LocalXpView::SetSkillType(SkillType skillType, bool showAsPercentage) {
  const TextDisplayMode mode =
      showAsPercentage ? TextDisplayMode::ProgressPercent : TextDisplayMode::Progress;
  // A repeated call with the same skill and mode leaves a running animation alone; the training
  // group makes such calls at each of its refreshes.
  if (Bar && skillType == _currentSkillType && Bar->TextMode == mode) return;
  _currentSkillType = skillType;
  if (Bar) {
    Bar->TextMode = mode;
    // Percentages sit in the middle; values read from the left.
    const engine::TextAlign align = showAsPercentage ? engine::TextAlign::Center : engine::TextAlign::Left;
    if (Bar->Text) Bar->Text->alignment = align;
    if (Bar->TextTMP) Bar->TextTMP->alignment = align;
  }
  // Immediate, because the value shown belongs to another skill or text mode and there is no gain
  // or loss to play.
  Refresh(true);
}

void LocalXpView::Refresh(bool immediate) {
  if (!Skills() || !Bar) return;
  const IExperienceStrategy& strategy = ExperienceStrategyFactory::GetStrategy(_currentSkillType);
  const std::int64_t xp = GetCurrentXp();
  // The range is the level that holds the experience: if level 3 began at 100 and level 4 at 250,
  // 180 would give 100 to 250.
  const std::int64_t min = strategy.XpForLevel(strategy.ToLevel(xp));
  const std::int64_t max = strategy.NextLevelXp(xp);
  if (!Bar->Initialized) {
    Bar->Initialize(xp, min, max);
    return;
  }
  // Comes before the equality test below, so a change of text mode alone still redraws the text.
  Bar->UpdateText();
  // The bar is already at this value or on its way there, so repeated stats events do not restart
  // the animation.
  if (xp == Bar->CurrentTargetValue) return;
  if (immediate) {
    Bar->UpdateDisplay(xp, min, max, true, 1);
    return;
  }
  const std::int64_t shown = ShownXp();
  // Still the same level: one plain animation to the new value is enough.
  if (Bar->CurrentMinValue == min && Bar->CurrentMaxValue == max) {
    Bar->UpdateDisplay(xp, min, max, false, 1);
    return;
  }
  // One level segment plays in one over the levels still to pass of the normal time. The shown value can
  // already lie in the new level's range (a full bar at the level's start): no levels left, normal speed.
  const int levels = std::abs(strategy.ToLevel(shown) - strategy.ToLevel(min));
  // With level 3 shown and level 6 reached, three levels remain and the factor is 1/3.
  const float speed = levels == 0 ? 1.f : 1.f / static_cast<float>(levels);
  // A gain into a higher level plays only to the end of the present segment. The bar's full event
  // then calls OnBarFull, which opens the next one.
  if (Bar->CurrentMinValue < min) {
    // Already at the end, so there is nothing left to play and the next segment is opened
    // directly.
    if (shown == Bar->CurrentMaxValue) {
      OnBarFull();
      return;
    }
    Bar->UpdateDisplay(Bar->CurrentMaxValue, Bar->CurrentMinValue, Bar->CurrentMaxValue, false, speed);
  } else if (Bar->CurrentMinValue > min) {
    if (shown == Bar->CurrentMinValue) {
      OnBarEmpty();
      return;
    }
    Bar->UpdateDisplay(Bar->CurrentMinValue, Bar->CurrentMinValue, Bar->CurrentMaxValue, false, speed);
  }
}

void LocalXpView::OnBarFull() {
  if (!Bar || !Bar->Initialized) return;
  const IExperienceStrategy& strategy = ExperienceStrategyFactory::GetStrategy(_currentSkillType);
  // A full bar stands on the first value of the next level, so ToLevel already answers that level:
  // with level 4 starting at 250, a bar full at 250 opens the range of level 4.
  const std::int32_t level = strategy.ToLevel(ShownXp());
  const std::int64_t from = strategy.XpForLevel(level);
  const std::int64_t to = strategy.XpForLevel(level + 1);
  // A level without room (past the curve's end) would refill itself for ever: show the value at once.
  if (to <= from) {
    Refresh(true);
    return;
  }
  // Empties the bar on the new range without animation; Refresh then plays on from there, or
  // through further levels.
  Bar->UpdateDisplay(0, from, to, true, 1);
  Refresh(false);
}

void LocalXpView::OnBarEmpty() {
  if (!Bar || !Bar->Initialized) return;
  const std::int64_t shown = ShownXp();
  // An empty bar is also the normal resting place when the experience is exactly a level's start,
  // so there is nothing to unwind.
  if (shown == GetCurrentXp()) return;
  const IExperienceStrategy& strategy = ExperienceStrategyFactory::GetStrategy(_currentSkillType);
  const std::int32_t level = strategy.ToLevel(shown);
  // The empty bar stands on the start of its level, so the range to open is the one below: from
  // 250, the start of level 4, back to level 3's 100 to 250.
  const std::int64_t from = strategy.XpForLevel(level - 1);
  const std::int64_t to = strategy.XpForLevel(level);
  // Level 1 has no level below it, and a range without room cannot be played, so the real value is
  // shown at once.
  if (level <= 1 || to <= from) {
    Refresh(true);
    return;
  }
  // Starts the lower level full, so that the loss goes on running downwards.
  Bar->UpdateDisplay(to, from, to, true, 1);
  Refresh(false);
}

// ---- the label ----------------------------------------------------------------------------------------

const std::unordered_map<SkillType, std::string>& LocalXpBarInfoView::SkillNames() {
  static const std::unordered_map<SkillType, std::string> names = {
      {SkillType::Dexterity, "DEX"},   {SkillType::Strength, "STR"}, {SkillType::Defence, "DEF"},
      {SkillType::Intuition, "INT"},   {SkillType::Fishing, "FISH"}, {SkillType::Geology, "MINE"},
      {SkillType::Woodcutting, "WOOD"}};
  return names;
}

void LocalXpBarInfoView::SetSkillType(SkillType skillType) {
  // The stored skill is empty until the first call, so that call sets the text whatever the skill,
  // SkillType::None included.
  if (_currentSkillType == skillType) return;
  _currentSkillType = skillType;
  std::string text;
  auto it = SkillNames().find(skillType);
  if (it != SkillNames().end()) {
    text = it->second;
  } else {
    // A skill outside the table is logged and shown as NONE, which replaces the previous skill's
    // name.
    Logger::Instance().LogError("Skill Name not found: " + EnumName(skillType));
    text = "NONE";
  }
  if (_skillName) {
    _skillName->SetText(std::move(text));
  } else if (_skillNameRich) {
    _skillNameRich->SetText(std::move(text));
  }
}

void XpBarView::SetXpView(SkillType skillType, bool showAsPercentage) {
  if (_localXpView) _localXpView->SetSkillType(skillType, showAsPercentage);
  if (_localXpBarInfoView) _localXpBarInfoView->SetSkillType(skillType);
}

// ---- the group ----------------------------------------------------------------------------------------

void TrainingXpBarsView::Start() {
  engine::Platform& platform = engine().platform();
  platform.applicationPause.AddListener(
      engine::Event<bool>::Handler(this, &TrainingXpBarsView::OnApplicationPause));
  platform.applicationFocus.AddListener(
      engine::Event<bool>::Handler(this, &TrainingXpBarsView::OnApplicationFocus));
  _listening = true;
  LocalPlayerWidget::Start();
}

void TrainingXpBarsView::OnDestroy() {
  if (_listening) {
    // The platform events belong to the engine and not to this view, so handlers left on them
    // could be called after it is gone.
    engine::Platform& platform = engine().platform();
    platform.applicationPause.RemoveListener(
        engine::Event<bool>::Handler(this, &TrainingXpBarsView::OnApplicationPause));
    platform.applicationFocus.RemoveListener(
        engine::Event<bool>::Handler(this, &TrainingXpBarsView::OnApplicationFocus));
    _listening = false;
  }
  LocalPlayerWidget::OnDestroy();
}

void TrainingXpBarsView::OnApplicationPause(bool paused) {
  // The event reports both directions; only the return from a pause refreshes.
  if (!paused) Refresh();
}

void TrainingXpBarsView::OnApplicationFocus(bool focused) {
  if (focused) Refresh();
}

std::vector<LocalPlayerWidget::Subscription> TrainingXpBarsView::LocalPlayerSubscriptions() {
  // Both events can change which skills are trained: the first through the player's selection, the
  // second through the weapon in hand.
  return {{EventType::SelectedWeaponClassSkillsModified,
           EventAction<IEventData>(this, &TrainingXpBarsView::OnTrainingChanged)},
          {EventType::EquipmentInventoryModified,
           EventAction<IEventData>(this, &TrainingXpBarsView::OnTrainingChanged)}};
}

void TrainingXpBarsView::OnLocalPlayerSpawned(INetworkEntity& player) {
  _skillsController = EntityControllerOf<SkillsController>(&player);
  _combatSettingsController = EntityControllerOf<CombatSettingsController>(&player);
  _equipmentInventoryController = HudServices::ControllerOf<IEquipmentInventoryController>(&player);
  _playerLife = player.Life();
}

void TrainingXpBarsView::OnLocalPlayerDestroyed(INetworkEntity&) {
  _skillsController = nullptr;
  _combatSettingsController = nullptr;
  _equipmentInventoryController = nullptr;
}

void TrainingXpBarsView::Refresh() {
  // Without a living player and all its controllers the bars stay as they were, neither hidden nor
  // updated.
  if (_playerLife.expired() || !_skillsController || !_combatSettingsController || !_equipmentInventoryController)
    return;
  WeaponTypeDefinitionManager* weaponTypes = WeaponTypeDefinitionManager::Instance();
  const std::shared_ptr<WeaponTypeDefinitionObject> weaponType =
      weaponTypes
          ? weaponTypes->GetWeaponTypeDefinition(_equipmentInventoryController->GetEquippedWeaponType(false))
          : nullptr;
  // All bars go off first, so going from a weapon with three skills to one with a single skill
  // leaves no old bars showing. An unknown weapon type leaves them all off.
  for (XpBarView* bar : _xpBarViews) {
    if (bar) bar->object().SetActive(false);
  }
  if (!weaponType) return;
  const WeaponTypeDefinitionData& data = weaponType->WeaponTypeDefinitionData;
  auto show = [this](std::size_t index, SkillType skill, bool percentage) {
    // Skills beyond the number of bars are dropped, and an empty slot is skipped without moving
    // the later skills up.
    if (index >= _xpBarViews.size() || !_xpBarViews[index]) return;
    _xpBarViews[index]->object().SetActive(true);
    _xpBarViews[index]->SetXpView(skill, percentage);
  };
  // A tool trains its one work skill, so the combat skill selection is not asked.
  if (data.IsWorkItem) {
    show(0, data.WorkRelatedSkill, false);
    return;
  }
  const std::vector<SkillType> skills =
      _combatSettingsController->GetSelectedSkillsForWeaponClass(data.WeaponClass);
  // A single skill shows its values; two or more show percentages.
  for (std::size_t i = 0; i < skills.size(); ++i) show(i, skills[i], skills.size() > 1);
}

}  // namespace varnhold
