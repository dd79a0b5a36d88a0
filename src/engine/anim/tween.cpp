/*
 * Runs timed value animations: each handle shares a state holding the timing, the ease and two
 * functions, one that reads the start value and one that writes the blended value. Tweens makes
 * these states, keeps them in a list and moves them on in Update, which turns elapsed time into a
 * position and passes it to TweenState::Goto. Goto eases the position and writes the value, or,
 * for a sequence, passes the time on to its children. A tween added to a sequence leaves the list
 * and is kept by its parent. Killing only sets a flag; the next Update drops the state from the
 * list.
 */
#include "engine/anim/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"

namespace engine {

// The shared state behind every handle. A plain tween works through prepare and apply; a sequence
// uses neither and drives its children instead.
struct TweenState {
  // One entry on a sequence's timeline, either a tween or a callback. The time at counts from the
  // sequence's start and already includes the child's delay; fired is used by callbacks alone.
  struct Child {
    float at = 0;
    std::shared_ptr<TweenState> tween;
    std::function<void()> callback;
    bool fired = false;
  };

  Tweens* owner = nullptr;
  // Set once a sequence has adopted this tween. Update then skips it and takes it off the
  // registry's list, so that only the parent moves it.
  bool nested = false;
  bool isSequence = false;
  // position stays within 0 to duration. The delay is counted apart in delayElapsed and is not
  // part of either.
  float duration = 0, delay = 0, delayElapsed = 0, position = 0;
  bool playing = true, backwards = false, autoKill = true, killed = false, completed = false, started = false;
  bool ignoreTimeScale = false;
  Ease ease = Ease::OutQuad;
  // A negative loops value never reaches a last cycle, so the tween repeats until it is killed or
  // completed by a call.
  int loops = 1, completedLoops = 0;
  LoopType loopType = LoopType::Restart;
  // Time within the running cycle, and whether this cycle plays back (yoyo).
  float loopTime = 0;
  bool loopReversed = false;
  std::shared_ptr<const AnimationCurve> curve;
  const void* target = nullptr;
  std::shared_ptr<ObjectLife> link;
  // Runs once, on the first Goto, and stores the start value that apply blends from. It waits
  // until then so that a delayed tween starts from the value found after the delay.
  std::function<void()> prepare;
  std::function<void(float)> apply;
  // A fill tween's image, held here so that its functions fit without blocks of their own, and its start.
  Image* fillImage = nullptr;
  std::shared_ptr<ObjectLife> fillImageLife;
  float from = 0;

  // Tests the life flag before handing out the raw pointer, so callers get null once the image is
  // gone.
  Image* FillImage() const {
    return fillImageLife && fillImageLife->alive.load(std::memory_order_acquire) ? fillImage : nullptr;
  }
  std::function<void()> onComplete, onUpdate;
  std::vector<Child> children;
  float lastAppendAt = 0;

  bool LinkGone() const { return link && !link->alive.load(std::memory_order_acquire); }

  void Start() {
    if (started) return;
    started = true;
    if (prepare) prepare();
  }

  // Moves to a time within one cycle and writes the result; loops, delay and finishing are left to
  // the callers. Times outside the range are clamped, so callers may step past either end.
  void Goto(float pos) {
    position = std::clamp(pos, 0.f, duration);
    if (!isSequence) {
      Start();
      // A tween without length lands on its end value at once, which also avoids a division by
      // zero.
      float t = duration > 0 ? position / duration : 1.f;
      if (apply) apply(curve ? curve->Evaluate(t) : Evaluate(ease, t));
      return;
    }
    started = true;
    // The ease bends the sequence's clock, not a value. With InQuad and a duration of 2, position
    // 1 gives 0.25 * 2, so the children stand at 0.5.
    const float at = ease == Ease::Linear || duration <= 0 ? position : Evaluate(ease, position / duration) * duration;
    for (auto& c : children) {
      if (c.callback) {
        // Callbacks fire only when running forward, and once per pass. The flag is set before the
        // call, so a callback that completes its own sequence is not run again by that inner Goto.
        // Moving back before its time arms it again.
        if (!c.fired && at >= c.at && !backwards) {
          c.fired = true;
          c.callback();
        } else if (c.fired && at < c.at) {
          c.fired = false;
        }
        continue;
      }
      TweenState& t = *c.tween;
      if (t.killed || t.LinkGone()) continue;
      float local = at - c.at;
      if (local < 0) {
        // A child that was never reached is left alone: Goto would capture its start value too
        // early and write it. One that had started is put back to its beginning.
        if (t.started) t.Goto(0);
        t.completed = false;
        continue;
      }
      t.Goto(std::min(local, t.duration));
      // The child's completed flag lets its onComplete run once per pass, although Goto keeps
      // holding it at its end on later steps.
      if (local >= t.duration && !t.completed) {
        t.completed = true;
        if (t.onComplete) t.onComplete();
      }
    }
  }

