// The scene queries (casts and overlaps) against the colliders of the current engine. They keep nothing of
// their own: each query brings the collider membership up to date, takes the candidates from the cells
// of the broad-phase grid its swept box covers (the whole registry when the box is too wide or not
// finite, or without a current engine), and tests each exactly, in creation order.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/collider_membership.h"
#include "engine/physics/physics.h"

namespace engine {

namespace {

using detail::BodyOwner;
using detail::CellKey;
using detail::Live;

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

// Cells a query may cover before it tests every collider instead.
constexpr std::int64_t kMaxQueryCells = 64;

// The colliders a query over `box` may touch, in creation order: the current engine's from its grid, or
// the whole registry when the box is too wide for it.
const std::vector<Collider*>& QueryColliders(const QueryBox& box, LayerMask mask, bool includeTriggers) {
  const Engine* current = Engine::TryCurrent();
  if (!current || !std::isfinite(box.x0) || !std::isfinite(box.z0) || !std::isfinite(box.x1) ||
      !std::isfinite(box.z1))
    return detail::ColliderRegistry();
  detail::ColliderMembership& members = detail::Members();
  static std::vector<BodyOwner> owners;
  bool ownersCollected = false;
  const auto getOwners = [&]() -> const std::vector<BodyOwner>& {
    if (!ownersCollected) detail::CollectOwners(owners);
    ownersCollected = true;
    return owners;
  };
  members.Update(*current, detail::RigidbodyRegistry().version, SceneObject::ParentingVersion(), getOwners);
  // Widened beyond what rounding in the shape tests can reach, so that the grid only ever picks more.
  const double reach = std::max({std::fabs(box.x0), std::fabs(box.z0), std::fabs(box.x1), std::fabs(box.z1)});
  const double margin = 0.01 + 1e-4 * reach + 1e-4 * std::max(box.x1 - box.x0, box.z1 - box.z0);
  const double perCell = members.grid.perCell;
  const auto cellOf = [&](double v) {
    return static_cast<std::int64_t>(std::clamp(std::floor(v * perCell), -1e9, 1e9));
  };
  const std::int64_t x0 = cellOf(box.x0 - margin), x1 = cellOf(box.x1 + margin), z0 = cellOf(box.z0 - margin),
                     z1 = cellOf(box.z1 + margin);
  if (x1 < x0 || z1 < z0 || (x1 - x0 + 1) * (z1 - z0 + 1) > kMaxQueryCells) return detail::ColliderRegistry();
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

}  // namespace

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
