#pragma once

#include <array>
#include <cstdint>

#include "engine/box_collider.h"
#include "engine/math_types.h"

namespace varnhold {

struct MathExt {
  // The lower bound is tested first, so an empty range gives min. Compared as doubles.
  static std::int64_t Clamp(std::int64_t value, std::int64_t min, std::int64_t max);
  // The four upper corners of the box in world space, in order around its top face.
  static std::array<engine::Vector3, 4> GetFlattenedPointsFromBoxCollider(const engine::BoxCollider& box);
};

}  // namespace varnhold
