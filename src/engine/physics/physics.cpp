#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory_resource>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/cloth.h"

namespace engine {

namespace {

// Colliders in creation order; main thread only, like every scene object.
std::vector<Collider*>& Registry() {
  static std::vector<Collider*> colliders;
  return colliders;
}

std::uint64_t g_colliderSequence = 0;
// Counts every change of a rigidbody that can make colliders bodies or not: made, gone, switched on or
// off, detecting collisions or not.
std::uint64_t g_rigidbodyChanges = 0;

// The colliders whose state, placement or shape may have changed since the last trigger pass (null: gone
// since).
std::vector<Collider*>& ChangedColliders() {
  static std::vector<Collider*> changed;
  return changed;
}

Vector3 ClampToBox(Vector3 p, Vector3 lo, Vector3 hi) {
  return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
}

// Entry distance of the ray p + t v (|v| = 1) into the box [lo, hi] within [0, maxDistance]; 0 when p
// is inside; false when the ray misses.
bool RayBox(Vector3 p, Vector3 v, Vector3 lo, Vector3 hi, float maxDistance, float& t) {
  float tMin = 0, tMax = maxDistance;
  const float ps[3] = {p.x, p.y, p.z}, vs[3] = {v.x, v.y, v.z}, los[3] = {lo.x, lo.y, lo.z},
              his[3] = {hi.x, hi.y, hi.z};
  for (int i = 0; i < 3; ++i) {
    if (vs[i] == 0) {
      if (ps[i] < los[i] || ps[i] > his[i]) return false;
      continue;
    }
    float t1 = (los[i] - ps[i]) / vs[i], t2 = (his[i] - ps[i]) / vs[i];
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return false;
  }
  t = tMin;
  return true;
}

// First distance within [0, maxDistance] at which the point p + t v comes within radius of the box
// [lo, hi]. The distance to a convex set along a line is convex in t, so the minimum is found by
// ternary search and the first touch by bisection before it.
bool RoundedSweep(Vector3 p, Vector3 v, Vector3 lo, Vector3 hi, float radius, float maxDistance, float& t) {
  auto gap = [&](float s) {
    const Vector3 q = p + v * s;
    return (q - ClampToBox(q, lo, hi)).magnitude() - radius;
  };
  if (gap(0) <= 0) {
    t = 0;
    return true;
  }
  // Cheap rejection: the rounded box lies inside the box grown by the radius.
  float enter;
  const Vector3 grow{radius, radius, radius};
  if (!RayBox(p, v, lo - grow, hi + grow, maxDistance, enter)) return false;
  if (gap(enter) <= 1e-6f) {
    t = enter;
    return true;
  }
  float a = enter, b = maxDistance;
  for (int i = 0; i < 100 && b - a > 1e-6f; ++i) {
    const float m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
    if (gap(m1) <= gap(m2))
      b = m2;
    else
      a = m1;
  }
  const float low = (a + b) / 2;
  if (gap(low) > 1e-6f) return false;
  float from = enter, to = low;
  for (int i = 0; i < 100 && to - from > 1e-7f; ++i) {
    const float m = (from + to) / 2;
    if (gap(m) <= 0)
      to = m;
    else
      from = m;
  }
  t = to;
  return true;
}

// Whether a collider of the registry takes part for this engine: not destroyed, of this engine, active
// and enabled. Read from the collider and its object directly, without a call per collider.
bool Live(const Collider& c, const Engine* engine) {
  if (c.IsDestroyed() || c.IsDestroyPending()) return false;
  const SceneObject& o = c.object();
  return &o.engine() == engine && c.enabled() && o.activeInHierarchy();
}

}  // namespace

namespace detail {
// The cells of a uniform grid on the ground plane (x, z) that a box covers.
struct CellSpan {
  std::int64_t x0, x1, z0, z1;
};
}  // namespace detail

namespace {

using detail::CellSpan;

constexpr std::int64_t kMaxCellsPerBox = 64;

// `perCell`: one over the cell edge, a power of two, so that the product is the exact quotient.
std::int64_t CellOf(double v, double perCell) {
  const double c = std::floor(v * perCell);
  return static_cast<std::int64_t>(std::clamp(c, -1e9, 1e9));
}

// The cells a box covers; false when the box cannot be placed on the grid (not finite, inverted, or over
// too many cells), so that it is tested against everything.
bool SpanOf(const Bounds& b, double perCell, CellSpan& span) {
  const Vector3 lo = b.min(), hi = b.max();
  if (!std::isfinite(lo.x) || !std::isfinite(hi.x) || !std::isfinite(lo.z) || !std::isfinite(hi.z))
    return false;
  if (lo.x > hi.x || lo.z > hi.z) return false;
  span = {CellOf(lo.x, perCell), CellOf(hi.x, perCell), CellOf(lo.z, perCell), CellOf(hi.z, perCell)};
  return (span.x1 - span.x0 + 1) * (span.z1 - span.z0 + 1) <= kMaxCellsPerBox;
}

bool SameSpan(const CellSpan& a, const CellSpan& b) {
  return a.x0 == b.x0 && a.x1 == b.x1 && a.z0 == b.z0 && a.z1 == b.z1;
}

std::uint64_t CellKey(std::int64_t x, std::int64_t z) {
  return (static_cast<std::uint64_t>(x + (std::int64_t{1} << 31)) << 32) |
         static_cast<std::uint32_t>(z + (std::int64_t{1} << 31));
}

// The grid's cell edge: the median footprint of the triggers, so that most cover one to four cells and a
// few wide zones (tested against every body) do not coarsen it.
float CellSizeFor(const std::vector<Bounds>& bounds, std::vector<float>& footprints) {
  footprints.clear();
  for (const Bounds& b : bounds) {
    const float extent = std::max(b.size().x, b.size().z);
    if (std::isfinite(extent) && extent > 0) footprints.push_back(extent);
  }
  if (footprints.empty()) return 1;
  auto middle = footprints.begin() + static_cast<std::ptrdiff_t>(footprints.size() / 2);
  std::nth_element(footprints.begin(), middle, footprints.end());
  return std::clamp(*middle, 0.25f, 1e6f);
}

// The ground-plane box (x, z) a query can reach; not finite: anywhere.
struct QueryBox {
  double x0, z0, x1, z1;
};

// The box a shape of half extents `h` covers moving from `from` by `d`.
QueryBox SweptBox(Vector3 from, Vector3 d, double hx, double hz) {
  const double ax = from.x, az = from.z, bx = ax + static_cast<double>(d.x),
               bz = az + static_cast<double>(d.z);
  return {std::min(ax, bx) - hx, std::min(az, bz) - hz, std::max(ax, bx) + hx, std::max(az, bz) + hz};
}

// The colliders a query over `box` may touch, in creation order: the current engine's from its grid, or
// the whole registry when the box is too wide for it.
const std::vector<Collider*>& QueryColliders(const QueryBox& box, LayerMask mask, bool includeTriggers);

template <class Test>
int Cast(std::span<RaycastHit> results, LayerMask mask, const QueryBox& box, Test test) {
  const Engine* current = Engine::TryCurrent();
  int count = 0;
  for (Collider* c : QueryColliders(box, mask, true)) {
    if (count >= static_cast<int>(results.size())) break;
    // The layer first: most casts ask for a few layers, and it rules most colliders out at once.
    if (!Physics::LayerInMask(c->object().layer, mask)) continue;
    if (!Live(*c, current)) continue;
    RaycastHit hit;
    if (!test(*c, hit)) continue;
    hit.collider = c;
    results[static_cast<std::size_t>(count++)] = hit;
  }
  return count;
}

bool Normalize(Vector3& direction) {
  const float m = direction.magnitude();
  if (!(m > 0) || !std::isfinite(m)) return false;
  direction = direction / m;
  return true;
}

struct TriggerContact {
  Collider* body;
  Collider* trigger;
  friend bool operator==(const TriggerContact&, const TriggerContact&) = default;
};

bool ContactBefore(const TriggerContact& a, const TriggerContact& b) {
  const std::less<const Collider*> less;
  if (a.body != b.body) return less(a.body, b.body);
  return less(a.trigger, b.trigger);
}

bool InSorted(const std::vector<TriggerContact>& sorted, const TriggerContact& c) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), c, ContactBefore);
  return it != sorted.end() && *it == c;
}

