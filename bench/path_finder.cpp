// Path finding on generated grids: the jump-point job against the literal rules it must match and
// against plain octile A*. Single thread, search time only; per query set the median and p99 time per
// query, the path cost over the optimal cost, and the heap allocations per query.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "../tests/world/jps_reference.h"
#include "../tests/world/test_grid_generator.h"
#include "world/jps_pathfinder_fast.h"
#include "world/jps_pathfinder_job.h"

#include "allocation_counter.h"

namespace varnhold {
namespace {

// Plain A* with the octile heuristic on the same moves (a diagonal may cut one blocked corner, not two),
// flat arrays and a binary heap; buffers are reused between queries.
class OctileAStar {
 public:
  explicit OctileAStar(const TestGrid& g) : _g(g) {
    const std::size_t n = static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height);
    _cost.assign(n, 0);
    _stamp.assign(n, 0);
    _closed.assign(n, 0);
    _heap.reserve(1 << 16);
  }
  // The optimal cost, or -1 when the goal cannot be reached (after searching everything reachable, as a
  // plain A* does for a blocked or walled-off goal).
  std::int32_t Cost(JpsPoint s, JpsPoint t) {
    // Only the start is tested. A blocked goal is never pushed, so the search runs until the heap
    // is empty.
    if (!_g.Walkable(s.x, s.y)) return -1;
    ++_gen;
    _heap.clear();
    const auto idx = [&](std::int32_t x, std::int32_t y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(_g.width) + static_cast<std::size_t>(x); };
    const auto h = [&](std::int32_t x, std::int32_t y) {
      const std::int32_t dx = std::abs(x - t.x), dy = std::abs(y - t.y);
      // As many diagonals as possible at 14, the rest straight at 10: for 5 by 3 tiles that is 10
      // * 5 + 4 * 3 = 62, the same as 3 * 14 + 2 * 10. Obstacles can only make the real cost
      // higher, so the estimate never exceeds it.
      return 10 * std::max(dx, dy) + 4 * std::min(dx, dy);
    };
    _stamp[idx(s.x, s.y)] = _gen;
    _cost[idx(s.x, s.y)] = 0;
    Push({h(s.x, s.y), 0, s.x, s.y});
    // The first four directions are straight and the last four diagonal; the d >= 4 tests below
    // depend on this order.
    static constexpr std::int32_t dxs[] = {1, -1, 0, 0, 1, 1, -1, -1}, dys[] = {0, 0, 1, -1, 1, -1, 1, -1};
    while (!_heap.empty()) {
      const Entry e = Pop();
      const std::size_t i = idx(e.x, e.y);
      // A tile whose cost improves is pushed again instead of being updated in the heap. The older
      // entry surfaces later and is skipped here, because its tile is closed or its g no longer
      // matches.
      if (_closed[i] == _gen || e.g != _cost[i]) continue;
      _closed[i] = _gen;
      // The goal counts when it is popped, not when it is pushed, since a cheaper way to it may
      // still be found while it waits in the heap.
      if (e.x == t.x && e.y == t.y) return e.g;
      for (int d = 0; d < 8; ++d) {
        const std::int32_t nx = e.x + dxs[d], ny = e.y + dys[d];
        if (!_g.Walkable(nx, ny)) continue;
        // The two tiles beside a diagonal are (nx, e.y) and (e.x, ny). The move is refused only
        // when both are blocked.
        if (d >= 4 && !_g.Walkable(nx, e.y) && !_g.Walkable(e.x, ny)) continue;
        const std::int32_t ng = e.g + (d >= 4 ? 14 : 10);
        const std::size_t j = idx(nx, ny);
        // The stamp is tested first because without a match the stored cost belongs to an earlier
        // query and means nothing.
        if (_stamp[j] == _gen && ng >= _cost[j]) continue;
        _stamp[j] = _gen;
        _cost[j] = ng;
        Push({ng + h(nx, ny), ng, nx, ny});
      }
    }
    return -1;
  }

