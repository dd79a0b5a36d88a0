#pragma once

#include "engine/math_types.h"

namespace varnhold {

// Linear movement toward a point. `direction` is the caller's target - current and `maxDistance` its
// length; the target is reached exactly once the step covers the distance.
class VectorExtensions {
 public:
  static float MoveTowards(float current, float target, float maxDistance, float direction,
                           float moveDistanceDelta) {
    if (maxDistance == 0 || maxDistance <= moveDistanceDelta) return target;
    return current + direction / maxDistance * moveDistanceDelta;
  }

  static engine::Vector3 MoveTowards(engine::Vector3 current, engine::Vector3 target, float maxDistance,
                                     engine::Vector3 direction, float moveDistanceDelta) {
    if (maxDistance == 0 || maxDistance <= moveDistanceDelta) return target;
    return current + direction / maxDistance * moveDistanceDelta;
  }

  VectorExtensions() = delete;
};

}  // namespace varnhold
