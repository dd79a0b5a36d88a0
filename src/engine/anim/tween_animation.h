#pragma once

#include <functional>
#include <string>

#include "engine/anim/tween.h"
#include "engine/event.h"
#include "engine/scene_object.h"

namespace engine {

// An authored tween on a scene object: `build` makes the tween once (when the component starts, or at
// the first request); it is kept after finishing so it can be played again either way.
class TweenAnimation : public Component {
 public:
  std::function<Tween(TweenAnimation&)> build;
  // The name a view plays its animations by (several may share one object, e.g. "in" and "out").
  std::string id;
  float delay = 0;
  bool autoPlay = false;
  bool ignoreTimeScale = false;
  Event<> onComplete;

  void Restart(bool includeDelay = true);
  void PlayForward();
  void PlayBackwards();
  void Rewind();
  void Pause();
  // Jumps to that time without playing (andPlay: plays on from there); see Tween::Goto.
  void Goto(float position, bool andPlay = false);
  // The time reached within the tween, 0 before it is made.
  float Elapsed() const { return _tween.Elapsed(); }
  // Makes the tween first when needed.
  float Duration() { return Ensure() ? _tween.Duration() : 0; }
  bool IsPlaying() const { return _tween.IsPlaying(); }
  Tween& tween() { return _tween; }

  void Start() override;
  void OnDestroy() override;

 private:
  bool Ensure();
  Tween _tween;
};

}  // namespace engine
