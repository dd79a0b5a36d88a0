#pragma once

// What every collider and rigidbody is entered in: the colliders in creation order (from construction to
// destruction), the colliders whose state, placement or shape changed since the trigger pass or a query
// last looked (emptied each time the membership is brought up to date), and the rigidbodies in creation
// order with a version counting every one made or gone. Whether a collider is a body now (an enabled,
// collision-detecting rigidbody on its object or a parent) is kept on the collider itself and gathered
// again only when the rigidbodies or the parenting have changed since. Main thread only, like every
// scene object.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

class Engine;

namespace detail {

// Colliders in creation order.
inline std::vector<Collider*>& ColliderRegistry() {
  static std::vector<Collider*> colliders;
  return colliders;
}

// The colliders whose state, placement or shape may have changed since the last trigger pass (null: gone
// since).
inline std::vector<Collider*>& ChangedColliders() {
  static std::vector<Collider*> changed;
  return changed;
}

// Counts every change of a rigidbody that can make colliders bodies or not: made, gone, switched on or
// off, detecting collisions or not.
inline std::uint64_t& RigidbodyChanges() {
  static std::uint64_t changes = 0;
  return changes;
}

// Whether a collider of the registry takes part for this engine: not destroyed, of this engine, active
// and enabled. Read from the collider and its object directly, without a call per collider.
inline bool Live(const Collider& c, const Engine* engine) {
  if (c.IsDestroyed() || c.IsDestroyPending()) return false;
  const SceneObject& o = c.object();
  return &o.engine() == engine && c.enabled() && o.activeInHierarchy();
}

// Rigidbodies in creation order, which on one object is the order of its components; the version counts
// every rigidbody made or gone.
struct RigidbodyList {
  std::vector<Rigidbody*> bodies;
  std::uint64_t version = 0;
};

inline RigidbodyList& RigidbodyRegistry() {
  static RigidbodyList list;
  return list;
}

// An object's first live rigidbody (the one its GetComponent gives).
struct BodyOwner {
  const SceneObject* object;
  std::size_t registryIndex;
  const Rigidbody* body;
};

// Sorted by object, one entry per object: its first rigidbody not destroyed. The sorted list of every
// rigidbody behind it is made again only when the registry changes.
void CollectOwners(std::vector<BodyOwner>& owners);

struct ColliderBodyCache {
  // Whether an enabled, collision-detecting rigidbody is on the collider's object or a parent: from the
  // collider's record, gathered again from `owners` (made on first need) when the rigidbodies or the
  // parenting have changed since (their versions now are given).
  template <class Owners>
  static bool IsBody(Collider& c, std::uint64_t rigidbodies, std::uint64_t parenting, Owners&& owners) {
    const std::span<const Rigidbody* const> kept(
        c._bodyOwners, static_cast<std::size_t>(std::min(c._bodyOwnerCount, Collider::kBodyOwnersKept)));
    bool current = c._bodyOwnersRigidbodies == rigidbodies && c._bodyOwnersParenting == parenting &&
                   c._bodyOwnerCount <= Collider::kBodyOwnersKept;
    for (const Rigidbody* body : kept) current = current && !body->IsDestroyed();
    if (current) {
      for (const Rigidbody* body : kept) {
        if (body->enabled() && body->detectCollisions()) return true;
      }
      return false;
    }
    const std::vector<BodyOwner>& all = owners();
    c._bodyOwnerCount = 0;
    bool body = false;
    for (const SceneObject* o = &c.object(); o; o = o->parent()) {
      auto it = std::lower_bound(all.begin(), all.end(), o, [](const BodyOwner& e, const SceneObject* key) {
        return std::less<const SceneObject*>{}(e.object, key);
      });
      if (it == all.end() || it->object != o) continue;
      if (c._bodyOwnerCount < Collider::kBodyOwnersKept) c._bodyOwners[c._bodyOwnerCount] = it->body;
      ++c._bodyOwnerCount;
      body = body || (it->body->enabled() && it->body->detectCollisions());
    }
    c._bodyOwnersRigidbodies = rigidbodies;
    c._bodyOwnersParenting = parenting;
    return body;
  }
};

}  // namespace detail
}  // namespace engine
