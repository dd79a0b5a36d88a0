#include "inventory/workers/player_tasks_view.h"

#include <algorithm>

#include "core/definitions/static_object.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/services/inetwork_manager.h"
#include "core/services/iplayer_manager.h"
#include "engine/engine.h"
#include "entities/network/network_entity.h"
#include "inventory/player_tasks_controller.h"
#include "ui/framework/ui_builder.h"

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

void PlayerTaskView::Show(std::shared_ptr<PlayerTask> task) {
  _task = std::move(task);
  object().SetActive(_task != nullptr);
  if (!_task) return;
  if (_name) _name->SetText(TaskObjectName(_task->WorkStaticObjectId));
  RefreshTime(INetworkManager::ServerUtcNowOrDevice());
}

void PlayerTaskView::Clear() { Show(nullptr); }

void PlayerTaskView::RefreshTime(DateTime now) {
  if (_task && _time) _time->SetText(TimeText(*_task, now));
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

PlayerTasksView& PlayerTasksView::Build(engine::SceneObject& parent) {
  using B = UiBuilder;
  engine::SceneObject& root = B::Stretched(parent, "PlayerTasksView");
  auto& view = root.AddComponent<PlayerTasksView>();
  view._empty = &B::Label(root, "NoWorkers", {0, 0}, {440, 50}, "No workers hired");
  engine::Ref<PlayerTasksView> self(&view);
  for (std::size_t i = 0; i < kTaskRows; ++i) {
    const float y = 140.f - 55.f * static_cast<float>(i);
    engine::Button& button = B::Button(root, "Task" + std::to_string(i), {0, y}, {440, 50});
    auto& row = button.object().AddComponent<PlayerTaskView>();
    row._button = &button;
    row._name = &B::Label(button.object(), "Name", {-80, 0}, {260, 50});
    row._time = &B::Label(button.object(), "Time", {150, 0}, {140, 50});
    engine::Ref<PlayerTaskView> rowRef(&row);
    button.onClick += [self, rowRef] {
      if (self && rowRef && rowRef->Task()) self->OnItemSelected.Invoke(rowRef->Task());
    };
    button.object().SetActive(false);
    view._rows.push_back(&row);
  }
  return view;
}

}  // namespace varnhold