 private:
  struct Entry {
    std::int32_t f, g, x, y;
  };
  void Push(Entry e) {
    _heap.push_back(e);
    // The standard heap functions keep the largest element in front, so the reversed comparison
    // brings out the smallest f. Pop() has to use the same one.
    std::push_heap(_heap.begin(), _heap.end(), [](const Entry& a, const Entry& b) { return a.f > b.f; });
  }
  // Needs a non-empty heap, which the loop in Cost() checks. pop_heap moves the smallest entry to
  // the back, from where it is taken.
  Entry Pop() {
    std::pop_heap(_heap.begin(), _heap.end(), [](const Entry& a, const Entry& b) { return a.f > b.f; });
    Entry e = _heap.back();
    _heap.pop_back();
    return e;
  }
  // Held by reference, so the grid must outlive this object and keep its size.
  const TestGrid& _g;
  std::vector<std::int32_t> _cost;
  // An entry is valid for the current query only if it equals _gen. Raising _gen therefore forgets
  // the previous query at once, without clearing arrays of up to a million tiles. The arrays start
  // at 0 and the first query uses 1.
  std::vector<std::uint32_t> _stamp, _closed;
  std::uint32_t _gen = 0;
  std::vector<Entry> _heap;
};

// Works on paths that list only their corners, given that each segment is straight or an exact
// diagonal: (0, 0), (3, 3), (3, 7) costs 3 * 14 + 4 * 10 = 82. An empty path or a single point
// costs 0.
std::int32_t PathCost(const std::vector<TilePosition>& path) {
  std::int32_t cost = 0;
  for (std::size_t i = 1; i < path.size(); ++i) {
    const std::int32_t dx = std::abs(path[i].X - path[i - 1].X), dz = std::abs(path[i].Z - path[i - 1].Z);
    cost += std::max(dx, dz) * ((dx == 0 || dz == 0) ? 10 : 14);
  }
  return cost;
}

// Connected parts of the walkable tiles under the same moves, for picking reachable and unreachable goals.
std::vector<std::int32_t> Components(const TestGrid& g) {
  // -1 means not reached yet, and blocked tiles keep it to the end.
  std::vector<std::int32_t> label(g.bytes.size(), -1);
  std::int32_t next = 0;
  std::deque<std::pair<std::int32_t, std::int32_t>> queue;
  for (std::int32_t y = 0; y < g.height; ++y) {
    for (std::int32_t x = 0; x < g.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * g.width + x);
      if (!g.Walkable(x, y) || label[i] >= 0) continue;
      label[i] = next;
      queue.emplace_back(x, y);
      while (!queue.empty()) {
        auto [cx, cy] = queue.front();
        queue.pop_front();
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const std::int32_t nx = cx + dx, ny = cy + dy;
            if ((dx == 0 && dy == 0) || !g.Walkable(nx, ny)) continue;
            // Must stay the same corner rule as in OctileAStar, or the labels would disagree with
            // what the search can reach. The rule reads the same two tiles from both ends of a
            // diagonal, so the parts do not depend on where the fill starts.
            if (dx != 0 && dy != 0 && !g.Walkable(nx, cy) && !g.Walkable(cx, ny)) continue;
            const std::size_t j = static_cast<std::size_t>(ny * g.width + nx);
            if (label[j] >= 0) continue;
            // Labelled when queued rather than when taken out, so a tile enters the queue only
            // once.
            label[j] = next;
            queue.emplace_back(nx, ny);
          }
        }
      }
      ++next;
    }
  }
  return label;
}

struct Query {
  JpsPoint start, goal;
};

// Both grids hold the same tiles: the packed one serves the fast job, while the reference job and
// A* read the plain one.
struct Scenario {
  TestGrid grid;
  std::shared_ptr<const WalkabilityGrid> packed;
  std::map<std::string, std::vector<Query>> sets;  // "d32", "d128", "d512", "blocked", "unreachable"
};

