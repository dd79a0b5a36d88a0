#pragma once

// The broad phase: a uniform grid over the ground plane (x, z) that holds every member of the collider
// membership (bodies, triggers and inert colliders), so that the trigger pass and the queries look only at
// the colliders in the cells they cover. Only cells that hold a member are kept; members that cannot be
// placed on it (too wide, not finite) are kept beside it and tested by everything. The grid is made again
// whenever the membership is remade, with a cell edge from the members' footprints at that moment; between
// remakings members are added, moved and removed one at a time, and a member that moves within its cells
// stays where it is.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "engine/math_types.h"

namespace engine {

class Collider;
class SceneObject;

namespace detail {

// The cells of the grid that a box covers.
struct CellSpan {
  std::int64_t x0, x1, z0, z1;
};

// More cells than this and a box is kept beside the grid.
constexpr std::int64_t kMaxCellsPerBox = 64;

// `perCell`: one over the cell edge, a power of two, so that the product is the exact quotient.
inline std::int64_t CellOf(double v, double perCell) {
  const double c = std::floor(v * perCell);
  return static_cast<std::int64_t>(std::clamp(c, -1e9, 1e9));
}

// The cells a box covers; false when the box cannot be placed on the grid (not finite, inverted, or over
// too many cells), so that it is tested against everything.
inline bool SpanOf(const Bounds& b, double perCell, CellSpan& span) {
  const Vector3 lo = b.min(), hi = b.max();
  if (!std::isfinite(lo.x) || !std::isfinite(hi.x) || !std::isfinite(lo.z) || !std::isfinite(hi.z))
    return false;
  if (lo.x > hi.x || lo.z > hi.z) return false;
  span = {CellOf(lo.x, perCell), CellOf(hi.x, perCell), CellOf(lo.z, perCell), CellOf(hi.z, perCell)};
  return (span.x1 - span.x0 + 1) * (span.z1 - span.z0 + 1) <= kMaxCellsPerBox;
}

inline bool SameSpan(const CellSpan& a, const CellSpan& b) {
  return a.x0 == b.x0 && a.x1 == b.x1 && a.z0 == b.z0 && a.z1 == b.z1;
}

inline std::uint64_t CellKey(std::int64_t x, std::int64_t z) {
  return (static_cast<std::uint64_t>(x + (std::int64_t{1} << 31)) << 32) |
         static_cast<std::uint32_t>(z + (std::int64_t{1} << 31));
}

// The grid's cell edge: the median footprint of the boxes, so that most cover one to four cells and a
// few wide zones (tested against every body) do not coarsen it. `footprints` is working space.
float CellSizeFor(const std::vector<Bounds>& bounds, std::vector<float>& footprints);

inline bool Overlap(const Vector3& amin, const Vector3& amax, const Vector3& bmin, const Vector3& bmax) {
  return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y && amin.z <= bmax.z &&
         amax.z >= bmin.z;
}

inline bool Overlap(const Bounds& a, const Bounds& b) { return Overlap(a.min(), a.max(), b.min(), b.max()); }

// The grid's own record of each member, in a slot that stays the member's while it is one: what the pair
// search and the queries read of it without going to the collider, and the cells it is on. The cells keep
// what they gave back in a pool: a world whose members move about allocates nothing once it has held as
// many cells as it holds now.
struct BroadPhaseGrid {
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

  float cellSize = 4;
  double perCell = 0.25;
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::pmr::unsynchronized_pool_resource pool;
  std::pmr::unordered_map<std::uint64_t, std::pmr::vector<std::uint32_t>> cells{&pool};
  std::vector<std::uint32_t> wide;

  // Empties the grid and takes the new cell edge.
  void Clear(float size);
  // A new member's slot.
  std::uint32_t Add(Collider* c, std::uint64_t sequence, const SceneObject* object, std::uint8_t role,
                    const Bounds& b);
  void Remove(std::uint32_t id);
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
  void Place(std::uint32_t id);
  void Unplace(std::uint32_t id);
};

}  // namespace detail
}  // namespace engine
