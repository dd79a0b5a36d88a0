/*
 * Searches a byte grid by jump point search, as the yardstick for a faster job. Execute runs
 * FindPath from the start and, unless the stop range is already met, again from where the first
 * search ended, then joins the two paths. FindPath takes nodes from the open list in key order,
 * asks SuccessorsDir which directions to scan and lets JumpOrNull find the next jump point. Scan
 * order, tie breaking and integer costs together decide which of several paths comes out, so
 * changing one changes the expected results.
 */
#pragma once

// The path-finding rules written out literally, with no optimisation: byte-array walkability, a hash map
// of nodes, one tile per scan step. The fast job must give exactly the same paths.

#include <cstdint>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "shared/map/tile_position.h"
#include "world/jps_types.h"

namespace varnhold {

// data is a view that owns nothing, so the bytes must outlive the grid. Tiles lie row after row at
// x + width * y, and minX and minZ are the map coordinates of tile (0, 0).
struct JpsReferenceGrid {
  std::span<const std::uint8_t> data;
  std::int32_t width = 0, height = 0, minX = 0, minZ = 0;
};

// Binary min-heap counted from index 1, so the parent of i is i / 2. Slot 0 holds infimum and
// stops both upward loops at the root, provided no key is below infimum.
class JpsReferenceOpenList {
 public:
  struct Element {
    std::int32_t key, value;
  };
  JpsReferenceOpenList(std::int32_t capacity, std::int32_t infimum, std::int32_t supremum)
      : data(static_cast<std::size_t>(capacity) + 2, Element{supremum, 0}), capacity(capacity), supremum(supremum) {
    data[0].key = infimum;
  }
  void Clear() {
    size = 0;
    for (std::int32_t i = 1; i <= capacity; ++i) data[static_cast<std::size_t>(i)] = {supremum, 0};
  }
  void Enqueue_Impl(std::int32_t value, std::int32_t key) {
    size += 1;
    std::int32_t i = size;
    // The strict comparison leaves an equal key below the one already there, which helps decide
    // the order of equal nodes.
    while (data[static_cast<std::size_t>(i / 2)].key > key) {
      data[static_cast<std::size_t>(i)] = data[static_cast<std::size_t>(i / 2)];
      i = i / 2;
    }
    data[static_cast<std::size_t>(i)] = {key, value};
  }
  // The hole at the root sinks to the bottom along the smaller child, the left one on a tie; then
  // the last element fills it and rises to its place. Keys 1, 3, 2 become 2, 3. The list must not
  // be empty.
  std::int32_t Dequeue_Impl() {
    const std::int32_t result = data[1].value;
    std::int32_t hole = 1;
    std::int32_t c = 2 * hole;
    while (c < size) {
      if (data[static_cast<std::size_t>(c + 1)].key < data[static_cast<std::size_t>(c)].key) c = c + 1;
      data[static_cast<std::size_t>(hole)] = data[static_cast<std::size_t>(c)];
      hole = c;
      c = 2 * hole;
    }
    const Element last = data[static_cast<std::size_t>(size)];
    std::int32_t i = hole;
    while (data[static_cast<std::size_t>(i / 2)].key > last.key) {
      data[static_cast<std::size_t>(i)] = data[static_cast<std::size_t>(i / 2)];
      i = i / 2;
    }
    data[static_cast<std::size_t>(i)] = last;
    data[static_cast<std::size_t>(size)].key = supremum;
    size -= 1;
    return result;
  }
  std::vector<Element> data;
  std::int32_t capacity, supremum, size = 0;
};

class JpsReferenceJob {
 public:
  JpsReferenceJob(JpsReferenceGrid grid, JpsPoint start, JpsPoint goal, std::int32_t stepCount, std::int32_t proximity)
      : g(grid), Start(start), Goal(goal), StepCount(stepCount), Proximity(proximity) {}

