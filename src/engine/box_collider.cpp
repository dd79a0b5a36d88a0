#include "engine/box_collider.h"

namespace engine {

void BoxCollider::SetSize(Vector3 value) {
  if (SameBits(value, _size)) return;
  _size = value;
  _placed.stamp = 0;
  ShapeChanged();
}

void BoxCollider::SetCenter(Vector3 value) {
  if (SameBits(value, _center)) return;
  _center = value;
  _placed.stamp = 0;
  ShapeChanged();
}

Bounds BoxCollider::bounds() const {
  const Transform& t = transform();
  const std::uint64_t stamp = t.worldStamp();
  if (!_placed.Holds(stamp)) _placed = {stamp, t.TransformBounds(Bounds(_center, _size))};
  return _placed.value;
}

}  // namespace engine
