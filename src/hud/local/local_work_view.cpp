/*
 * Turns the local player's character-state events into a work bar. A Work state with a workable
 * target starts a run, and any other state or target hides the bar. The seconds per use and the
 * number of uses choose between a full bar that stays still, a fill advanced frame by frame, and a
 * repeating timer that counts uses. The timer's handler runs off the main thread, so it only
 * raises an atomic count and queues the redraw. Starting and hiding both stop the previous routine
 * and timer first, because the runs share the same widgets.
 */
#include "hud/local/local_work_view.h"

#include "core/events/entity_event_data.h"
#include "core/events/event_data.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "entities/players/skills_controller.h"
#include "entities/statics/static_entity.h"
#include "hud/entity_reads.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "hud/local/hud_items.h"
#include "shared/combat/experience.h"
#include "shared/inventory/player_task.h"
#include "shared/text/attributes.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/random.h"

namespace varnhold {

namespace {

// Drawn again at each display update, so the camera's pace changes from one counted use to the
// next.
float OrbitSpeed() { return Random::Range(0.05f, 0.15f); }

}  // namespace

// The worked static entity as the bar reads it: the entity's own requirement, and its definition's work
// times as the body's controller holds it.
struct WorkBarTarget {
  // Not owned: it points into the worked entity, so a target is read and used up within one event
  // and not kept.
  const IWorkableStaticEntity* entity = nullptr;
  std::shared_ptr<StaticObject> definition;
  // Points into the object that definition holds, so it stays valid as long as this struct or a
  // copy of it does.
  const IWorkableStaticObject* workable = nullptr;

