/*
 * Lists the local player's quests or guides for one tab and shows the details of the selected one.
 * UpdateView and OnTabSelected both lead to UpdateQuests, which filters the controller's records
 * into _records; the recycled rows then fetch their record from there by index. The selection is
 * kept as an id, not an index, so it survives a refill that moves the rows. A click on a row goes
 * back up to SelectQuest, which fills the panel, marks the visible rows again and clears the
 * unread notification.
 */
#include "quests/ui/quest_log_view.h"

#include <algorithm>

#include "core/services/iplayer_manager.h"
#include "engine/ui/rect_transform.h"
#include "entities/characters/player_entity.h"
#include "quests/highlights/quest_helpers.h"
#include "quests/loaders/quest_definition_managers.h"
#include "quests/player_quest_controller.h"
#include "quests/tracking/quest_manager.h"
#include "quests/ui/quest_log_action_panel.h"
#include "ui/framework/tab_group.h"

namespace varnhold {

namespace {

PlayerQuestController* QuestLogQuestController() {
  auto* local = dynamic_cast<PlayerEntity*>(IPlayerManager::LocalPlayer());
  return local ? local->GetController<PlayerQuestController>() : nullptr;
}

// A record without an id, or a missing definition manager, also ends as Dialog, which UpdateQuests
// never asks for.
QuestType QuestLogTypeOf(const PlayerQuest& record) {
  const QuestDefinitionManager* definitions = QuestDefinitionManager::Instance();
  auto instance = definitions && record.QuestId ? definitions->GetQuestInstance(*record.QuestId) : nullptr;
  // A quest the client lacks is listed nowhere.
  return instance ? instance->QuestType : QuestType::Dialog;
}

const std::string& QuestLogIdOf(const PlayerQuest& record) {
  // Static, so the returned reference stays valid after the call.
  static const std::string kNoQuestId;
  return record.QuestId ? *record.QuestId : kNoQuestId;
}

}  // namespace

void QuestLogView::Awake() {
  if (TabGroup && !_listeningToTabs) {
    TabGroup->OnActiveTabChanged += engine::Delegate<void(int)>(this, &QuestLogView::OnTabSelected);
    _listeningToTabs = true;
  }
}

void QuestLogView::OnDestroy() {
  if (TabGroup && _listeningToTabs)
    TabGroup->OnActiveTabChanged -= engine::Delegate<void(int)>(this, &QuestLogView::OnTabSelected);
  _listeningToTabs = false;
}

void QuestLogView::ShowDetails(bool shown) {
  if (ActionPanel) ActionPanel->object().SetActive(shown);
  engine::SetActive(InstructionsView, !shown);
}

void QuestLogView::ResetSelectedQuest() {
  SelectedQuestId.clear();
  ShowDetails(false);
}

// Changing the mode goes back to the active tab with nothing selected; the same mode keeps both
// tab and selection. UpdateQuests has to run before SetDefaultView, which looks for its candidates
// in _records.
void QuestLogView::UpdateView(Mode mode) {
  if (mode != _mode) {
    // Set first, so the strip's change event finds the tab already current.
    _currentTab = QuestLogTab::Active;
    if (TabGroup) TabGroup->SelectTab(0);
    ResetSelectedQuest();
    _mode = mode;
  }
  _playerQuestController = QuestLogQuestController();
  UpdateQuests();
  SetDefaultView();
}

// Unlike UpdateView, this picks no default quest: the new tab opens with the hint until the player
// selects a row.
void QuestLogView::OnTabSelected(int index) {
  const auto tab = static_cast<QuestLogTab>(index);
  if (tab == _currentTab) return;
  _currentTab = tab;
  ResetSelectedQuest();
  // The player may have been replaced since the last update (a map change while the log was open).
  _playerQuestController = QuestLogQuestController();
  UpdateQuests();
}

void QuestLogView::UpdateQuests() {
  std::vector<std::shared_ptr<PlayerQuest>> source;
  if (_playerQuestController)
    source = _currentTab == QuestLogTab::Completed ? _playerQuestController->GetCompletedQuests()
                                                   : _playerQuestController->GetTrackableQuests();
  const QuestType wanted = _mode == Mode::Guides ? QuestType::Guide : QuestType::Quest;
  std::vector<std::shared_ptr<PlayerQuest>> records;
  // Null records are dropped here, which lets IndexOf and the other readers of _records
  // dereference each entry unchecked.
  for (const auto& record : source)
    if (record && QuestLogTypeOf(*record) == wanted) records.push_back(record);

  if (records.empty()) {
    _records.clear();
    if (QuestList) {
      QuestList->SetTotalCount(0);
      QuestList->ClearCells();
    }
    ShowDetails(false);
    engine::SetActive(NoQuestsBanner, true);
    const bool guides = _mode == Mode::Guides;
    const bool active = _currentTab == QuestLogTab::Active;
    if (NoActiveQuestsText) {
      NoActiveQuestsText->object().SetActive(active);
      if (active) NoActiveQuestsText->SetText(guides ? NoGuideQuestsBannerText : NoQuestsBannerText);
    }
    if (NoCompletedQuestsText) {
      NoCompletedQuestsText->object().SetActive(!active);
      if (!active)
        NoCompletedQuestsText->SetText(guides ? NoCompletedGuideQuestsBannerText
                                              : NoCompletedQuestsBannerText);
    }
    return;
  }

  // Same means equal ids and progress in the same order: one quest going from progress 1 to 2 is
  // enough for a full refill. The banner is raised only where _records is cleared, so the first
  // filled list after it differs in size and takes the long path that hides the banner.
  const bool same =
      records.size() == _records.size() &&
      std::equal(records.begin(), records.end(), _records.begin(), [](const auto& a, const auto& b) {
        return a->QuestId == b->QuestId && a->CurrentProgress == b->CurrentProgress;
      });
  // Replaced even when nothing differs, so refreshed rows and the panel read the newest record
  // objects.
  _records = std::move(records);
  if (same) {
    // Nothing moved: the rows stay where the player scrolled them.
    RefreshQuestList();
    return;
  }
  engine::SetActive(NoQuestsBanner, false);
  if (NoActiveQuestsText) NoActiveQuestsText->object().SetActive(false);
  if (NoCompletedQuestsText) NoCompletedQuestsText->object().SetActive(false);
  if (QuestList) {
    QuestList->SetTotalCount(static_cast<int>(_records.size()));
    QuestList->RefillCells();
  }
  if (!SelectedQuestId.empty()) ScrollToQuest(SelectedQuestId);
}

// Tries the current selection, then the tracked quest, then a lone record if no quest is tracked.
// With three records and a tracked quest that is not among them, nothing is selected and the hint
// shows.
void QuestLogView::SetDefaultView() {
  if (!SelectedQuestId.empty() && IndexOf(SelectedQuestId) >= 0) {
    const std::string selected = SelectedQuestId;
    SelectQuest(selected);
    ScrollToQuest(selected);
    return;
  }
  SelectedQuestId.clear();
  std::string toShow;
  if (const QuestManager* quests = QuestManager::Instance(); quests && quests->TrackedQuestId())
    toShow = *quests->TrackedQuestId();
  if (toShow.empty() && _records.size() == 1) toShow = QuestLogIdOf(*_records[0]);
  if (!toShow.empty() && IndexOf(toShow) >= 0) {
    SelectQuest(toShow);
    ScrollToQuest(toShow);
    return;
  }
  ShowDetails(false);
  if (QuestList)
    for (const auto& row : QuestList->VisibleRows())
      if (auto* cell = row.object->GetComponent<QuestItemView>()) cell->SetAsSelected(false);
}

void QuestLogView::SelectQuest(const std::string& id) {
  // A copy: the cell that passed its id may be bound again while the selection is applied.
  const std::string questId = id;
  // An empty or unlisted id leaves the present selection and panel as they are.
  if (questId.empty()) return;
  const int index = IndexOf(questId);
  if (index < 0) return;
  ShowDetails(true);
  // The copied pointer keeps the record alive for the last step, even if _records is replaced
  // meanwhile.
  const std::shared_ptr<PlayerQuest> record = _records[static_cast<std::size_t>(index)];
  SelectedQuestId = questId;
  if (ActionPanel) ActionPanel->Set(*record);
  // Only rows on screen are marked here; the others get their mark in ScrollCellIndex when they
  // are bound.
  if (QuestList)
    for (const auto& row : QuestList->VisibleRows())
      if (auto* cell = row.object->GetComponent<QuestItemView>())
        cell->SetAsSelected(cell->QuestId == questId);
  if (PlayerQuestController* quests = QuestLogQuestController()) quests->RemoveNotification(*record);
}

void QuestLogView::ScrollToQuest(const std::string& questId) {
  const int index = IndexOf(questId);
  if (index >= 0) ScrollToIndex(index, ScrollToQuestSpeed);
}

// Position 1 is the top and 0 the bottom. With a pitch of 100 including a spacing of 10, ten rows
// are 990 high; a viewport of 490 leaves 500 to scroll. Index 3 gives offset 300 and position 0.4,
// while index 8 is clamped from 800 to 500 and lands at the bottom.
void QuestLogView::ScrollToIndex(int index, float speed) {
  if (!QuestList) return;
  auto* scroll = QuestList->object().GetComponent<engine::ScrollRect>();
  if (!scroll) return;
  engine::RectTransform* viewport =
      scroll->viewport ? scroll->viewport : QuestList->object().GetComponent<engine::RectTransform>();
  const float pitch = QuestList->rowHeight + QuestList->spacing;
  const int count = QuestList->totalCount();
  const float content = count > 0 ? static_cast<float>(count) * pitch - QuestList->spacing : 0.0f;
  const float scrollable = std::max(0.0f, content - (viewport ? viewport->size().y : 0.0f));
  // A list that fits its viewport has nowhere to scroll, and the division below would be by zero.
  if (scrollable <= 0) return;
  const float offset = std::clamp(static_cast<float>(index) * pitch, 0.0f, scrollable);
  // Every speed the log asks for lands at once; a slower glide has no caller yet.
  (void)speed;
  scroll->StopMovement();
  scroll->SetVerticalNormalizedPosition(1.0f - offset / scrollable);
}

void QuestLogView::RefreshQuestList() {
  if (QuestList) QuestList->RefreshCells();
}

std::shared_ptr<PlayerQuest> QuestLogView::GetQuestAtIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(_records.size())) return nullptr;
  return _records[static_cast<std::size_t>(index)];
}

