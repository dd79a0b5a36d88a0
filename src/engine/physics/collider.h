#pragma once

#include <cstdint>

#include "engine/math_types.h"
#include "engine/scene_object.h"

namespace engine {

class Rigidbody;
namespace detail {
struct ColliderBodyCache;

// A collider's world-space shape, kept with the placement stamp of its transform and the shape fields it
// was made from: while both hold the same bits, so does the shape (a NaN field matches itself, so bad
// input is kept like any other). Fields holds floats only, so that no padding takes part. Stamp 0: never
// made.
template <class Fields, class Value>
struct KeptPlacement {
  std::uint64_t stamp = 0;
  Fields fields{};
  Value value{};

  bool Holds(std::uint64_t placement, const Fields& now) const {
    return stamp == placement && SameBits(fields, now);
  }
};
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

  // The world-space box the queries test (for a box: the bounds of the transformed box). Kept between
  // calls while the transform's placement and the shape fields stay the same.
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

 private:
  struct Fields {
    float radius;
    Vector3 center;
  };
  struct Placed {
    Vector3 center;
    float radius;
  };
  const Placed& Place() const;
  mutable detail::KeptPlacement<Fields, Placed> _placed;
};

}  // namespace engine