  // Arms callbacks and child completions for another pass, down through nested sequences. It moves
  // nothing and keeps the captured start values.
  void ResetChildren() {
    for (auto& c : children) {
      c.fired = false;
      if (c.tween) {
        c.tween->completed = false;
        c.tween->ResetChildren();
      }
    }
  }

  // The flags are set before onComplete runs, so a callback may restart a tween that has auto-kill
  // off. With auto-kill on, the tween is already killed by then and a restart does nothing.
  void Finish() {
    playing = false;
    completed = true;
    if (autoKill) killed = true;
    if (onComplete) onComplete();
  }
};

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.f, 1.f);
  constexpr float pi = std::numbers::pi_v<float>;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::OutCubic: { float u = t - 1; return u * u * u + 1; }
    case Ease::OutQuart: { float u = t - 1; return 1 - u * u * u * u; }
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::InSine: return 1 - std::cos(t * pi / 2);
    case Ease::OutSine: return std::sin(t * pi / 2);
    case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::InOutCubic: return t < .5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < .5f ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
    // The formula alone would stop at 1 - 1/1024, so the end is returned as exactly 1.
    case Ease::OutExpo: return t >= 1 ? 1.f : 1 - std::pow(2.f, -10 * t);
    case Ease::OutElastic: {
      // Overshoots and rings out: a decaying sine about 1, three ring periods over the run.
      if (t <= 0 || t >= 1) return t;
      constexpr float c4 = 2 * pi / 3;
      return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
    }
    case Ease::InBack: {
      // Pulls back below 0 before it runs to 1.
      constexpr float c1 = 1.70158f, c3 = c1 + 1;
      return c3 * t * t * t - c1 * t * t;
    }
  }
  return t;
}

// ---- Tween handle ------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
  if (_s) {
    _s->ease = ease;
    // Goto prefers a curve over the ease, so an old curve has to go for the new ease to take
    // effect.
    _s->curve.reset();
  }
  return *this;
}
Tween& Tween::SetEase(const AnimationCurve& curve) {
  if (_s) _s->curve = std::make_shared<const AnimationCurve>(curve);
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  // For a tween meant for a sequence, set this before adding it: the delay is read once, when the
  // sequence adopts the tween.
  if (_s) _s->delay = std::max(0.f, seconds);
  return *this;
}
Tween& Tween::SetUpdate(bool ignoreTimeScale) {
  if (_s) _s->ignoreTimeScale = ignoreTimeScale;
  return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
  if (_s) _s->autoKill = autoKill;
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType loopType) {
  if (_s) {
    _s->loops = loops == 0 ? 1 : loops;
    _s->loopType = loopType;
  }
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> f) {
  if (_s) _s->onComplete = std::move(f);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> f) {
  if (_s) _s->onUpdate = std::move(f);
  return *this;
}
Tween& Tween::SetTarget(const void* target) {
  if (_s) _s->target = target;
  return *this;
}
Tween& Tween::SetLink(const Object* object) {
  // A null object leaves an earlier link in place.
  if (_s && object) _s->link = object->Life();
  return *this;
}

// Ends the tween whatever its auto-kill setting. With complete it first jumps to the end and runs
// onComplete, unless it had completed already; without it, the value stays where it is.
void Tween::Kill(bool complete) {
  if (!_s || _s->killed) return;
  if (complete && !_s->completed) {
    _s->Goto(_s->duration);
    _s->completed = true;
    if (_s->onComplete) _s->onComplete();
  }
  _s->killed = true;
  _s->playing = false;
}

void Tween::Complete() {
  if (!_s || _s->killed || _s->completed) return;
  // A sequence fires its callbacks only when not running backwards, so this lets the ones still
  // ahead run during the jump.
  _s->backwards = false;
  _s->Goto(_s->duration);
  _s->Finish();
}

void Tween::Pause() {
  if (_s) _s->playing = false;
}