// The pairs overlapping after the last step, in the order they began; every change counts a version, so
// that the sorted copy used for look-ups follows changes made by handlers and destructors.
struct KeptContacts {
  std::vector<TriggerContact> list;
  std::uint64_t version = 0;
  std::vector<TriggerContact> sorted;
  std::uint64_t sortedVersion = ~std::uint64_t{0};

  bool Has(const TriggerContact& c) {
    if (sortedVersion != version) {
      sorted.assign(list.begin(), list.end());
      std::sort(sorted.begin(), sorted.end(), ContactBefore);
      sortedVersion = version;
    }
    return InSorted(sorted, c);
  }
};

KeptContacts& Contacts() {
  static KeptContacts contacts;
  return contacts;
}

// Rigidbodies in creation order, which on one object is the order of its components; the version counts
// every rigidbody made or gone.
struct RigidbodyList {
  std::vector<Rigidbody*> bodies;
  std::uint64_t version = 0;
};

RigidbodyList& RigidbodyRegistry() {
  static RigidbodyList list;
  return list;
}

// An object's first live rigidbody (the one its GetComponent gives).
struct BodyOwner {
  const SceneObject* object;
  std::size_t registryIndex;
  const Rigidbody* body;
};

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

// Sorted by object, one entry per object: its first rigidbody not destroyed.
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

}  // namespace