bool QuestLogView::HasUnreadNotification(const PlayerQuest& record) const {
  const PlayerQuestController* quests = QuestLogQuestController();
  return quests && quests->HasUnreadNotification(record);
}

// SelectedQuestId, tab and mode are kept for the next opening. With _records empty, that opening
// cannot pass for unchanged and fills the list again.
void QuestLogView::CleanUpOnClose() {
  _records.clear();
  if (QuestList) {
    QuestList->SetTotalCount(0);
    QuestList->ClearCells();
  }
}

int QuestLogView::IndexOf(const std::string& questId) const {
  for (std::size_t i = 0; i < _records.size(); ++i)
    if (QuestLogIdOf(*_records[i]) == questId) return static_cast<int>(i);
  return -1;
}

void QuestItemView::Awake() { engine::SetActive(SelectedMarker, false); }

void QuestItemView::ScrollCellIndex(int index) {
  QuestLogView* log = object().GetComponentInParent<QuestLogView>(true);
  std::shared_ptr<PlayerQuest> record = log ? log->GetQuestAtIndex(index) : nullptr;
  if (!record) return;
  QuestId = QuestLogIdOf(*record);
  // Has to precede Set, because WriteText reads this marker's active state to choose the colour.
  engine::SetActive(SelectedMarker, log->SelectedQuestId == QuestId);
  engine::SetActive(NotificationMarker, log->HasUnreadNotification(*record));
  QuestItemViewState state = QuestItemViewState::NotTracked;
  const QuestManager* quests = QuestManager::Instance();
  if (record->Complete)
    state = QuestItemViewState::Completed;
  else if (quests && quests->IsQuestTracked(QuestId))
    state = QuestItemViewState::Tracked;
  Set(*record, state);
}

void QuestItemView::Set(const PlayerQuest& record, QuestItemViewState state) {
  _questName = QuestHelpers::GetQuestName(QuestLogIdOf(record)).value_or("");
  _state = state;
  WriteText();
  engine::SetActive(TrackedMarker, state == QuestItemViewState::Tracked);
  engine::SetActive(RewardMarker, QuestHelpers::CanCollectReward(record));
}

void QuestItemView::WriteText() {
  if (!Name) return;
  // Completed comes first, so a finished quest stays grey even while selected.
  const char* colour = _state == QuestItemViewState::Completed            ? "grey"
                       : (SelectedMarker && SelectedMarker->activeSelf()) ? "white"
                                                                          : "yellow";
  Name->SetText(std::string("<color=") + colour + ">" + _questName + "</color>");
}

void QuestItemView::OnSelected() {
  if (QuestLogView* log = object().GetComponentInParent<QuestLogView>(true)) log->SelectQuest(QuestId);
  // SelectQuest updates only the selection marks of the rows, so the row hides its own unread
  // marker.
  engine::SetActive(NotificationMarker, false);
}

void QuestItemView::SetAsSelected(bool selected) {
  engine::SetActive(SelectedMarker, selected);
  WriteText();
}

}  // namespace varnhold
