/*
 * Shows the local player's held tasks as a scrolling list with a detail panel for the selected
 * one. TaskQuestLogView keeps its own ordered copy of the tasks; rows read theirs from it by
 * index, and a pressed row calls back up to the view, which refills the panel and marks the
 * visible rows again. A task event or UpdateView rebuilds the copy, and the selection is carried
 * over by slot. The tracked slot is kept in QuestManager, where both the track buttons and the row
 * markers read it.
 */
#include "quests/ui/task_quest_log_view.h"

#include <algorithm>

#include "core/definitions/item.h"
#include "core/definitions/task_quests.h"
#include "core/events/entity_event_system.h"
#include "core/services/iplayer_manager.h"
#include "quests/task_quests/player_task_quest_controller.h"
#include "quests/tracking/quest_manager.h"
#include "quests/ui/task_chest_reward_button_view.h"
#include "quests/ui/task_quest_ui_helpers.h"
#include "ui/framework/countdown_timer_view.h"

namespace varnhold {

namespace {

void SetTaskLogLabel(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (label) label->SetText(text);
}

// None means that nothing is tracked, and it is also the answer while there is no quest manager.
PlayerTaskQuestSlotType TaskLogTrackedSlot() {
  QuestManager* quests = QuestManager::Instance();
  return quests ? quests->TrackedTaskQuestSlot() : PlayerTaskQuestSlotType::None;
}

void SetTaskLogTrackedSlot(PlayerTaskQuestSlotType slot) {
  if (QuestManager* quests = QuestManager::Instance()) quests->SetTrackedTaskQuestSlot(slot);
}

}  // namespace

// ---- the detail panel --------------------------------------------------------------------------------------

TaskQuestLogView* TaskQuestLogActionPanelContentView::Log() const {
  return object().GetComponentInParent<TaskQuestLogView>(true);
}

void TaskQuestLogActionPanelContentView::SetTrackButtons() {
  const bool tracked = _slot == TaskLogTrackedSlot();
  if (TrackButton) TrackButton->object().SetActive(!tracked);
  if (UnTrackButton) UnTrackButton->object().SetActive(tracked);
}

// The slot and the definition copy are stored before the lookup, so the track buttons act on the
// right task even when the client does not know its definition.
void TaskQuestLogActionPanelContentView::Set(const PlayerTaskQuest& task) {
  _slot = task.SlotType;
  _definition = task.ToTaskQuestDefinition();
  SetTrackButtons();
  auto definition = TaskQuestUi::FindTask(task.ServerId);
  if (!definition) {
    SetTaskLogLabel(Title, "Task Not Found");
    engine::SetActive(DailyToken, false);
    SetTaskLogLabel(Description, "Not Found");
    SetTaskLogLabel(Progress, "Not Found");
    SetTaskLogLabel(Location, "");
    // The panel is reused from task to task, so a countdown started for an earlier daily task has
    // to be stopped here as well as hidden.
    if (CountdownTimerView) {
      CountdownTimerView->StopTimer();
      CountdownTimerView->object().SetActive(false);
    }
    if (ChestRewardButtonView) ChestRewardButtonView->object().SetActive(false);
    return;
  }
  if (ChestRewardButtonView) {
    ChestRewardButtonView->object().SetActive(true);
    ChestRewardButtonView->Set(TaskQuestUi::RewardChest(*definition, task.IsDaily));
  }
  // The clock is read once, so the expiry test and the countdown below agree on the same moment.
  const DateTime now = TaskQuestUi::ServerNow();
  const bool expired = task.HasExpired(now);
  if (CountdownTimerView) {
    if (task.IsDaily && !expired) {
      CountdownTimerView->object().SetActive(true);
      CountdownTimerView->StartTimer(TaskQuestHelpers::GetTimeUntilDailyRegeneration(now),
                                     TaskQuestUi::kCountdownFormat, nullptr, true);
    } else {
      CountdownTimerView->StopTimer();
      CountdownTimerView->object().SetActive(false);
    }
  }
  SetTaskLogLabel(Title, definition->GetTaskName(task.TargetServerId));
  // The daily token sits left of a right-aligned title.
  if (Title) Title->alignment = task.IsDaily ? engine::TextAlign::Right : engine::TextAlign::Center;
  engine::SetActive(DailyToken, task.IsDaily);
  // Expiry replaces the description alone; title, progress and locations still describe the task.
  SetTaskLogLabel(Description, expired ? "This task has expired. Return to any Task NPC to abandon it"
                                   : definition->GetTaskDescription(task.TargetServerId));
  SetTaskLogLabel(Progress, definition->GetTaskProgressText(task.TargetServerId, task.Progress));
  SetTaskLogLabel(Location, TaskQuestUi::JoinLocations(definition->GetTaskLocations(task.TargetServerId)));
}

void TaskQuestLogActionPanelContentView::OnTrackButtonPressed() {
  // The tracked slot is written first because the rows' markers and the buttons below both read it
  // back.
  SetTaskLogTrackedSlot(_slot);
  if (TaskQuestLogView* log = Log()) log->RefreshQuestList();
  SetTrackButtons();
}

void TaskQuestLogActionPanelContentView::OnUnTrackButtonPressed() {
  SetTaskLogTrackedSlot(PlayerTaskQuestSlotType::None);
  if (TaskQuestLogView* log = Log()) log->RefreshQuestList();
  SetTrackButtons();
}

void TaskQuestLogActionPanelContentView::OnViewMapButtonPressed() {
  if (!_definition) return;
  // The function is empty until it is installed, and an empty one tests false.
  if (auto& open = TaskQuestUi::OpenTaskMap()) open(*_definition, _slot);
}

void TaskQuestLogActionPanelContentView::OnDestroy() {
  if (CountdownTimerView) CountdownTimerView->StopTimer();
}

// ---- a row -------------------------------------------------------------------------------------------------

TaskQuestLogView* TaskQuestItemView::Log() const { return object().GetComponentInParent<TaskQuestLogView>(true); }

void TaskQuestItemView::Awake() { engine::SetActive(SelectedMarker, false); }

// A row is reused for different tasks as the list scrolls, so every marker and all cached state
// are written again here. An index outside the list leaves the row as it was.
void TaskQuestItemView::ScrollCellIndex(int index) {
  TaskQuestLogView* log = Log();
  const PlayerTaskQuest* task = log ? log->GetTaskQuestAtIndex(index) : nullptr;
  if (!task) return;
  _slotType = task->SlotType;
  engine::SetActive(SelectedMarker, _slotType == log->SelectedSlot);
  engine::SetActive(TrackedMarker, _slotType == TaskLogTrackedSlot());
  auto definition = TaskQuestUi::FindTask(task->ServerId);
  // Completed is tested before expired, so a finished task whose time has run out still shows as
  // completed. A task without a known definition can only be expired or active.
  if (definition && definition->IsCompleted(task->TargetServerId, task->Progress)) {
    _state = TaskQuestItemViewState::Completed;
  } else if (task->HasExpired(TaskQuestUi::ServerNow())) {
    _state = TaskQuestItemViewState::Expired;
  } else {
    _state = TaskQuestItemViewState::Active;
  }
  // Daily rows take the normal chest's rarity too, so a task reads alike on both boards.
  auto chest = definition ? TaskQuestUi::RewardChest(*definition, false) : nullptr;
  // _rarity keeps its old value when there is no chest, so it may be read only while this flag is
  // set. State and rarity must both be in place before Set, which writes the markers and text from
  // them.
  _hasRarity = chest != nullptr;
  if (chest) _rarity = chest->ItemData().Rarity;
  Set(definition ? definition->GetTaskName(task->TargetServerId) : "Task Not Found", task->IsDaily);
}

void TaskQuestItemView::Set(const std::string& name, bool isDaily) {
  _name = name;
  _isDaily = isDaily;
  engine::SetActive(CompletedMarker, _state == TaskQuestItemViewState::Completed);
  engine::SetActive(ExpiredMarker, _state == TaskQuestItemViewState::Expired);
  WriteText();
}

// An active daily task "Hunt" whose rarity colour is FF8800FF reads
// "<color=#00FFFFFF>[Daily]</color> <color=#FF8800FF>Hunt</color>". Without a presenter or a
// rarity the name is white, and a completed or expired task is grey throughout.
std::string TaskQuestItemView::Text() const {
  const bool active = _state == TaskQuestItemViewState::Active;
  std::string colour = "grey";
  if (active) {
    const ITaskRewardPresenter* presenter = TaskRewardPresenter();
    colour = "#" + (presenter && _hasRarity ? presenter->GetRarityColorHtml(_rarity) : std::string("FFFFFFFF"));
  }
  const std::string name = "<color=" + colour + ">" + _name + "</color>";
  if (!_isDaily) return name;
  return std::string("<color=") + (active ? "#00FFFFFF" : "grey") + ">[Daily]</color> " + name;
}

void TaskQuestItemView::WriteText() {
  if (NameText) NameText->SetText(Text());
}

void TaskQuestItemView::OnSelected() {
  if (TaskQuestLogView* log = Log()) log->SelectTaskQuest(_slotType);
}

void TaskQuestItemView::SetAsSelected(bool selected) {
  engine::SetActive(SelectedMarker, selected);
  WriteText();
}

// ---- the tab -----------------------------------------------------------------------------------------------

const PlayerTaskQuest* TaskQuestLogView::GetTaskQuestAtIndex(int index) const {
  // The returned pointer reaches into _tasks, so it is good only until UpdateTaskQuests replaces
  // the list.
  if (index < 0 || index >= static_cast<int>(_tasks.size())) return nullptr;
  return &_tasks[static_cast<std::size_t>(index)];
}

void TaskQuestLogView::UpdateView() { UpdateTaskQuests(); }

void TaskQuestLogView::UpdateTaskQuests() {
  PlayerTaskQuestController* tasks = TaskQuestUi::LocalTasks();
  // While the tab is inactive the previous copy stays as it is; a later call made when it is
  // active brings it up to date.
  if (!object().activeInHierarchy() || !tasks) return;
  _tasks = TaskQuestUi::OrderedTasks(*tasks);
  if (_tasks.empty()) {
    if (ScrollList) {
      ScrollList->SetTotalCount(0);
      ScrollList->ClearCells();
    }
    if (ActionPanel) ActionPanel->object().SetActive(false);
    engine::SetActive(Instructions, true);
    engine::SetActive(NoTasksBanner, true);
    return;
  }
  engine::SetActive(NoTasksBanner, false);
  if (ScrollList) {
    // The rows fetch their tasks from this view by index, so _tasks and the count must be those of
    // the new list before the refill.
    ScrollList->SetTotalCount(static_cast<int>(_tasks.size()));
    ScrollList->RefillCells(0);
  }
  const auto selected = std::find_if(_tasks.begin(), _tasks.end(),
                                     [this](const PlayerTaskQuest& t) { return t.SlotType == SelectedSlot; });
  // A selected slot that is no longer held gives way to the first task in display order.
  if (selected == _tasks.end()) SelectedSlot = _tasks.front().SlotType;
  // Selecting runs even when the slot is unchanged, because the task's progress may have moved and
  // the panel shows a snapshot.
  SelectTaskQuest(SelectedSlot);
  const auto at = std::find_if(_tasks.begin(), _tasks.end(),
                               [this](const PlayerTaskQuest& t) { return t.SlotType == SelectedSlot; });
  if (ScrollList && at != _tasks.end())
    ScrollList->ScrollToCell(static_cast<int>(at - _tasks.begin()), engine::RecyclingScrollList::kScrollAtOnce);
}

void TaskQuestLogView::SelectTaskQuest(PlayerTaskQuestSlotType slotType) {
  if (slotType == PlayerTaskQuestSlotType::None) return;
  if (ActionPanel) ActionPanel->object().SetActive(true);
  engine::SetActive(Instructions, false);
  const auto task = std::find_if(_tasks.begin(), _tasks.end(),
                                 [slotType](const PlayerTaskQuest& t) { return t.SlotType == slotType; });
  // A slot that is not in the list leaves SelectedSlot and the panel's contents as they were.
  if (task == _tasks.end()) return;
  SelectedSlot = slotType;
  if (ActionPanel) ActionPanel->Set(*task);
  if (!ScrollList) return;
  // Only visible rows are marked here. A row scrolled in later compares itself with SelectedSlot
  // in ScrollCellIndex, which is why that field is set above.
  for (const auto& row : ScrollList->VisibleRows()) {
    if (auto* cell = row.object->GetComponent<TaskQuestItemView>()) cell->SetAsSelected(cell->SlotType() == SelectedSlot);
  }
}

void TaskQuestLogView::RefreshQuestList() {
  if (ScrollList) ScrollList->RefreshCells();
}

// Drops any earlier subscription before making a new one, so enabling twice does not deliver an
// event twice, and a disable followed by a destroy finds nothing left to remove. The weak pointer
// lets the observer go away with its player without this view holding it.
void TaskQuestLogView::Listen(bool listen) {
  if (auto events = _events.lock()) {
    events->Unsubscribe(EventType::PlayerTaskQuestsUpdated, EventAction<IEventData>(this, &TaskQuestLogView::OnTasksChanged));
    events->Unsubscribe(EventType::NpcTaskQuestsTimerCompleted,
                        EventAction<IEventData>(this, &TaskQuestLogView::OnTasksChanged));
  }
  _events.reset();
  if (!listen) return;
  INetworkEntity* local = IPlayerManager::LocalPlayer();
  // With no local player the view stays unsubscribed until it is next enabled.
  if (!local || !local->EventInstanceObserver()) return;
  const auto& events = local->EventInstanceObserver();
  events->Subscribe(EventType::PlayerTaskQuestsUpdated, EventAction<IEventData>(this, &TaskQuestLogView::OnTasksChanged));
  events->Subscribe(EventType::NpcTaskQuestsTimerCompleted,
                    EventAction<IEventData>(this, &TaskQuestLogView::OnTasksChanged));
  _events = events;
}

void TaskQuestLogView::OnTasksChanged(const std::shared_ptr<IEventData>&) { UpdateTaskQuests(); }

void TaskQuestLogView::OnEnable() { Listen(true); }

void TaskQuestLogView::OnDisable() { Listen(false); }

void TaskQuestLogView::OnDestroy() { Listen(false); }

}  // namespace varnhold