namespace detail {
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

// What the trigger pass keeps of the colliders between steps: the bodies and the triggers of one engine,
// each in creation order with its world bounds. Made again from the registry when it no longer holds (a
// member gone, a rigidbody changed, another engine), otherwise brought up to date from the colliders
// changed since: a collider watches its own placement and hears of its state, and its setters of its
// shape. A collider left clean has a current placement, so that its next change is heard.
struct ColliderMembership {
  // Inert: live, but neither a trigger nor a body (a wall, the ground); the queries still see it.
  enum Role : std::uint8_t { kNone = 0, kBody = 1, kTrigger = 2, kInert = 3 };
  static constexpr std::size_t kNowhere = ~std::size_t{0};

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
    void Insert(Collider& c, const Bounds& b, std::uint32_t slot) {
      const std::size_t at = Find(c._sequence);
      const auto offset = static_cast<std::ptrdiff_t>(at);
      colliders.insert(colliders.begin() + offset, &c);
      sequences.insert(sequences.begin() + offset, c._sequence);
      bounds.insert(bounds.begin() + offset, b);
      slots.insert(slots.begin() + offset, slot);
    }
    void Erase(const Collider& c) {
      const std::size_t at = Find(c._sequence);
      if (at >= sequences.size() || sequences[at] != c._sequence) return;
      const auto offset = static_cast<std::ptrdiff_t>(at);
      colliders.erase(colliders.begin() + offset);
      sequences.erase(sequences.begin() + offset);
      bounds.erase(bounds.begin() + offset);
      slots.erase(slots.begin() + offset);
    }
  };

  // A member as the grid keeps it, in a slot that stays its own while it is a member: what the pair search
  // and the queries read of it without going to the collider, and the cells it is on.
  struct Slot {
    Collider* collider;
    std::uint64_t sequence;
    const SceneObject* object;
    // The corners of its bounds.
    Vector3 lo, hi;
    CellSpan span;
    bool onGrid;
    std::uint8_t role;
  };

  // Every member on a grid over the ground plane (x, z), for the queries and the trigger pass; those that
  // cannot be placed on it (too wide, not finite) beside it. Only cells that hold a member are kept, in a
  // pool that keeps what they gave back: a world whose members move about allocates nothing once it has
  // held as many cells as it holds now. A member that moves within its cells stays where it is.
  struct QueryGrid {
    float cellSize = 4;
    double perCell = 0.25;
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::pmr::unsynchronized_pool_resource pool;
    std::pmr::unordered_map<std::uint64_t, std::pmr::vector<std::uint32_t>> cells{&pool};
    std::vector<std::uint32_t> wide;

    void Clear(float size) {
      cells.clear();
      cellSize = size;
      perCell = 1.0 / static_cast<double>(size);
      slots.clear();
      freeSlots.clear();
      wide.clear();
    }
    std::uint32_t Add(Collider* c, std::uint8_t role, const Bounds& b) {
      std::uint32_t id;
      if (!freeSlots.empty()) {
        id = freeSlots.back();
        freeSlots.pop_back();
      } else {
        id = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
      }
      Slot& slot = slots[id];
      slot = {c, c->_sequence, &c->object(), b.min(), b.max(), {}, false, role};
      slot.onGrid = SpanOf(b, perCell, slot.span);
      Place(id);
      return id;
    }
    void Remove(std::uint32_t id) {
      Unplace(id);
      freeSlots.push_back(id);
    }
    // The bounds of a member; it changes cells only when those it covers change.
    void Move(std::uint32_t id, const Bounds& to) {
      Slot& slot = slots[id];
      slot.lo = to.min();
      slot.hi = to.max();
      CellSpan span;
      const bool onGrid = SpanOf(to, perCell, span);
      if (onGrid == slot.onGrid && (!onGrid || SameSpan(span, slot.span))) return;
      Unplace(id);
      slot.span = span;
      slot.onGrid = onGrid;
      Place(id);
    }

