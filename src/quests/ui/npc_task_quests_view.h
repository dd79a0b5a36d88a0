#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/quests/player_task_quest.h"
#include "shared/time/date_time.h"
#include "shared/util/guid.h"

namespace varnhold {

class CountdownTimerView;
class NpcManageTaskQuestItemView;
class NpcTaskQuestItemView;

// A giver's board of normal or daily offers, with the time to the next regeneration, the slots in use
// and, on the normal board, a badge once per server day until the daily board is looked at.
class NpcTaskQuestsView : public engine::Component {
 public:
  static constexpr const char* DailyNotificationPrefName = "NpcTaskQuestDailyNotificationTime";

  // Gathered once from the children when empty.
  std::vector<engine::Ref<NpcTaskQuestItemView>> ItemViews;
  engine::Ref<engine::Label> SlotsText, TimerHeading, NoTasksTitle, NoTasksInstructions;
  engine::Ref<engine::SceneObject> OpenShopButton, NoTasks, Content, NewDailyNotification;
  engine::Ref<varnhold::CountdownTimerView> CountdownTimerView;

  void Initialize();
  void ShowView(std::vector<TaskQuestDefinition> normal, std::vector<TaskQuestDefinition> daily,
                const Guid& npcGuid);
  void ChangeView(bool isDaily);
  void UpdateView();
  void StartTimer(bool isDaily);
  void UpdateSlotsText();
  void RemoveTaskQuest(const TaskQuestDefinition& definition);
  static bool ShouldShowDailyNotification();
  // The stored time of the last daily board looked at; none when missing or unreadable (logged).
  static std::optional<DateTime> StoredDailyNotificationTime();

  bool IsDailyView() const { return _isDaily; }
  const std::vector<TaskQuestDefinition>& NormalTaskQuests() const { return _normal; }
  const std::vector<TaskQuestDefinition>& DailyTaskQuests() const { return _daily; }
  // The item view showing the offer, or null.
  NpcTaskQuestItemView* ItemViewFor(const TaskQuestDefinition& definition) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void GatherItemViews();
  std::vector<TaskQuestDefinition> _normal, _daily;
  std::unordered_map<TaskQuestDefinition, NpcTaskQuestItemView*> _shown;
  Guid _npcGuid;
  bool _isDaily = false;
  bool _hasData = false;
};

// The tasks the player holds, at a giver: daily first, then the easiest, each with its button; the
// badge tells that one can be handed in or removed.
class NpcManageTaskQuestsView : public engine::Component {
 public:
  std::vector<engine::Ref<NpcManageTaskQuestItemView>> ItemViews;
  engine::Ref<engine::Label> SlotsText;
  engine::Ref<engine::SceneObject> OpenShopButton, NoTasks, Content, ActionNotification;

  void UpdateView(const Guid& npcGuid);

 private:
  void GatherItemViews();
};

}  // namespace varnhold
