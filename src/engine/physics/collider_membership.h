#pragma once

// What the trigger pass and the queries keep of the colliders between steps: the bodies, the triggers and
// the inert colliders of one engine, each in creation order with its world bounds, all of them on the
// broad-phase grid. Made again from the whole registry when it no longer holds (a member gone, a
// rigidbody changed, another engine asking); otherwise brought up to date, at the start of each trigger
// pass and each query, from the colliders changed since: a collider watches its own placement and hears
// of its state, and its setters of its shape. A collider left clean has a current placement, so that its
// next change is heard. Also notes which bodies and triggers changed, for the pass to find their pairs
// again.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/physics/broad_phase_grid.h"
#include "engine/physics/collider_registry.h"
#include "engine/scene_object.h"

namespace engine::detail {

struct ColliderMembership {
  // Inert: live, but neither a trigger nor a body (a wall, the ground); the queries still see it.
  enum Role : std::uint8_t { kNone = 0, kBody = 1, kTrigger = 2, kInert = 3 };
  static constexpr std::size_t kNowhere = ~std::size_t{0};
  using Slot = BroadPhaseGrid::Slot;

  struct Side {
    std::vector<Collider*> colliders;
    std::vector<std::uint64_t> sequences;
    std::vector<Bounds> bounds;
    // Each one's slot on the grid.
    std::vector<std::uint32_t> slots;

    void Clear() {
      colliders.clear();
      sequences.clear();
      bounds.clear();
      slots.clear();
    }
    std::size_t Find(std::uint64_t sequence) const {
      return static_cast<std::size_t>(std::lower_bound(sequences.begin(), sequences.end(), sequence) -
                                      sequences.begin());
    }
    // Find for a member, trying first where it stood when last found: places shift only as members come
    // and go, and a moving crowd is looked up every frame.
    std::size_t FindMember(const Collider& c) const {
      const std::size_t hint = c._memberAt;
      if (hint < sequences.size() && sequences[hint] == c._sequence) return hint;
      const std::size_t at = Find(c._sequence);
      c._memberAt = static_cast<std::uint32_t>(at);
      return at;
    }
    void Insert(Collider& c, const Bounds& b, std::uint32_t slot);
    void Erase(const Collider& c);
  };

  Side bodies, triggers, inert;
  BroadPhaseGrid grid;
  const Engine* engine = nullptr;
  bool valid = false;
  std::uint64_t rigidbodyChanges = ~std::uint64_t{0};
  // The bodies or the triggers, or their bounds, changed since the trigger pass last looked: those listed
  // (by sequence, repeats allowed), or every one when remade.
  bool pairsChanged = true;
  bool remade = true;
  std::vector<std::uint64_t> changedBodies, changedTriggers;
  std::vector<float> footprints;
  std::vector<Bounds> allBounds;

  Side& Of(std::uint8_t role) { return role == kBody ? bodies : role == kTrigger ? triggers : inert; }

  static std::uint64_t Sequence(const Collider& c) { return c._sequence; }
  static std::uint8_t RoleNow(const Collider& c) { return c._role; }

  // Notes a change of a body or a trigger for the pass.
  void Changed(std::uint8_t role, std::uint64_t sequence) {
    if (role == kBody) changedBodies.push_back(sequence);
    if (role == kTrigger) changedTriggers.push_back(sequence);
    if (role == kBody || role == kTrigger) pairsChanged = true;
  }

  // The members of `role`, but those on `object`, whose bounds overlap `b`, in creation order: from the
  // cells that `b` covers and the wide ones, or from every member of the role when `b` itself cannot be
  // placed on the grid. Only those that overlap are sorted; one met in several cells is taken once.
  struct Touch {
    Collider* collider;
    std::uint64_t sequence;
  };
  void Touching(const Bounds& b, const SceneObject* object, std::uint8_t role, std::vector<Touch>& out) const;

