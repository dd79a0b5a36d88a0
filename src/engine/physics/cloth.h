#pragma once

#include <vector>

#include "engine/physics/collider.h"
#include "engine/scene_object.h"

namespace engine {

// A capsule along the local y axis: two half-spheres joined by a cylinder, height end to end.
class CapsuleCollider : public Collider {
 public:
  float radius() const { return _radius; }
  void SetRadius(float value);
  float height() const { return _height; }
  void SetHeight(float value);
  const Vector3& center() const { return _center; }
  void SetCenter(Vector3 value);

  // The box around the capsule, upright or not.
  Bounds worldBounds() const override;

 private:
  float _radius = 0.5f;
  float _height = 2.f;
  Vector3 _center{};
  mutable detail::KeptPlacement<Bounds> _placed;
};

// A cloth simulation over the mesh beside it. Headless: it keeps whether it runs (the component's enabled
// flag) and the capsules the cloth collides with.
class Cloth : public Component {
 public:
  std::vector<CapsuleCollider*> capsuleColliders;
};

}  // namespace engine
