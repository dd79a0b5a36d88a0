#pragma once

#include "engine/math_types.h"
#include "engine/scene_object.h"

namespace engine {

// A box in the object's local space; only its geometry is modelled (no physics simulation).
class BoxCollider : public Component {
 public:
  Vector3 size{1, 1, 1};
  Vector3 center{};

  // The world-space axis-aligned box around the transformed box.
  Bounds bounds() const;
};

}  // namespace engine
