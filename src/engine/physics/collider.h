#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/math_types.h"
#include "engine/scene_object.h"

namespace engine {

class Rigidbody;
namespace detail {
struct ColliderBodyCache;
struct ColliderMembership;

// A collider's world-space shape, kept with the placement stamp of its transform it was made at: while the
// stamp holds, so does the shape. The shape setters forget it. Stamp 0: never made.
template <class Value>
struct KeptPlacement {
  std::uint64_t stamp = 0;
  Value value{};

  bool Holds(std::uint64_t placement) const { return stamp == placement; }
};
}  // namespace detail

// Base of every shape the physics queries see. A collider takes part while it is active and enabled;
// the layer is its object's layer. The shape is set through setters, so that the trigger pass hears of
// every change: a step tests again only what changed since the last one.
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  // A trigger reports bodies entering and leaving it (OnTriggerEnter / OnTriggerExit on the components
  // of both objects) instead of blocking them.
  bool isTrigger() const { return _isTrigger; }
  void SetIsTrigger(bool value);

  // The world-space box the queries test (for a box: the bounds of the transformed box). Kept between
  // calls while the transform's placement and the shape stay the same.
  virtual Bounds worldBounds() const = 0;
  // A sphere collider's world centre and radius; false for other shapes.
  virtual bool worldSphere(Vector3& center, float& radius) const {
    (void)center;
    (void)radius;
    return false;
  }

 protected:
  // A shape field changed: the kept world shape is to be made again, and the trigger pass tests it.
  void ShapeChanged();
  // A shape field's setter: a value that differs bit for bit (a NaN written again is the same value) is
  // written, the kept world shape forgotten and the change told.
  template <class T, class Kept>
  void WriteShape(T& field, const T& value, Kept& kept) {
    if (SameBits(field, value)) return;
    field = value;
    kept.stamp = 0;
    ShapeChanged();
  }
  void OnActivityOrPlacementChanged() override;
  void OnPlacementChanged() override;

 private:
  friend struct detail::ColliderBodyCache;
  friend struct detail::ColliderMembership;
  bool _isTrigger = false;
  // Watching its own transform since it was first placed on an object.
  bool _watching = false;
  // Where the trigger pass keeps it: 0 nowhere, 1 with the bodies, 2 with the triggers.
  std::uint8_t _role = 0;
  // Something besides its placement changed since the pass last looked (its activity, its shape), so its
  // role is to be found again.
  bool _roleMayChange = true;
  // Creation order, unique over the process.
  std::uint64_t _sequence = 0;
  // Where the trigger pass last found it among the members of its role.
  mutable std::uint32_t _memberAt = 0;
  // Its place in the list of colliders the next pass looks at again; npos: not in it.
  std::size_t _changedAt = ~std::size_t{0};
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
  bool detectCollisions() const { return _detectCollisions; }
  void SetDetectCollisions(bool value);

 protected:
  void OnActivityOrPlacementChanged() override;

 private:
  bool _detectCollisions = true;
  bool _enabledSeen = true;
};

class SphereCollider : public Collider {
 public:
  float radius() const { return _radius; }
  void SetRadius(float value);
  const Vector3& center() const { return _center; }
  void SetCenter(Vector3 value);

  Bounds worldBounds() const override;
  bool worldSphere(Vector3& worldCenter, float& worldRadius) const override;

 private:
  struct Placed {
    Vector3 center;
    float radius;
  };
  const Placed& Place() const;
  float _radius = 0.5f;
  Vector3 _center{};
  mutable detail::KeptPlacement<Placed> _placed;
};

}  // namespace engine