   private:
    static void Drop(std::pmr::vector<std::uint32_t>& list, std::uint32_t id) {
      auto it = std::find(list.begin(), list.end(), id);
      if (it == list.end()) return;
      *it = list.back();
      list.pop_back();
    }
    void Place(std::uint32_t id) {
      const Slot& slot = slots[id];
      if (!slot.onGrid) {
        wide.push_back(id);
        return;
      }
      for (std::int64_t x = slot.span.x0; x <= slot.span.x1; ++x) {
        for (std::int64_t z = slot.span.z0; z <= slot.span.z1; ++z) cells[CellKey(x, z)].push_back(id);
      }
    }
    void Unplace(std::uint32_t id) {
      const Slot& slot = slots[id];
      if (!slot.onGrid) {
        auto it = std::find(wide.begin(), wide.end(), id);
        if (it != wide.end()) wide.erase(it);
        return;
      }
      for (std::int64_t x = slot.span.x0; x <= slot.span.x1; ++x) {
        for (std::int64_t z = slot.span.z0; z <= slot.span.z1; ++z) {
          auto it = cells.find(CellKey(x, z));
          if (it == cells.end()) continue;
          Drop(it->second, id);
          if (it->second.empty()) cells.erase(it);
        }
      }
    }
  };

  Side bodies, triggers, inert;
  QueryGrid grid;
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
    if (!valid || engine != &e || rigidbodyChanges != g_rigidbodyChanges) {
      bodies.Clear();
      triggers.Clear();
      inert.Clear();
      for (Collider* c : changed) {
        if (c) c->_changedAt = kNowhere;
      }
      changed.clear();
      allBounds.clear();
      for (Collider* c : Registry()) {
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
      // Cells of about twice the common footprint, in powers of two so that the cells last.
      const float common = CellSizeFor(allBounds, footprints);
      grid.Clear(std::clamp(std::exp2(std::round(std::log2(2 * common))), 2.f, 64.f));
      for (Side* side : {&bodies, &triggers, &inert}) {
        for (std::size_t i = 0; i < side->colliders.size(); ++i)
          side->slots.push_back(grid.Add(side->colliders[i], side->colliders[i]->_role, side->bounds[i]));
      }
      valid = true;
      engine = &e;
      rigidbodyChanges = g_rigidbodyChanges;
      pairsChanged = true;
      remade = true;
      changedBodies.clear();
      changedTriggers.clear();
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
      const Role role = roleHolds ? static_cast<Role>(c->_role) : RoleOf(*c, e, rigidbodies, parenting, owners);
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
        Of(role).Insert(*c, b, grid.Add(c, role, b));
      }
      Changed(c->_role, c->_sequence);
      Changed(role, c->_sequence);
      c->_role = role;
    }
    changed.clear();
  }
};

ColliderMembership& Members() {
  static ColliderMembership members;
  return members;
}
}  // namespace detail

namespace {

// Cells a query may cover before it tests every collider instead.
constexpr std::int64_t kMaxQueryCells = 64;

const std::vector<Collider*>& QueryColliders(const QueryBox& box, LayerMask mask, bool includeTriggers) {
  const Engine* current = Engine::TryCurrent();
  if (!current || !std::isfinite(box.x0) || !std::isfinite(box.z0) || !std::isfinite(box.x1) ||
      !std::isfinite(box.z1))
    return Registry();
  detail::ColliderMembership& members = detail::Members();
  static std::vector<BodyOwner> owners;
  bool ownersCollected = false;
  const auto getOwners = [&]() -> const std::vector<BodyOwner>& {
    if (!ownersCollected) CollectOwners(owners);
    ownersCollected = true;
    return owners;
  };
  members.Update(*current, RigidbodyRegistry().version, SceneObject::ParentingVersion(), getOwners);
  // Widened beyond what rounding in the shape tests can reach, so that the grid only ever picks more.
  const double reach = std::max({std::fabs(box.x0), std::fabs(box.z0), std::fabs(box.x1), std::fabs(box.z1)});
  const double margin = 0.01 + 1e-4 * reach + 1e-4 * std::max(box.x1 - box.x0, box.z1 - box.z0);
  const double perCell = members.grid.perCell;
  const auto cellOf = [&](double v) {
    return static_cast<std::int64_t>(std::clamp(std::floor(v * perCell), -1e9, 1e9));
  };
  const std::int64_t x0 = cellOf(box.x0 - margin), x1 = cellOf(box.x1 + margin), z0 = cellOf(box.z0 - margin),
                     z1 = cellOf(box.z1 + margin);
  if (x1 < x0 || z1 < z0 || (x1 - x0 + 1) * (z1 - z0 + 1) > kMaxQueryCells) return Registry();
  using Touch = detail::ColliderMembership::Touch;
  static std::vector<Touch> taken;
  static std::vector<Collider*> found;
  taken.clear();
  // Those the query passes over for their layer or for being a trigger are left out here already.
  const auto take = [&](const auto& ids) {
    for (const std::uint32_t id : ids) {
      const detail::ColliderMembership::Slot& e = members.grid.slots[id];
      if (Physics::LayerInMask(e.object->layer, mask) && (includeTriggers || !e.collider->isTrigger()))
        taken.push_back({e.collider, e.sequence});
    }
  };
  for (std::int64_t x = x0; x <= x1; ++x) {
    for (std::int64_t z = z0; z <= z1; ++z) {
      auto it = members.grid.cells.find(CellKey(x, z));
      if (it != members.grid.cells.end()) take(it->second);
    }
  }
  take(members.grid.wide);
  std::sort(taken.begin(), taken.end(),
            [](const Touch& a, const Touch& b) { return a.sequence < b.sequence; });
  found.clear();
  for (std::size_t i = 0; i < taken.size(); ++i) {
    if (i == 0 || taken[i].sequence != taken[i - 1].sequence) found.push_back(taken[i].collider);
  }
  return found;
}

bool Overlap(const Vector3& amin, const Vector3& amax, const Vector3& bmin, const Vector3& bmax) {
  return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y && amin.z <= bmax.z &&
         amax.z >= bmin.z;
}

bool Overlap(const Bounds& a, const Bounds& b) { return Overlap(a.min(), a.max(), b.min(), b.max()); }

}  // namespace