// Builds a scenario on first use and keeps it until the program ends, so the algorithms compared
// on one grid get identical queries. The reference stays valid as the cache grows, because the map
// holds pointers.
Scenario& Get(GridFamily family, std::int32_t side) {
  static std::map<std::pair<int, int>, std::unique_ptr<Scenario>> cache;
  auto& slot = cache[{static_cast<int>(family), side}];
  if (slot) return *slot;
  slot = std::make_unique<Scenario>();
  Scenario& s = *slot;
  // The seed depends only on side and family, so a scenario does not change with the order in
  // which benchmarks run or are filtered.
  TestGridGenerator gen(static_cast<std::uint32_t>(1000 + side * 10 + static_cast<int>(family)));
  s.grid = gen.Make(family, side, side, 20);
  s.packed = WalkabilityGrid::Build(side, side, 0, 0, s.grid.bytes);
  const auto label = Components(s.grid);
  const auto at = [&](JpsPoint p) { return label[static_cast<std::size_t>(p.y * side + p.x)]; };
  for (std::int32_t d : {32, 128, 512}) {
    // The 256 grid gets d32 and d128, the 512 grid the same two, and only the 1024 grid gets d512.
    if (d >= side) continue;
    auto& set = s.sets["d" + std::to_string(d)];
    // The limit on tries ends the search on grids where fitting pairs are rare, so a set can hold
    // fewer than 40 queries or none.
    for (int tries = 0; tries < 200000 && set.size() < 40; ++tries) {
      auto [sx, sy] = gen.WalkableTile(s.grid);
      // A goal about d tiles away in a random direction (octile distance within 10 percent).
      const std::int32_t ax = static_cast<std::int32_t>(gen.Next(static_cast<std::uint32_t>(d + 1)));
      const std::int32_t ay = d - ax / 2;
      const std::int32_t gx = sx + (gen.Next(2) ? ax : -ax), gy = sy + (gen.Next(2) ? ay : -ay);
      // Walkable() comes first because the goal may lie off the grid, where at() would index
      // outside the labels. Equal labels mean that the goal can be reached.
      if (!s.grid.Walkable(gx, gy) || at({sx, sy}) != at({gx, gy})) continue;
      set.push_back({{sx, sy}, {gx, gy}});
    }
  }
  auto& blocked = s.sets["blocked"];
  auto& unreachable = s.sets["unreachable"];
  // One loop fills both sets. A grid whose walkable tiles are all connected yields no unreachable
  // goals, and then the limit on tries ends it.
  for (int tries = 0; tries < 200000 && (blocked.size() < 40 || unreachable.size() < 40); ++tries) {
    auto [sx, sy] = gen.WalkableTile(s.grid);
    const std::int32_t gx = gen.RandX(s.grid), gy = gen.RandY(s.grid);
    const std::int32_t d = std::max(std::abs(gx - sx), std::abs(gy - sy));
    if (d < 64) continue;
    if (!s.grid.Walkable(gx, gy)) {
      if (blocked.size() < 40) blocked.push_back({{sx, sy}, {gx, gy}});
    } else if (at({sx, sy}) != at({gx, gy}) && unreachable.size() < 40) {
      unreachable.push_back({{sx, sy}, {gx, gy}});
    }
  }
  return s;
}

enum class Algo { Fast, Reference, AStar };