void Tween::Play() {
  if (!_s || _s->killed) return;
  // Forward, the end counts only once the tween has completed. One that stands at its end without
  // having completed may still play, so that Update can finish it.
  bool atEnd = _s->backwards ? _s->position <= 0 : _s->position >= _s->duration && _s->completed;
  if (!atEnd) _s->playing = true;
}

void Tween::PlayForward() {
  if (!_s || _s->killed) return;
  _s->backwards = false;
  if (!(_s->completed && _s->position >= _s->duration)) _s->playing = true;
}

void Tween::PlayBackwards() {
  if (!_s || _s->killed) return;
  _s->backwards = true;
  if (_s->position > 0) _s->playing = true;
}

void Tween::Restart(bool includeDelay) {
  if (!_s || _s->killed) return;
  _s->backwards = false;
  _s->completed = false;
  // Arming comes before the move to 0, so that callbacks placed at time 0 run for the new pass.
  _s->ResetChildren();
  // A tween that never started is not moved, as that would capture its start value before the
  // delay is over. One that did start replays from the value captured the first time.
  if (_s->started) _s->Goto(0);
  _s->position = 0;
  _s->completedLoops = 0;
  _s->loopTime = 0;
  _s->loopReversed = false;
  _s->delayElapsed = includeDelay ? 0 : _s->delay;
  _s->playing = true;
}

void Tween::Rewind() {
  if (!_s || _s->killed) return;
  _s->backwards = false;
  _s->completed = false;
  // The reverse of the order in Restart: callbacks at time 0 that have already fired stay quiet
  // during the move and are armed afterwards for the next play.
  if (_s->started) _s->Goto(0);
  _s->ResetChildren();
  _s->position = 0;
  _s->delayElapsed = 0;
  _s->playing = false;
}

void Tween::Goto(float position, bool andPlay) {
  if (!_s || _s->killed) return;
  _s->backwards = false;
  _s->completed = false;
  // With everything armed again, the jump runs each sequence callback up to the new time, even
  // those that had fired before. With one at 0.5, a jump to 1 calls it.
  _s->ResetChildren();
  _s->completedLoops = 0;
  _s->loopReversed = false;
  _s->delayElapsed = _s->delay;
  const float to = std::clamp(position, 0.f, _s->duration);
  _s->loopTime = to;
  _s->Goto(to);
  if (andPlay && to < _s->duration) {
    _s->playing = true;
    return;
  }
  _s->playing = false;
  if (to >= _s->duration) _s->Finish();
}

bool Tween::IsPlaying() const { return _s && !_s->killed && _s->playing; }
bool Tween::IsActive() const { return _s && !_s->killed; }
// Still answers true after auto-kill, since the handle keeps the state alive.
bool Tween::IsComplete() const { return _s && _s->completed; }
bool Tween::IsBackwards() const { return _s && _s->backwards; }
float Tween::Duration() const { return _s ? _s->duration : 0; }
float Tween::Elapsed() const { return _s ? _s->position : 0; }
int Tween::CompletedLoops() const { return _s ? _s->completedLoops : 0; }

// ---- Sequence ----------------------------------------------------------------------------------

namespace {
// Puts a child on the timeline and stretches the sequence to cover it. A child with delay 0.5 and
// duration 1, placed at 2, starts at 2.5 and makes the sequence at least 3.5 long. Both values are
// read only here, so set up the child first.
void Adopt(TweenState& seq, const std::shared_ptr<TweenState>& child, float at) {
  if (!child || child.get() == &seq) return;
  child->nested = true;
  child->playing = false;
  seq.children.push_back({at + child->delay, child, nullptr, false});
  seq.duration = std::max(seq.duration, at + child->delay + child->duration);
}
}  // namespace

Sequence& Sequence::Append(Tween t) {
  if (_s) {
    // Noted before Adopt lengthens the sequence, so that Join can find this start. Join, Insert
    // and the callbacks leave it unchanged, so several joins in a row share one start.
    _s->lastAppendAt = _s->duration;
    Adopt(*_s, t.state(), _s->duration);
  }
  return *this;
}
Sequence& Sequence::Join(Tween t) {
  if (_s) Adopt(*_s, t.state(), _s->lastAppendAt);
  return *this;
}
Sequence& Sequence::Insert(float at, Tween t) {
  if (_s) Adopt(*_s, t.state(), std::max(0.f, at));
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  // The gap is just extra length: the next Append starts at the new end.
  if (_s) _s->duration += std::max(0.f, seconds);
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> f) {
  if (_s) _s->children.push_back({_s->duration, nullptr, std::move(f), false});
  return *this;
}
Sequence& Sequence::InsertCallback(float at, std::function<void()> f) {
  if (_s) {
    _s->children.push_back({std::max(0.f, at), nullptr, std::move(f), false});
    _s->duration = std::max(_s->duration, at);
  }
  return *this;
}

