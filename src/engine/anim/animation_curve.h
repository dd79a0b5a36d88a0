#pragma once

#include <vector>

namespace engine {

// One key of a curve: the value at a time and the slopes on either side of it.
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

// A curve authored as keys, evaluated by cubic Hermite interpolation between neighbouring keys and held
// flat outside them; an empty curve reads 0. Tweens use one as their ease over the time 0 to 1.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // From (0, 0) to (1, 1) with zero slopes at both ends.
  static AnimationCurve EaseInOut();
  static AnimationCurve Linear();

  float Evaluate(float time) const;
  const std::vector<Keyframe>& keys() const { return _keys; }

 private:
  std::vector<Keyframe> _keys;  // sorted by time
};

}  // namespace engine
