#include "inventory/workers/player_tasks_view.h"

#include <algorithm>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/static_object.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/services/inetwork_manager.h"
#include "core/services/iplayer_manager.h"
#include "engine/engine.h"
#include "entities/network/network_entity.h"
#include "core/events/event_data.h"
#include "core/events/event_instance_observer.h"
#include "entities/players/player_social_sources.h"
#include "inventory/player_tasks_controller.h"
#include "inventory/workers/worker_dialog_view.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/ui_builder.h"
#include "shared/text/dotnet_format.h"

namespace varnhold {
namespace {

constexpr std::size_t kTaskRows = 6;
constexpr double kTaskTick = 0.1;

std::vector<std::shared_ptr<PlayerTask>> LocalTasksInOrder(std::int32_t staticObjectId) {
  std::vector<std::shared_ptr<PlayerTask>> tasks;
  IPlayerManager* players = IPlayerManager::Instance();
  auto* local = players ? dynamic_cast<NetworkEntity*>(players->LocalPlayerEntity()) : nullptr;
  const auto* controller = local ? local->FindController<PlayerTasksController>() : nullptr;
  if (!controller) return tasks;
  for (const auto& task : controller->PlayerTasks()) {
    if (task && (staticObjectId == 0 || task->WorkStaticObjectId == staticObjectId)) tasks.push_back(task);
  }
  PlayerTasksView::OrderTasks(tasks);
  return tasks;
}

std::string TaskObjectName(std::int32_t staticObjectId) {
  auto* definitions = StaticObjectDefinitionManager::Instance();
  auto definition = definitions ? definitions->GetStaticObjectDefinition(staticObjectId) : nullptr;
  return definition ? definition->StaticObjectData().Name : std::string();
}

}  // namespace

std::string PlayerTaskView::TimeText(const PlayerTask& task, DateTime now) {
  if (task.IsCompleted()) return "Done";
  const TimeSpan left = task.TaskEndTime - now;
  return PlayerTask::ToNiceTimeText(left < TimeSpan() ? TimeSpan() : left);
}

std::int32_t PlayerTaskView::Total(const PlayerTask& task, DateTime now) {
  return task.IsCompleted() ? task.CalculateItemsEarned(now) : task.TotalItemCount;
}

std::string PlayerTaskView::TaskItemText(const std::string& name, std::int32_t total) {
  if (total == 1) return name;
  return name + DotNetFormat(" <color=#00ff00ff>x{0}</color>", total);
}

std::string PlayerTaskView::AmountText(const PlayerTask& task, DateTime now) {
  return DotNetFormat("{0:n0} / {1:n0}", task.CalculateItemsEarned(now), Total(task, now));
}

void PlayerTaskView::SetState(ViewState state) {
  _state = state;
  if (_activeSlot) _activeSlot->SetActive(state == ViewState::Active);
  if (_unusedSlot) _unusedSlot->SetActive(state == ViewState::Unused);
  if (_lockedSlot) _lockedSlot->SetActive(state == ViewState::Locked);
}

void PlayerTaskView::OpenTask() {
  if (_task) {
    OnSelected.Invoke(this);
    return;
  }
  if (_state != ViewState::Locked) return;
  if (MenuManager* menus = MenuManager::Instance()) menus->ShowScreen(ScreenKeys::ShopWindow, nullptr);
}

void PlayerTaskView::Show(std::shared_ptr<PlayerTask> task) {
  _task = std::move(task);
  if (!_task) {
    if (!_unusedSlot || !_lockedSlot) {
      object().SetActive(false);
      return;
    }
    IPlayerManager* players = IPlayerManager::Instance();
    auto* local = players ? dynamic_cast<NetworkEntity*>(players->LocalPlayerEntity()) : nullptr;
    const auto* membership = local ? local->FindController<IPlayerMembershipSource>() : nullptr;
    const bool member = membership && membership->IsMembershipActive();
    object().SetActive(true);
    SetState(Unlockable && !member ? ViewState::Locked : ViewState::Unused);
    return;
  }
  object().SetActive(true);
  SetState(ViewState::Active);
  if (_name) _name->SetText(TaskObjectName(_task->WorkStaticObjectId));
  const DateTime now = INetworkManager::ServerUtcNowOrDevice();
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  if (_taskItem) {
    std::shared_ptr<Item> recipe = _task->RecipeItemId > 0 && items ? items->GetItem(_task->RecipeItemId) : nullptr;
    // A hired worker's job is named by its work object, a craft by its recipe and amount.
    _taskItem->SetText(recipe ? TaskItemText(recipe->ItemData().Name, Total(*_task, now))
                              : TaskObjectName(_task->WorkStaticObjectId));
  }
  if (_itemIcon) {
    // A craft's icon is its yield's; a craft that yielded nothing yet shows none.
    std::shared_ptr<Item> yield =
        !_task->TaskItems.empty() && items ? items->GetItem(_task->TaskItems.front().ItemId) : nullptr;
    if (_task->RecipeItemId > 0) {
      _itemIcon->object().SetActive(yield != nullptr);
      if (yield) _itemIcon->sprite = yield->Icon();
    } else {
      auto* definitions = StaticObjectDefinitionManager::Instance();
      auto definition = definitions ? definitions->GetStaticObjectDefinition(_task->WorkStaticObjectId) : nullptr;
      auto* workable = dynamic_cast<const IWorkableStaticObject*>(definition.get());
      _itemIcon->object().SetActive(workable != nullptr);
      if (workable) _itemIcon->sprite = workable->WorkIcon();
    }
  }
  RefreshTime(now);
}

void PlayerTaskView::Clear() { Show(nullptr); }

void PlayerTaskView::RefreshTime(DateTime now) {
  if (!_task) return;
  if (_time) _time->SetText(TimeText(*_task, now));
  if (_progressBar) _progressBar->SetFillAmount(_task->IsCompleted() ? 1.f : _task->CalculateProgress(now));
  if (_amountEarned) _amountEarned->SetText(AmountText(*_task, now));
}

void PlayerTaskRecipeManageView::Show(std::shared_ptr<PlayerTask> task) {
  PlayerTaskView::Show(std::move(task));
  const PlayerTask* shown = Task().get();
  if (!shown) return;
  if (_speedupButton) _speedupButton->object().SetActive(!shown->IsCompleted());
  if (_cancelButton) _cancelButton->object().SetActive(!shown->IsCompleted());
  if (_collectButton) _collectButton->object().SetActive(shown->IsCompleted());
}

void PlayerTaskRecipeManageView::OnSpeedupPressed() {
  PopupManager* popups = PopupManager::Instance();
  auto* popup = popups && Task() ? popups->GetPopup<WorkerDialogView>() : nullptr;
  if (!popup) return;
  if (PopupWindow* window = popup->Initialize(std::make_shared<SpeedupWorkerDialogViewPopupData>(Task(), false)))
    window->Show();
}

void PlayerTaskRecipeManageView::OnCancelPressed() {
  PopupManager* popups = PopupManager::Instance();
  auto* dialog = popups && Task() ? popups->GetPopup<PopupDialogView>() : nullptr;
  if (!dialog) return;
  auto data = std::make_shared<PopupDialogViewPopupData>();
  data->Title = "Confirm Cancel";
  data->Message = "If you choose to cancel, you will not get any items back that were required to start the work";
  const PlayerTaskSlotType slot = Task()->SlotType;
  data->OkButton =
      PopupDialogViewPopupData::ButtonProperties{"Confirm", [slot] { WorkerDialogHelpers::SendCancel(slot); }};
  data->CancelButton = PopupDialogViewPopupData::ButtonProperties{"Cancel", nullptr};
  data->EnableContextClose = true;
  if (PopupWindow* window = dialog->Initialize(data)) window->Show();
}

void PlayerTaskRecipeManageView::OnCollectPressed() {
  if (!Task()) return;
  WorkerDialogHelpers::SendCollect(Task()->SlotType);
  IPlayerManager* players = IPlayerManager::Instance();
  auto* local = players ? dynamic_cast<NetworkEntity*>(players->LocalPlayerEntity()) : nullptr;
  if (auto* tasks = local ? local->FindController<PlayerTasksController>() : nullptr) tasks->ClearAllAlerts();
}

void PlayerTasksView::UpdateTaskViews() {
  _shown = LocalTasksInOrder(_staticObjectId);
  for (std::size_t i = 0; i < _rows.size(); ++i) {
    if (_rows[i]) _rows[i]->Show(i < _shown.size() ? _shown[i] : nullptr);
  }
  if (_empty) _empty->object().SetActive(_shown.empty());
}

void PlayerTasksView::Update() {
  if (LocalTasksInOrder(_staticObjectId) != _shown) {
    UpdateTaskViews();
    _sinceTick = 0;
    return;
  }
  _sinceTick += engine().time().unscaledDeltaTime;
  if (_sinceTick < kTaskTick) return;
  _sinceTick = 0;
  const DateTime now = INetworkManager::ServerUtcNowOrDevice();
  for (auto& row : _rows) {
    if (row) row->RefreshTime(now);
  }
}

void PlayerTasksView::OrderTasks(std::vector<std::shared_ptr<PlayerTask>>& tasks) {
  std::stable_sort(tasks.begin(), tasks.end(), [](const auto& a, const auto& b) {
    if (a->IsCompleted() != b->IsCompleted()) return a->IsCompleted();
    return a->TaskEndTime < b->TaskEndTime;
  });
}

void PlayerTasksView::SetStaticObject(std::int32_t staticObjectId) {
  _staticObjectId = staticObjectId;
  UpdateTaskViews();
}

void PlayerTasksView::OnMembershipChanged(const std::shared_ptr<IEventData>&) { UpdateTaskViews(); }

void PlayerTasksView::OnEnable() {
  IPlayerManager* players = IPlayerManager::Instance();
  auto* local = players ? dynamic_cast<NetworkEntity*>(players->LocalPlayerEntity()) : nullptr;
  auto observer = local ? local->EventInstanceObserver() : nullptr;
  if (!observer || _subscribed) return;
  _subscribed = true;
  observer->Subscribe(EventType::PlayerMembershipUpdate,
                      EventAction<IEventData>(this, &PlayerTasksView::OnMembershipChanged));
}

void PlayerTasksView::OnDisable() {
  if (!_subscribed) return;
  _subscribed = false;
  IPlayerManager* players = IPlayerManager::Instance();
  auto* local = players ? dynamic_cast<NetworkEntity*>(players->LocalPlayerEntity()) : nullptr;
  auto observer = local ? local->EventInstanceObserver() : nullptr;
  if (observer)
    observer->Unsubscribe(EventType::PlayerMembershipUpdate,
                          EventAction<IEventData>(this, &PlayerTasksView::OnMembershipChanged));
}

PlayerTasksView& PlayerTasksView::Build(engine::SceneObject& parent, bool manageRows, bool slotFaces) {
  engine::SceneObject& root = UiBuilder::Stretched(parent, "PlayerTasksView");
  auto& view = root.AddComponent<PlayerTasksView>();
  BuildRows(view, manageRows, slotFaces);
  return view;
}

void PlayerTasksHudView::OnPlayerTaskSelected(PlayerTaskView* view) {
  if (view && view->Task()) WorkerDialogHelpers::ShowCollectDialog(view->Task());
}

PlayerTasksHudView& PlayerTasksHudView::Build(engine::SceneObject& parent) {
  engine::SceneObject& root = UiBuilder::Stretched(parent, "PlayerTasksHudView");
  auto& view = root.AddComponent<PlayerTasksHudView>();
  BuildRows(view, false, true);
  return view;
}

void PlayerTasksView::BuildRows(PlayerTasksView& view, bool manageRows, bool slotFaces) {
  using B = UiBuilder;
  engine::SceneObject& root = view.object();
  view._empty = &B::Label(root, "NoWorkers", {0, 0}, {440, 50}, "No workers hired");
  engine::Ref<PlayerTasksView> self(&view);
  for (std::size_t i = 0; i < kTaskRows; ++i) {
    const float y = 140.f - 55.f * static_cast<float>(i);
    engine::Button& button = B::Button(root, "Task" + std::to_string(i), {0, y}, {440, 50});
    PlayerTaskView* row = nullptr;
    if (manageRows) {
      auto& manage = button.object().AddComponent<PlayerTaskRecipeManageView>();
      manage._speedupButton = &B::Button(button.object(), "Speedup", {300, 0}, {120, 50}, "Speed Up");
      manage._cancelButton = &B::Button(button.object(), "Cancel", {430, 0}, {120, 50}, "Cancel");
      manage._collectButton = &B::Button(button.object(), "Collect", {300, 0}, {120, 50}, "Collect");
      manage._speedupButton->onClick += engine::Delegate<void()>(&manage, &PlayerTaskRecipeManageView::OnSpeedupPressed);
      manage._cancelButton->onClick += engine::Delegate<void()>(&manage, &PlayerTaskRecipeManageView::OnCancelPressed);
      manage._collectButton->onClick += engine::Delegate<void()>(&manage, &PlayerTaskRecipeManageView::OnCollectPressed);
      row = &manage;
    } else {
      row = &button.object().AddComponent<PlayerTaskView>();
    }
    row->_button = &button;
    row->_name = &B::Label(button.object(), "Name", {-80, 0}, {260, 50});
    row->_time = &B::Label(button.object(), "Time", {150, 0}, {140, 50});
    row->_itemIcon = &B::Image(button.object(), "ItemIcon", {-200, 0}, {40, 40});
    row->_taskItem = &B::Label(button.object(), "TaskItem", {-80, -18}, {260, 20}, "", engine::TextKind::Rich);
    row->_amountEarned = &B::Label(button.object(), "AmountEarned", {150, -18}, {140, 20});
    row->_progressBar = &B::Image(button.object(), "ProgressBar", {0, -24}, {440, 4});
    if (slotFaces) {
      row->_activeSlot = &B::Rect(button.object(), "ActiveSlot", {0, 0}, {440, 50});
      row->_unusedSlot = &B::Label(button.object(), "UnusedSlot", {0, 0}, {440, 50}, "Free slot").object();
      row->_lockedSlot = &B::Label(button.object(), "LockedSlot", {0, 0}, {440, 50}, "Members only").object();
      // Beyond the slots every player has.
      row->Unlockable = i >= 3;
    }
    engine::Ref<PlayerTaskView> rowRef(row);
    row->OnSelected += [self](PlayerTaskView* tapped) {
      if (self && tapped && tapped->Task()) self->OnItemSelected.Invoke(tapped->Task());
    };
    button.onClick += [rowRef] {
      if (rowRef) rowRef->OpenTask();
    };
    button.object().SetActive(false);
    view._rows.push_back(row);
  }
}

}  // namespace varnhold
