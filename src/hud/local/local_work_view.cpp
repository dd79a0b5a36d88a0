#include "hud/local/local_work_view.h"

#include "core/events/event_data.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "entities/players/skills_controller.h"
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

float OrbitSpeed() { return Random::Range(0.05f, 0.15f); }

}  // namespace

void LocalWorkView::Start() {
  _workTimer = std::make_unique<engine::ThreadTimer>(1000.0, engine().timerService());
  _workTimer->SetAutoReset(true);
  LocalPlayerWidget::Start();
}

void LocalWorkView::OnDestroy() {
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
  auto* workable = HudServices::ControllerOf<IWorkTargetInfo>(state->Target);
  if (!workable) {
    Hide();
    return;
  }
  StartWork(*workable, *player);
}

std::int32_t LocalWorkView::WorkDuration(const IWorkTargetInfo& workable, INetworkEntity* player) {
  const std::optional<WorkRequirement> requirement = workable.MinimumRequirement();
  if (!requirement) return workable.MinimumWorkTime();
  std::int32_t level = 1;
  if (const auto* skills = EntityControllerOf<SkillsController>(player)) {
    if (auto xp = skills->Skills.find(requirement->Skill); xp != skills->Skills.end())
      level = Experience::ToLevel(requirement->Skill, xp->second);
  }
  return PlayerTask::CalculateTaskDuration(workable.MinimumWorkTime(), workable.MaximumWorkTime(), 1, level,
                                           requirement->Value);
}

std::int32_t LocalWorkView::UseCount(const IWorkTargetInfo& workable, INetworkEntity& player) const {
  if (workable.IsExhaustible()) return 1;
  auto* equipment = HudServices::ControllerOf<IEquipmentInventoryController>(&player);
  const std::shared_ptr<IItem> weapon = equipment ? equipment->EquippedWeapon() : nullptr;
  if (weapon && weapon->ItemData().IsWorkItemType()) return weapon->ItemData().WorkCount;
  return 1;
}

void LocalWorkView::StartWork(const IWorkTargetInfo& workable, INetworkEntity& player) {
  if (_singleUse.IsRunning()) StopRoutine(_singleUse);
  StopTimer();
  _cameraOrbit = nullptr;
  const std::int32_t duration = WorkDuration(workable, &player);
  if (Header) {
    const std::optional<WorkRequirement> requirement = workable.MinimumRequirement();
    Header->SetText(requirement ? Attributes::GetDescription(requirement->Skill) : CollectingHeader);
  }
  const std::int32_t uses = UseCount(workable, player);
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
  if (uses <= 1) {
    _singleUse = StartRoutine(SingleUse(static_cast<float>(duration)));
    return;
  }
  _cameraOrbit = HudServices::Service<ICameraOrbit>();
  _rotateCameraAdd = OrbitSpeed();
  _workTimer->SetInterval(duration * 1000.0);
  _workTimer->Elapsed += engine::Event<engine::ThreadTimer*, engine::ElapsedArgs>::Handler(
      this, &LocalWorkView::OnWorkTimerElapsed);
  _timerAttached = true;
  _workTimer->Start();
  UpdateDisplay();
}

engine::Routine LocalWorkView::SingleUse(float duration) {
  if (ProgressText) ProgressText->SetText("");
  float progress = 0;
  if (ProgressBar) ProgressBar->SetFillAmount(0);
  while (progress < 1) {
    co_yield engine::EndOfFrame{};
    progress += engine().time().deltaTime / duration;
    if (ProgressBar) ProgressBar->SetFillAmount(progress);
  }
}

void LocalWorkView::OnWorkTimerElapsed(engine::ThreadTimer*, engine::ElapsedArgs) {
  _workCount.fetch_add(1);
  engine::Ref<LocalWorkView> self(this);
  MainThreadDispatcher::EnqueueOnInstance([self] {
    if (self) self->UpdateDisplay();
  });
}

void LocalWorkView::UpdateDisplay() {
  _rotateCameraAdd = OrbitSpeed();
  const std::int32_t count = _workCount.load();
  if (ProgressBar && _totalUseCount > 0) {
    ProgressBar->SetFillAmount(static_cast<float>(count) / static_cast<float>(_totalUseCount));
  }
  if (ProgressText) ProgressText->SetText(DotNetFormat("{0} / {1}", count, _totalUseCount));
}

void LocalWorkView::Update() {
  if (_cameraOrbit && _cameraOrbit == HudServices::Service<ICameraOrbit>()) {
    _cameraOrbit->AddCameraRotation(_rotateCameraAdd * engine().time().deltaTime);
  }
}

}  // namespace varnhold
