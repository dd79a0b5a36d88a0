/*
 * Fills the screens a task giver shows: its board of normal or daily offers, and the tasks the
 * local player holds. ShowView stores both offer lists, _isDaily picks the one on display, and
 * UpdateView lays it out over a fixed set of item views, noting each placed offer in _shown for
 * lookup and removal. Both views redraw by hiding their item views and filling them again from the
 * start. A time kept in the preferences decides when the normal board points to new daily offers.
 */
#include "quests/ui/npc_task_quests_view.h"

#include <algorithm>

#include "core/definitions/item.h"
#include "core/definitions/task_quests.h"
#include "engine/engine.h"
#include "quests/task_quests/player_task_quest_controller.h"
#include "quests/ui/npc_task_quest_item_view.h"
#include "quests/ui/task_quest_ui_helpers.h"
#include "shared/util/logger.h"
#include "ui/framework/countdown_timer_view.h"

namespace varnhold {

namespace {

// Null when no engine is current, so callers test the result before they read or write a
// preference.
engine::KeyValueStore* TaskBoardPrefs() {
  engine::Engine* e = engine::Engine::TryCurrent();
  return e ? &e->prefs() : nullptr;
}

void SetTaskBoardLabel(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (label) label->SetText(text);
}

// Slots in use over the limit, for example "2/3" with two tasks held and three slots. Without a
// local task controller the text is empty, which blanks the label.
std::string TaskSlotsUsedText() {
  PlayerTaskQuestController* tasks = TaskQuestUi::LocalTasks();
  if (!tasks) return "";
  return std::to_string(tasks->PlayerTaskQuests().size()) + "/" + std::to_string(tasks->GetMaxSlots());
}

}  // namespace

// ---- the boards --------------------------------------------------------------------------------------------

void NpcTaskQuestsView::GatherItemViews() {
  // A list that already has entries is kept, so item views added to the children later are not
  // picked up.
  if (!ItemViews.empty()) return;
  for (NpcTaskQuestItemView* view : object().GetComponentsInChildren<NpcTaskQuestItemView>(true))
    ItemViews.emplace_back(view);
}

void NpcTaskQuestsView::Initialize() { engine::SetActive(NewDailyNotification, false); }

// Takes over both lists but leaves _isDaily alone, so new offers appear on whichever board was
// last chosen.
void NpcTaskQuestsView::ShowView(std::vector<TaskQuestDefinition> normal, std::vector<TaskQuestDefinition> daily,
                                 const Guid& npcGuid) {
  _normal = std::move(normal);
  _daily = std::move(daily);
  _npcGuid = npcGuid;
  _hasData = true;
  // While the object is inactive the timer is left to OnEnable, which starts it because _hasData
  // is now set.
  if (object().activeInHierarchy()) StartTimer(_isDaily);
  engine::SetActive(OpenShopButton, !TaskQuestUi::IsLocalMember());
  UpdateView();
}

// Choosing the board already on display does nothing: the timer is not restarted and the offers
// are not redrawn.
void NpcTaskQuestsView::ChangeView(bool isDaily) {
  if (isDaily == _isDaily) return;
  _isDaily = isDaily;
  // Opening the daily board while the badge is up counts as having looked at it. What gets stored
  // is the time of the latest regeneration, not the present time, because
  // ShouldShowDailyNotification compares it with a later regeneration. Without a preference store
  // the badge goes away now but returns when the normal board is next drawn.
  if (isDaily && NewDailyNotification && NewDailyNotification->activeSelf()) {
    NewDailyNotification->SetActive(false);
    if (engine::KeyValueStore* prefs = TaskBoardPrefs()) {
      prefs->SetString(DailyNotificationPrefName,
                       TaskQuestHelpers::GetLastDailyTaskRegenerationTime(TaskQuestUi::ServerNow()).ToString());
      prefs->Save();
    }
  }
  StartTimer(isDaily);
  UpdateView();
}

// Knows only the offers placed by the last UpdateView; one that belongs to the other board gives
// null.
NpcTaskQuestItemView* NpcTaskQuestsView::ItemViewFor(const TaskQuestDefinition& definition) const {
  auto it = _shown.find(definition);
  return it == _shown.end() ? nullptr : it->second;
}

void NpcTaskQuestsView::UpdateView() {
  GatherItemViews();
  for (auto& view : ItemViews) {
    // Everything is hidden first because the new list may be shorter than the one shown before.
    if (view) view->object().SetActive(false);
  }
  _shown.clear();
  const auto& list = _isDaily ? _daily : _normal;
  std::size_t shown = 0;
  for (const TaskQuestDefinition& definition : list) {
    // With 24 item views and 26 offers, the 25th logs the error once and the last two are left
    // out.
    if (shown >= ItemViews.size()) {
      Logger::Instance().LogError("More task offers than item views: " + std::to_string(list.size()), false);
      break;
    }
    NpcTaskQuestItemView* view = ItemViews[shown].get();
    if (!view) continue;
    auto task = TaskQuestUi::FindTask(definition.ServerId);
    // An offer the client has no definition for cannot be described; the rest of the board still shows.
    if (!task) continue;
    const std::string location = TaskQuestUi::JoinLocations(task->GetTaskLocations(definition.TargetServerId));
    const std::string name = task->GetTaskName(definition.TargetServerId);
    view->Set(_npcGuid, definition, TaskQuestUi::RewardChest(*task, _isDaily), name, location);
    view->object().SetActive(true);
    _shown[definition] = view;
    ++shown;
  }
  const bool any = !list.empty();
  engine::SetActive(Content, any);
  engine::SetActive(NoTasks, !any);
  if (!any) {
    SetTaskBoardLabel(NoTasksTitle, _isDaily ? "You have no daily tasks remaining" : "You have no normal tasks remaining");
    SetTaskBoardLabel(NoTasksInstructions,
                  _isDaily ? "Daily tasks refresh every 24 hours" : "Normal tasks refresh every 3 hours");
  }
  UpdateSlotsText();
  // The badge is raised only from the normal board, since on the daily board the player is already
  // looking at what it announces.
  if (!_isDaily && NewDailyNotification && !NewDailyNotification->activeSelf() && ShouldShowDailyNotification())
    NewDailyNotification->SetActive(true);
}

// Both countdowns are measured from server time, the same clock the badge check uses.
void NpcTaskQuestsView::StartTimer(bool isDaily) {
  if (!CountdownTimerView) return;
  const DateTime now = TaskQuestUi::ServerNow();
  if (isDaily) {
    SetTaskBoardLabel(TimerHeading, "Time Remaining");
    CountdownTimerView->StartTimer(TaskQuestHelpers::GetTimeUntilDailyRegeneration(now), TaskQuestUi::kCountdownFormat,
                                   nullptr, true);
  } else {
    SetTaskBoardLabel(TimerHeading, "Time Until Refresh");
    CountdownTimerView->StartTimer(TaskQuestHelpers::GetTimeUntilNormalRegeneration(now),
                                   TaskQuestUi::kCountdownFormat, nullptr, true);
  }
}

void NpcTaskQuestsView::UpdateSlotsText() { SetTaskBoardLabel(SlotsText, TaskSlotsUsedText()); }

void NpcTaskQuestsView::RemoveTaskQuest(const TaskQuestDefinition& definition) {
  // Only an offer on display can be removed, because _shown holds just the current board.
  if (!_shown.contains(definition)) {
    Logger::Instance().LogError("Trying to remove task quest that isn't there. Definition: " + definition.ToString(),
                                false);
    return;
  }
  auto& list = definition.IsDaily ? _daily : _normal;
  // If the caller's definition refers to an element of this list, it no longer names the same
  // offer after the erase, so nothing below reads it.
  if (auto it = std::find(list.begin(), list.end(), definition); it != list.end()) list.erase(it);
  UpdateView();
  UpdateSlotsText();
}

std::optional<DateTime> NpcTaskQuestsView::StoredDailyNotificationTime() {
  engine::KeyValueStore* prefs = TaskBoardPrefs();
  if (!prefs || !prefs->HasKey(DailyNotificationPrefName)) return std::nullopt;
  const std::string stored = prefs->GetString(DailyNotificationPrefName);
  auto parsed = DateTime::TryParse(stored);
  // An unreadable value counts as missing, so the badge shows again and opening the daily board
  // overwrites the bad text.
  if (!parsed) {
    Logger::Instance().LogError(std::string("Unreadable ") + DailyNotificationPrefName + ": " + stored, false);
    return std::nullopt;
  }
  return parsed;
}

bool NpcTaskQuestsView::ShouldShowDailyNotification() {
  auto stored = StoredDailyNotificationTime();
  if (!stored) return true;
  const DateTime last = TaskQuestHelpers::GetLastDailyTaskRegenerationTime(TaskQuestUi::ServerNow());
  // If the stored regeneration has tick value 500 and the latest is also 500, the badge stays off;
  // once the latest moves on to 600, 500 < 600 brings it back.
  return stored->Ticks() < last.Ticks();
}

void NpcTaskQuestsView::OnEnable() {
  if (_hasData) StartTimer(_isDaily);
}

void NpcTaskQuestsView::OnDisable() {
  if (CountdownTimerView) CountdownTimerView->StopTimer();
}

// ---- the held tasks ----------------------------------------------------------------------------------------

void NpcManageTaskQuestsView::GatherItemViews() {
  if (!ItemViews.empty()) return;
  for (NpcManageTaskQuestItemView* view : object().GetComponentsInChildren<NpcManageTaskQuestItemView>(true))
    ItemViews.emplace_back(view);
}

void NpcManageTaskQuestsView::UpdateView(const Guid& npcGuid) {
  // Set before the early return below, so the slot count is also right when no task is held.
  SetTaskBoardLabel(SlotsText, TaskSlotsUsedText());
  GatherItemViews();
  engine::SetActive(OpenShopButton, !TaskQuestUi::IsLocalMember());
  PlayerTaskQuestController* tasks = TaskQuestUi::LocalTasks();
  // A missing controller and an empty task list look the same to the player.
  if (!tasks || tasks->PlayerTaskQuests().empty()) {
    engine::SetActive(NoTasks, true);
    engine::SetActive(Content, false);
    engine::SetActive(ActionNotification, false);
    return;
  }
  const std::vector<PlayerTaskQuest> ordered = TaskQuestUi::OrderedTasks(*tasks);
  for (auto& view : ItemViews) {
    if (view) view->object().SetActive(false);
  }
  const DateTime now = TaskQuestUi::ServerNow();
  bool actionable = false;
  for (std::size_t i = 0; i < ordered.size() && i < ItemViews.size(); ++i) {
    NpcManageTaskQuestItemView* view = ItemViews[i].get();
    if (!view) continue;
    const PlayerTaskQuest& task = ordered[i];
    const bool expired = task.HasExpired(now);
    view->object().SetActive(true);
    auto definition = TaskQuestUi::FindTask(task.ServerId);
    // Without a definition the task still gets its row, but completion cannot be judged, so only
    // expiry can raise the badge.
    if (!definition) {
      view->SetNotFound(npcGuid, task);
      actionable |= expired;
      continue;
    }
    const bool completed = definition->IsCompleted(task.TargetServerId, task.Progress);
    // One completed or expired task is enough; later tasks cannot clear the flag again.
    actionable |= completed || expired;
    view->Set(npcGuid, task, TaskQuestUi::RewardChest(*definition, task.IsDaily),
              definition->GetTaskName(task.TargetServerId), definition->GetProgressAmount(task.Progress),
              definition->GetTargetAmount(task.TargetServerId));
  }
  engine::SetActive(Content, true);
  engine::SetActive(NoTasks, false);
  engine::SetActive(ActionNotification, actionable);
}

}  // namespace varnhold