  // `placementOnly`: only the collider's placement changed, which leaves its role as it is.
  static void MarkChanged(Collider& c, bool placementOnly = false) {
    if (!placementOnly) c._roleMayChange = true;
    if (c._changedAt != kNowhere) return;
    std::vector<Collider*>& changed = ChangedColliders();
    c._changedAt = changed.size();
    changed.push_back(&c);
  }

  template <class Owners>
  static Role RoleOf(Collider& c, const Engine& engine, std::uint64_t rigidbodies, std::uint64_t parenting,
                     Owners& owners) {
    if (!Live(c, &engine)) return kNone;
    if (c.isTrigger()) return kTrigger;
    return ColliderBodyCache::IsBody(c, rigidbodies, parenting, owners) ? kBody : kInert;
  }

  // Brings the members up to date for engine `e`.
  template <class Owners>
  void Update(const Engine& e, std::uint64_t rigidbodies, std::uint64_t parenting, Owners& owners) {
    std::vector<Collider*>& changed = ChangedColliders();
    if (!valid || engine != &e || rigidbodyChanges != RigidbodyChanges()) {
      Remake(e, rigidbodies, parenting, owners);
      return;
    }
    for (Collider* c : changed) {
      if (!c) continue;
      c->_changedAt = kNowhere;
      // A move alone keeps the role: whether the collider is live and a trigger is told as a state change,
      // a rigidbody's change makes the lists again above, and a body's owners hold while the parenting does.
      const bool roleHolds = !c->_roleMayChange && c->_role != kNone &&
                             (c->_role == kTrigger || c->_bodyOwnersParenting == parenting);
      c->_roleMayChange = false;
      const Role role =
          roleHolds ? static_cast<Role>(c->_role) : RoleOf(*c, e, rigidbodies, parenting, owners);
      const Bounds b = role != kNone ? c->worldBounds() : Bounds{};
      (void)c->transform().worldStamp();
      if (role == c->_role) {
        if (role == kNone) continue;
        Side& side = Of(role);
        const std::size_t at = side.FindMember(*c);
        if (SameBits(side.bounds[at], b)) continue;
        grid.Move(side.slots[at], b);
        side.bounds[at] = b;
        Changed(role, c->_sequence);
        continue;
      }
      if (c->_role != kNone) {
        Side& side = Of(c->_role);
        grid.Remove(side.slots[side.FindMember(*c)]);
        side.Erase(*c);
      }
      if (role != kNone) {
        Of(role).Insert(*c, b, grid.Add(c, c->_sequence, &c->object(), role, b));
      }
      Changed(c->_role, c->_sequence);
      Changed(role, c->_sequence);
      c->_role = role;
    }
    changed.clear();
  }

 private:
  // Every member found again from the registry, on a grid made for them.
  template <class Owners>
  void Remake(const Engine& e, std::uint64_t rigidbodies, std::uint64_t parenting, Owners& owners) {
    std::vector<Collider*>& changed = ChangedColliders();
    bodies.Clear();
    triggers.Clear();
    inert.Clear();
    for (Collider* c : changed) {
      if (c) c->_changedAt = kNowhere;
    }
    changed.clear();
    allBounds.clear();
    for (Collider* c : ColliderRegistry()) {
      c->_role = RoleOf(*c, e, rigidbodies, parenting, owners);
      c->_roleMayChange = false;
      if (c->_role != kNone) {
        Side& side = Of(c->_role);
        side.colliders.push_back(c);
        side.sequences.push_back(c->_sequence);
        side.bounds.push_back(c->worldBounds());
        allBounds.push_back(side.bounds.back());
      }
      (void)c->transform().worldStamp();
    }
    PlaceAllOnNewGrid();
    valid = true;
    engine = &e;
    rigidbodyChanges = RigidbodyChanges();
    pairsChanged = true;
    remade = true;
    changedBodies.clear();
    changedTriggers.clear();
  }
  // A grid with cells of about twice the members' common footprint, with every member on it.
  void PlaceAllOnNewGrid();
};

inline ColliderMembership& Members() {
  static ColliderMembership members;
  return members;
}

}  // namespace engine::detail
