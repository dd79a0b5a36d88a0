/*
 * Builds and runs the popup that lists the player's jobs, with a banner for when there are none
 * and a count of used and total slots. Initialize finds the child views and clears the task
 * alerts, Show resets the list and the banner and fills in the count, and between OnEnable and
 * OnDisable a PlayerTaskUpdate event refreshes the count. The banner doesn't wait for that event:
 * it reads the tasks again on each Update.
 */
#include "inventory/workers/workers_popup_view.h"

#include "core/events/event_data.h"
#include "core/events/event_instance_observer.h"
#include "engine/engine.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_social_sources.h"
#include "inventory/player_tasks_controller.h"
#include "inventory/workers/player_tasks_view.h"
#include "inventory/workers/worker_dialog_view.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/popup_templates.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {
namespace {

PlayerTasksController* PopupTasks() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  return local ? local->GetController<PlayerTasksController>() : nullptr;
}

}  // namespace

// ---- the banner ---------------------------------------------------------------------------------

void NoWorkersBannerView::SetStaticObject(std::int32_t staticObjectId) {
  _staticObjectId = staticObjectId;
  UpdateView();
}

void NoWorkersBannerView::UpdateView() {
  PlayerTasksController* tasks = PopupTasks();
  // Stays false without a local player or controller, so the banner then shows. Null tasks don't
  // count. With id 0 one task of whatever object hides the banner; with id 7 it takes a task whose
  // WorkStaticObjectId is 7.
  bool any = false;
  if (tasks) {
    for (const auto& task : tasks->PlayerTasks())
      any = any || (task && (_staticObjectId == 0 || task->WorkStaticObjectId == _staticObjectId));
  }
  if (_banner) _banner->SetActive(!any);
}

void NoWorkersBannerView::Update() { UpdateView(); }

NoWorkersBannerView& NoWorkersBannerView::Build(engine::SceneObject& parent, const std::string& text) {
  using B = UiBuilder;
  engine::SceneObject& root = B::Rect(parent, "NoWorkersBanner", {0, 300}, {600, 60});
  auto& banner = root.AddComponent<NoWorkersBannerView>();
  // The label is switched on and off, not the root that carries this component, so Update can
  // bring the banner back once the last job is gone.
  banner._banner = &B::Label(root, "Banner", {0, 0}, {600, 60}, text).object();
  return banner;
}

// ---- the popup ----------------------------------------------------------------------------------

PopupWindow* WorkersPopupView::Initialize(std::shared_ptr<IPopupData>) {
  // Build has set these references on the object it made; the search through the children is for
  // an instance that lacks them.
  if (!_tasks) _tasks = object().GetComponentInChildren<PlayerTasksView>(true);
  if (!_banner) _banner = object().GetComponentInChildren<NoWorkersBannerView>(true);
  if (PlayerTasksController* tasks = PopupTasks()) tasks->ClearAllAlerts();
  return this;
}

PopupWindow* WorkersPopupView::Show() {
  if (PopupManager* popups = PopupManager::Instance()) popups->ReplacePopup(this).ShowFillScreen().HideLoading();
  PopupWindow::Show();
  if (_tasks) _tasks->SetStaticObject(0);
  // Zero makes the banner count a job at any static object.
  if (_banner) _banner->SetStaticObject(0);
  RefreshSlots();
  return this;
}

void WorkersPopupView::RefreshSlots() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  const auto* membership = local ? local->FindController<IPlayerMembershipSource>() : nullptr;
  // A missing player or membership source counts as no membership, so the button shows.
  if (_goToStoreButton) _goToStoreButton->SetActive(!(membership && membership->IsMembershipActive()));
  PlayerTasksController* tasks = PopupTasks();
  // Two used slots of five read as 2/5. Without a controller the previous text stays.
  if (_slotsText && tasks)
    _slotsText->SetText(std::to_string(tasks->UsedSlotsCount()) + "/" + std::to_string(tasks->GetTotalSlotsCount()));
}

void WorkersPopupView::OnTasksModified(const std::shared_ptr<IEventData>&) { RefreshSlots(); }

void WorkersPopupView::OnEnable() {
  PopupWindow::OnEnable();
  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto observer = local ? local->EventInstanceObserver() : nullptr;
  // _subscribed keeps a repeated enable from adding a second handler. With no observer yet it
  // stays false, so the next OnEnable tries again.
  if (!observer || _subscribed) return;
  _subscribed = true;
  observer->Subscribe(EventType::PlayerTaskUpdate, EventAction<IEventData>(this, &WorkersPopupView::OnTasksModified));
}

void WorkersPopupView::OnDisable() {
  PopupWindow::OnDisable();
  if (!_subscribed) return;
  // Cleared even if the observer turns out to be gone, or the next OnEnable would return early and
  // never subscribe.
  _subscribed = false;
  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto observer = local ? local->EventInstanceObserver() : nullptr;
  if (observer)
    observer->Unsubscribe(EventType::PlayerTaskUpdate, EventAction<IEventData>(this, &WorkersPopupView::OnTasksModified));
}

WorkersPopupView& WorkersPopupView::Build(engine::SceneObject& parent) {
  using B = UiBuilder;
  PopupClasses::Register<WorkersPopupView>();
  engine::SceneObject& root = B::Panel(parent, "WorkersPopupView", {0, 0}, {800, 600});
  root.SetActive(false);
  auto& v = root.AddComponent<WorkersPopupView>();
  B::Label(root, "Title", {0, 250}, {600, 60}, "Workers");
  v._slotsText = &B::Label(root, "Slots", {300, 250}, {160, 60});
  engine::Button& store = B::Button(root, "GoToStore", {0, -250}, {300, 70}, "More slots");
  // Captures nothing and looks the menu manager up at the click, so the handler holds no pointer
  // that could go stale.
  store.onClick += [] {
    if (MenuManager* menus = MenuManager::Instance()) menus->ShowScreen(ScreenKeys::ShopWindow, nullptr);
  };
  v._goToStoreButton = &store.object();
  v._tasks = &PlayerTasksView::Build(root, false, true);
  // The list's taps open the job's worker dialog.
  v._tasks->OnItemSelected += [](IPlayerTaskView* view) {
    if (view) WorkerDialogHelpers::ShowCollectDialog(view->ShownTask());
  };
  v._banner = &NoWorkersBannerView::Build(root, "No workers hired");
  return v;
}

void WorkersPopupView::RegisterTemplate(engine::AssetSystem& assets) { RegisterPopupTemplate<WorkersPopupView>(assets); }

}  // namespace varnhold