namespace detail {
void ColliderMembership::Touching(const Bounds& b, const SceneObject* object, std::uint8_t role,
                                  std::vector<Touch>& out) const {
  out.clear();
  CellSpan span;
  if (!SpanOf(b, grid.perCell, span)) {
    const Side& side = role == kBody ? bodies : triggers;
    for (std::size_t i = 0; i < side.colliders.size(); ++i) {
      if (&side.colliders[i]->object() != object && Overlap(b, side.bounds[i]))
        out.push_back({side.colliders[i], side.sequences[i]});
    }
    return;
  }
  const Vector3 lo = b.min(), hi = b.max();
  const auto take = [&](const auto& ids) {
    for (const std::uint32_t id : ids) {
      const Slot& e = grid.slots[id];
      if (e.role == role && e.object != object && Overlap(lo, hi, e.lo, e.hi))
        out.push_back({e.collider, e.sequence});
    }
  };
  for (std::int64_t x = span.x0; x <= span.x1; ++x) {
    for (std::int64_t z = span.z0; z <= span.z1; ++z) {
      auto it = grid.cells.find(CellKey(x, z));
      if (it != grid.cells.end()) take(it->second);
    }
  }
  take(grid.wide);
  if (out.size() > 1) {
    std::sort(out.begin(), out.end(), [](const Touch& l, const Touch& r) { return l.sequence < r.sequence; });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const Touch& l, const Touch& r) { return l.sequence == r.sequence; }),
              out.end());
  }
}
}  // namespace detail

