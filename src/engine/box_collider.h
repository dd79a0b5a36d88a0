#pragma once

#include "engine/math_types.h"
#include "engine/physics/collider.h"
#include "engine/scene_object.h"

namespace engine {

// A box in the object's local space; the physics queries test it by its world bounds (no simulation).
class BoxCollider : public Collider {
 public:
  Vector3 size{1, 1, 1};
  Vector3 center{};

  // The world-space axis-aligned box around the transformed box.
  Bounds bounds() const;
  Bounds worldBounds() const override { return bounds(); }

 private:
  struct Fields {
    Vector3 size, center;
  };
  mutable detail::KeptPlacement<Fields, Bounds> _placed;
};

}  // namespace engine