  std::vector<TilePosition> Execute() {
    if (std::abs(static_cast<std::int64_t>(Goal.x)) > JpsConstants::MaxGoalCoordinate ||
        std::abs(static_cast<std::int64_t>(Goal.y)) > JpsConstants::MaxGoalCoordinate) {
      return {};
    }
    std::unordered_map<std::int32_t, JpsPathNode> nodes;
    JpsReferenceOpenList open(65536, 0, std::max(g.width, g.height) * 14 + 14);
    JpsPoint firstEnd;
    std::vector<TilePosition> first;
    const std::int32_t firstSize = FindPath(nodes, open, Start, Goal, StepCount, firstEnd, first);
    if (firstSize == 0) return {};
    if (firstSize == 1 && !(firstEnd == Start)) return {};
    if (Proximity > 0 && InProximity(Goal, firstEnd, Proximity, OldMapScale)) return first;
    nodes.clear();
    open.Clear();
    JpsPoint secondEnd;
    std::vector<TilePosition> second;
    const std::int32_t secondSize = FindPath(nodes, open, firstEnd, Goal, StepCount, secondEnd, second);
    // The second path counts only if it ends strictly nearer to the goal. Its first point repeats
    // the last one of the first path, hence begin() + 1.
    if (secondSize >= 2 && H(secondEnd, Goal) < H(firstEnd, Goal)) {
      first.insert(first.end(), second.begin() + 1, second.end());
    }
    return first;
  }

  // ---- the rules, one by one -------------------------------------------------------------------
  bool IsInBoundary(JpsPoint p) const { return 0 <= p.x && p.x < g.width && 0 <= p.y && p.y < g.height; }
  bool IsWalkable(JpsPoint p) const {
    return IsInBoundary(p) && (g.data[static_cast<std::size_t>(p.x + g.width * p.y)] & 128) != 0;
  }
  // A diagonal is dropped only when both straight tiles beside it are blocked; one open side is
  // enough. p itself need not be walkable.
  EDirFlags NeighbourDir(JpsPoint p) const {
    std::uint8_t result = 0;
    for (int bit = 128; bit >= 1; bit >>= 1) {
      const auto dir = static_cast<EDirFlags>(bit);
      const JpsPoint step = DirFlags::ToPos(dir);
      const JpsPoint n = p + step;
      if (!IsWalkable(n)) continue;
      if (DirFlags::IsDiagonal(dir) && !IsWalkable({p.x + step.x, p.y}) && !IsWalkable({p.x, p.y + step.y})) {
        continue;
      }
      result |= static_cast<std::uint8_t>(bit);
    }
    return static_cast<EDirFlags>(result);
  }
  // Directions a scan along dir must not skip, because a blocked tile cuts off the other way to
  // them. Going NORTHEAST with W blocked, the NORTHWEST tile can't be reached through W, and the
  // corner rule then needs N open. The forced tile itself is not tested, so callers mask the
  // result with NeighbourDir.
  EDirFlags ForcedNeighbourDir(JpsPoint n, EDirFlags dir) const {
    const bool N = IsWalkable(n + DirFlags::NORTH), S = IsWalkable(n + DirFlags::SOUTH);
    const bool E = IsWalkable(n + DirFlags::EAST), W = IsWalkable(n + DirFlags::WEST);
    using enum EDirFlags;
    EDirFlags r = NONE;
    switch (dir) {
      case NORTH: if (!E) r = r | NORTHEAST; if (!W) r = r | NORTHWEST; break;
      case SOUTH: if (!E) r = r | SOUTHEAST; if (!W) r = r | SOUTHWEST; break;
      case EAST: if (!N) r = r | NORTHEAST; if (!S) r = r | SOUTHEAST; break;
      case WEST: if (!N) r = r | NORTHWEST; if (!S) r = r | SOUTHWEST; break;
      case NORTHEAST: if (N && !W) r = r | NORTHWEST; if (!S && E) r = r | SOUTHEAST; break;
      case NORTHWEST: if (N && !E) r = r | NORTHEAST; if (!S && W) r = r | SOUTHWEST; break;
      case SOUTHEAST: if (S && !W) r = r | SOUTHWEST; if (!N && E) r = r | NORTHEAST; break;
      case SOUTHWEST: if (S && !E) r = r | SOUTHEAST; if (!N && W) r = r | NORTHWEST; break;
      case ALL: r = ALL; break;
      default: r = NONE; break;
    }
    return r;
  }
  EDirFlags SuccessorsDir(JpsPoint p, EDirFlags dir) const {
    return NeighbourDir(p) & (DirFlags::NaturalNeighbours(dir) | ForcedNeighbourDir(p, dir));
  }
  // Expects a straight or exactly diagonal move: (2, 3) to (5, 6) adds 3 * 14 = 42, (2, 3) to (2,
  // 7) adds 4 * 10 = 40.
  static std::int32_t G(const JpsPathNode& from, JpsPoint to) {
    const std::int32_t dx = std::abs(to.x - from.position.x), dy = std::abs(to.y - from.position.y);
    return from.gCost + std::max(dx, dy) * ((dx == 0 || dy == 0) ? 10 : 14);
  }
  // An offset of (3, 3) gives 60 where G charges 42, so the path found need not be the cheapest,
  // and another estimate could yield other paths.
  static std::int32_t H(JpsPoint p, JpsPoint t) { return 10 * (std::abs(t.x - p.x) + std::abs(t.y - p.y)); }
  // With scale 2 and proximity 5, an offset of (2, 1) gives 16 + 4 = 20 <= 25 and is near, while
  // (2, 2) gives 32 and is not. Scale 2 thus measures proximity in half tiles.
  static bool InProximity(JpsPoint a, JpsPoint b, std::int32_t proximity, std::int32_t scale) {
    const std::int64_t dx = static_cast<std::int64_t>(scale) * (a.x - b.x);
    const std::int64_t dy = static_cast<std::int64_t>(scale) * (a.y - b.y);
    return dx * dx + dy * dy <= static_cast<std::int64_t>(proximity) * proximity;
  }
  // Points off the grid share one key. A goal out there still gets a node, but no scan can land on
  // it.
  std::int32_t Key(JpsPoint p) const { return IsInBoundary(p) ? p.y * g.width + p.x : JpsConstants::OffGridKey; }
  std::int32_t GetOrCreateNode(std::unordered_map<std::int32_t, JpsPathNode>& nodes, JpsPoint p) const {
    const std::int32_t key = Key(p);
    if (!nodes.contains(key)) {
      JpsPathNode node;
      node.position = p;
      node.index = key;
      nodes[key] = node;
    }
    return key;
  }

