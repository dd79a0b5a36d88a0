// The broad-phase grid's cell edge and its slots and cells (see broad_phase_grid.h): a slot is taken when a
// collider joins the membership and given back when it leaves; the cells follow a slot only when the
// cells its bounds cover change; all of it is cleared when the membership is remade.

#include "engine/physics/broad_phase_grid.h"

namespace engine::detail {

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

void BroadPhaseGrid::Clear(float size) {
  cells.clear();
  cellSize = size;
  perCell = 1.0 / static_cast<double>(size);
  slots.clear();
  freeSlots.clear();
  wide.clear();
}

std::uint32_t BroadPhaseGrid::Add(Collider* c, std::uint64_t sequence, const SceneObject* object,
                                  std::uint8_t role, const Bounds& b) {
  std::uint32_t id;
  if (!freeSlots.empty()) {
    id = freeSlots.back();
    freeSlots.pop_back();
  } else {
    id = static_cast<std::uint32_t>(slots.size());
    slots.emplace_back();
  }
  Slot& slot = slots[id];
  slot = {c, sequence, object, b.min(), b.max(), {}, false, role};
  slot.onGrid = SpanOf(b, perCell, slot.span);
  Place(id);
  return id;
}

void BroadPhaseGrid::Remove(std::uint32_t id) {
  Unplace(id);
  freeSlots.push_back(id);
}

namespace {

void DropFromCell(std::pmr::vector<std::uint32_t>& list, std::uint32_t id) {
  auto it = std::find(list.begin(), list.end(), id);
  if (it == list.end()) return;
  *it = list.back();
  list.pop_back();
}

}  // namespace

void BroadPhaseGrid::Place(std::uint32_t id) {
  const Slot& slot = slots[id];
  if (!slot.onGrid) {
    wide.push_back(id);
    return;
  }
  for (std::int64_t x = slot.span.x0; x <= slot.span.x1; ++x) {
    for (std::int64_t z = slot.span.z0; z <= slot.span.z1; ++z) cells[CellKey(x, z)].push_back(id);
  }
}

void BroadPhaseGrid::Unplace(std::uint32_t id) {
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
      DropFromCell(it->second, id);
      if (it->second.empty()) cells.erase(it);
    }
  }
}

}  // namespace engine::detail
