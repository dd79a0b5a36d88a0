#pragma once

#include <functional>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/math_types.h"
#include "engine/object.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class Transform;
struct TweenState;

enum class Ease { Linear, OutCubic, OutQuart, InCirc, InSine, OutSine, InOutSine, InCubic, InOutCubic, InQuad, OutQuad, InOutQuad, InBack, OutExpo, OutElastic };
// Restart: each cycle plays from the start again; Yoyo: every other cycle plays back to the start.
enum class LoopType { Restart, Yoyo };
float Evaluate(Ease ease, float t);

// A handle to a running value animation. Tweens start playing on the engine's next tween step; a finished
// tween is removed unless auto-kill was turned off (authored tweens keep theirs to play it again). An
// empty or killed handle does nothing.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenState> state) : _s(std::move(state)) {}

  Tween& SetEase(Ease ease);
  // The curve's value over the time 0 to 1 in place of an ease; the tween keeps its own copy.
  Tween& SetEase(const AnimationCurve& curve);
  Tween& SetDelay(float seconds);
  // True: advances with real time, unaffected by the time scale.
  Tween& SetUpdate(bool ignoreTimeScale);
  Tween& SetAutoKill(bool autoKill);
  // Cycles before the tween completes (-1: without end); the ease applies within each cycle. A sequence's
  // ease warps its whole timeline.
  Tween& SetLoops(int loops, LoopType loopType = LoopType::Restart);
  Tween& OnComplete(std::function<void()> f);
  Tween& OnUpdate(std::function<void()> f);
  Tween& SetTarget(const void* target);
  // The tween is killed when the object goes.
  Tween& SetLink(const Object* object);

  void Kill(bool complete = false);
  void Complete();
  void Pause();
  void Play();
  void PlayForward();
  void PlayBackwards();
  void Restart(bool includeDelay = true);
  void Rewind();
  // Jumps to that time of the tween (its delay counted as passed) and applies it; andPlay then plays on
  // from there, otherwise the tween stays paused, and completes when the time is its end.
  void Goto(float position, bool andPlay = false);
  bool IsPlaying() const;
  bool IsActive() const;  // not killed (and not finished with auto-kill)
  bool IsComplete() const;
  bool IsBackwards() const;
  float Duration() const;
  float Elapsed() const;
  // Cycles finished so far.
  int CompletedLoops() const;

  explicit operator bool() const { return static_cast<bool>(_s); }
  const std::shared_ptr<TweenState>& state() const { return _s; }

 protected:
  std::shared_ptr<TweenState> _s;
};

// Tweens placed on one timeline. A tween added to a sequence is driven by it alone.
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<TweenState> state) : Tween(std::move(state)) {}
  Sequence& Append(Tween t);
  Sequence& Join(Tween t);  // at the start of the last appended or joined tween
  Sequence& Insert(float at, Tween t);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> f);
  Sequence& InsertCallback(float at, std::function<void()> f);
};

// The engine's tween registry; advanced in the frame's tween step.
class Tweens {
 public:
  Tweens();
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // From the getter's value when the tween starts to `to`.
  Tween To(std::function<float()> get, std::function<void(float)> set, float to, float duration);
  Tween Fade(Graphic& graphic, float to, float duration);
  Tween Fade(CanvasGroup& group, float to, float duration);
  Tween ColorTo(Graphic& graphic, Color to, float duration);
  Tween Fill(Image& image, float to, float duration);
  Tween Scale(Transform& transform, float to, float duration);
  Tween Scale(Transform& transform, Vector3 to, float duration);
  Tween Move(Transform& transform, Vector3 to, float duration);
  // The world rotation, from where it stands when the tween starts, along the shorter arc.
  Tween Rotate(Transform& transform, Quaternion to, float duration);
  // Shakes the local position about where it stands when the tween starts, and returns it there: about
  // `vibrato` moves a second, each up to `strength` away, turning by 180 degrees give or take up to
  // `randomness` degrees from the last; with fadeOut the moves shrink towards the end, with snapping the
  // positions are whole numbers. Directions are drawn from the registry's seeded random when the tween is
  // made, so a seeded run replays the same shake.
  Tween ShakePosition(Transform& transform, float duration, float strength, int vibrato = 10,
                      float randomness = 90, bool snapping = false, bool fadeOut = true);
  Sequence NewSequence();

  // The random source of shakes; a fixed seed by default, so that runs replay.
  void SeedRandom(std::uint32_t seed) { _random.seed(seed); }
  std::mt19937& random() { return _random; }

  // Kills every tween with that target (or link); returns how many.
  int KillTarget(const void* target, bool complete = false);
  int ActiveCount() const;
  int PlayingCount() const;

  // Engine frame step.
  void Update(float deltaTime, float unscaledDeltaTime);

 private:
  std::shared_ptr<TweenState> Make(float duration);
  static bool AdvanceLoops(TweenState& s, float d);
  std::vector<std::shared_ptr<TweenState>> _tweens;
  // The frame's copy of the list, kept so that a step allocates nothing once it has grown.
  std::vector<std::shared_ptr<TweenState>> _snapshot;
  std::mt19937 _random{5489u};
};

}  // namespace engine