  // None for an entity that is not a workable static entity with a workable definition.
  static std::optional<WorkBarTarget> Of(INetworkEntity* target) {
    // The cast of a null target is null too, so an event without a target ends in the same
    // nullopt.
    auto* statics = dynamic_cast<StaticEntity*>(target);
    if (!statics || statics->IsDestroyed() || !statics->StaticEntityController) return std::nullopt;
    WorkBarTarget read;
    read.entity = dynamic_cast<const IWorkableStaticEntity*>(statics);
    read.definition = statics->StaticEntityController->StaticObject();
    read.workable = dynamic_cast<const IWorkableStaticObject*>(read.definition.get());
    // Both reads must succeed, which lets Duration and StartWork use them without checks of their
    // own.
    if (!read.entity || !read.workable) return std::nullopt;
    return read;
  }
  // An exhaustible object is worked once and runs out.
  bool IsExhaustible() const { return dynamic_cast<const ExhaustibleStaticObject*>(definition.get()) != nullptr; }
  // Seconds per use for that player; below the requirement the formula gives -1.
  std::int32_t Duration(INetworkEntity* player) const;
};

std::int32_t WorkBarTarget::Duration(INetworkEntity* player) const {
  const std::optional<StatValue> requirement = entity->MinimumRequirement();
  if (!requirement) return workable->MinimumWorkTime();
  // A player without a skills controller, or without an entry for the skill, is rated at level 1.
  std::int32_t level = 1;
  if (const auto* skills = EntityControllerOf<SkillsController>(player)) {
    if (auto xp = skills->Skills.find(requirement->SkillType); xp != skills->Skills.end())
      level = Experience::ToLevel(requirement->SkillType, xp->second);
  }
  return PlayerTask::CalculateTaskDuration(workable->MinimumWorkTime(), workable->MaximumWorkTime(), 1, level,
                                           requirement->Value);
}

void LocalWorkView::Start() {
  // The interval here is only a starting value: StartWork sets the real one before the timer first
  // runs. Auto reset makes it fire once per use until it is stopped.
  _workTimer = std::make_unique<engine::ThreadTimer>(1000.0, engine().timerService());
  _workTimer->SetAutoReset(true);
  LocalPlayerWidget::Start();
}

void LocalWorkView::OnDestroy() {
  // The handler comes off before the timer is disposed and before the base class tears down. The
  // timer is null if Start never ran.
  StopTimer();
  if (_workTimer) _workTimer->Dispose();
  LocalPlayerWidget::OnDestroy();
}

std::vector<LocalPlayerWidget::Subscription> LocalWorkView::LocalPlayerSubscriptions() {
  return {{EventType::CharacterStateUpdated,
           EventAction<IEventData>(this, &LocalWorkView::OnCharacterStateUpdated)}};
}

void LocalWorkView::StopTimer() {
  if (!_workTimer) return;
  _workTimer->Stop();
  // The flag pairs each removal with one earlier attachment, so stopping twice or stopping an idle
  // timer changes nothing.
  if (_timerAttached) {
    _workTimer->Elapsed -= engine::Event<engine::ThreadTimer*, engine::ElapsedArgs>::Handler(
        this, &LocalWorkView::OnWorkTimerElapsed);
    _timerAttached = false;
  }
}

void LocalWorkView::Hide() {
  if (Canvas) Canvas->SetEnabled(false);
  _cameraOrbit = nullptr;
  if (WorkProgressUi) WorkProgressUi->SetActive(false);
  if (_singleUse.IsRunning()) StopRoutine(_singleUse);
  StopTimer();
}

void LocalWorkView::OnCharacterStateUpdated(const std::shared_ptr<IEventData>& data) {
  auto* state = dynamic_cast<CharacterStateUpdatedEventData*>(data.get());
  INetworkEntity* player = LocalPlayer();
  if (!state || state->CharacterState != CharacterState::Work || !player) {
    Hide();
    return;
  }
  const std::optional<WorkBarTarget> target = WorkBarTarget::Of(state->Target.Get());
  if (!target) {
    Hide();
    return;
  }
  StartWork(*target, *player);
}

std::int32_t LocalWorkView::WorkDuration(INetworkEntity& target, INetworkEntity* player) {
  const std::optional<WorkBarTarget> read = WorkBarTarget::Of(&target);
  return read ? read->Duration(player) : 0;
}

std::int32_t LocalWorkView::UseCount(const WorkBarTarget& target, INetworkEntity& player) const {
  // Tested before the weapon, so a tool with a WorkCount of 5 still gives one use on an
  // exhaustible object.
  if (target.IsExhaustible()) return 1;
  auto* equipment = HudServices::ControllerOf<IEquipmentInventoryController>(&player);
  const std::shared_ptr<IItem> weapon = equipment ? equipment->EquippedWeapon() : nullptr;
  if (weapon && weapon->ItemData().IsWorkItemType()) return weapon->ItemData().WorkCount;
  return 1;
}

void LocalWorkView::StartWork(const WorkBarTarget& target, INetworkEntity& player) {
  // Work events can follow each other without a Hide between them. A routine left running would
  // fill the same bar as the new one, and a handler left attached would count each tick twice.
  if (_singleUse.IsRunning()) StopRoutine(_singleUse);
  StopTimer();
  _cameraOrbit = nullptr;
  const std::int32_t duration = target.Duration(&player);
  if (Header) {
    const std::optional<StatValue> requirement = target.entity->MinimumRequirement();
    Header->SetText(requirement ? Attributes::GetDescription(requirement->SkillType) : CollectingHeader);
  }
  const std::int32_t uses = UseCount(target, player);
  _workCount.store(0);
  _totalUseCount = uses;
  if (Canvas) Canvas->SetEnabled(true);
  if (WorkProgressUi) WorkProgressUi->SetActive(true);

  if (duration <= 0) {
    // A player below the requirement gets no duration: a timer of no interval would spin, so the bar
    // shows full and stays.
    if (ProgressText) ProgressText->SetText("");
    if (ProgressBar) ProgressBar->SetFillAmount(1);
    return;
  }
  // The duration is above zero from here on, which SingleUse needs because it divides by it.
  if (uses <= 1) {
    _singleUse = StartRoutine(SingleUse(static_cast<float>(duration)));
    return;
  }
  _cameraOrbit = HudServices::Service<ICameraOrbit>();
  _rotateCameraAdd = OrbitSpeed();
  // The duration is in seconds and the timer takes milliseconds: 3 becomes 3000.
  _workTimer->SetInterval(duration * 1000.0);
  _workTimer->Elapsed += engine::Event<engine::ThreadTimer*, engine::ElapsedArgs>::Handler(
      this, &LocalWorkView::OnWorkTimerElapsed);
  _timerAttached = true;
  _workTimer->Start();
  // Draws the zero count at once; otherwise the old text would stand until the first interval has
  // passed.
  UpdateDisplay();
}

engine::Routine LocalWorkView::SingleUse(float duration) {
  if (ProgressText) ProgressText->SetText("");
  float progress = 0;
  if (ProgressBar) ProgressBar->SetFillAmount(0);
  while (progress < 1) {
    // Yields before adding, so the empty bar is seen first. With a duration of 4 and frames of 0.5
    // seconds, each pass adds 0.125 and the bar is full after eight.
    co_yield engine::EndOfFrame{};
    progress += engine().time().deltaTime / duration;
    if (ProgressBar) ProgressBar->SetFillAmount(progress);
  }
}

void LocalWorkView::OnWorkTimerElapsed(engine::ThreadTimer*, engine::ElapsedArgs) {
  _workCount.fetch_add(1);
  // The view may be destroyed before the queued call runs, so the call holds a Ref and tests it on
  // the main thread.
  engine::Ref<LocalWorkView> self(this);
  MainThreadDispatcher::EnqueueOnInstance([self] {
    if (self) self->UpdateDisplay();
  });
}

void LocalWorkView::UpdateDisplay() {
  _rotateCameraAdd = OrbitSpeed();
  // Read once, so that fill and text agree even if the worker counts in between: 2 of 5 gives a
  // fill of 0.4 and "2 / 5".
  const std::int32_t count = _workCount.load();
  if (ProgressBar && _totalUseCount > 0) {
    ProgressBar->SetFillAmount(static_cast<float>(count) / static_cast<float>(_totalUseCount));
  }
  if (ProgressText) ProgressText->SetText(DotNetFormat("{0} / {1}", count, _totalUseCount));
}

void LocalWorkView::Update() {
  // The pointer kept since the start of the run is used only while it is still the registered
  // service, so one that was replaced or removed is not called.
  if (_cameraOrbit && _cameraOrbit == HudServices::Service<ICameraOrbit>()) {
    _cameraOrbit->AddCameraRotation(_rotateCameraAdd * engine().time().deltaTime);
  }
}

}  // namespace varnhold
