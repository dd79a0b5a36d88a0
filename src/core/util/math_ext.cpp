/*
 * Clamps 64-bit integers and derives the top corners of a box collider from its scaled size,
 * rotation and centre.
 */
#include "core/util/math_ext.h"

namespace varnhold {

std::int64_t MathExt::Clamp(std::int64_t value, std::int64_t min, std::int64_t max) {
  const double v = static_cast<double>(value);
  // Clamp(5, 10, 3) returns 10 here, before max is looked at.
  if (v < static_cast<double>(min)) return min;
  if (v > static_cast<double>(max)) return max;
  return value;
}

std::array<engine::Vector3, 4> MathExt::GetFlattenedPointsFromBoxCollider(const engine::BoxCollider& box) {
  const engine::Transform& t = box.transform();
  const engine::Vector3 scale = t.lossyScale();
  const float hx = box.size().x * scale.x / 2;
  const float hy = box.size().y * scale.y / 2;
  const float hz = box.size().z * scale.z / 2;
  const engine::Quaternion rotation = t.rotation();
  const engine::Vector3 center = box.bounds().center;
  // Runs -x+z, +x+z, +x-z, -x-z in the box's own axes, so neighbouring entries share an edge.
  return {center + rotation * engine::Vector3{-hx, hy, hz}, center + rotation * engine::Vector3{hx, hy, hz},
          center + rotation * engine::Vector3{hx, hy, -hz},
          center + rotation * engine::Vector3{-hx, hy, -hz}};
}

}  // namespace varnhold