namespace {

// Snapshot buffers for the notifications, one per nesting depth (a handler may run a step of its own).
std::vector<std::vector<Component*>>& NotifyBuffers() {
  static std::vector<std::vector<Component*>> buffers;
  return buffers;
}

int& NotifyDepth() {
  static int depth = 0;
  return depth;
}

template <void (Component::*Hook)(Collider&), std::uint8_t HookBit>
void Notify(Collider& at, Collider& other) {
  // A handler may add components or destroy objects: walk a snapshot.
  int& depth = NotifyDepth();
  auto& buffers = NotifyBuffers();
  if (buffers.size() <= static_cast<std::size_t>(depth)) buffers.resize(depth + 1);
  std::vector<Component*> targets = std::move(buffers[depth]);
  targets.clear();
  for (const auto& c : at.object().components()) {
    if (c->AnswersTriggerHook(HookBit) && !c->IsDestroyed() && c->isActiveAndEnabled())
      targets.push_back(c.get());
  }
  ++depth;
  for (Component* c : targets) {
    if (!c->IsDestroyed()) (c->*Hook)(other);
  }
  --depth;
  buffers[depth] = std::move(targets);
}

// The working lists of one trigger pass, kept so that a warm pass allocates nothing.
struct TriggerPassBuffers {
  std::vector<BodyOwner> owners;
  std::vector<TriggerContact> now, sortedNow, entered, stayed, left;
  // The pairs of the last pass, whatever it found.
  std::vector<TriggerContact> lastNow;
  // `lastNow` holds the pairs of the members as the last pass left them: while no member changes, this
  // pass finds the same, and the pairs of those that changed are found again from theirs.
  bool pairsCurrent = false;
  struct FoundPair {
    std::uint64_t body, trigger;
    TriggerContact contact;
  };
  std::vector<FoundPair> found;
  std::vector<detail::ColliderMembership::Touch> touching;
  // The engine of the last pass (whose pairs `lastNow` holds), and the kept list's version at its end:
  // while neither has changed and the pairs are the same, the kept list holds exactly these pairs of the
  // engine, and nothing entered or left.
  const Engine* settledEngine = nullptr;
  std::uint64_t settledVersion = ~std::uint64_t{0};
};

TriggerPassBuffers& PassBuffers() {
  static TriggerPassBuffers buffers;
  return buffers;
}

// Counts the passes begun, so that a pass can tell whether a handler ran one of its own.
std::uint64_t& PassCount() {
  static std::uint64_t count = 0;
  return count;
}

// Every body-trigger pair whose bounds overlap, bodies in creation order and per body the triggers in
// creation order: the members' grid picks the candidates, the exact test decides.
void FindOverlaps(TriggerPassBuffers& pass, const detail::ColliderMembership& m) {
  using M = detail::ColliderMembership;
  pass.now.clear();
  if (m.triggers.colliders.empty()) return;
  for (std::size_t i = 0; i < m.bodies.colliders.size(); ++i) {
    Collider* b = m.bodies.colliders[i];
    m.Touching(m.bodies.bounds[i], &b->object(), M::kTrigger, pass.touching);
    for (const M::Touch& t : pass.touching) pass.now.push_back({b, t.collider});
  }
}

// The pairs of this pass from the last pass's (`lastNow`, in the order of the bodies' and then the triggers'
// creation), when only the listed members changed: their pairs are found again from the grid, the others
// kept. The same pairs in the same order as FindOverlaps finds from scratch.
void UpdateOverlaps(TriggerPassBuffers& pass, detail::ColliderMembership& m) {
  using M = detail::ColliderMembership;
  auto& changedBodies = m.changedBodies;
  auto& changedTriggers = m.changedTriggers;
  std::sort(changedBodies.begin(), changedBodies.end());
  changedBodies.erase(std::unique(changedBodies.begin(), changedBodies.end()), changedBodies.end());
  std::sort(changedTriggers.begin(), changedTriggers.end());
  changedTriggers.erase(std::unique(changedTriggers.begin(), changedTriggers.end()), changedTriggers.end());
  const auto listed = [](const std::vector<std::uint64_t>& list, std::uint64_t sequence) {
    return std::binary_search(list.begin(), list.end(), sequence);
  };
  pass.found.clear();
  // A changed body against every trigger it touches.
  for (const std::uint64_t s : changedBodies) {
    const std::size_t i = m.bodies.Find(s);
    if (i >= m.bodies.sequences.size() || m.bodies.sequences[i] != s) continue;
    Collider* b = m.bodies.colliders[i];
    m.Touching(m.bodies.bounds[i], &b->object(), M::kTrigger, pass.touching);
    for (const M::Touch& t : pass.touching) pass.found.push_back({s, t.sequence, {b, t.collider}});
  }
  // A changed trigger against every body it touches that did not change (those are done above).
  for (const std::uint64_t s : changedTriggers) {
    const std::size_t i = m.triggers.Find(s);
    if (i >= m.triggers.sequences.size() || m.triggers.sequences[i] != s) continue;
    Collider* t = m.triggers.colliders[i];
    m.Touching(m.triggers.bounds[i], &t->object(), M::kBody, pass.touching);
    for (const M::Touch& b : pass.touching) {
      if (!listed(changedBodies, b.sequence)) pass.found.push_back({b.sequence, s, {b.collider, t}});
    }
  }
  std::sort(pass.found.begin(), pass.found.end(), [](const auto& a, const auto& b) {
    return a.body != b.body ? a.body < b.body : a.trigger < b.trigger;
  });
  // The kept pairs and the found ones merged, in order.
  pass.now.clear();
  std::size_t next = 0;
  for (const TriggerContact& c : pass.lastNow) {
    const std::uint64_t bs = M::Sequence(*c.body), ts = M::Sequence(*c.trigger);
    if (listed(changedBodies, bs) || listed(changedTriggers, ts)) continue;
    for (; next < pass.found.size() &&
           (pass.found[next].body < bs || (pass.found[next].body == bs && pass.found[next].trigger < ts));
         ++next)
      pass.now.push_back(pass.found[next].contact);
    pass.now.push_back(c);
  }
  for (; next < pass.found.size(); ++next) pass.now.push_back(pass.found[next].contact);
}

}  // namespace

Collider::Collider() : _sequence(++g_colliderSequence) { Registry().push_back(this); }

