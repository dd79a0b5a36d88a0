#pragma once

#include "engine/math_types.h"
#include "engine/physics/collider.h"
#include "engine/scene_object.h"

namespace engine {

// A box in the object's local space; the physics queries test it by its world bounds (no simulation).
class BoxCollider : public Collider {
 public:
  const Vector3& size() const { return _size; }
  void SetSize(Vector3 value);
  const Vector3& center() const { return _center; }
  void SetCenter(Vector3 value);

  // The world-space axis-aligned box around the transformed box.
  Bounds bounds() const;
  Bounds worldBounds() const override { return bounds(); }

 private:
  Vector3 _size{1, 1, 1};
  Vector3 _center{};
  mutable detail::KeptPlacement<Bounds> _placed;
};

}  // namespace engine
