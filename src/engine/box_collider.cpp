#include "engine/box_collider.h"

namespace engine {

Bounds BoxCollider::bounds() const {
  const Transform& t = transform();
  Vector3 h = size * 0.5f;
  Bounds b(t.TransformPoint(center), Vector3{});
  for (int i = 0; i < 8; ++i) {
    Vector3 corner{center.x + (i & 1 ? h.x : -h.x), center.y + (i & 2 ? h.y : -h.y),
                   center.z + (i & 4 ? h.z : -h.z)};
    b.Encapsulate(t.TransformPoint(corner));
  }
  return b;
}

}  // namespace engine