// ---- Registry ----------------------------------------------------------------------------------

Tweens::Tweens() = default;
Tweens::~Tweens() = default;

// Every tween is created here and is playing from the start. Update walks a copy of the list, so
// one made inside a callback first moves on the following step.
std::shared_ptr<TweenState> Tweens::Make(float duration) {
  auto s = std::make_shared<TweenState>();
  s->owner = this;
  s->duration = std::max(0.f, duration);
  _tweens.push_back(s);
  return s;
}

Tween Tweens::To(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
  auto s = Make(duration);
  // Shared, because prepare writes the start value and apply reads it, and each function holds its
  // own copy of the captures.
  auto from = std::make_shared<float>(0.f);
  s->prepare = [get, from] { *from = get ? get() : 0.f; };
  s->apply = [set, from, to](float e) {
    if (set) set(*from + (to - *from) * e);
  };
  return Tween(s);
}

Tween Tweens::Fade(Graphic& graphic, float to, float duration) {
  Ref<Graphic> g(&graphic);
  Tween t = To([g] { return g ? g->color.a : 0.f; },
               [g](float v) {
                 if (g) g->color.a = v;
               },
               to, duration);
  // The target is the key that KillTarget looks for; the link ends the tween when the object goes.
  t.SetTarget(&graphic).SetLink(&graphic);
  return t;
}

Tween Tweens::Fade(CanvasGroup& group, float to, float duration) {
  Ref<CanvasGroup> g(&group);
  Tween t = To([g] { return g ? g->alpha : 0.f; },
               [g](float v) {
                 if (g) g->alpha = v;
               },
               to, duration);
  t.SetTarget(&group).SetLink(&group);
  return t;
}

Tween Tweens::ColorTo(Graphic& graphic, Color to, float duration) {
  Ref<Graphic> g(&graphic);
  auto s = Make(duration);
  auto from = std::make_shared<Color>();
  s->prepare = [g, from] {
    if (g) *from = g->color;
  };
  s->apply = [g, from, to](float e) {
    if (!g) return;
    g->color = Color(from->r + (to.r - from->r) * e, from->g + (to.g - from->g) * e,
                     from->b + (to.b - from->b) * e, from->a + (to.a - from->a) * e);
  };
  Tween t(s);
  t.SetTarget(&graphic).SetLink(&graphic);
  return t;
}

Tween Tweens::Fill(Image& image, float to, float duration) {
  // As To() with the image's fill, in one block: bars build a few of these for every change, and
  // functions that hold only the state and the end value need no block of their own.
  auto s = Make(duration);
  // A plain pointer is enough, as the state owns both functions. A shared pointer held in them
  // would keep the state alive forever.
  TweenState* state = s.get();
  state->fillImage = &image;
  state->fillImageLife = image.Life();
  s->prepare = [state] {
    Image* i = state->FillImage();
    state->from = i ? i->fillAmount() : 0.f;
  };
  s->apply = [state, to](float e) {
    if (Image* i = state->FillImage()) i->SetFillAmount(state->from + (to - state->from) * e);
  };
  Tween t(s);
  t.SetTarget(&image).SetLink(&image);
  return t;
}

Tween Tweens::Scale(Transform& transform, float to, float duration) {
  return Scale(transform, Vector3{to, to, to}, duration);
}

Tween Tweens::Scale(Transform& transform, Vector3 to, float duration) {
  Ref<SceneObject> o(&transform.object());
  auto s = Make(duration);
  auto from = std::make_shared<Vector3>();
  s->prepare = [o, from] {
    if (o) *from = o->transform().localScale();
  };
  s->apply = [o, from, to](float e) {
    if (o) o->transform().SetLocalScale(*from + (to - *from) * e);
  };
  Tween t(s);
  // The target is the transform while the link is its scene object, so KillTarget must be given
  // the transform's address.
  t.SetTarget(&transform).SetLink(&transform.object());
  return t;
}

