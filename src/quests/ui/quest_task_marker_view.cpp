/*
 * Shows one state symbol and fades it in, at once or after a wait. Show either calls DoStateChange
 * directly or starts a routine that does so later. _targetState names the change under way and
 * returns to None once it lands in _currentState, and at most one fade runs at a time.
 */
#include "quests/ui/quest_task_marker_view.h"

#include "core/definitions/entity_icon_manager.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"

namespace varnhold {

engine::Image* QuestTaskMarkerView::FindImage() {
  if (!Image) Image = object().GetComponentInChildren<engine::Image>(true);
  return Image;
}

// Leaves _targetState alone; callers set or settle it themselves.
void QuestTaskMarkerView::CancelPending() {
  if (_pending.IsRunning()) _pending.Stop();
  _pending = engine::RoutineHandle();
}

void QuestTaskMarkerView::Show(MarkerShowState targetState, float delay) {
  if (targetState == _targetState || targetState == _currentState) return;
  if (targetState == MarkerShowState::None) {
    Hide();
    return;
  }
  CancelPending();
  // A delay of 0.05 is under the minimum and starts the fade now; 0.5 on an active object waits,
  // then fades, and lands after 0.75 seconds. An inactive object does not wait either.
  if (delay < MinimumDelay || !object().activeInHierarchy()) {
    DoStateChange(FadeInDuration, targetState);
    return;
  }
  _pending = StartRoutine(ExecuteAfterDelay(delay, FadeInDuration, targetState));
}

engine::Routine QuestTaskMarkerView::ExecuteAfterDelay(float delay, float duration, MarkerShowState targetState) {
  // Recorded before the wait, so a repeated request is ignored and OnDisable knows which state to
  // land.
  _targetState = targetState;
  if (delay > MinimumDelay) co_yield engine::WaitSeconds{delay};
  DoStateChange(duration, targetState);
}

void QuestTaskMarkerView::DoStateChange(float duration, MarkerShowState targetState) {
  _targetState = targetState;
  // Comes before the activity check, since it switches the image on or, for a state without an
  // icon, off. In the latter case the state lands below without a fade.
  SetMarker(targetState);
  if (_fade.IsActive()) _fade.Kill();
  engine::Image* image = FindImage();
  if (image && image->object().activeInHierarchy()) {
    image->color.a = 0;
    engine::Ref<QuestTaskMarkerView> self(this);
    _fade = engine().tweens().Fade(*image, 1, duration).OnComplete([self, targetState] {
      if (!self) return;
      self->_currentState = targetState;
      self->_targetState = MarkerShowState::None;
    });
    return;
  }
  _currentState = targetState;
  _targetState = MarkerShowState::None;
}

void QuestTaskMarkerView::SetMarker(MarkerShowState state) {
  engine::Image* image = FindImage();
  if (!image) return;
  const EntityIconManager* icons = EntityIconManager::Instance();
  const EntityIconAsset* asset = icons ? icons->GetAsset(state) : nullptr;
  if (!asset) {
    image->object().SetActive(false);
    return;
  }
  image->sprite = asset->Sprite.Icon();
  image->object().SetActive(true);
}

void QuestTaskMarkerView::Hide() {
  CancelPending();
  if (_fade.IsActive()) _fade.Kill();
  if (engine::Image* image = FindImage()) image->object().SetActive(false);
  _currentState = MarkerShowState::None;
  _targetState = MarkerShowState::None;
}

void QuestTaskMarkerView::OnDisable() {
  CancelPending();
  if (_fade.IsActive()) _fade.Kill();
  if (_targetState == MarkerShowState::None) return;
  SetMarker(_targetState);
  // The fade may have been stopped partway, so full opacity is restored by hand.
  if (engine::Image* image = FindImage()) image->color.a = 1;
  _currentState = _targetState;
  _targetState = MarkerShowState::None;
}

void QuestTaskMarkerView::OnDestroy() {
  if (_fade.IsActive()) _fade.Kill();
}

}  // namespace varnhold
