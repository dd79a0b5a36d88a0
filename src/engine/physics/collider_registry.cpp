// The rigidbodies sorted by object (see collider_registry.h), made again from the registry only when a
// rigidbody has been made or has gone since.

#include "engine/physics/collider_registry.h"

#include <algorithm>
#include <functional>

namespace engine::detail {

namespace {

bool OwnerBefore(const BodyOwner& a, const BodyOwner& b) {
  const std::less<const SceneObject*> less;
  if (a.object != b.object) return less(a.object, b.object);
  return a.registryIndex < b.registryIndex;
}

// Every rigidbody sorted by object, then creation order; made again only when the registry changes.
struct SortedRigidbodies {
  std::vector<BodyOwner> all;
  std::uint64_t version = ~std::uint64_t{0};
};

}  // namespace

void CollectOwners(std::vector<BodyOwner>& owners) {
  static SortedRigidbodies sorted;
  const RigidbodyList& registry = RigidbodyRegistry();
  if (sorted.version != registry.version) {
    sorted.all.clear();
    for (std::size_t i = 0; i < registry.bodies.size(); ++i)
      sorted.all.push_back({&registry.bodies[i]->object(), i, registry.bodies[i]});
    std::sort(sorted.all.begin(), sorted.all.end(), OwnerBefore);
    sorted.version = registry.version;
  }
  owners.clear();
  for (const BodyOwner& entry : sorted.all) {
    if (entry.body->IsDestroyed()) continue;
    if (!owners.empty() && owners.back().object == entry.object) continue;
    owners.push_back(entry);
  }
}

}  // namespace engine::detail
