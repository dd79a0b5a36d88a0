/*
 * Shows one task giver's boards and the player's held tasks, and keeps them current while the
 * screen is open. Show takes the giver's id and lists from the screen data, draws both pages and
 * then listens on the local player's observer; Hide and OnDestroy stop listening. Most events lead
 * to a new request to the giver, and the refreshed event brings the lists that redraw the pages.
 * The stored giver id ties requests and redraws together.
 */
#include "quests/ui/npc_task_quest_inventory_view.h"

#include "core/events/entity_event_system.h"
#include "core/services/iplayer_manager.h"
#include "quests/npcs/npc_task_quest_controller.h"
#include "quests/ui/npc_task_quests_view.h"
#include "ui/framework/tab_group.h"

namespace varnhold {

void NpcTaskQuestInventoryView::Awake() {
  ScreenView::Awake();
  if (NpcTaskQuestsView) NpcTaskQuestsView->object().SetActive(true);
  if (NpcManageTaskQuestsView) NpcManageTaskQuestsView->object().SetActive(false);
}

// Data that is null, of another type or without a live controller leaves the screen unopened, but
// the stored controller and id have by then been replaced. The id must be set before the pages are
// drawn, since both receive it.
void NpcTaskQuestInventoryView::Show(std::shared_ptr<IScreenData> screenData) {
  auto data = std::dynamic_pointer_cast<NpcTaskQuestControllerScreenData>(screenData);
  _controller = data ? data->Controller : engine::Ref<NpcTaskQuestController>();
  _npcGuid = data ? data->NpcGuid : Guid();
  if (!data || !_controller) return;
  ScreenView::Show(screenData);
  if (NpcTaskQuestsView) {
    NpcTaskQuestsView->Initialize();
    NpcTaskQuestsView->ShowView(data->NormalTaskQuests, data->DailyTaskQuests, _npcGuid);
  }
  if (NpcManageTaskQuestsView) NpcManageTaskQuestsView->UpdateView(_npcGuid);
  Subscribe();
}

void NpcTaskQuestInventoryView::Hide() {
  ScreenView::Hide();
  Unsubscribe();
}

void NpcTaskQuestInventoryView::OnDestroy() {
  Unsubscribe();
  ScreenView::OnDestroy();
}

void NpcTaskQuestInventoryView::Subscribe() {
  INetworkEntity* local = IPlayerManager::LocalPlayer();
  if (!local || !local->EventInstanceObserver()) return;
  // A second Show without a Hide between would otherwise register the four handlers twice and send
  // each request twice.
  Unsubscribe();
  const auto& events = local->EventInstanceObserver();
  events->Subscribe(EventType::PlayerTaskQuestAccepted,
                    EventAction<IEventData>(this, &NpcTaskQuestInventoryView::OnTaskQuestAccepted));
  events->Subscribe(EventType::PlayerTaskQuestsUpdated,
                    EventAction<IEventData>(this, &NpcTaskQuestInventoryView::OnTaskQuestsUpdated));
  events->Subscribe(EventType::NpcTaskQuestsTimerCompleted,
                    EventAction<IEventData>(this, &NpcTaskQuestInventoryView::OnTimerCompleted));
  events->Subscribe(EventType::NpcTaskQuestInventoryRefreshed,
                    EventAction<IEventData>(this, &NpcTaskQuestInventoryView::OnInventoryRefreshed));
  // Remembering the observer lets Unsubscribe reach the one used here, even if the local player
  // has changed since. The weak pointer does not keep it alive.
  _events = events;
}

// The stored pointer is cleared first, so the call from OnDestroy after a Hide does nothing. The
// four pairs mirror Subscribe; an event added there needs its line here too.
void NpcTaskQuestInventoryView::Unsubscribe() {
  auto events = _events.lock();
  _events.reset();
  if (!events) return;
  events->Unsubscribe(EventType::PlayerTaskQuestAccepted,
                      EventAction<IEventData>(this, &NpcTaskQuestInventoryView::OnTaskQuestAccepted));
  events->Unsubscribe(EventType::PlayerTaskQuestsUpdated,
                      EventAction<IEventData>(this, &NpcTaskQuestInventoryView::OnTaskQuestsUpdated));
  events->Unsubscribe(EventType::NpcTaskQuestsTimerCompleted,
                      EventAction<IEventData>(this, &NpcTaskQuestInventoryView::OnTimerCompleted));
  events->Unsubscribe(EventType::NpcTaskQuestInventoryRefreshed,
                      EventAction<IEventData>(this, &NpcTaskQuestInventoryView::OnInventoryRefreshed));
}

// Tab 0 shows the boards page on the normal board and tab 1 on the daily one. Tab 2 swaps in the
// manage page and skips ChangeView, leaving the board choice as it was.
void NpcTaskQuestInventoryView::SelectTab(std::int32_t tab) {
  if (TabGroup) TabGroup->SelectTab(tab);
  const bool manage = tab == static_cast<std::int32_t>(NpcTaskQuestInventoryViews::Manage);
  if (NpcTaskQuestsView) NpcTaskQuestsView->object().SetActive(!manage);
  if (NpcManageTaskQuestsView) NpcManageTaskQuestsView->object().SetActive(manage);
  if (!manage && NpcTaskQuestsView)
    NpcTaskQuestsView->ChangeView(tab == static_cast<std::int32_t>(NpcTaskQuestInventoryViews::Daily));
}

void NpcTaskQuestInventoryView::RefreshTasks() { NpcTaskQuestController::RequestTaskQuestNpcInventory(_npcGuid); }

// The accepted task leaves the board at once, without waiting for the giver's answer, and the held
// tasks are redrawn even if the event data has another type.
void NpcTaskQuestInventoryView::OnTaskQuestAccepted(const std::shared_ptr<IEventData>& data) {
  auto* accepted = dynamic_cast<PlayerTaskQuestAcceptedData*>(data.get());
  if (accepted && NpcTaskQuestsView) NpcTaskQuestsView->RemoveTaskQuest(accepted->PlayerTaskQuest.ToTaskQuestDefinition());
  if (NpcManageTaskQuestsView) NpcManageTaskQuestsView->UpdateView(_npcGuid);
}

void NpcTaskQuestInventoryView::OnTaskQuestsUpdated(const std::shared_ptr<IEventData>&) { RefreshTasks(); }

void NpcTaskQuestInventoryView::OnTimerCompleted(const std::shared_ptr<IEventData>&) { RefreshTasks(); }

void NpcTaskQuestInventoryView::OnInventoryRefreshed(const std::shared_ptr<IEventData>& data) {
  auto* refreshed = dynamic_cast<NpcTaskQuestInventoryRefreshedEventData*>(data.get());
  if (!refreshed) return;
  if (NpcTaskQuestsView) NpcTaskQuestsView->ShowView(refreshed->NormalTaskQuests, refreshed->DailyTaskQuests, _npcGuid);
  if (NpcManageTaskQuestsView) NpcManageTaskQuestsView->UpdateView(_npcGuid);
}

}  // namespace varnhold
