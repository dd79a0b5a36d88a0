/*
 * Searches a packed walkability grid with jump point search and writes the path as map tiles.
 * JpsPathfinderJob::Execute calls JpsSearch::Run, which makes one or two FindPath passes; each
 * pass pops nodes from the open list, picks directions through the neighbour rules and lets
 * JumpOrNull and StraightScan skip ahead to the next tile worth a node. Costs, parents and open or
 * closed flags live in JpsNodeMap under a tile key, and the parents give the path at the end. Node
 * map, open list and chain buffers are reused, so Run must clear them before the first pass and
 * again between passes.
 */
#include "world/jps_pathfinder_job.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <stdexcept>

namespace varnhold {

namespace {

// Manhattan distance at 10 per tile. A diagonal step costs 14 but can lower this by 20, so the
// estimate may exceed the real cost and the path found need not be the shortest.
constexpr std::int32_t Heuristic(JpsPoint p, JpsPoint t) {
  return 10 * ((t.x > p.x ? t.x - p.x : p.x - t.x) + (t.y > p.y ? t.y - p.y : p.y - t.y));
}

// The bounds may come in either order, because a backward scan passes the nearer and therefore
// larger coordinate first.
constexpr std::int32_t Clamp(std::int32_t v, std::int32_t a, std::int32_t b) {
  const std::int32_t lo = a < b ? a : b;
  const std::int32_t hi = a < b ? b : a;
  return v < lo ? lo : (v > hi ? hi : v);
}

// First set bit at or after bit `from` of the stop mask of a forward scan along line r with side lines a
// and b: a tile stops the scan when it is blocked, when it is the target, or when a side tile is blocked
// while the tile beyond it diagonally and the next tile on the line are free (a forced neighbour).
std::uint32_t ScanForward(const std::uint64_t* r, const std::uint64_t* a, const std::uint64_t* b,
                          std::uint32_t from, std::int64_t targetBit) {
  std::uint32_t w = from >> 6;
  std::uint64_t lowMask = ~std::uint64_t{0} << (from & 63);
  for (;; ++w, lowMask = ~std::uint64_t{0}) {
    const std::uint64_t rw = r[w], aw = a[w], bw = b[w];
    // Each line moved by one, so that bit i holds the tile after i; the next word's lowest bit
    // fills the top. With r free at bits 5 and 6, and a blocked at 5 but free at 6, the scan stops
    // at bit 5.
    const std::uint64_t r1 = (rw >> 1) | (r[w + 1] << 63);
    const std::uint64_t a1 = (aw >> 1) | (a[w + 1] << 63);
    const std::uint64_t b1 = (bw >> 1) | (b[w + 1] << 63);
    std::uint64_t stop = ~rw | (rw & r1 & ((~aw & a1) | (~bw & b1)));
    if (targetBit >= 0 && static_cast<std::uint64_t>(targetBit >> 6) == w) {
      stop |= std::uint64_t{1} << (targetBit & 63);
    }
    stop &= lowMask;
    if (stop) return (w << 6) + static_cast<std::uint32_t>(std::countr_zero(stop));
  }
}

// The mirror image: the last stop bit at or before bit `from`, scanning towards bit 0.
std::uint32_t ScanBackward(const std::uint64_t* r, const std::uint64_t* a, const std::uint64_t* b,
                           std::uint32_t from, std::int64_t targetBit) {
  std::int64_t w = from >> 6;
  // Keeps bits 0 to from of the first word; later words are taken whole. With from = 70, w is 1
  // and the mask keeps the low seven bits.
  std::uint64_t highMask = ~std::uint64_t{0} >> (63 - (from & 63));
  for (;; --w, highMask = ~std::uint64_t{0}) {
    const std::uint64_t rw = r[w], aw = a[w], bw = b[w];
    // Word 0 has no predecessor, so a blocked bit is shifted in instead of reading before the
    // line.
    const std::uint64_t rp = w > 0 ? r[w - 1] >> 63 : 0, ap = w > 0 ? a[w - 1] >> 63 : 0,
                        bp = w > 0 ? b[w - 1] >> 63 : 0;
    const std::uint64_t r1 = (rw << 1) | rp;
    const std::uint64_t a1 = (aw << 1) | ap;
    const std::uint64_t b1 = (bw << 1) | bp;
    std::uint64_t stop = ~rw | (rw & r1 & ((~aw & a1) | (~bw & b1)));
    if (targetBit >= 0 && (targetBit >> 6) == w) stop |= std::uint64_t{1} << (targetBit & 63);
    stop &= highMask;
    if (stop) return static_cast<std::uint32_t>((w << 6) + 63 - std::countl_zero(stop));
  }
}

// Lookup tables over the eight-neighbour byte of a tile (bit k: the neighbour in direction 1 << k is
// walkable). Direction index: 0 none, 1..8 the single directions by bit, 9 all.
constexpr int DirIndex(EDirFlags d) {
  const auto v = static_cast<unsigned>(d);
  if (v == 255) return 9;
  if (v == 0 || (v & (v - 1)) != 0) return 0;
  return std::countr_zero(v) + 1;
}

// The forced neighbours of a node reached in direction dir, from which of its four straight neighbours
// are walkable: the one rule behind the lookup tables and the search without a jump table.
constexpr std::uint8_t ForcedNeighbours(EDirFlags dir, bool n, bool s, bool e, bool w) {
  switch (dir) {
    case EDirFlags::NORTH:
      return static_cast<std::uint8_t>((!e ? 16 : 0) | (!w ? 32 : 0));
    case EDirFlags::SOUTH:
      return static_cast<std::uint8_t>((!e ? 64 : 0) | (!w ? 128 : 0));
    case EDirFlags::EAST:
      return static_cast<std::uint8_t>((!n ? 16 : 0) | (!s ? 64 : 0));
    case EDirFlags::WEST:
      return static_cast<std::uint8_t>((!n ? 32 : 0) | (!s ? 128 : 0));
    case EDirFlags::NORTHEAST:
      // A north-east move came from the south-west, so a blocked west tile hides the north-west
      // one and a blocked south tile hides the south-east one.
      return static_cast<std::uint8_t>((n && !w ? 32 : 0) | (!s && e ? 64 : 0));
    case EDirFlags::NORTHWEST:
      return static_cast<std::uint8_t>((n && !e ? 16 : 0) | (!s && w ? 128 : 0));
    case EDirFlags::SOUTHEAST:
      return static_cast<std::uint8_t>((s && !w ? 128 : 0) | (!n && e ? 16 : 0));
    case EDirFlags::SOUTHWEST:
      return static_cast<std::uint8_t>((s && !e ? 64 : 0) | (!n && w ? 32 : 0));
    case EDirFlags::ALL:
      return 255;
    default:
      return 0;
  }
}

struct NeighbourTables {
  std::uint8_t allowed[256];            // NeighbourDir: the corner rule applied
  std::uint8_t successors[10][256];     // SuccessorsDir for a node reached in that direction
  std::uint8_t forcedAllowed[10][256];  // ForcedNeighbourDir ∩ NeighbourDir
};

constexpr NeighbourTables MakeTables() {
  NeighbourTables t{};
  for (int nb = 0; nb < 256; ++nb) {
    const bool n = nb & 1, s = nb & 2, e = nb & 4, w = nb & 8;
    std::uint8_t a = static_cast<std::uint8_t>(nb & 15);
    // A diagonal step needs its tile and at least one of the two straight tiles beside it. Byte 17
    // (north and north-east) stays 17, while byte 16 alone becomes 0.
    if ((nb & 16) && (e || n)) a |= 16;
    if ((nb & 32) && (w || n)) a |= 32;
    if ((nb & 64) && (e || s)) a |= 64;
    if ((nb & 128) && (w || s)) a |= 128;
    t.allowed[nb] = a;
    for (int i = 0; i < 10; ++i) {
      const EDirFlags dir = i == 0   ? EDirFlags::NONE
                            : i == 9 ? EDirFlags::ALL
                                     : static_cast<EDirFlags>(1 << (i - 1));
      const std::uint8_t f = ForcedNeighbours(dir, n, s, e, w);
      const auto natural = static_cast<std::uint8_t>(DirFlags::NaturalNeighbours(dir));
      t.successors[i][nb] = static_cast<std::uint8_t>(a & (natural | f));
      // Going north (index 1) with the east blocked, byte 25 (north, west, north-east) passes the
      // corner rule whole and the forced bit is 16, so the entry is 16.
      t.forcedAllowed[i][nb] = static_cast<std::uint8_t>(a & f);
    }
  }
  return t;
}

constexpr NeighbourTables kTables = MakeTables();

}  // namespace

// ---- node map -------------------------------------------------------------------------------------

JpsNodeMap::JpsNodeMap(std::uint32_t initialCapacity) {
  // The capacity must be a power of two, since the probes wrap with _mask. A request for 100 gives
  // 128 slots, mask 127 and shift 25.
  std::uint32_t capacity = std::bit_ceil(std::max<std::uint32_t>(initialCapacity, 16));
  _slots.assign(capacity, Slot{});
  _mask = capacity - 1;
  _shift = 32 - std::countr_zero(capacity);
}

void JpsNodeMap::Clear() {
  // A slot counts as filled only while its stamp equals the generation, so raising the generation
  // empties the map without touching the slots. When the counter wraps to 0 the stamps must be
  // reset, or old slots could match again.
  if (++_generation == 0) {
    for (Slot& s : _slots) s.stamp = 0;
    _generation = 1;
  }
  _count = 0;
}

bool JpsNodeMap::Contains(std::int32_t key) const {
  // Linear probing ends at the first slot that is not of this generation. That works because
  // single nodes are never removed and GetOrCreate leaves at least half the slots free.
  for (std::uint32_t i = Home(key);; i = (i + 1) & _mask) {
    const Slot& s = _slots[i];
    if (s.stamp != _generation) return false;
    if (s.key == key) return true;
  }
}

JpsNodeMap::Node& JpsNodeMap::At(std::int32_t key) {
  for (std::uint32_t i = Home(key);; i = (i + 1) & _mask) {
    Slot& s = _slots[i];
    if (s.stamp != _generation) throw std::out_of_range("No node under key " + std::to_string(key));
    if (s.key == key) return s.node;
  }
}

// The returned reference holds only until the next GetOrCreate, which may move all nodes to a
// larger table.
JpsNodeMap::Node& JpsNodeMap::GetOrCreate(std::int32_t key) {
  // Tested before the lookup, so the table can grow even for a key it already holds. With 16
  // slots, eight nodes fit and the next call doubles the table.
  if (static_cast<std::uint32_t>(_count + 1) * 2 > _mask + 1) Grow();
  for (std::uint32_t i = Home(key);; i = (i + 1) & _mask) {
    Slot& s = _slots[i];
    if (s.stamp == _generation) {
      if (s.key == key) return s.node;
      continue;
    }
    s.stamp = _generation;
    s.key = key;
    s.node = Node{0, JpsConstants::NoParent, EDirFlags::NONE, 0};
    ++_count;
    return s.node;
  }
}

void JpsNodeMap::Grow() {
  std::vector<Slot> old = std::move(_slots);
  const std::uint32_t oldGeneration = _generation;
  const std::size_t capacity = old.size() * 2;
  _slots.assign(capacity, Slot{});
  _mask = static_cast<std::uint32_t>(capacity - 1);
  _shift = 32 - std::countr_zero(static_cast<std::uint32_t>(capacity));
  _generation = 1;
  for (const Slot& s : old) {
    // Slots left from earlier generations are dropped here; only live nodes move, so _count stays
    // as it is.
    if (s.stamp != oldGeneration) continue;
    std::uint32_t i = Home(s.key);
    while (_slots[i].stamp == _generation) i = (i + 1) & _mask;
    _slots[i] = s;
    // The copied slot still carries the old generation's stamp and would read as empty without
    // this.
    _slots[i].stamp = _generation;
  }
}

// ---- search ---------------------------------------------------------------------------------------

JpsSearch::JpsSearch() : _open(JpsConstants::OpenListCapacity, 0, 14) {
  _chain.reserve(4096);
  _firstChain.reserve(4096);
}

// Row by row: at width 100, tile (5, 3) gets key 305, and PositionOf turns it back by remainder
// and division. Points off the grid share one key, which is enough because only the goal can lie
// there.
std::int32_t JpsSearch::KeyOf(JpsPoint p) const {
  return _grid->IsInBoundary(p.x, p.y) ? p.y * _grid->Width() + p.x : JpsConstants::OffGridKey;
}

EDirFlags JpsSearch::NeighbourDir(JpsPoint p) const {
  const WalkabilityGrid& g = *_grid;
  if (!g.IsInBoundary(p.x, p.y)) {
    // Only the tests ask about tiles off the grid; the search never stands there.
    std::uint8_t d = 0;
    const bool n = g.IsWalkable(p.x, p.y - 1), s = g.IsWalkable(p.x, p.y + 1);
    const bool e = g.IsWalkable(p.x + 1, p.y), w = g.IsWalkable(p.x - 1, p.y);
    if (g.IsWalkable(p.x - 1, p.y + 1) && (w || s)) d |= 128;
    if (g.IsWalkable(p.x + 1, p.y + 1) && (e || s)) d |= 64;
    if (g.IsWalkable(p.x - 1, p.y - 1) && (w || n)) d |= 32;
    if (g.IsWalkable(p.x + 1, p.y - 1) && (e || n)) d |= 16;
    d |= (w ? 8 : 0) | (e ? 4 : 0) | (s ? 2 : 0) | (n ? 1 : 0);
    return static_cast<EDirFlags>(d);
  }
  // Bit is asked for tiles up to one step outside the grid here, so it relies on a readable
  // blocked border.
  const bool n = g.Bit(p.x, p.y - 1), s = g.Bit(p.x, p.y + 1);
  const bool e = g.Bit(p.x + 1, p.y), w = g.Bit(p.x - 1, p.y);
  std::uint8_t d = static_cast<std::uint8_t>((w ? 8 : 0) | (e ? 4 : 0) | (s ? 2 : 0) | (n ? 1 : 0));
  if ((w || s) && g.Bit(p.x - 1, p.y + 1)) d |= 128;
  if ((e || s) && g.Bit(p.x + 1, p.y + 1)) d |= 64;
  if ((w || n) && g.Bit(p.x - 1, p.y - 1)) d |= 32;
  if ((e || n) && g.Bit(p.x + 1, p.y - 1)) d |= 16;
  return static_cast<EDirFlags>(d);
}

// Leaves out the corner rule; FindPath combines the result with NeighbourDir, which applies it.
EDirFlags JpsSearch::ForcedNeighbourDir(JpsPoint p, EDirFlags dir) const {
  const WalkabilityGrid& g = *_grid;
  const bool n = g.IsWalkable(p.x, p.y - 1), s = g.IsWalkable(p.x, p.y + 1);
  const bool e = g.IsWalkable(p.x + 1, p.y), w = g.IsWalkable(p.x - 1, p.y);
  return static_cast<EDirFlags>(ForcedNeighbours(dir, n, s, e, w));
}

// Walks from p, exclusive, to the first jump point, the target or a wall, and returns whether it
// ended on a free tile. On false, next is not written. If minH is given, it and minHPos describe
// the walked tile nearest the target.
bool JpsSearch::StraightScan(JpsPoint p, EDirFlags dir, JpsPoint target, JpsPoint* next, std::int32_t* minH,
                             JpsPoint* minHPos) const {
  const WalkabilityGrid& g = *_grid;
  const bool horizontal = dir == EDirFlags::EAST || dir == EDirFlags::WEST;
  const bool forward = dir == EDirFlags::EAST || dir == EDirFlags::SOUTH;
  // Along the scan axis: the line's own coordinate u and the fixed cross coordinate v.
  const std::int32_t u0 = horizontal ? p.x : p.y;
  const std::int32_t v = horizontal ? p.y : p.x;
  const std::int32_t tu = horizontal ? target.x : target.y;
  const std::int32_t tv = horizontal ? target.y : target.x;
  const std::int32_t length = horizontal ? g.Width() : g.Height();
  const std::int32_t step = forward ? 1 : -1;
  std::int32_t stop;
  bool found;
  if (g.HasJumpTable()) {
    const int table = horizontal ? (forward ? 0 : 1) : (forward ? 2 : 3);
    const std::int32_t jump = g.Jump(table, p.x, p.y);
    // A positive entry is the distance to a jump point; otherwise its size is the distance to the
    // blocked tile. From u0 = 10 going forward, -3 means that 13 is blocked and 12 is the last
    // free tile.
    found = jump > 0;
    const std::int32_t distance = found ? jump : -jump;
    stop = u0 + step * distance;
    // The target stops the scan too when it lies on the line before the tile the table names.
    if (tv == v) {
      const std::int32_t ahead = (tu - u0) * step;
      if (ahead >= 1 && ahead < distance) {
        found = true;
        stop = tu;
      }
    }
  } else {
    const std::uint64_t* r = horizontal ? g.RowWords(v) : g.ColumnWords(v);
    // For a row the side lines are the rows north and south; for a column, east and west.
    const std::uint64_t* a = horizontal ? g.RowWords(v - 1) : g.ColumnWords(v + 1);
    const std::uint64_t* b = horizontal ? g.RowWords(v + 1) : g.ColumnWords(v - 1);
    // An off-grid target has no bit on the line, so the scan runs without one.
    const std::int64_t targetBit = (tv == v && tu >= 0 && tu < length) ? tu + 1 : -1;
    // Both scans start at the neighbour, not at p. For u0 = 10, forward begins at bit 12 (tile 11)
    // and backward at bit 10 (tile 9).
    const std::uint32_t stopBit = forward
                                      ? ScanForward(r, a, b, static_cast<std::uint32_t>(u0 + 2), targetBit)
                                      : ScanBackward(r, a, b, static_cast<std::uint32_t>(u0), targetBit);
    stop = static_cast<std::int32_t>(stopBit) - 1;
    // The scan also halts at walls, so the bit itself tells the cases apart. A blocked target ends
    // the scan but is not found.
    found = (r[stopBit >> 6] >> (stopBit & 63)) & 1u;
  }
  if (minH) {
    const std::int32_t last = found ? stop : stop - step;
    // The very first tile was blocked, so nothing was walked; MaxH keeps the caller's best
    // unchanged.
    if (last == u0) {
      *minH = JpsConstants::MaxH;
      *minHPos = {0, 0};
    } else {
      // On a line, the tile nearest the target is the target's own coordinate limited to the
      // walked stretch. From 10 to 20 with the target at 35 that is 20; walking west from 10 to 4
      // it is 9.
      const std::int32_t best = Clamp(tu, u0 + step, last);
      const JpsPoint at = horizontal ? JpsPoint{best, v} : JpsPoint{v, best};
      *minH = Heuristic(at, target);
      *minHPos = at;
    }
  }
  if (found && next) *next = horizontal ? JpsPoint{stop, v} : JpsPoint{v, stop};
  return found;
}

// A diagonal jump moves tile by tile and stops where the tile is the target, has a forced
// neighbour, or sees something in a straight scan along either of its two axes. It gives false
// once a step is blocked. On diagonals minH covers only the diagonal tiles, and next is written
// even on false, so check the result first.
bool JpsSearch::JumpOrNull(JpsPoint p, EDirFlags dir, JpsPoint target, JpsPoint& next, std::int32_t& minH,
                           JpsPoint& minHPos) const {
  if (!DirFlags::IsDiagonal(dir)) return StraightScan(p, dir, target, &next, &minH, &minHPos);

  const WalkabilityGrid& g = *_grid;
  const JpsPoint step = DirFlags::ToPos(dir);
  const std::int32_t dx = step.x, dy = step.y;
  const EDirFlags eastWest = DirFlags::DiagonalToEastWest(dir);
  const EDirFlags northSouth = DirFlags::DiagonalToNorthSouth(dir);
  minH = JpsConstants::MaxH;
  minHPos = {0, 0};
  std::int32_t x = p.x, y = p.y;
  const std::uint8_t* forced = kTables.forcedAllowed[DirIndex(dir)];
  if (g.HasJumpTable()) {
    const auto bit = static_cast<std::uint8_t>(dir);
    const int ewTable = dx > 0 ? 0 : 1, nsTable = dy > 0 ? 2 : 3;
    for (;;) {
      // One lookup answers both whether the diagonal tile is free and whether the corner rule lets
      // the step through.
      if (!(kTables.allowed[g.Neighbours(x, y)] & bit)) return false;
      const std::int32_t nx = x + dx, ny = y + dy;
      const JpsPoint n{nx, ny};
      const std::int32_t h = Heuristic(n, target);
      if (h < minH) {
        minH = h;
        minHPos = n;
      }
      next = n;
      if (n == target) return true;
      if (forced[g.Neighbours(nx, ny)]) return true;
      // The two straight scans from n, each stopped early by the target on its line.
      const std::int32_t ew = g.Jump(ewTable, nx, ny);
      if (ew > 0) return true;
      if (target.y == ny) {
        const std::int32_t ahead = (target.x - nx) * dx;
        // Here ew is not positive, so -ew is the distance to the wall. At nx = 10 with ew = -5 and
        // an eastward scan, a target at 13 is 3 ahead and counts; one at 16 lies behind the wall.
        if (ahead >= 1 && ahead < -ew) return true;
      }
      const std::int32_t ns = g.Jump(nsTable, nx, ny);
      if (ns > 0) return true;
      if (target.x == nx) {
        const std::int32_t ahead = (target.y - ny) * dy;
        if (ahead >= 1 && ahead < -ns) return true;
      }
      x = nx;
      y = ny;
    }
  }
  for (;;) {
    const std::int32_t nx = x + dx, ny = y + dy;
    if (!g.Bit(nx, ny) || !(g.Bit(nx, y) || g.Bit(x, ny))) return false;
    const JpsPoint n{nx, ny};
    const std::int32_t h = Heuristic(n, target);
    if (h < minH) {
      minH = h;
      minHPos = n;
    }
    next = n;
    if (n == target) return true;
    if (forced[static_cast<std::uint8_t>(NeighbourDir(n))]) return true;
    // Only whether something is found matters here: n becomes the node, and the straight stretch
    // is scanned again when n is expanded.
    if (StraightScan(n, eastWest, target, nullptr, nullptr, nullptr) ||
        StraightScan(n, northSouth, target, nullptr, nullptr, nullptr)) {
      return true;
    }
    x = nx;
    y = ny;
  }
}

JpsPoint JpsSearch::PositionOf(std::int32_t key) const {
  if (key == JpsConstants::OffGridKey) return _offGrid;
  return {key % _grid->Width(), key / _grid->Width()};
}

// Used for start nodes only. The node must exist already, since At throws otherwise.
void JpsSearch::Push(std::int32_t key, std::int32_t fCost, EDirFlags dir) {
  _open.Enqueue_Impl(key, fCost);
  JpsNodeMap::Node& node = _nodes.At(key);
  node.flags |= static_cast<std::uint8_t>(PathNodeFlags::IsInOpenList);
  node.dirFlags = dir;
}

// Flattened: the scans and node operations inline into the one loop that runs per expansion.
[[gnu::flatten]] std::int32_t JpsSearch::FindPath(const WalkabilityGrid& grid, JpsPoint start, JpsPoint goal,
                                                  std::int32_t stepCount, JpsPoint& endPos) {
  // KeyOf, PositionOf and the scans read the grid through this pointer, so it must be set before
  // they are called.
  _grid = &grid;
  _chain.clear();
  endPos = goal;
  if (!grid.IsInBoundary(start.x, start.y)) return 0;
  _offGrid = goal;

  std::int32_t startKey = KeyOf(start);
  _nodes.GetOrCreate(startKey);
  JpsPoint target = goal;
  std::int32_t targetKey = KeyOf(goal);
  _nodes.GetOrCreate(targetKey);
  Push(startKey, 0, EDirFlags::ALL);

  std::int32_t best = JpsConstants::MaxH;
  JpsPoint closest = goal;
  std::int32_t steps = stepCount;
  constexpr auto kOpen = static_cast<std::uint8_t>(PathNodeFlags::IsInOpenList);
  constexpr auto kClosed = static_cast<std::uint8_t>(PathNodeFlags::IsInClosedList);
  for (;;) {
    if (steps <= 0 || _open.Length() == 0) {
      // closest still equals goal when no tile was recorded, or when the goal was discovered but
      // not yet popped. In the second case its parent is set and the chain below is complete.
      if (!(target == goal) || closest == goal) break;
      // Not reached within the budget: one more attempt, at the tile that came closest.
      _nodes.Clear();
      startKey = KeyOf(start);
      _nodes.GetOrCreate(startKey);
      targetKey = KeyOf(closest);
      _nodes.GetOrCreate(targetKey);
      _open.Clear();
      Push(startKey, 0, EDirFlags::ALL);
      // No estimate is below 0, so closest stays fixed during the second attempt.
      best = 0;
      steps = stepCount;
      target = closest;
    }
    // Nodes are pushed once per node map, so the one popped is never closed yet.
    const std::int32_t currentKey = _open.Dequeue_Impl();
    JpsNodeMap::Node& popped = _nodes.At(currentKey);
    popped.flags = static_cast<std::uint8_t>((popped.flags & ~kOpen) | kClosed);
    if (currentKey == targetKey) break;
    // The popped node's values are copied out here because GetOrCreate below may grow the map and
    // leave the reference dangling.
    const JpsPoint currentPos = PositionOf(currentKey);
    const EDirFlags currentDir = popped.dirFlags;
    const std::int32_t currentG = popped.gCost;

    const EDirFlags successors =
        grid.HasJumpTable()
            ? static_cast<EDirFlags>(
                  kTables.successors[DirIndex(currentDir)][grid.Neighbours(currentPos.x, currentPos.y)])
            : NeighbourDir(currentPos) &
                  (DirFlags::NaturalNeighbours(currentDir) | ForcedNeighbourDir(currentPos, currentDir));
    // The set directions from the highest bit down: SOUTHWEST, SOUTHEAST, ..., NORTH.
    for (unsigned left = static_cast<unsigned>(successors); left != 0;) {
      const unsigned bit = 1u << (31 - std::countl_zero(left));
      left &= ~bit;
      const auto dir = static_cast<EDirFlags>(bit);
      JpsPoint jp;
      std::int32_t minH;
      JpsPoint minHPos;
      const bool found = JumpOrNull(currentPos, dir, target, jp, minH, minHPos);
      // Done before the test of found, so that tiles walked towards a dead end also count as
      // closest.
      if (minH < best) {
        best = minH;
        closest = minHPos;
      }
      if (!found) continue;
      const std::int32_t key = KeyOf(jp);
      JpsNodeMap::Node& node = _nodes.GetOrCreate(key);
      // An expanded node is final, even if a cheaper way to it turns up later.
      if (node.flags & kClosed) continue;
      const std::int32_t dxAbs = std::abs(jp.x - currentPos.x), dyAbs = std::abs(jp.y - currentPos.y);
      // A jump is purely straight or purely diagonal, so the larger difference is the number of
      // steps: five straight tiles cost 50, five diagonal ones 70.
      const std::int32_t g = currentG + std::max(dxAbs, dyAbs) * ((dxAbs == 0 || dyAbs == 0) ? 10 : 14);
      const std::int32_t h = Heuristic(jp, target);
      if (h < best) {
        best = h;
        closest = jp;
      }
      const bool wasOpen = (node.flags & kOpen) != 0;
      if (wasOpen && g >= node.gCost) continue;
      node.gCost = g;
      node.parentIndex = currentKey;
      if (!wasOpen) {
        // An open node keeps its place and key in the heap even when its cost falls.
        _open.Enqueue_Impl(key, g + h);
        node.flags |= kOpen;
        node.dirFlags = dir;
      }
    }
    // The budget counts expanded nodes, however many successors each one adds.
    --steps;
  }

  // The chain from the target node back to a node without parent, reversed into path order.
  std::int32_t key = targetKey;
  endPos = PositionOf(key);
  const std::int32_t limit = _nodes.Count();
  _chain.push_back(endPos);
  for (std::int32_t parent = _nodes.At(key).parentIndex; parent != JpsConstants::NoParent;
       parent = _nodes.At(parent).parentIndex) {
    // A chain without a loop cannot have more points than there are nodes, so this stops an
    // endless walk.
    if (static_cast<std::int32_t>(_chain.size()) > limit) throw std::logic_error("Parent chain loops");
    _chain.push_back(PositionOf(parent));
  }
  std::reverse(_chain.begin(), _chain.end());
  return static_cast<std::int32_t>(_chain.size());
}

void JpsSearch::Run(const JpsPathfinderSettings& s, std::vector<TilePosition>& path) {
  path.clear();
  if (!s.MapData) return;
  // Widened to 64 bits because the absolute value of the smallest 32-bit integer does not fit in
  // 32 bits.
  if (std::abs(static_cast<std::int64_t>(s.Goal.x)) > JpsConstants::MaxGoalCoordinate ||
      std::abs(static_cast<std::int64_t>(s.Goal.y)) > JpsConstants::MaxGoalCoordinate) {
    return;
  }
  const WalkabilityGrid& grid = *s.MapData;
  const std::int32_t side = std::max(grid.Width(), grid.Height());
  _open.Reset(0, side * 14 + 14);
  _nodes.Clear();

  JpsPoint firstEnd;
  const std::int32_t firstSize = FindPath(grid, s.Start, s.Goal, s.StepCount, firstEnd);
  if (firstSize == 0) return;
  // A single point other than the start means the pass found nothing.
  if (firstSize == 1 && !(firstEnd == s.Start)) return;
  // Copied because the second FindPath clears _chain.
  _firstChain.assign(_chain.begin(), _chain.end());

  // Compared in half tiles, without a square root. With scale 2 and proximity 3, a goal one tile
  // off on both axes gives 4 + 4 = 8 <= 9 and is in range; two tiles off on one axis gives 16 and
  // is not.
  const std::int64_t px = static_cast<std::int64_t>(s.OldMapScale) * (s.Goal.x - firstEnd.x);
  const std::int64_t py = static_cast<std::int64_t>(s.OldMapScale) * (s.Goal.y - firstEnd.y);
  const bool inRange =
      s.Proximity > 0 && px * px + py * py <= static_cast<std::int64_t>(s.Proximity) * s.Proximity;
  // With proximity 0 this also runs when the goal was reached. The second pass then starts on the
  // goal and returns one point, which adds nothing.
  if (!inRange) {
    _nodes.Clear();
    _open.Clear();
    JpsPoint secondEnd;
    const std::int32_t secondSize = FindPath(grid, firstEnd, s.Goal, s.StepCount, secondEnd);
    // The extension counts only when it gets strictly closer to the goal than the first pass did.
    if (secondSize >= 2 && Heuristic(secondEnd, s.Goal) < Heuristic(firstEnd, s.Goal)) {
      // The first point of the second chain is firstEnd, already the last one here, so it is
      // skipped.
      _firstChain.insert(_firstChain.end(), _chain.begin() + 1, _chain.end());
    }
  }
  path.reserve(_firstChain.size());
  for (JpsPoint p : _firstChain) path.emplace_back(p.x + s.MinX, p.y + s.MinZ);
}

void JpsPathfinderJob::Execute() {
  // One search object per worker thread: its buffers keep their memory between jobs, and parallel
  // jobs never share them.
  thread_local JpsSearch search;
  search.Run(Settings, Path);
  PathSize = static_cast<std::int32_t>(Path.size());
}

}  // namespace varnhold
