/*
 * Keeps a box's local size and center and computes its world bounds on demand, reusing the stored
 * bounds while the transform's stamp still matches.
 */
#include "engine/box_collider.h"

namespace engine {

void BoxCollider::SetSize(Vector3 value) {
  WriteShape(_size, value, _placed);
}

void BoxCollider::SetCenter(Vector3 value) {
  WriteShape(_center, value, _placed);
}

Bounds BoxCollider::bounds() const {
  const Transform& t = transform();
  const std::uint64_t stamp = t.worldStamp();
  if (!_placed.Holds(stamp)) _placed = {stamp, t.TransformBounds(Bounds(_center, _size))};
  return _placed.value;
}

}  // namespace engine
