/*
 * Checks curves, eases and tweens against fixed numbers. Curves and eases are evaluated directly,
 * while the scale tweens run through engine frames of 0.1 s, so their progress depends on the
 * frame count alone.
 */
#include "engine/anim/animation_curve.h"

#include <gtest/gtest.h>

#include "engine/anim/tween.h"
#include "engine/engine.h"

namespace engine {
namespace {

// Between its two flat keys the ease follows 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 =
// 0.15625. Before the first key and after the last the end values hold.
TEST(AnimationCurve, HermiteBetweenKeysFlatOutside) {
  struct Case {
    AnimationCurve curve;
    float time;
    float value;
  } cases[] = {
      {AnimationCurve(), 0.5f, 0},
      {AnimationCurve::Linear(), 0.25f, 0.25f},
      {AnimationCurve::EaseInOut(), 0.5f, 0.5f},
      {AnimationCurve::EaseInOut(), 0.25f, 0.15625f},
      {AnimationCurve::EaseInOut(), -1, 0},
      {AnimationCurve::EaseInOut(), 2, 1},
      // Keys given out of order are sorted; an overshoot key is passed through exactly.
      {AnimationCurve({{1, 1, 0, 0}, {0, 0, 0, 0}, {0.7f, 1.2f, 0, 0}}), 0.7f, 1.2f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-5f) << c.time;
}

TEST(AnimationCurve, InBackPullsBackBeforeItRuns) {
  EXPECT_EQ(Evaluate(Ease::InBack, 0), 0);
  EXPECT_NEAR(Evaluate(Ease::InBack, 1), 1, 1e-6f);
  EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f), -0.0876975f, 1e-5f);
}

TEST(AnimationCurve, AScaleTweenFollowsItsCurveOnTheFrameClock) {
  EngineOptions o;
  o.frameSeconds = 0.1f;
  Engine e(o);
  SceneObject& icon = e.CreateObject("Icon");
  icon.transform().SetLocalScale(Vector3(0, 0, 0));
  e.tweens()
      .Scale(icon.transform(), 1, 1)
      .SetEase(AnimationCurve({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}}));
  // The middle key lies above the target scale of 1, so the tween must pass 1.5 through without
  // clamping it.
  e.RunFrames(5);  // half its time
  EXPECT_NEAR(icon.transform().localScale().x, 1.5f, 1e-4f);
  e.RunFrames(6);
  EXPECT_EQ(icon.transform().localScale().x, 1);
  // An ease set afterwards replaces the curve.
  Tween t = e.tweens().Scale(icon.transform(), 0, 1).SetEase(AnimationCurve::EaseInOut());
  t.SetEase(Ease::Linear);
  e.RunFrames(5);
  EXPECT_NEAR(icon.transform().localScale().x, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace engine