Tween Tweens::Move(Transform& transform, Vector3 to, float duration) {
  Ref<SceneObject> o(&transform.object());
  auto s = Make(duration);
  auto from = std::make_shared<Vector3>();
  s->prepare = [o, from] {
    if (o) *from = o->transform().position();
  };
  s->apply = [o, from, to](float e) {
    if (o) o->transform().SetPosition(*from + (to - *from) * e);
  };
  Tween t(s);
  t.SetTarget(&transform).SetLink(&transform.object());
  return t;
}

Tween Tweens::ShakePosition(Transform& transform, float duration, float strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
  constexpr float degrees = std::numbers::pi_v<float> / 180.f;
  // Vibrato 10 over 0.5 seconds gives 5 moves. At least 2 are needed for one offset to lie between
  // the two rests at the start position.
  const int moves = std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * std::max(0.f, duration))));
  // Offsets from the start, one per move; the last is the start itself.
  auto offsets = std::make_shared<std::vector<Vector3>>();
  offsets->reserve(static_cast<std::size_t>(moves) + 1);
  offsets->push_back({0, 0, 0});
  // The absolute value keeps the lower bound from exceeding the upper one, which the distribution
  // requires.
  std::uniform_real_distribution<float> spread(-std::abs(randomness), std::abs(randomness));
  std::uniform_real_distribution<float> start(0.f, 360.f);
  float angle = start(_random);
  for (int i = 1; i < moves; ++i) {
    // The first move has full reach. With 5 moves the four offsets reach 1, 0.8, 0.6 and 0.4 of
    // the strength before the return.
    const float reach = fadeOut ? strength * (1.f - static_cast<float>(i - 1) / static_cast<float>(moves)) : strength;
    if (i > 1) angle += 180.f + spread(_random);
    offsets->push_back({reach * std::cos(angle * degrees), reach * std::sin(angle * degrees), 0});
  }
  offsets->push_back({0, 0, 0});
  Ref<SceneObject> o(&transform.object());
  auto s = Make(duration);
  auto from = std::make_shared<Vector3>();
  // Gives every move the same share of the time; the default ease would rush the first ones.
  s->ease = Ease::Linear;
  s->prepare = [o, from] {
    if (o) *from = o->transform().localPosition();
  };
  s->apply = [o, from, offsets, snapping](float e) {
    if (!o) return;
    const float at = e * static_cast<float>(offsets->size() - 1);
    // With 5 moves, e = 0.5 gives 2.5, halfway from offset 2 to offset 3. At e = 1 the limit keeps
    // i + 1 inside the list and f becomes 1, which lands on the last offset.
    const std::size_t i = std::min(static_cast<std::size_t>(at), offsets->size() - 2);
    const float f = at - static_cast<float>(i);
    Vector3 p = *from + (*offsets)[i] + ((*offsets)[i + 1] - (*offsets)[i]) * f;
    if (snapping) p = {std::round(p.x), std::round(p.y), std::round(p.z)};
    o->transform().SetLocalPosition(p);
  };
  Tween t(s);
  t.SetTarget(&transform).SetLink(&transform.object());
  return t;
}

Tween Tweens::Rotate(Transform& transform, Quaternion to, float duration) {
  Ref<SceneObject> o(&transform.object());
  auto s = Make(duration);
  auto from = std::make_shared<Quaternion>();
  s->prepare = [o, from] {
    if (o) *from = o->transform().rotation();
  };
  s->apply = [o, from, to](float e) {
    // Ends on exactly the requested rotation; an ease that rises above 1 holds there instead of
    // turning further.
    if (o) o->transform().SetRotation(e >= 1 ? to : Quaternion::Slerp(*from, to, e));
  };
  Tween t(s);
  t.SetTarget(&transform).SetLink(&transform.object());
  return t;
}

// Starts with no length and grows as children are added. One still empty at the next Update
// completes there.
Sequence Tweens::NewSequence() {
  auto s = Make(0);
  s->isSequence = true;
  s->children.reserve(4);  // room for the usual few without growing
  // The default OutQuad would warp the whole timeline and shift the children's start times.
  s->ease = Ease::Linear;
  return Sequence(s);
}

// Compares the target pointer only. Null is turned away because it would match every tween that
// has no target.
int Tweens::KillTarget(const void* target, bool complete) {
  if (!target) return 0;
  int n = 0;
  // Completing runs callbacks that may make new tweens and so grow the list during the walk.
  auto snapshot = _tweens;
  for (auto& s : snapshot) {
    if (s->killed || s->target != target) continue;
    Tween(s).Kill(complete);
    ++n;
  }
  return n;
}

