/*
 * Lists the local player's tasks in a fixed set of rows and keeps the running ones counting down.
 * The list fetches and orders the tasks when a task or membership event arrives, or when Update
 * finds them changed, and hands each row a task or null through SetTask. SetTask fills the row
 * and, for a running task, starts a routine that refreshes time, bar and amount until the task
 * completes or is taken away. A tap travels from the button through OpenTask and OnSelected to the
 * list's OnItemSelected. BuildRows makes the rows in one of three kinds: plain, with manage
 * buttons, or animated for the HUD.
 */
#include "inventory/workers/player_tasks_view.h"

#include <algorithm>

#include "core/audio/sound_manager.h"
#include "core/definitions/item.h"
#include "core/definitions/npc.h"
#include "core/definitions/npc_definition_manager.h"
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
#include "hud/world/world_object_action_button_ui.h"
#include "inventory/player_tasks_controller.h"
#include "inventory/workers/worker_dialog_view.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/ui_builder.h"
#include "shared/text/attributes.h"
#include "shared/text/dotnet_format.h"

namespace varnhold {
namespace {

// The list never grows past this many rows; tasks sorted behind the sixth are kept in _shown but
// get no row.
constexpr std::size_t kTaskRows = 6;
constexpr float kHudRowAnimationSeconds = 0.25f;

// An id of 0 means no filter. Null entries are dropped here because OrderTasks dereferences what
// it compares. Without a local player or a tasks controller the result is empty, which looks the
// same as a player with no tasks.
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

// A HUD row grows in from a little smaller and shrinks out; both start from 0 so they can be played again.
void BuildHudRowAnimations(engine::SceneObject& row) {
  // The tween callback holds this Ref and tests it on each step, so a row destroyed in
  // mid-animation is not touched.
  engine::Ref<engine::SceneObject> target(&row);
  for (const char* id : {PlayerTaskHudView::kInAnimation, PlayerTaskHudView::kOutAnimation}) {
    const bool in = std::string(id) == PlayerTaskHudView::kInAnimation;
    auto& animation = row.AddComponent<engine::TweenAnimation>();
    animation.id = id;
    animation.build = [target, in](engine::TweenAnimation& self) {
      return self.engine()
          .tweens()
          .To([] { return 0.f; },
              [target, in](float t) {
                if (!target) return;
                // In runs from 0.8 to 1 and out from 1 to 0.8, so t = 0.5 gives 0.9 either way.
                const float s = in ? 0.8f + 0.2f * t : 1.f - 0.2f * t;
                target->transform().SetLocalScale({s, s, 1});
              },
              1, kHudRowAnimationSeconds)
          .SetEase(in ? engine::Ease::OutCubic : engine::Ease::InCubic);
    };
  }
}

}  // namespace

std::string PlayerTaskView::TimeText(const PlayerTask& task, DateTime now) {
  if (task.IsCompleted()) return kCompletedText;
  return PlayerTask::ToSimpleTimeText(task.TaskEndTime - now);
}

// A completed task counts what was really earned as its total, so one that ended with 7 of 10
// items reads "7 / 7", while a running one reads against the planned 10.
std::int32_t PlayerTaskView::Total(const PlayerTask& task, DateTime now) {
  return task.IsCompleted() ? task.CalculateItemsEarned(now) : task.TotalItemCount;
}

// A single item shows the bare name; 5 of them add a green "x5". The colour tag needs a rich text
// label, which is why BuildRows makes TaskItem one.
std::string PlayerTaskView::TaskItemText(const std::string& name, std::int32_t total) {
  if (total == 1) return name;
  return name + DotNetFormat(" <color=#00ff00ff>x{0}</color>", total);
}

std::string PlayerTaskView::AmountText(const PlayerTask& task, DateTime now) {
  return DotNetFormat("{0:n0} / {1:n0}", task.CalculateItemsEarned(now), Total(task, now));
}

// The three faces are optional. A row built without them just records the state and looks the same
// in each.
void PlayerTaskView::SetState(ViewState state) {
  _state = state;
  if (_activeSlot) _activeSlot->SetActive(state == ViewState::Active);
  if (_unusedSlot) _unusedSlot->SetActive(state == ViewState::Unused);
  if (_lockedSlot) _lockedSlot->SetActive(state == ViewState::Locked);
}

// With a task, the extra tap listener is called before OnSelected. Without one, a locked row opens
// the shop and an unused row ignores the tap.
void PlayerTaskView::OpenTask() {
  if (_task) {
    if (auto* helper = dynamic_cast<IButtonTapListener*>(_openTaskListener.get())) helper->OnClick();
    OnSelected.Invoke(this);
    return;
  }
  if (_state != ViewState::Locked) return;
  if (MenuManager* menus = MenuManager::Instance()) menus->ShowScreen(ScreenKeys::ShopWindow, nullptr);
}

// The old countdown is stopped before anything else, so that a row handed a new task, or none,
// does not go on with the previous routine.
void PlayerTaskView::SetTask(std::shared_ptr<PlayerTask> task) {
  _task = std::move(task);
  StopRoutine(_updateRoutine);
  if (!_task) {
    engine::SetActive(_glow, false);
    // A row lacking either empty face has nothing to show for a free slot, so it hides itself. A
    // row with both stays visible as unused or locked.
    if (!_unusedSlot || !_lockedSlot) {
      object().SetActive(false);
      return;
    }
    IPlayerManager* players = IPlayerManager::Instance();
    auto* local = players ? dynamic_cast<NetworkEntity*>(players->LocalPlayerEntity()) : nullptr;
    const auto* membership = local ? local->FindController<IPlayerMembershipSource>() : nullptr;
    // A missing player or membership source counts as no membership, so an unlockable slot then
    // shows as locked.
    const bool member = membership && membership->IsMembershipActive();
    object().SetActive(true);
    SetState(Unlockable && !member ? ViewState::Locked : ViewState::Unused);
    return;
  }
  object().SetActive(true);
  const DateTime now = INetworkManager::ServerUtcNowOrDevice();
  Fill(now);
  // The colour has to be set here because RefreshTime changes just the fill amount; a row reused
  // after a completed task would otherwise keep CompleteColor.
  if (_progressBar) _progressBar->color = _task->IsCompleted() ? CompleteColor : ProgressColor;
  if (_task->IsCompleted()) {
    ApplyCompletedLayout();
    return;
  }
  RefreshTime(now);
  // ApplyCompletedLayout may have hidden the image for the row's previous task, so it is shown
  // again.
  engine::SetActive(_timeImage, true);
  // A row made active just now (or still inactive in an inactive list) counts down once it runs.
  if (object().activeInHierarchy() && !_updateRoutine.IsRunning()) _updateRoutine = StartRoutine(UpdateRoutine());
}

void PlayerTaskView::OnEnable() {
  // Deactivating stopped the countdown; a row shown again goes on with it.
  if (_task && !_task->IsCompleted() && !_updateRoutine.IsRunning()) _updateRoutine = StartRoutine(UpdateRoutine());
}

// A RecipeItemId of 0 or less marks work on a static object, whose own icon, skill and name are
// shown. A higher id marks a craft, described by the recipe and its yield. Parts whose definition
// is not found are cleared or hidden, so nothing of the row's earlier task stays visible.
void PlayerTaskView::Fill(DateTime now) {
  engine::SetActive(_glow, _task->DisplayAlert);
  SetState(ViewState::Active);
  if (_name) _name->SetText(TaskObjectName(_task->WorkStaticObjectId));
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  auto* statics = StaticObjectDefinitionManager::Instance();
  // This local hides the component's own object() for the rest of the method; calls made through a
  // widget, such as _itemIcon->object(), still work.
  auto object = statics ? statics->GetStaticObjectDefinition(_task->WorkStaticObjectId) : nullptr;
  if (_task->RecipeItemId <= 0) {
    auto* workable = dynamic_cast<const IWorkableStaticObject*>(object.get());
    std::shared_ptr<engine::Sprite> icon = workable ? workable->WorkIcon() : nullptr;
    if (_icon) _icon->sprite = icon;
    if (_itemIcon) {
      _itemIcon->object().SetActive(workable != nullptr);
      _itemIcon->sprite = icon;
    }
    if (_taskType) _taskType->SetText(workable ? Attributes::GetDescription(workable->SkillType()) : std::string());
    if (_taskItem) _taskItem->SetText(object ? object->StaticObjectData().Name : std::string());
  } else {
    if (_icon) {
      std::shared_ptr<engine::Sprite> icon;
      // A craft's place is either a recipe station or an NPC. If the id is not that of a station,
      // the same id is looked up among the NPC definitions, and if that fails too the icon is
      // cleared.
      if (auto* station = dynamic_cast<const RecipeStaticObject*>(object.get())) {
        icon = station->Icon.Icon();
      } else if (NpcDefinitionManager* npcs = NpcDefinitionManager::Instance()) {
        if (auto npc = npcs->GetNpcDefinition(_task->WorkStaticObjectId)) icon = npc->Icon.Icon();
      }
      _icon->sprite = icon;
    }
    // The cast gives null for an unknown id as well as for an item that is not a recipe; both
    // leave the two texts empty.
    auto recipe = std::dynamic_pointer_cast<RecipeItem>(items ? items->GetItem(_task->RecipeItemId) : nullptr);
    if (_itemIcon) {
      // A craft's icon is its yield's; a craft without task items shows none.
      std::shared_ptr<Item> yield =
          !_task->TaskItems.empty() && items ? items->GetItem(_task->TaskItems.front().ItemId) : nullptr;
      _itemIcon->object().SetActive(yield != nullptr);
      if (yield) _itemIcon->sprite = yield->Icon();
    }
    if (_taskType) _taskType->SetText(recipe ? Attributes::GetDescription(recipe->Requirement().SkillType) : std::string());
    if (_taskItem) _taskItem->SetText(recipe ? TaskItemText(recipe->ItemData().Name, Total(*_task, now)) : std::string());
  }
  if (_amountEarned) _amountEarned->SetText(AmountText(*_task, now));
}

// Writes fixed values, so it can be applied repeatedly; SetTask, RefreshTime and the countdown all
// rely on that. With ShowCompletedText off, the text is emptied and the image beside it hidden.
void PlayerTaskView::ApplyCompletedLayout() {
  if (_progressBar) {
    _progressBar->SetFillAmount(1.f);
    _progressBar->color = CompleteColor;
  }
  if (_timeRemaining) _timeRemaining->SetText(ShowCompletedText ? kCompletedText : "");
  engine::SetActive(_timeImage, ShowCompletedText);
}

// Completion is tested before each refresh, so the step that finds the task done applies the final
// layout, plays the sound once and ends. SetTask returns before starting this routine for a task
// that is already completed, so merely showing such a task is silent.
engine::Routine PlayerTaskView::UpdateRoutine() {
  while (_task) {
    if (_task->IsCompleted()) {
      ApplyCompletedLayout();
      if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEventSound(kCompletedSound);
      co_return;
    }
    RefreshTime(INetworkManager::ServerUtcNowOrDevice());
    co_yield engine::WaitSeconds{kUpdateSeconds};
  }
}

// Takes the null branch of SetTask, so a row with slot faces turns to unused or locked instead of
// vanishing.
void PlayerTaskView::Clear() { SetTask(nullptr); }

// Redraws just what changes with time; name, type and icons stay as Fill left them.
void PlayerTaskView::RefreshTime(DateTime now) {
  if (!_task) return;
  if (_task->IsCompleted()) {
    ApplyCompletedLayout();
    return;
  }
  if (_timeRemaining) _timeRemaining->SetText(TimeText(*_task, now));
  if (_progressBar) _progressBar->SetFillAmount(_task->CalculateProgress(now));
  if (_amountEarned) _amountEarned->SetText(AmountText(*_task, now));
}

void PlayerTaskHudView::Awake() { _animation = object().GetComponentInChildren<engine::TweenAnimation>(true); }

// Both animations sit on one object and differ by id, so _animation serves to find that object and
// the loop picks the match. Restart lets the same one play on each showing.
void PlayerTaskHudView::Play(const std::string& id) {
  if (!_animation) return;
  for (const auto& component : _animation->object().components()) {
    auto* animation = dynamic_cast<engine::TweenAnimation*>(component.get());
    if (animation && !component->IsDestroyed() && animation->id == id) animation->Restart();
  }
}

void PlayerTaskHudView::OnEnable() {
  // The base call resumes the countdown; leaving it out would freeze the time of a row shown
  // again.
  PlayerTaskView::OnEnable();
  StartRoutine(Show());
}

engine::Routine PlayerTaskHudView::Show(float) {
  // Yielding first puts the animation off until the routine is resumed, instead of starting it
  // from within OnEnable.
  co_yield engine::WaitSeconds{0};
  if (_animation) Play(kInAnimation);
}

void PlayerTaskHudView::Hide() {
  // Looked up again in case Hide is called before Awake has stored it. The row itself stays
  // active; Hide does no more than play the shrinking.
  if (!_animation) _animation = object().GetComponentInChildren<engine::TweenAnimation>(true);
  Play(kOutAnimation);
}

// Speedup and Collect are built at the same position, so the completed test must leave just one of
// them visible. An empty row returns early with its buttons unchanged.
void PlayerTaskRecipeManageView::SetTask(std::shared_ptr<PlayerTask> task) {
  PlayerTaskView::SetTask(std::move(task));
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
  // The slot is copied into the confirm action, so confirming still cancels the slot the player
  // chose even if the row has been given another task while the dialog was open.
  const PlayerTaskSlotType slot = Task()->SlotType;
  data->OkButton =
      PopupDialogViewPopupData::ButtonProperties{"Confirm", [slot] { WorkerDialogHelpers::SendCancel(slot); }};
  data->CancelButton = PopupDialogViewPopupData::ButtonProperties{"Cancel", nullptr};
  data->EnableContextClose = true;
  if (PopupWindow* window = dialog->Initialize(data)) window->Show();
}

// Sends the request for the task's slot at once, without a confirmation, and then clears the
// alerts of all the player's tasks, not just this one's.
void PlayerTaskRecipeManageView::OnCollectPressed() {
  if (!Task()) return;
  WorkerDialogHelpers::SendCollect(Task()->SlotType);
  IPlayerManager* players = IPlayerManager::Instance();
  auto* local = players ? dynamic_cast<NetworkEntity*>(players->LocalPlayerEntity()) : nullptr;
  if (auto* tasks = local ? local->FindController<PlayerTasksController>() : nullptr) tasks->ClearAllAlerts();
}

void PlayerTasksView::UpdateTaskViews() {
  // Without a local player the rows keep what they show.
  IPlayerManager* players = IPlayerManager::Instance();
  if (!players || !players->LocalPlayerEntity()) return;
  // The full list is stored, including tasks beyond the last row, because Update compares against
  // it. Rows past its end receive null.
  _shown = LocalTasksInOrder(_staticObjectId);
  for (std::size_t i = 0; i < _rows.size(); ++i) {
    if (_rows[i]) _rows[i]->SetTask(i < _shown.size() ? _shown[i] : nullptr);
  }
  if (_empty) _empty->object().SetActive(_shown.empty());
}

// Compares the task pointers in order, so a replaced, added or removed task triggers a redraw, and
// so does a running task that completes and thereby moves ahead of others.
void PlayerTasksView::Update() {
  // Also follows a list enabled before the local player was there; the rows count down by themselves.
  if (LocalTasksInOrder(_staticObjectId) != _shown) UpdateTaskViews();
}

// Completed tasks come first, then the earliest end time; the stable sort keeps ties in their
// incoming order. With A ending at 10:00 and B at 10:05, both running, A leads, but if B is
// completed early it moves to the front. Entries must not be null.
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

// A membership change leaves the task list as it is, so Update would not notice it; the redraw
// lets empty unlockable rows switch between locked and unused.
void PlayerTasksView::OnMembershipChanged(const std::shared_ptr<IEventData>&) { UpdateTaskViews(); }

void PlayerTasksView::OnTasksChanged(const std::shared_ptr<IEventData>&) { UpdateTaskViews(); }

void PlayerTasksView::OnEnable() {
  IPlayerManager* players = IPlayerManager::Instance();
  auto* local = players ? dynamic_cast<NetworkEntity*>(players->LocalPlayerEntity()) : nullptr;
  auto observer = local ? local->EventInstanceObserver() : nullptr;
  // The flag prevents a second subscription. With no player yet nothing is subscribed, and Update
  // still picks up the tasks later.
  if (!observer || _subscribed) return;
  _subscribed = true;
  observer->Subscribe(EventType::PlayerTaskUpdate, EventAction<IEventData>(this, &PlayerTasksView::OnTasksChanged));
  observer->Subscribe(EventType::PlayerMembershipUpdate,
                      EventAction<IEventData>(this, &PlayerTasksView::OnMembershipChanged));
}

void PlayerTasksView::OnDisable() {
  if (!_subscribed) return;
  // Cleared before the observer is looked up, so that even if the player is already gone the next
  // OnEnable can subscribe again.
  _subscribed = false;
  IPlayerManager* players = IPlayerManager::Instance();
  auto* local = players ? dynamic_cast<NetworkEntity*>(players->LocalPlayerEntity()) : nullptr;
  auto observer = local ? local->EventInstanceObserver() : nullptr;
  if (!observer) return;
  observer->Unsubscribe(EventType::PlayerTaskUpdate, EventAction<IEventData>(this, &PlayerTasksView::OnTasksChanged));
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
  // Completion is not tested here: a tap on a running task is passed to the dialog helper too.
  if (view && view->Task()) WorkerDialogHelpers::ShowCollectDialog(view->Task());
}

PlayerTasksHudView& PlayerTasksHudView::Build(engine::SceneObject& parent) {
  engine::SceneObject& root = UiBuilder::Stretched(parent, "PlayerTasksHudView");
  auto& view = root.AddComponent<PlayerTasksHudView>();
  BuildRows(view, false, true, true);
  return view;
}

// manageRows takes precedence over hudRows when both are set. Widgets are assigned after the row
// component is added, so code that runs on waking must cope with their being null.
void PlayerTasksView::BuildRows(PlayerTasksView& view, bool manageRows, bool slotFaces, bool hudRows) {
  using B = UiBuilder;
  engine::SceneObject& root = view.object();
  view._empty = &B::Label(root, "NoWorkers", {0, 0}, {440, 50}, "No workers hired");
  engine::Ref<PlayerTasksView> self(&view);
  for (std::size_t i = 0; i < kTaskRows; ++i) {
    // Rows step down by 55 with a height of 50, leaving a gap of 5: y is 140 for the first and
    // -135 for the sixth.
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
    } else if (hudRows) {
      // The animations first: the view takes them when it wakes.
      BuildHudRowAnimations(button.object());
      row = &button.object().AddComponent<PlayerTaskHudView>();
    } else {
      row = &button.object().AddComponent<PlayerTaskView>();
    }
    row->_button = &button;
    row->_name = &B::Label(button.object(), "Name", {-80, 0}, {260, 50});
    row->_timeRemaining = &B::Label(button.object(), "TimeRemaining", {150, 0}, {140, 50});
    row->_timeImage = &B::Image(button.object(), "TimeImage", {70, 0}, {20, 20}).object();
    row->_icon = &B::Image(button.object(), "Icon", {-250, 0}, {40, 40});
    row->_taskType = &B::Label(button.object(), "TaskType", {-80, 18}, {260, 20});
    row->_glow = &B::Rect(button.object(), "Glow", {0, 0}, {450, 60});
    row->_glow->SetActive(false);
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
    // The handlers hold Refs and test them, so a tap that arrives after the row or list is
    // destroyed does nothing.
    engine::Ref<PlayerTaskView> rowRef(row);
    row->OnSelected += [self](PlayerTaskView* tapped) {
      if (self && tapped && tapped->Task()) self->OnItemSelected.Invoke(tapped);
    };
    button.onClick += [rowRef] {
      if (rowRef) rowRef->OpenTask();
    };
    // Rows start hidden once fully built; SetTask activates them when there is a task or an empty
    // slot to show.
    button.object().SetActive(false);
    view._rows.push_back(row);
  }
}

}  // namespace varnhold
