#pragma once

#include "core/definitions/data_assets.h"
#include "engine/anim/tween.h"
#include "engine/routine.h"
#include "engine/scene_object.h"

namespace engine {
class Image;
}

namespace varnhold {

// The small quest or task symbol of the tracker and over world entities: fades in to its state, either
// at once or after a delay, with the sprite the entity icons give that state.
class QuestTaskMarkerView : public engine::Component {
 public:
  static constexpr float FadeInDuration = 0.25f;
  // Shorter delays change the marker at once.
  static constexpr float MinimumDelay = 0.1f;

  // Found below the object at first use when not set; hidden when the state has no sprite.
  engine::Image* Image = nullptr;

  void Show(MarkerShowState targetState, float delay);
  void Hide();
  void SetMarker(MarkerShowState state);
  void DoStateChange(float duration, MarkerShowState targetState);
  engine::Routine ExecuteAfterDelay(float delay, float duration, MarkerShowState targetState);

  MarkerShowState CurrentState() const { return _currentState; }
  MarkerShowState TargetState() const { return _targetState; }
  bool HasPendingChange() const { return _pending.IsRunning(); }

  // A change still waiting or fading lands at once.
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Image* FindImage();
  void CancelPending();

  engine::RoutineHandle _pending;
  engine::Tween _fade;
  MarkerShowState _currentState = MarkerShowState::None;
  MarkerShowState _targetState = MarkerShowState::None;
};

}  // namespace varnhold
