/*
 * Wraps one lazily built tween as a scene component. The playing calls go through Ensure, which
 * builds and configures the tween on first need, while Pause and OnDestroy act on whatever is
 * there.
 */
#include "engine/anim/tween_animation.h"

#include "engine/engine.h"

namespace engine {

bool TweenAnimation::Ensure() {
  if (_tween.IsActive()) return true;
  if (!build) return false;
  _tween = build(*this);
  if (!_tween) return false;
  Ref<TweenAnimation> self(this);
  _tween.SetAutoKill(false).SetDelay(delay).SetUpdate(ignoreTimeScale).SetLink(this).OnComplete([self] {
    if (self) self->onComplete.Invoke();
  });
  // Paused last, so that making the tween, for instance to read Duration, does not set it playing;
  // the caller picks the direction.
  _tween.Pause();
  return true;
}

void TweenAnimation::Start() {
  if (autoPlay && Ensure()) _tween.Restart(true);
}

void TweenAnimation::Restart(bool includeDelay) {
  if (Ensure()) _tween.Restart(includeDelay);
}

void TweenAnimation::PlayForward() {
  if (Ensure()) _tween.PlayForward();
}

void TweenAnimation::PlayBackwards() {
  if (Ensure()) _tween.PlayBackwards();
}

void TweenAnimation::Rewind() {
  if (Ensure()) _tween.Rewind();
}

void TweenAnimation::Goto(float position, bool andPlay) {
  if (Ensure()) _tween.Goto(position, andPlay);
}

void TweenAnimation::Pause() { _tween.Pause(); }

void TweenAnimation::OnDestroy() { _tween.Kill(); }

}  // namespace engine
