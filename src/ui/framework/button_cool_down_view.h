#pragma once

#include <optional>
#include <vector>

#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"

namespace varnhold {

// The enabled state a button takes once its running cooldown ends.
struct PendingPostCooldownState {
  bool Enabled = false;
};

// The cooldown overlay of a HUD action button: a sweep from red to green over the button while it
// cools down, a press feedback on its container and a dimmed look while the button is disabled.
class ButtonCoolDownView : public engine::Component {
 public:
  enum class CompleteAnimation { Small = 0, Normal = 1 };

  engine::SceneObject* ButtonContainer = nullptr;
  std::vector<engine::Graphic*> UIElementsToFade;
  engine::Image* Cooldown = nullptr;
  engine::Button* Button = nullptr;
  bool IsCoolingDown = false;

  void Start() override;
  void StartCoolDown(float timeInSeconds);
  void CompleteCoolDown(CompleteAnimation completeAnimation, bool buttonActiveAtEnd);
  // During a cooldown only remembers the state for its end.
  void EnableButton(bool enable);

  const std::optional<PendingPostCooldownState>& PendingState() const { return _pendingPostState; }
  bool IsTimerRunning() const { return _timerRoutine.IsRunning(); }

 private:
  engine::Routine CoolDownRoutine(float seconds);
  void SetButtonState(bool enable);
  void KillCooldownTweens();
  void Pulse(float scale, float upSeconds, float backSeconds);

  engine::RoutineHandle _timerRoutine;
  std::optional<PendingPostCooldownState> _pendingPostState;
};

}  // namespace varnhold
