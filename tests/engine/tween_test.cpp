/*
 * Checks tweens, sequences, the authored TweenAnimation, the Animator and cross-fades by running
 * an engine with a fixed frame of 0.1 s, so that a time in seconds is a count of frames. A tween
 * reads its start through a getter and writes through a setter on every frame it plays; the
 * engine's tween manager drives it until it completes, is killed or loses its target object.
 * Sequences place tweens on one timeline and can themselves be eased and looped. Values in
 * mid-flight are compared with a tolerance, as frame times add up in floats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/anim/tween_animation.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {

class Tweening : public ::testing::Test {
 protected:
  // Static, because it is called in the constructor's initialiser list to build the engine, before
  // the fixture is complete.
  static EngineOptions Options() {
    EngineOptions o;
    o.frameSeconds = 0.1f;
    return o;
  }
  Tweening() : e(Options()) {}
  // Starts from whatever `value` holds when the tween begins, so tests that run several tweens in
  // a row set it back or count on where the last one ended.
  Tween ToValue(float to, float duration) {
    return e.tweens().To([this] { return value; }, [this](float v) { value = v; }, to, duration);
  }
  Engine e;
  float value = 0;
};

TEST_F(Tweening, EasesDelaysTimeScaleAndCompletion) {
  // Halfway values: OutCubic 1 - 0.5^3 = 0.875, OutQuart 1 - 0.5^4 = 0.9375, InCirc 1 -
  // sqrt(0.75), InSine 1 - cos(45 degrees).
  struct Case {
    Ease ease;
    float half;
  } cases[] = {{Ease::Linear, .5f},        {Ease::OutCubic, .875f}, {Ease::OutQuart, .9375f},
               {Ease::InCirc, 0.1339746f}, {Ease::InSine, 0.2928932f}};
  for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.ease, .5f), c.half, 1e-5f);
  EXPECT_EQ(Evaluate(Ease::OutCubic, 1), 1);

  int completed = 0;
  ToValue(10, 1).SetEase(Ease::Linear).SetDelay(0.3f).OnComplete([&] { ++completed; });
  e.RunFrames(3);
  EXPECT_EQ(value, 0);  // still in its delay
  // Five of the ten frames of play: half of the way from 0 to 10.
  e.RunFrames(5);
  EXPECT_NEAR(value, 5, 1e-3);
  e.RunFrames(5);
  // Compared exactly: the last step has to land on the end value itself, however the frame times
  // were rounded.
  EXPECT_EQ(value, 10);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(e.tweens().ActiveCount(), 0);

  // Time scale 0 stops game-time tweens but not those that ignore it.
  float real = 0;
  e.time().timeScale = 0;
  ToValue(20, 1).SetEase(Ease::Linear);
  // SetUpdate(true) makes this one ignore the time scale: five frames of 0.1 s are half of its
  // second.
  e.tweens().To([&] { return real; }, [&](float v) { real = v; }, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
  e.RunFrames(5);
  EXPECT_EQ(value, 10);
  EXPECT_NEAR(real, 0.5f, 1e-3);
}

TEST_F(Tweening, KillWithAndWithoutCompletingAndByTarget) {
  int completed = 0;
  Tween t = ToValue(10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  e.Frame();
  t.Kill();
  e.Frame();
  // One frame of ten was played; a plain Kill leaves the value there and does not report
  // completion.
  EXPECT_NEAR(value, 1, 1e-4);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(t.IsActive());

  int target = 0;
  ToValue(7, 1).SetTarget(&target).OnComplete([&] { ++completed; });
  ToValue(8, 1).SetTarget(&target);
  // True completes the tweens before they are dropped. The count is 2, but only the first tween
  // has a callback, so `completed` rises by one.
  EXPECT_EQ(e.tweens().KillTarget(&target, true), 2);
  EXPECT_EQ(value, 8);  // both jumped to their ends, in order
  EXPECT_EQ(completed, 1);

  // A tween on a destroyed widget stops.
  SceneObject& o = e.CreateObject("Fade");
  auto& image = o.AddComponent<Image>();
  // The fade writes to the image on its frames, so it has to end with the object and not go on
  // with a widget that is gone.
  e.tweens().Fade(image, 0, 1);
  e.Destroy(&o);
  e.RunFrames(2);
  EXPECT_EQ(e.tweens().ActiveCount(), 0);
}

TEST_F(Tweening, SequencesPlaceTweensCallbacksAndIntervals) {
  SceneObject& o = e.CreateObject("Widget");
  auto& image = o.AddComponent<Image>();
  auto& group = o.AddComponent<CanvasGroup>();
  std::vector<std::string> log;
  Sequence s = e.tweens().NewSequence();
  s.Append(e.tweens().Fill(image, 0, 0.5f).SetEase(Ease::Linear))
      .Join(e.tweens().Fade(group, 0, 0.5f).SetEase(Ease::Linear))
      .AppendCallback([&] { log.push_back("mid@" + std::to_string(image.fillAmount())); })
      .AppendInterval(0.5f)
      .Append(e.tweens().Scale(o.transform(), 2, 0.5f).SetEase(Ease::Linear))
      .Insert(0.2f, e.tweens().ColorTo(image, Color(1, 0, 0, 1), 0.2f).SetEase(Ease::Linear))
      .OnComplete([&] { log.push_back("done"); });
  // The joined fades share the first 0.5 s, then come the interval and the scaling, 0.5 s each.
  // The inserted colour runs from 0.2 to 0.4 s, inside that span, and adds nothing.
  EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
  e.RunFrames(3);
  // At 0.3 s the fades are 60 percent through, from 1 down to 0.4; the colour, begun at 0.2 s, is
  // halfway.
  EXPECT_NEAR(image.fillAmount(), 0.4f, 1e-4);
  EXPECT_NEAR(group.alpha, 0.4f, 1e-4);
  EXPECT_NEAR(image.color.g, 0.5f, 1e-4);
  EXPECT_EQ(o.transform().localScale().x, 1);
  e.RunFrames(3);
  // The callback sits at 0.5 s, after the fill in order, so it sees the fill at its end even when
  // one frame covers both. It runs once.
  EXPECT_EQ(log, std::vector<std::string>{"mid@0.000000"});
  EXPECT_EQ(image.color, Color(1, 0, 0, 1));
  e.RunFrames(6);
  // At 1.2 s the scaling, which began at 1.0 s, is 40 percent of the way from 1 to 2.
  EXPECT_NEAR(o.transform().localScale().x, 1.4f, 1e-4);
  e.RunFrames(3);
  EXPECT_EQ(o.transform().localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(log, (std::vector<std::string>{"mid@0.000000", "done"}));
}

TEST_F(Tweening, AuthoredTweenPlaysBothWaysAndAgain) {
  SceneObject& o = e.CreateObject("Panel");
  auto& anim = o.AddComponent<TweenAnimation>();
  anim.delay = 0.2f;
  // The component calls this to get its tween and adds the delay and the completion event itself.
  anim.build = [this](TweenAnimation&) { return ToValue(1, 0.5f).SetEase(Ease::Linear); };
  int completed = 0;
  anim.onComplete += [&] { ++completed; };

  anim.PlayForward();
  EXPECT_TRUE(anim.IsPlaying());
  // Two frames of delay and five of play.
  e.RunFrames(7);
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(anim.IsPlaying());
  EXPECT_EQ(completed, 1);

  anim.PlayBackwards();
  e.RunFrames(2);
  // The delay does not apply on the way back: two frames take 0.4 off at once.
  EXPECT_NEAR(value, 0.6f, 1e-4);
  e.RunFrames(4);
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(anim.IsPlaying());
  // Arriving at the start by playing backwards does not count as completion.
  EXPECT_EQ(completed, 1);

  anim.Restart(false);  // without the delay
  e.Frame();
  EXPECT_NEAR(value, 0.2f, 1e-4);
  // Puts the start value back at once, without a frame, and stops.
  anim.Rewind();
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(anim.IsPlaying());
  anim.Restart();
  e.RunFrames(2);
  EXPECT_EQ(value, 0);  // the delay runs first again
}

// Going to a time applies it at once (the delay counted as passed): paused there, playing on from there,
// or completed at the end; the elapsed time reads where the tween stands.
TEST_F(Tweening, AuthoredTweenGoesToATimeWithOrWithoutPlaying) {
  SceneObject& o = e.CreateObject("Panel");
  auto& anim = o.AddComponent<TweenAnimation>();
  anim.delay = 0.3f;
  anim.build = [this](TweenAnimation&) { return ToValue(1, 1.0f).SetEase(Ease::Linear); };
  int completed = 0;
  anim.onComplete += [&] { ++completed; };
  EXPECT_FLOAT_EQ(anim.Elapsed(), 0);
  // The duration leaves the delay out and is known before anything has been played.
  EXPECT_FLOAT_EQ(anim.Duration(), 1.0f);

  anim.Goto(0.4f);
  EXPECT_NEAR(value, 0.4f, 1e-4);
  EXPECT_FALSE(anim.IsPlaying());
  // Without the second argument Goto leaves the tween paused, so these frames must change neither
  // the value nor the elapsed time.
  e.RunFrames(3);
  EXPECT_NEAR(value, 0.4f, 1e-4);
  EXPECT_NEAR(anim.Elapsed(), 0.4f, 1e-4);

  anim.Goto(0.5f, true);
  EXPECT_TRUE(anim.IsPlaying());
  e.RunFrames(2);  // no delay again
  EXPECT_NEAR(value, 0.7f, 1e-4);
  EXPECT_NEAR(anim.Elapsed(), 0.7f, 1e-4);

  // The end: applied and completed without a frame.
  anim.Goto(5);
  // 5 s lies beyond the duration of 1 s, so the tween stops at its end and completes there.
  EXPECT_EQ(value, 1);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(anim.IsPlaying());
  // A completed authored tween can still be restarted: one frame of its second gives 0.1.
  anim.Restart(false);
  e.Frame();
  EXPECT_NEAR(value, 0.1f, 1e-4);
}

TEST_F(Tweening, AnimatorRecordsRequestsAndCompletesTimedStates) {
  SceneObject& o = e.CreateObject("Popup");
  auto& animator = o.AddComponent<Animator>();
  animator.recordHistory = true;
  // Only a state given a length can complete: this one ends within the four frames below, while
  // "Idle" has none and stays silent for ten.
  animator.SetStateLength("FadeInfoPopup", 0.3f);
  std::vector<std::string> done;
  animator.StateCompleted += [&](std::string s) { done.push_back(s); };
  animator.SetBool("PlayerExists", true);
  animator.Play("FadeInfoPopup");
  EXPECT_TRUE(animator.GetBool("PlayerExists"));
  EXPECT_EQ(animator.lastPlayedState, "FadeInfoPopup");
  e.RunFrames(4);
  EXPECT_EQ(done, std::vector<std::string>{"FadeInfoPopup"});
  animator.Play("Idle");
  e.RunFrames(10);
  EXPECT_EQ(done.size(), 1u);
  EXPECT_EQ(animator.playCount, 2);
  // Requests are listed in the order they were made. The completion of a state adds no entry, and
  // playCount leaves the SetBool out.
  EXPECT_EQ(animator.history,
            (std::vector<std::string>{"SetBool:PlayerExists=true", "Play:FadeInfoPopup", "Play:Idle"}));
}

TEST_F(Tweening, CrossFadeIgnoresTimeScaleWhenAsked) {
  auto& image = e.CreateObject("Img").AddComponent<Image>();
  e.time().timeScale = 0;
  image.CrossFadeAlpha(0, 0.4f, true);
  e.RunFrames(2);
  // Two of four frames at time scale 0: the fade runs on unscaled time and is halfway.
  EXPECT_NEAR(image.crossFadeAlpha(), 0.5f, 1e-4);
  image.CrossFadeAlpha(1, 0.4f, false);  // replaces the running fade, and stands still at time scale 0
  e.RunFrames(2);
  EXPECT_NEAR(image.crossFadeAlpha(), 0.5f, 1e-4);
  // The cross-fade keeps its own alpha and leaves the image's colour alone.
  EXPECT_EQ(image.color.a, 1);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(Tweening, LoopsRestartOrYoyoAndCountTheirCycles) {
  // Below one half the curve is 2t^2, so 0.25 gives 0.125; above it is the mirror image, so 0.75
  // gives 0.875.
  EXPECT_NEAR(Evaluate(Ease::InOutQuad, .25f), .125f, 1e-6f);
  EXPECT_NEAR(Evaluate(Ease::InOutQuad, .75f), .875f, 1e-6f);

  int completed = 0;
  // Two loops are one way up and one way back, 0.5 s each. After 7 frames the value is 0.2 s into
  // the way back, at 0.6, and completion comes only after the second loop.
  Tween yoyo = ToValue(1, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completed; });
  e.RunFrames(3);
  EXPECT_NEAR(value, 0.6f, 1e-4f);
  e.RunFrames(2);
  EXPECT_NEAR(value, 1.0f, 1e-4f);
  e.RunFrames(2);
  EXPECT_NEAR(value, 0.6f, 1e-4f);
  EXPECT_EQ(completed, 0);
  e.RunFrames(3);
  EXPECT_NEAR(value, 0.0f, 1e-4f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(yoyo.CompletedLoops(), 2);
  EXPECT_FALSE(yoyo.IsActive());

  // Restart loops play each cycle from the start; a sequence's ease warps its whole timeline.
  value = 0;
  float other = 0;
  Sequence seq = e.tweens().NewSequence();
  seq.Append(e.tweens().To([&] { return other; }, [&](float v) { other = v; }, 1, 1).SetEase(Ease::Linear));
  seq.SetEase(Ease::InOutQuad).SetLoops(3, LoopType::Restart);
  e.RunFrames(2);
  // 0.2 s into a 1 s cycle the sequence's ease gives 2 * 0.2^2 = 0.08; the inner tween is linear
  // and shows that unchanged.
  EXPECT_NEAR(other, 0.08f, 1e-4f);
  e.RunFrames(10);
  EXPECT_NEAR(other, 0.08f, 1e-4f);  // second cycle, same place
  EXPECT_EQ(seq.CompletedLoops(), 1);
  e.RunFrames(20);
  // 32 frames cover the three cycles. A Restart loop ends at the end value, not back at the start.
  EXPECT_NEAR(other, 1.0f, 1e-4f);
  EXPECT_TRUE(seq.IsComplete());
}

TEST_F(Tweening, AKeptLoopingTweenRestartedFromItsCompletionRepeatsUntilLetGo) {
  Sequence flash = e.tweens().NewSequence();
  flash.Append(ToValue(1, 0.5f).SetEase(Ease::Linear));
  // Without SetAutoKill(false) the sequence would be dropped on completion, and the Restart in its
  // callback would have nothing left to start.
  flash.SetLoops(2, LoopType::Yoyo).SetAutoKill(false);
  int cycles = 0;
  flash.OnComplete([&] {
    ++cycles;
    flash.Restart();
  });
  // A cycle is two loops of 0.5 s, so 2.5 s hold two completions and leave the third cycle
  // halfway.
  e.RunFrames(25);
  EXPECT_EQ(cycles, 2);
  EXPECT_TRUE(flash.IsActive());
  // Let go: the cycle under way ends, then it is gone.
  flash.OnComplete([&] { ++cycles; });
  flash.SetAutoKill(true);
  // Five frames finish the cycle under way; the sixth is a margin for rounding.
  e.RunFrames(6);
  EXPECT_EQ(cycles, 3);
  EXPECT_FALSE(flash.IsActive());
  EXPECT_NEAR(value, 0, 1e-4f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(Tweening, ExponentialEaseOutRisesFastAndEndsExactly) {
  // The curve is 1 - 2^(-10t): 0.1 gives 1 - 1/2 and 0.5 gives 1 - 1/32. At 1 it would still be
  // 1/1024 short, more than the tolerance, so the end has to be set to exactly 1.
  struct Case {
    float t, value;
  } cases[] = {{0, 0}, {0.1f, 0.5f}, {0.5f, 0.96875f}, {1, 1}};
  for (const Case& c : cases) EXPECT_NEAR(Evaluate(Ease::OutExpo, c.t), c.value, 1e-5f) << c.t;
}

TEST_F(Tweening, ElasticEaseOutOvershootsAndSettlesExactly) {
  // A sine damped by 2^(-10t) is added to 1: at 0.1 it adds 0.5 * 0.5 and at 0.5 it adds 1/32 *
  // 0.5, both above the target. The two ends must come out as 0 and 1.
  struct Case {
    float t, value;
  } cases[] = {{0, 0}, {0.1f, 1.25f}, {0.5f, 1.015625f}, {1, 1}};
  for (const Case& c : cases) EXPECT_NEAR(Evaluate(Ease::OutElastic, c.t), c.value, 1e-5f) << c.t;
}

TEST_F(Tweening, AShakeReplaysWithTheSeedFadesAndReturnsToItsStart) {
  // The positions of a shake, frame by frame, under a given seed.
  auto run = [this](std::uint32_t seed, bool snapping, bool fadeOut) {
    // Seeded before the shake is made, so that its random draws begin at the same point in every
    // run.
    e.tweens().SeedRandom(seed);
    SceneObject& o = e.CreateObject("Shaken");
    o.transform().SetLocalPosition({10, 20, 0});
    e.tweens().ShakePosition(o.transform(), 1.f, 5, 10, 90, snapping, fadeOut);
    std::vector<Vector3> path;
    // The shake lasts ten frames; the two extra ones show that the object stays at its start.
    for (int i = 0; i < 12; ++i) {
      e.RunFrames(1);
      path.push_back(o.transform().localPosition());
    }
    return path;
  };
  const auto first = run(7, false, true);
  EXPECT_EQ(run(7, false, true), first);
  EXPECT_NE(run(8, false, true), first);
  EXPECT_EQ(first.back(), (Vector3{10, 20, 0}));  // back where it started
  bool moved = false;
  for (const Vector3& p : first) {
    const float away = std::hypot(p.x - 10, p.y - 20);
    // The strength of 5 bounds the distance from the start; the small excess allows for float
    // rounding.
    EXPECT_LE(away, 5.0001f);
    // Without this, a shake that did not move at all would pass the distance check.
    moved = moved || away > 1;
  }
  EXPECT_TRUE(moved);
  // Fading out, the late moves are shorter than the early ones.
  auto farthest = [&first](int from, int to) {
    float most = 0;
    for (int i = from; i < to; ++i) most = std::max(most, std::hypot(first[i].x - 10, first[i].y - 20));
    return most;
  };
  // `to` is excluded, so this compares frames 8 to 11 with frames 1 to 4.
  EXPECT_LT(farthest(7, 11), farthest(0, 4));
  // Snapping rounds to whole numbers, and the start at 10, 20 is whole already, so the frames at
  // rest pass as well.
  for (const Vector3& p : run(3, true, false)) {
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_EQ(p.y, std::round(p.y));
  }
}

}  // namespace
}  // namespace engine