Collider::~Collider() {
  if (_changedAt != detail::ColliderMembership::kNowhere) ChangedColliders()[_changedAt] = nullptr;
  // The pass's lists are made again rather than searched for it (a scene unloads its colliders at once).
  if (_role != detail::ColliderMembership::kNone) detail::Members().valid = false;
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  auto& contacts = Contacts();
  if (std::erase_if(contacts.list,
                    [this](const TriggerContact& t) { return t.body == this || t.trigger == this; }))
    ++contacts.version;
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
  RigidbodyList& r = RigidbodyRegistry();
  r.bodies.push_back(this);
  ++r.version;
  ++g_rigidbodyChanges;
}

Rigidbody::~Rigidbody() {
  RigidbodyList& r = RigidbodyRegistry();
  r.bodies.erase(std::remove(r.bodies.begin(), r.bodies.end(), this), r.bodies.end());
  ++r.version;
  ++g_rigidbodyChanges;
}

void Rigidbody::SetDetectCollisions(bool value) {
  if (_detectCollisions == value) return;
  _detectCollisions = value;
  ++g_rigidbodyChanges;
}

void Rigidbody::OnActivityOrPlacementChanged() {
  if (enabled() == _enabledSeen) return;
  _enabledSeen = enabled();
  ++g_rigidbodyChanges;
}

void Physics::StepTriggers(Engine& engine) {
  // Taken out for the pass, so that a handler's nested pass starts from fresh lists instead of these.
  TriggerPassBuffers pass = std::exchange(PassBuffers(), TriggerPassBuffers{});
  pass.now.clear();
  pass.entered.clear();
  pass.stayed.clear();
  pass.left.clear();
  bool ownersCollected = false;
  const auto owners = [&]() -> const std::vector<BodyOwner>& {
    if (!ownersCollected) CollectOwners(pass.owners);
    ownersCollected = true;
    return pass.owners;
  };
  // Nothing below runs a handler, so the versions hold for the whole gathering.
  const std::uint64_t rigidbodies = RigidbodyRegistry().version;
  const std::uint64_t parenting = SceneObject::ParentingVersion();
  detail::ColliderMembership& members = detail::Members();
  members.Update(engine, rigidbodies, parenting, owners);
  const bool membersChanged = members.pairsChanged;
  const bool remade = members.remade;
  members.pairsChanged = false;
  members.remade = false;
  const std::uint64_t passNumber = ++PassCount();
  // Nothing changed: the pairs are the last pass's.
  const bool samePairs = !membersChanged && pass.pairsCurrent;
  if (samePairs) {
    std::swap(pass.now, pass.lastNow);
  } else if (!remade && pass.pairsCurrent &&
             members.changedBodies.size() + members.changedTriggers.size() <
                 members.bodies.colliders.size()) {
    // Fewer changed than there are bodies: only their pairs are found again. More: every body's are.
    UpdateOverlaps(pass, members);
  } else {
    FindOverlaps(pass, members);
  }
  members.changedBodies.clear();
  members.changedTriggers.clear();
  KeptContacts& contacts = Contacts();
  const bool settled = pass.settledEngine == &engine && contacts.version == pass.settledVersion &&
                       (samePairs || pass.now == pass.lastNow);
  if (!settled) {
    for (const auto& c : pass.now) (contacts.Has(c) ? pass.stayed : pass.entered).push_back(c);
    pass.sortedNow.assign(pass.now.begin(), pass.now.end());
    std::sort(pass.sortedNow.begin(), pass.sortedNow.end(), ContactBefore);
    for (const auto& c : contacts.list) {
      if (&c.body->engine() != &engine) continue;
      if (!InSorted(pass.sortedNow, c)) pass.left.push_back(c);
    }
    if (!pass.left.empty()) {
      std::erase_if(contacts.list, [&](const TriggerContact& c) {
        return &c.body->engine() == &engine && !InSorted(pass.sortedNow, c);
      });
      ++contacts.version;
    }
    if (!pass.entered.empty()) {
      contacts.list.insert(contacts.list.end(), pass.entered.begin(), pass.entered.end());
      ++contacts.version;
    }
  }
  // The kept list now holds this pass's pairs; a handler that destroys a collider changes its version.
  const std::uint64_t versionNow = contacts.version;
  for (const auto& c : pass.entered) {
    Notify<&Component::OnTriggerEnter, detail::kTriggerEnter>(*c.trigger, *c.body);
    Notify<&Component::OnTriggerEnter, detail::kTriggerEnter>(*c.body, *c.trigger);
  }
  // A handler may destroy a collider of a later pair: its contact is then gone from the kept list.
  const auto kept = [&](const TriggerContact& c) {
    return contacts.version == versionNow || contacts.Has(c);
  };
  for (const auto& c : settled ? pass.now : pass.stayed) {
    if (!kept(c)) continue;
    Notify<&Component::OnTriggerStay, detail::kTriggerStay>(*c.trigger, *c.body);
    if (!kept(c)) continue;
    Notify<&Component::OnTriggerStay, detail::kTriggerStay>(*c.body, *c.trigger);
  }
  for (const auto& c : pass.left) {
    Notify<&Component::OnTriggerExit, detail::kTriggerExit>(*c.trigger, *c.body);
    Notify<&Component::OnTriggerExit, detail::kTriggerExit>(*c.body, *c.trigger);
  }
  pass.settledEngine = &engine;
  std::swap(pass.lastNow, pass.now);
  // A handler's own pass has taken the changes to the members since: the next pass finds the pairs again.
  pass.pairsCurrent = PassCount() == passNumber;
  pass.settledVersion = contacts.version == versionNow ? versionNow : ~std::uint64_t{0};
  PassBuffers() = std::move(pass);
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

int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                             float maxDistance, LayerMask layerMask) {
  return BoxCastNonAlloc(origin, Vector3{}, direction, results, maxDistance, layerMask);
}

