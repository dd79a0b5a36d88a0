/*
 * Sorts a curve's keys once at construction, then evaluates by finding the two keys around a time
 * and blending their values and slopes.
 */
#include "engine/anim/animation_curve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
  // Stable, so keys with equal times keep the order they were given in.
  std::stable_sort(_keys.begin(), _keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::EaseInOut() { return AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}); }

AnimationCurve AnimationCurve::Linear() { return AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}}); }

float AnimationCurve::Evaluate(float time) const {
  if (_keys.empty()) return 0;
  if (time <= _keys.front().time) return _keys.front().value;
  if (time >= _keys.back().time) return _keys.back().value;
  // The first key after the time; the one before it starts the segment.
  const auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  const float span = b.time - a.time;
  if (span <= 0) return b.value;
  const float t = (time - a.time) / span;
  const float t2 = t * t, t3 = t2 * t;
  const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
  // Slopes are per unit of time, so span scales them to the segment. EaseInOut at 0.25 has zero
  // slopes, leaving h01 * 1 = -0.03125 + 0.1875 = 0.15625.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace engine
