// The colliders' and rigidbodies' own members: each collider enters the registry when it is made and
// leaves it (with its kept trigger pairs) when it goes; every change of its state, placement or shape is
// told to the collider membership, which takes it up at the next trigger pass or query; each rigidbody
// change counts a version that makes the membership again. The shapes keep their world form with the
// placement stamp it was made at (see KeptPlacement).

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/physics/cloth.h"
#include "engine/physics/collider_membership.h"
#include "engine/physics/trigger_pass.h"

namespace engine {

namespace {

std::uint64_t g_colliderSequence = 0;

}  // namespace

Collider::Collider() : _sequence(++g_colliderSequence) { detail::ColliderRegistry().push_back(this); }

Collider::~Collider() {
  if (_changedAt != detail::ColliderMembership::kNowhere) detail::ChangedColliders()[_changedAt] = nullptr;
  // The pass's lists are made again rather than searched for it (a scene unloads its colliders at once).
  if (_role != detail::ColliderMembership::kNone) detail::Members().valid = false;
  auto& r = detail::ColliderRegistry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  detail::ForgetTriggerContacts(*this);
}

void Collider::SetIsTrigger(bool value) {
  if (_isTrigger == value) return;
  _isTrigger = value;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  // Before it is placed on an object the first state change marks it.
  if (_watching) detail::ColliderMembership::MarkChanged(*this);
}

void Collider::OnActivityOrPlacementChanged() {
  if (!_watching) {
    _watching = true;
    WatchPlacement(transform());
  }
  detail::ColliderMembership::MarkChanged(*this);
}

void Collider::OnPlacementChanged() { detail::ColliderMembership::MarkChanged(*this, true); }

Rigidbody::Rigidbody() {
  detail::RigidbodyList& r = detail::RigidbodyRegistry();
  r.bodies.push_back(this);
  ++r.version;
  ++detail::RigidbodyChanges();
}

Rigidbody::~Rigidbody() {
  detail::RigidbodyList& r = detail::RigidbodyRegistry();
  r.bodies.erase(std::remove(r.bodies.begin(), r.bodies.end(), this), r.bodies.end());
  ++r.version;
  ++detail::RigidbodyChanges();
}

void Rigidbody::SetDetectCollisions(bool value) {
  if (_detectCollisions == value) return;
  _detectCollisions = value;
  ++detail::RigidbodyChanges();
}

void Rigidbody::OnActivityOrPlacementChanged() {
  if (enabled() == _enabledSeen) return;
  _enabledSeen = enabled();
  ++detail::RigidbodyChanges();
}

void CapsuleCollider::SetRadius(float value) { WriteShape(_radius, value, _placed); }

void CapsuleCollider::SetHeight(float value) { WriteShape(_height, value, _placed); }

void CapsuleCollider::SetCenter(Vector3 value) { WriteShape(_center, value, _placed); }

Bounds CapsuleCollider::worldBounds() const {
  const Transform& t = transform();
  const std::uint64_t stamp = t.worldStamp();
  if (!_placed.Holds(stamp)) {
    const Vector3 s = t.lossyScale();
    const float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    const float extent = std::max(_radius, _height * 0.5f) * scale;
    _placed = {stamp, Bounds(t.TransformPoint(_center), Vector3{2 * extent, 2 * extent, 2 * extent})};
  }
  return _placed.value;
}

void SphereCollider::SetRadius(float value) { WriteShape(_radius, value, _placed); }

void SphereCollider::SetCenter(Vector3 value) { WriteShape(_center, value, _placed); }

const SphereCollider::Placed& SphereCollider::Place() const {
  const Transform& t = transform();
  const std::uint64_t stamp = t.worldStamp();
  if (!_placed.Holds(stamp)) {
    const Vector3 s = t.lossyScale();
    _placed = {
        stamp,
        {t.TransformPoint(_center), _radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)})}};
  }
  return _placed.value;
}

Bounds SphereCollider::worldBounds() const {
  const Placed& p = Place();
  return Bounds(p.center, Vector3{2 * p.radius, 2 * p.radius, 2 * p.radius});
}

bool SphereCollider::worldSphere(Vector3& worldCenter, float& worldRadius) const {
  const Placed& p = Place();
  worldCenter = p.center;
  worldRadius = p.radius;
  return true;
}

}  // namespace engine
