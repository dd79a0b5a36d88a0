/*
 * Drives the quest log window: it picks the starting tab from the popup data, fills the shown page
 * and keeps it current while the window is open. Initialize comes before Show, which fills
 * whichever page Initialize has switched on. Later refreshes come from tab changes and from the
 * local player's quest events. Quests and guides share one list component in two modes, tasks have
 * their own slot, and _currentTab tells which of the three is meant.
 */
#include "quests/ui/quest_log_popup_view.h"

#include "core/services/iplayer_manager.h"
#include "core/settings/remote_config_manager.h"
#include "entities/characters/player_entity.h"
#include "hud/actions/button_action_data.h"
#include "quests/player_quest_controller.h"
#include "quests/tracking/quest_manager.h"
#include "quests/ui/quest_log_view.h"
#include "shared/config/remote_config_key.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/tab_group.h"

namespace varnhold {

namespace {

PlayerEntity* QuestLogLocalPlayer() { return dynamic_cast<PlayerEntity*>(IPlayerManager::LocalPlayer()); }

bool QuestLogTaskSystemOn() {
  const RemoteConfigManager* config = RemoteConfigManager::Instance();
  return config && config->GetValue<bool>(RemoteConfigKey::FtTaskSystem);
}

}  // namespace

// The setup block runs on the first opening only, so the tab handler is added once however often
// the window is reused. If the data asks for neither page, the last tab stays, unless it is the
// task tab and the task system is off. If it asks for both, the quest wins.
PopupWindow* QuestLogPopupView::Initialize(std::shared_ptr<IPopupData> data) {
  if (!_initialized) {
    ShowQuestList(true);
    _tabGroup =
        engine::Ref<TabGroup>(TabsPanel ? TabsPanel->GetComponentInChildren<TabGroup>(true) : nullptr);
    if (_tabGroup)
      _tabGroup->OnActiveTabChanged +=
          engine::Delegate<void(int)>(this, &QuestLogPopupView::OnViewTabSelected);
  }
  _data = DataAs<QuestLogPopupData>(data);
  const bool taskSystem = QuestLogTaskSystemOn();
  engine::SetActive(TabsPanel, taskSystem);
  if (_data && _data->ShowActiveQuest) {
    ShowQuestList(true);
    // Set before SelectTab, so a change event from the strip matches the current tab and
    // OnViewTabSelected returns at once.
    _currentTab = QuestLogViewTab::Quests;
    if (_tabGroup) _tabGroup->SelectTab(0);
  } else if (_data && _data->ShowActiveTask) {
    ShowQuestList(false);
    _currentTab = QuestLogViewTab::Tasks;
    if (_tabGroup) _tabGroup->SelectTab(1);
  }
  if (!taskSystem) {
    // No task tab to stand on: the quests are shown, so the quests tab is the current one.
    ShowQuestList(true);
    if (_currentTab == QuestLogViewTab::Tasks) _currentTab = QuestLogViewTab::Quests;
  }
  _initialized = true;
  return this;
}

PopupWindow* QuestLogPopupView::Show() {
  if (PopupManager* popups = PopupManager::Instance())
    popups->ReplacePopup(this).ShowFillScreen().HideLoading();
  PopupWindow::Show();
  UpdateView();
  SubscribeQuests(true);
  return this;
}

void QuestLogPopupView::ShowQuestList(bool shown) {
  if (QuestLogView) QuestLogView->object().SetActive(shown);
  engine::SetActive(TaskQuestLogView, !shown);
}

// Searched anew on each call, so content placed in the slot later is found; null while the slot
// has none.
IQuestLogTaskContent* QuestLogPopupView::TaskContent() const {
  return TaskQuestLogView ? TaskQuestLogView->GetComponentInChildren<IQuestLogTaskContent>(true) : nullptr;
}

void QuestLogPopupView::UpdateView() {
  if (QuestLogView && QuestLogView->object().activeSelf()) {
    QuestLogView->UpdateView(_currentTab == QuestLogViewTab::Guides ? varnhold::QuestLogView::Mode::Guides
                                                                    : varnhold::QuestLogView::Mode::Quests);
  } else if (IQuestLogTaskContent* tasks = TaskContent()) {
    tasks->UpdateView();
    if (_data && _data->ShowActiveTask) {
      const QuestManager* quests = QuestManager::Instance();
      tasks->SelectTaskQuest(quests ? quests->TrackedTaskQuestSlot() : PlayerTaskQuestSlotType::None);
    }
  }
  // Both badges are refreshed whichever page is shown, and are hidden when there is no player or
  // no quest controller.
  PlayerEntity* local = QuestLogLocalPlayer();
  const auto* quests = local ? local->GetController<PlayerQuestController>() : nullptr;
  engine::SetActive(QuestsTabBadge, quests && quests->HasUnreadNotification(QuestType::Quest));
  engine::SetActive(GuidesTabBadge, quests && quests->HasUnreadNotification(QuestType::Guide));
}

void QuestLogPopupView::OnViewTabSelected(int index) {
  const auto tab = static_cast<QuestLogViewTab>(index);
  if (tab == _currentTab) return;
  _currentTab = tab;
  ShowQuestList(tab != QuestLogViewTab::Tasks);
  if (tab == QuestLogViewTab::Tasks) {
    if (IQuestLogTaskContent* tasks = TaskContent()) tasks->UpdateView();
    return;
  }
  if (QuestLogView)
    QuestLogView->UpdateView(tab == QuestLogViewTab::Guides ? varnhold::QuestLogView::Mode::Guides
                                                            : varnhold::QuestLogView::Mode::Quests);
}

void QuestLogPopupView::OnQuestsModified(const std::shared_ptr<IEventData>&) {
  if (QuestLogView && QuestLogView->object().activeSelf()) UpdateView();
}

// Drops any earlier subscription first, so repeated openings leave one handler. The observer is
// remembered because the local player may be another one by the time of unsubscribing, and the
// weak pointer does not keep a departed player's observer alive.
void QuestLogPopupView::SubscribeQuests(bool subscribe) {
  const EventAction<IEventData> action(this, &QuestLogPopupView::OnQuestsModified);
  if (auto observer = _observer.lock()) observer->Unsubscribe(EventType::QuestsModified, action);
  _observer.reset();
  _listening = false;
  if (!subscribe) return;
  PlayerEntity* local = QuestLogLocalPlayer();
  if (!local || !local->EventInstanceObserver()) return;
  local->EventInstanceObserver()->Subscribe(EventType::QuestsModified, action);
  _observer = local->EventInstanceObserver();
  _listening = true;
}

void QuestLogPopupView::Close() {
  // Unsubscribed first, so no quest event can refill the list once it has been emptied.
  SubscribeQuests(false);
  if (QuestLogView) QuestLogView->CleanUpOnClose();
  PopupWindow::Close();
}

bool QuestLogPopupView::CheckAndClose(bool forceClose) {
  PopupWindow::CheckAndClose(forceClose);
  return true;
}

// Covers a window destroyed without Close; after a Close, _observer is already empty and the call
// changes nothing.
void QuestLogPopupView::OnDestroy() {
  SubscribeQuests(false);
  if (_tabGroup)
    _tabGroup->OnActiveTabChanged -= engine::Delegate<void(int)>(this, &QuestLogPopupView::OnViewTabSelected);
  _tabGroup = engine::Ref<TabGroup>();
  PopupWindow::OnDestroy();
}

}  // namespace varnhold