int Physics::BoxCastNonAlloc(Vector3 center, Vector3 halfExtents, Vector3 direction,
                             std::span<RaycastHit> results, float maxDistance, LayerMask layerMask) {
  if (!Normalize(direction) || !(maxDistance >= 0)) return 0;
  const Vector3 h{std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
  const QueryBox box = SweptBox(center, direction * maxDistance, h.x, h.z);
  return Cast(results, layerMask, box, [&](const Collider& c, RaycastHit& hit) {
    Vector3 sc;
    float sr;
    float t;
    if (c.worldSphere(sc, sr)) {
      // The sphere seen from the box: it moves the other way against the box standing at the origin.
      if (!RoundedSweep(sc, -direction, center - h, center + h, sr, maxDistance, t)) return false;
      const Vector3 at = center + direction * t;
      hit.point = sc + (ClampToBox(sc, at - h, at + h) - sc).normalized() * sr;
    } else {
      const Bounds b = c.worldBounds();
      if (!RayBox(center, direction, b.min() - h, b.max() + h, maxDistance, t)) return false;
      hit.point = ClampToBox(center + direction * t, b.min(), b.max());
    }
    hit.distance = t;
    return true;
  });
}

int Physics::SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction,
                                std::span<RaycastHit> results, float maxDistance, LayerMask layerMask) {
  if (!Normalize(direction) || !(maxDistance >= 0)) return 0;
  radius = std::fabs(radius);
  const QueryBox box = SweptBox(origin, direction * maxDistance, radius, radius);
  return Cast(results, layerMask, box, [&](const Collider& c, RaycastHit& hit) {
    Vector3 sc;
    float sr;
    float t;
    if (c.worldSphere(sc, sr)) {
      if (!RoundedSweep(origin, direction, sc, sc, radius + sr, maxDistance, t)) return false;
      hit.point = sc + ((origin + direction * t) - sc).normalized() * sr;
    } else {
      const Bounds b = c.worldBounds();
      if (!RoundedSweep(origin, direction, b.min(), b.max(), radius, maxDistance, t)) return false;
      hit.point = ClampToBox(origin + direction * t, b.min(), b.max());
    }
    hit.distance = t;
    return true;
  });
}

int Physics::OverlapSphereNonAlloc(Vector3 center, float radius, std::span<Collider*> results,
                                   LayerMask layerMask, bool includeTriggers) {
  const Engine* current = Engine::TryCurrent();
  radius = std::fabs(radius);
  const QueryBox box = SweptBox(center, Vector3{}, radius, radius);
  int count = 0;
  for (Collider* c : QueryColliders(box, layerMask, includeTriggers)) {
    if (count >= static_cast<int>(results.size())) break;
    // The layer first, as in the casts.
    if (!LayerInMask(c->object().layer, layerMask)) continue;
    if (c->isTrigger() && !includeTriggers) continue;
    if (!Live(*c, current)) continue;
    Vector3 sc;
    float sr;
    bool touches;
    if (c->worldSphere(sc, sr)) {
      touches = (sc - center).magnitude() <= radius + sr;
    } else {
      const Bounds b = c->worldBounds();
      touches = (ClampToBox(center, b.min(), b.max()) - center).magnitude() <= radius;
    }
    if (touches) results[static_cast<std::size_t>(count++)] = c;
  }
  return count;
}

}  // namespace engine