void Run(benchmark::State& state, Algo algo, GridFamily family, std::int32_t side, std::string setName) {
  Scenario& s = Get(family, side);
  auto it = s.sets.find(setName);
  if (it == s.sets.end() || it->second.empty()) {
    // After SkipWithError the state loop runs no pass, so this only reports the missing set.
    state.SkipWithError("no queries of this kind on this grid");
    for (auto _ : state) {
    }
    return;
  }
  // Every algorithm answers the same queries.
  const std::vector<Query>& queries = it->second;
  // Built before any timing, so its buffers are not charged to a query. It also supplies the
  // optimal cost for the other two algorithms.
  OctileAStar astar(s.grid);
  std::vector<double> micros;
  double ratioSum = 0;
  int ratioCount = 0;
  long long allocations = 0;
  for (auto _ : state) {
    // Times are cleared on each pass, so median and p99 describe the last one. Allocations and
    // cost ratios add up over all passes.
    micros.clear();
    for (const Query& q : queries) {
      const TilePosition start(q.start.x, q.start.y), goal(q.goal.x, q.goal.y);
      std::vector<TilePosition> path;
      const long long before = g_allocations.load();
      const auto t0 = std::chrono::steady_clock::now();
      if (algo == Algo::Fast) {
        JpsPathfinderJob job;
        job.Settings.MapData = s.packed;
        job.Settings.Start = q.start;
        job.Settings.Goal = q.goal;
        job.Settings.StepCount = JpsPathfinderFast::StepCountFor(start, goal);
        job.Execute();
        path = std::move(job.Path);
      } else if (algo == Algo::Reference) {
        JpsReferenceJob ref({s.grid.bytes, side, side, 0, 0}, q.start, q.goal, JpsPathfinderFast::StepCountFor(start, goal), 0);
        path = ref.Execute();
      } else {
        // This search returns a cost and builds no path, so path stays empty; DoNotOptimize keeps
        // the call from being dropped.
        benchmark::DoNotOptimize(astar.Cost(q.start, q.goal));
      }
      const auto t1 = std::chrono::steady_clock::now();
      allocations += g_allocations.load() - before;
      micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      benchmark::DoNotOptimize(path.data());
      // Only paths that end exactly on the goal are compared. The optimal cost is found after the
      // clock and the allocation count were read, and the test for above 0 keeps out -1 and a
      // division by zero.
      if (algo != Algo::AStar && !path.empty() && path.back() == goal) {
        const std::int32_t optimal = astar.Cost(q.start, q.goal);
        if (optimal > 0) {
          ratioSum += static_cast<double>(PathCost(path)) / optimal;
          ++ratioCount;
        }
      }
    }
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  // With 40 queries the index is 40 * 99 / 100 = 39, the slowest one; min() keeps the index inside
  // the vector.
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, (micros.size() * 99) / 100)];
  state.counters["queries"] = static_cast<double>(queries.size());
  if (ratioCount > 0) state.counters["cost_ratio"] = ratioSum / ratioCount;
  state.counters["allocs_per_query"] =
      static_cast<double>(allocations) / static_cast<double>(queries.size() * static_cast<std::size_t>(state.iterations()));
}

void RegisterAll() {
  const GridFamily families[] = {GridFamily::Open, GridFamily::Random, GridFamily::Rooms, GridFamily::Maze,
                                 GridFamily::Town};
  const std::pair<Algo, const char*> algos[] = {{Algo::Fast, "jps_fast"}, {Algo::Reference, "jps_literal"},
                                                {Algo::AStar, "astar_octile"}};
  for (std::int32_t side : {256, 512, 1024}) {
    for (GridFamily family : families) {
      for (const char* set : {"d32", "d128", "d512", "blocked", "unreachable"}) {
        // Get() makes no d512 set for these sides, so registering them would only produce skipped
        // entries.
        if (std::string(set) == "d512" && side <= 512) continue;
        for (auto [algo, name] : algos) {
          const std::string label = std::string(name) + "/" + GridFamilyName(family) + "/" + std::to_string(side) + "/" + set;
          // Everything is captured by value because the function runs long after these loops have
          // ended; set points to a string literal, which stays valid. The literal reference gets
          // one pass, the other two get three.
          benchmark::RegisterBenchmark(label.c_str(), [=](benchmark::State& st) { Run(st, algo, family, side, set); })
              ->Iterations(algo == Algo::Reference ? 1 : 3)
              ->Unit(benchmark::kMillisecond);
        }
      }
    }
  }
}

}  // namespace
}  // namespace varnhold

int main(int argc, char** argv) {
  // Registration has to come before the run, which only knows the benchmarks registered by then.
  varnhold::RegisterAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
