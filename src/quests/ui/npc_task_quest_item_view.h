#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/quests/player_task_quest.h"
#include "shared/util/guid.h"

namespace varnhold {

class ChestRewardButtonView;
class CountdownTimerView;
class IItem;

// One task on a giver's board: name, where it is done, its reward chest and the accept button, locked
// for a new player's harder tasks.
class NpcTaskQuestItemView : public engine::Component {
 public:
  // Players up to this combat level take only easy tasks.
  static constexpr int kLockedUpToCombatLevel = 3;

  engine::Ref<engine::Label> TaskQuestName, Location, Reward, ButtonText;
  engine::Ref<engine::Button> AcceptButton, LockedButton;
  engine::Ref<engine::SceneObject> DailyToken;
  engine::Ref<varnhold::ChestRewardButtonView> ChestRewardButtonView;

  void Set(const Guid& npcGuid, const TaskQuestDefinition& definition, const std::shared_ptr<IItem>& rewardItem,
           const std::string& name, const std::string& location);
  static bool IsLocked(std::int32_t serverId);
  void AcceptTask();
  void OnViewMapButtonPressed();

  const TaskQuestDefinition& Definition() const { return _definition; }

 private:
  TaskQuestDefinition _definition;
  Guid _npcGuid;
};

// One task the player holds, at a giver: its progress, time left and the hand-in, abandon or remove
// button.
class NpcManageTaskQuestItemView : public engine::Component {
 public:
  engine::Ref<engine::Label> TaskQuestName, Reward, Progress, TimeLeft;
  engine::Ref<engine::SceneObject> DailyToken;
  engine::Ref<varnhold::ChestRewardButtonView> ChestRewardButtonView;
  engine::Ref<varnhold::CountdownTimerView> CountdownTimerView;
  engine::Ref<engine::Button> CompleteButton, AbandonButton, ExpiredButton;

  // A missing definition reads "Task Not Found" / "Not Found" and offers only the abandon button.
  void Set(const Guid& npcGuid, const PlayerTaskQuest& task, const std::shared_ptr<IItem>& rewardItem,
           const std::string& name, std::int32_t progressAmount, std::int32_t targetAmount);
  void SetNotFound(const Guid& npcGuid, const PlayerTaskQuest& task);
  void StartTimer();
  void OnCompleteButtonPressed();
  void OnAbandonButtonPressed();
  void OnExpiredButtonPressed();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  const PlayerTaskQuest& Task() const { return _task; }

 private:
  void StopTimer();
  PlayerTaskQuest _task;
  Guid _npcGuid;
  bool _hasTask = false;
  std::string _name;
};

}  // namespace varnhold
