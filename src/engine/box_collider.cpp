#include "engine/box_collider.h"

namespace engine {

Bounds BoxCollider::bounds() const {
  const Transform& t = transform();
  const std::uint64_t stamp = t.worldStamp();
  const Fields now{size, center};
  if (!_placed.Holds(stamp, now)) _placed = {stamp, now, t.TransformBounds(Bounds(center, size))};
  return _placed.value;
}

}  // namespace engine
