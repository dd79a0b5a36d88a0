#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/event_data.h"
#include "core/services/inetwork_entity.h"
#include "engine/scene_object.h"
#include "engine/ui/recycling_scroll_list.h"
#include "engine/ui/widgets.h"
#include "quests/ui/quest_log_task_content.h"
#include "shared/items/item_types.h"
#include "shared/quests/player_task_quest.h"

namespace varnhold {

class ChestRewardButtonView;
class CountdownTimerView;
class PlayerTaskQuestController;
class TaskQuestLogView;

// The detail panel of a held task in the quest log: what to do and where, progress, the time left on a
// daily task, the reward, tracking and the map.
class TaskQuestLogActionPanelContentView : public engine::Component {
 public:
  engine::Ref<engine::Label> Title, Description, Progress, Location;
  engine::Ref<engine::SceneObject> DailyToken;
  engine::Ref<varnhold::CountdownTimerView> CountdownTimerView;
  engine::Ref<varnhold::ChestRewardButtonView> ChestRewardButtonView;
  engine::Ref<engine::Button> TrackButton, UnTrackButton;

  void Set(const PlayerTaskQuest& task);
  void OnTrackButtonPressed();
  void OnUnTrackButtonPressed();
  void OnViewMapButtonPressed();
  void OnDestroy() override;

  PlayerTaskQuestSlotType Slot() const { return _slot; }
  const std::optional<TaskQuestDefinition>& Definition() const { return _definition; }

 private:
  void SetTrackButtons();
  TaskQuestLogView* Log() const;
  PlayerTaskQuestSlotType _slot = PlayerTaskQuestSlotType::None;
  std::optional<TaskQuestDefinition> _definition;
};

enum class TaskQuestItemViewState : std::int32_t { Active = 0, Completed = 1, Expired = 2 };

// A row of the quest log's task list.
class TaskQuestItemView : public engine::Component, public engine::IScrollCell {
 public:
  engine::Ref<engine::Label> NameText;
  engine::Ref<engine::SceneObject> SelectedMarker, CompletedMarker, ExpiredMarker, TrackedMarker;

  void Awake() override;
  void ScrollCellIndex(int index) override;
  void Set(const std::string& name, bool isDaily);
  void OnSelected();
  void SetAsSelected(bool selected);

  PlayerTaskQuestSlotType SlotType() const { return _slotType; }
  TaskQuestItemViewState State() const { return _state; }
  // The rich text the row shows.
  std::string Text() const;

 private:
  TaskQuestLogView* Log() const;
  void WriteText();
  PlayerTaskQuestSlotType _slotType = PlayerTaskQuestSlotType::None;
  TaskQuestItemViewState _state = TaskQuestItemViewState::Active;
  std::string _name;
  bool _isDaily = false;
  ItemRarity _rarity = ItemRarity::Common;
  bool _hasRarity = false;
};

// The quest log's task tab: the held tasks, daily first, with the selected one in the detail panel.
class TaskQuestLogView : public engine::Component, public IQuestLogTaskContent {
 public:
  engine::Ref<TaskQuestLogActionPanelContentView> ActionPanel;
  // The hint shown while no task is selected.
  engine::Ref<engine::SceneObject> Instructions;
  engine::Ref<engine::RecyclingScrollList> ScrollList;
  engine::Ref<engine::SceneObject> NoTasksBanner;

  void UpdateView() override;
  void UpdateTaskQuests();
  void SelectTaskQuest(PlayerTaskQuestSlotType slotType) override;
  // The rows ask for their tasks again where they stand.
  void RefreshQuestList();
  const PlayerTaskQuest* GetTaskQuestAtIndex(int index) const;
  PlayerTaskQuestSlotType SelectedSlot = PlayerTaskQuestSlotType::First;
  void CleanUpOnClose() {}

  const std::vector<PlayerTaskQuest>& Tasks() const { return _tasks; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnTasksChanged(const std::shared_ptr<IEventData>& data);
  void Listen(bool listen);
  std::vector<PlayerTaskQuest> _tasks;
  std::weak_ptr<EntityEventObserver> _events;
};

}  // namespace varnhold