  // minH and minHPos report the tile nearest to target that this scan stepped on, even when it
  // fails. If the first step is blocked they stay at the maximum and (0, 0). The starting tile is
  // not tested, so a scan that begins on the target does not report it.
  bool JumpOrNull(JpsPoint p, EDirFlags dir, JpsPoint target, JpsPoint& next, std::int32_t& minH,
                  JpsPoint& minHPos) const {
    minH = 2147483647;
    minHPos = {0, 0};
    for (;;) {
      next = p + DirFlags::ToPos(dir);
      if (!IsWalkable(next) || !Any(NeighbourDir(p) & dir)) return false;
      const std::int32_t h = H(next, target);
      if (h < minH) {
        minH = h;
        minHPos = next;
      }
      if (next == target) return true;
      if (Any(ForcedNeighbourDir(next, dir) & NeighbourDir(next))) return true;
      if (DirFlags::IsDiagonal(dir)) {
        JpsPoint n1, n2;
        std::int32_t h1, h2;
        JpsPoint p1, p2;
        // A hit in a side scan makes the diagonal tile itself the jump point: next stays there,
        // and the side scan's own outputs are dropped.
        if (JumpOrNull(next, DirFlags::DiagonalToEastWest(dir), target, n1, h1, p1)) return true;
        if (JumpOrNull(next, DirFlags::DiagonalToNorthSouth(dir), target, n2, h2, p2)) return true;
      }
      p = next;
    }
  }

