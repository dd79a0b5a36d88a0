#pragma once

#include <cstdint>

#include "engine/math_types.h"
#include "engine/scene_object.h"

namespace engine {

class Rigidbody;
namespace detail {
struct ColliderBodyCache;
}  // namespace detail

// Base of every shape the physics queries see. A collider takes part while it is active and enabled;
// the layer is its object's layer.
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  // A trigger reports bodies entering and leaving it (OnTriggerEnter / OnTriggerExit on the components
  // of both objects) instead of blocking them.
  bool isTrigger = false;

  // The world-space box the queries test (for a box: the bounds of the transformed box).
  virtual Bounds worldBounds() const = 0;
  // A sphere collider's world centre and radius; false for other shapes.
  virtual bool worldSphere(Vector3& center, float& radius) const {
    (void)center;
    (void)radius;
    return false;
  }

 private:
  friend struct detail::ColliderBodyCache;
  // The trigger pass's record of the rigidbodies that can make this collider a body: the first one of
  // its object and of each parent, nearest first, gathered while the rigidbodies and the parenting were
  // at these versions. More than the record holds: the pass walks the parents each time.
  static constexpr int kBodyOwnersKept = 4;
  const Rigidbody* _bodyOwners[kBodyOwnersKept] = {};
  int _bodyOwnerCount = 0;
  std::uint64_t _bodyOwnersRigidbodies = ~std::uint64_t{0};
  std::uint64_t _bodyOwnersParenting = ~std::uint64_t{0};
};

// Makes the colliders of its object (and below) a moving body that triggers notice.
class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  bool isKinematic = true;
  // Off: the body notices no trigger (a sleeping pooled body).
  bool detectCollisions = true;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  Vector3 center{};

  Bounds worldBounds() const override;
  bool worldSphere(Vector3& worldCenter, float& worldRadius) const override;
};

}  // namespace engine
