#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/combat/skills.h"
#include "ui/framework/local_player_widget.h"
#include "ui/framework/progress_bar.h"

namespace varnhold {

class SkillsController;
class CombatSettingsController;
class IEquipmentInventoryController;

// One skill's experience within its current level on an animated bar. A gain across levels fills the bar
// to its end, starts empty at the next level and goes on, each level faster the more remain; a loss runs
// the other way.
class LocalXpView : public LocalPlayerWidget {
 public:
  UiProgressBar* Bar = nullptr;

  void SetSkillType(SkillType skillType, bool showAsPercentage);
  void Refresh(bool immediate);
  std::int64_t GetCurrentXp() const;
  void OnBarFull();
  void OnBarEmpty();
  void OnStatsModified(const std::shared_ptr<IEventData>&) { Refresh(false); }

  SkillType CurrentSkillType() const { return _currentSkillType; }

  void Start() override;
  void OnDestroy() override;

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void OnLocalPlayerSpawned(INetworkEntity& player) override;
  void OnLocalPlayerDestroyed(INetworkEntity& player) override;
  void Refresh() override { Refresh(true); }

 private:
  void HandleBarFull() { OnBarFull(); }
  void HandleBarEmpty() { OnBarEmpty(); }
  std::int64_t ShownXp() const;

  // Null once the player it was taken from is gone (a new local player may spawn before this view hears).
  SkillsController* Skills() const { return _playerLife.expired() ? nullptr : _skillsController; }

  // The local player's, read only while _playerLife holds (Skills()).
  SkillsController* _skillsController = nullptr;
  std::weak_ptr<const void> _playerLife;
  SkillType _currentSkillType = SkillType::None;
  bool _listening = false;
};

// The short skill name beside a bar.
class LocalXpBarInfoView : public engine::Component {
 public:
  static const std::unordered_map<SkillType, std::string>& SkillNames();

  engine::Label* _skillName = nullptr;
  // Used when there is no plain label.
  engine::Label* _skillNameRich = nullptr;

  void SetSkillType(SkillType skillType);

 private:
  std::optional<SkillType> _currentSkillType;
};

// A labelled experience bar.
class XpBarView : public engine::Component {
 public:
  LocalXpView* _localXpView = nullptr;
  LocalXpBarInfoView* _localXpBarInfoView = nullptr;

  void SetXpView(SkillType skillType, bool showAsPercentage);
};

// The HUD's training bars: one bar per skill the equipped weapon trains (the work skill of a tool).
class TrainingXpBarsView : public LocalPlayerWidget {
 public:
  std::vector<XpBarView*> _xpBarViews;

  void Refresh() override;

  void Start() override;
  void OnDestroy() override;

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void OnLocalPlayerSpawned(INetworkEntity& player) override;
  void OnLocalPlayerDestroyed(INetworkEntity& player) override;

 private:
  void OnTrainingChanged(const std::shared_ptr<IEventData>&) { Refresh(); }
  void OnApplicationPause(bool paused);
  void OnApplicationFocus(bool focused);

  // The local player's, read only while _playerLife holds.
  SkillsController* _skillsController = nullptr;
  CombatSettingsController* _combatSettingsController = nullptr;
  IEquipmentInventoryController* _equipmentInventoryController = nullptr;
  // The controllers above are the player's: unread once it is gone.
  std::weak_ptr<const void> _playerLife;
  bool _listening = false;
};

}  // namespace varnhold