  // Returns the number of points in path, 0 when start is off the grid. If the goal is not
  // reached, a second search with a fresh budget heads for the closest tile seen, so up to 2 *
  // stepCount nodes are expanded.
  std::int32_t FindPath(std::unordered_map<std::int32_t, JpsPathNode>& nodes, JpsReferenceOpenList& open, JpsPoint start,
                        JpsPoint goal, std::int32_t stepCount, JpsPoint& endPos, std::vector<TilePosition>& path) {
    endPos = goal;
    if (!IsInBoundary(start)) return 0;
    std::int32_t startKey = GetOrCreateNode(nodes, start);
    JpsPoint target = goal;
    std::int32_t targetKey = GetOrCreateNode(nodes, goal);
    open.Enqueue_Impl(startKey, nodes[startKey].fCost);
    nodes[startKey].SetInOpenList(EDirFlags::ALL);
    std::int32_t best = 2147483647;
    JpsPoint closest = goal;
    std::int32_t steps = stepCount;
    for (;;) {
      if (steps <= 0 || open.size == 0) {
        // closest still equals goal when no scan took a step, or when the goal was found but not
        // yet expanded. In the second case its parent links already give the path.
        if (!(target == goal) || closest == goal) break;
        nodes.clear();
        startKey = GetOrCreateNode(nodes, start);
        targetKey = GetOrCreateNode(nodes, closest);
        open.Clear();
        open.Enqueue_Impl(startKey, nodes[startKey].fCost);
        nodes[startKey].SetInOpenList(EDirFlags::ALL);
        // H is not negative here, so a best of 0 keeps closest fixed during the second search.
        best = 0;
        steps = stepCount;
        target = closest;
      }
      JpsPathNode current;
      for (;;) {
        current = nodes.at(open.Dequeue_Impl());
        current.RemoveFromOpenList();
        nodes[current.index] = current;
        if (!current.IsInClosedList()) break;
      }
      current.SetInClosedList();
      nodes[current.index] = current;
      if (current.index == targetKey) break;
      const EDirFlags successors = SuccessorsDir(current.position, current.dirFlags);
      // Directions run from the highest bit down and only a strictly smaller h replaces best, so
      // the first of equally near tiles wins.
      for (int bit = 128; bit >= 1; bit >>= 1) {
        const auto dir = static_cast<EDirFlags>(bit);
        if (!Any(successors & dir)) continue;
        JpsPoint jp;
        std::int32_t minH;
        JpsPoint minHPos;
        const bool found = JumpOrNull(current.position, dir, target, jp, minH, minHPos);
        if (minH < best) {
          best = minH;
          closest = minHPos;
        }
        if (!found) continue;
        const std::int32_t key = GetOrCreateNode(nodes, jp);
        JpsPathNode node = nodes[key];
        if (node.IsInClosedList()) continue;
        const std::int32_t gCost = G(current, jp);
        const std::int32_t h = H(jp, target);
        if (h < best) {
          best = h;
          closest = jp;
        }
        if (node.IsInOpenList() && gCost >= node.gCost) continue;
        node.gCost = gCost;
        node.hCost = h;
        node.CalculateFCost();
        node.parentIndex = current.index;
        const bool wasOpen = node.IsInOpenList();
        nodes[key] = node;
        // An open node that got cheaper keeps its heap slot and old key; only its costs and parent
        // change.
        if (!wasOpen) {
          open.Enqueue_Impl(key, nodes[key].fCost);
          nodes[key].SetInOpenList(dir);
        }
      }
      steps = steps - 1;
    }
    // Holds jump points from the target back to the start, not every tile: a straight walk from
    // (0, 0) to (5, 0) on open ground gives two. A target without a parent gives one, which
    // Execute rejects unless it is the start.
    std::vector<JpsPoint> chain;
    JpsPathNode node = nodes.at(targetKey);
    endPos = node.position;
    chain.push_back(node.position);
    while (node.parentIndex != -1) {
      node = nodes.at(node.parentIndex);
      chain.push_back(node.position);
    }
    path.clear();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) path.emplace_back(it->x + g.minX, it->y + g.minZ);
    return static_cast<std::int32_t>(chain.size());
  }

  JpsReferenceGrid g;
  JpsPoint Start, Goal;
  std::int32_t StepCount, Proximity;
  std::int32_t OldMapScale = 2;
};

// The search budget for a request from start to end (map tiles).
inline std::int32_t JpsReferenceStepCount(TilePosition start, TilePosition end) {
  const TilePosition d = end - start;
  const float dx = static_cast<float>(d.X), dz = static_cast<float>(d.Z);
  const float distance = std::sqrt(dx * dx + dz * dz);
  // The first test keeps distances beyond int32 away from the rounding. An offset of (300, 400) is
  // 500 long and gives 32 * 32 = 1024 steps; (600, 0) gives 64 * 64 = 4096.
  const bool large = distance >= 2147483648.0f || RoundToInt32Checked(distance) >= 512;
  const std::int32_t side = large ? 64 : 32;
  return side * side;
}

}  // namespace varnhold
