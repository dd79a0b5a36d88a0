#include "ui/framework/button_cool_down_view.h"

#include "engine/engine.h"

namespace varnhold {

namespace {

constexpr engine::Color kCoolingRed{1, 0, 0, 1};
constexpr engine::Color kCooledGreen{0, 1, 0, 1};
constexpr engine::Color kDoneWhite{1, 1, 1, 0};

}  // namespace

void ButtonCoolDownView::Start() {
  if (!Cooldown) return;
  Cooldown->object().SetActive(true);
  Cooldown->color = engine::Color::clear();
}

void ButtonCoolDownView::KillCooldownTweens() {
  if (Cooldown) engine().tweens().KillTarget(static_cast<engine::Graphic*>(Cooldown));
}

void ButtonCoolDownView::Pulse(float scale, float upSeconds, float backSeconds) {
  if (!ButtonContainer) return;
  engine::Tweens& tweens = engine().tweens();
  engine::Transform& t = ButtonContainer->transform();
  tweens.KillTarget(&t);
  engine::Sequence s = tweens.NewSequence();
  s.Append(tweens.Scale(t, scale, upSeconds)).Append(tweens.Scale(t, 1.f, backSeconds));
  s.SetTarget(&t);
}

void ButtonCoolDownView::StartCoolDown(float timeInSeconds) {
  if (!object().activeInHierarchy()) return;
  if (_timerRoutine.IsRunning()) {
    StopRoutine(_timerRoutine);
  } else if (Button && !Button->interactable) {
    // Disabled before the cooldown: it stays disabled after it.
    _pendingPostState = PendingPostCooldownState{false};
  }
  _timerRoutine = StartRoutine(CoolDownRoutine(timeInSeconds));
  KillCooldownTweens();
  if (Cooldown) Cooldown->color = kCoolingRed;
  IsCoolingDown = true;
  Pulse(0.85f, 0.15f, 0.15f);
  if (Cooldown) {
    engine().tweens().ColorTo(*Cooldown, kCooledGreen, timeInSeconds).SetEase(engine::Ease::InCirc);
  }
  SetButtonState(false);
}

engine::Routine ButtonCoolDownView::CoolDownRoutine(float seconds) {
  float remaining = seconds;
  while (remaining > 0) {
    remaining -= engine().time().deltaTime;
    if (Cooldown) Cooldown->SetFillAmount(seconds > 0 ? 1.f - remaining / seconds : 1.f);
    co_yield engine::NextFrame{};
  }
  // No completion came from outside: the cooldown ends on its own after the same time again.
  remaining = seconds;
  while (remaining > 0) {
    remaining -= engine().time().deltaTime;
    co_yield engine::NextFrame{};
  }
  _timerRoutine = engine::RoutineHandle();
  CompleteCoolDown(CompleteAnimation::Normal, true);
}

void ButtonCoolDownView::CompleteCoolDown(CompleteAnimation completeAnimation, bool buttonActiveAtEnd) {
  if (_timerRoutine.IsRunning()) StopRoutine(_timerRoutine);
  _timerRoutine = engine::RoutineHandle();
  if (!IsCoolingDown) return;
  IsCoolingDown = false;
  SetButtonState(buttonActiveAtEnd);
  const bool normal = completeAnimation == CompleteAnimation::Normal;
  Pulse(normal ? 1.2f : 1.1f, normal ? 0.35f : 0.25f, normal ? 0.15f : 0.1f);
  if (Cooldown) {
    KillCooldownTweens();
    engine().tweens().ColorTo(*Cooldown, kDoneWhite, normal ? 0.5f : 0.35f).SetEase(engine::Ease::InSine);
  }
  if (_pendingPostState) {
    const bool enabled = _pendingPostState->Enabled;
    _pendingPostState.reset();
    EnableButton(enabled);
  }
}

void ButtonCoolDownView::EnableButton(bool enable) {
  if (_timerRoutine.IsRunning()) {
    _pendingPostState = PendingPostCooldownState{enable};
    return;
  }
  KillCooldownTweens();
  if (Cooldown) engine().tweens().ColorTo(*Cooldown, engine::Color::clear(), 0.5f);
  IsCoolingDown = false;
  SetButtonState(enable);
}

void ButtonCoolDownView::SetButtonState(bool enable) {
  if (Button) Button->interactable = enable;
  for (engine::Graphic* g : UIElementsToFade) {
    if (g) g->CrossFadeAlpha(enable ? 1.f : 0.5f, 0.25f, true);
  }
}

}  // namespace varnhold