// Killed tweens stay listed until the next Update, so they are filtered out here.
int Tweens::ActiveCount() const {
  return static_cast<int>(std::count_if(_tweens.begin(), _tweens.end(),
                                        [](const auto& s) { return !s->killed && !s->nested; }));
}

int Tweens::PlayingCount() const {
  return static_cast<int>(std::count_if(_tweens.begin(), _tweens.end(), [](const auto& s) {
    return !s->killed && !s->nested && s->playing;
  }));
}

// Moves a looping tween on by d; true when it completed its last cycle (or a callback killed it).
bool Tweens::AdvanceLoops(TweenState& s, float d) {
  s.loopTime += d;
  // Never true for a negative loop count, which is what makes such a tween endless.
  const auto lastCycle = [&s] { return s.loops > 0 && s.completedLoops + 1 >= s.loops; };
  while (s.loopTime >= s.duration && !lastCycle()) {
    // Visits the cycle's end even when the step jumps over it, so that the end value is written
    // and sequence callbacks near it run. With duration 1, loop time 0.9 and a step of 0.3, it
    // goes to 1, carries 0.2 over, and ends at 0.2, or at 0.8 when a yoyo turns back.
    s.Goto(s.loopReversed ? 0 : s.duration);
    if (s.killed) return true;
    s.loopTime -= s.duration;
    ++s.completedLoops;
    if (s.loopType == LoopType::Yoyo) {
      s.loopReversed = !s.loopReversed;
    } else {
      s.ResetChildren();
      s.Goto(0);
    }
    // Without length the loop time never falls below the duration, so an endless tween would never
    // leave this loop. It does one cycle per step instead.
    if (s.duration <= 0) break;
  }
  const float inCycle = std::min(s.loopTime, s.duration);
  s.Goto(s.loopReversed ? s.duration - inCycle : inCycle);
  if (s.killed) return true;
  if (s.onUpdate) s.onUpdate();
  if (lastCycle() && s.loopTime >= s.duration) {
    // Counted before Finish, so that a restart from onComplete keeps its count of zero.
    ++s.completedLoops;
    s.Finish();
    return true;
  }
  return false;
}

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
  // Callbacks may start tweens (or steps nest): walk a copy, in a buffer reused across frames.
  std::vector<std::shared_ptr<TweenState>> snapshot;
  snapshot.swap(_snapshot);
  snapshot.assign(_tweens.begin(), _tweens.end());
  for (auto& s : snapshot) {
    // Tested at each turn, because a callback of an earlier tween may have killed or paused this
    // one since the copy was made.
    if (s->killed || s->nested || !s->playing) continue;
    if (s->LinkGone()) {
      // The value is not written again and onComplete does not run.
      s->killed = true;
      continue;
    }
    float d = s->ignoreTimeScale ? unscaledDeltaTime : deltaTime;
    if (!s->backwards && s->delayElapsed < s->delay) {
      s->delayElapsed += d;
      if (s->delayElapsed < s->delay) continue;
      // Time left over from the delay goes into the tween: delay 0.5 with 0.4 passed and a step of
      // 0.3 leaves 0.2.
      d = s->delayElapsed - s->delay;
      s->delayElapsed = s->delay;
    }
    // Running backwards ignores cycles and goes straight down to position 0.
    if (s->loops != 1 && !s->backwards) {
      AdvanceLoops(*s, d);
      continue;
    }
    s->Goto(s->position + (s->backwards ? -d : d));
    if (s->killed) continue;  // a callback killed it
    if (s->onUpdate) s->onUpdate();
    if (!s->backwards && s->position >= s->duration) {
      s->Finish();
    } else if (s->backwards && s->position <= 0) {
      // Reaching the start backwards only stops the tween: no onComplete and no auto-kill, so it
      // stays listed and can be played again.
      s->playing = false;
    }
  }
  // Adopted tweens live on through their sequence's child entry.
  std::erase_if(_tweens, [](const auto& s) { return s->killed || s->nested; });
  // Releases the states but keeps the buffer, which is handed back unless a nested step has left
  // one at least as large.
  snapshot.clear();
  if (_snapshot.capacity() < snapshot.capacity()) _snapshot.swap(snapshot);
}

}  // namespace engine
