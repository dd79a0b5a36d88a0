#include "engine/box_collider.h"

namespace engine {

Bounds BoxCollider::bounds() const { return transform().TransformBounds(Bounds(center, size)); }

}  // namespace engine
