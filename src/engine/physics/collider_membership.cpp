// The collider membership's sides and its look-ups on the grid (see collider_membership.h): the sides and
// the grid are filled again from the registry when the membership is remade, and otherwise changed one
// collider at a time as the changed list is taken up.

#include "engine/physics/collider_membership.h"

#include <cmath>

namespace engine::detail {

void ColliderMembership::Side::Insert(Collider& c, const Bounds& b, std::uint32_t slot) {
  const std::size_t at = Find(c._sequence);
  const auto offset = static_cast<std::ptrdiff_t>(at);
  colliders.insert(colliders.begin() + offset, &c);
  sequences.insert(sequences.begin() + offset, c._sequence);
  bounds.insert(bounds.begin() + offset, b);
  slots.insert(slots.begin() + offset, slot);
}

void ColliderMembership::Side::Erase(const Collider& c) {
  const std::size_t at = Find(c._sequence);
  if (at >= sequences.size() || sequences[at] != c._sequence) return;
  const auto offset = static_cast<std::ptrdiff_t>(at);
  colliders.erase(colliders.begin() + offset);
  sequences.erase(sequences.begin() + offset);
  bounds.erase(bounds.begin() + offset);
  slots.erase(slots.begin() + offset);
}

void ColliderMembership::PlaceAllOnNewGrid() {
  // Cells of about twice the common footprint, in powers of two so that the cells last.
  const float common = CellSizeFor(allBounds, footprints);
  grid.Clear(std::clamp(std::exp2(std::round(std::log2(2 * common))), 2.f, 64.f));
  for (Side* side : {&bodies, &triggers, &inert}) {
    for (std::size_t i = 0; i < side->colliders.size(); ++i) {
      Collider* c = side->colliders[i];
      side->slots.push_back(grid.Add(c, c->_sequence, &c->object(), c->_role, side->bounds[i]));
    }
  }
}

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

}  // namespace engine::detail
