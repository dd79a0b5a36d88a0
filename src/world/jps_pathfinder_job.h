#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "shared/map/tile_position.h"
#include "world/faster_heap_open_list.h"
#include "world/jps_types.h"
#include "world/walkability_grid.h"

namespace varnhold {

// Everything a search needs, copied into the job.
struct JpsPathfinderSettings {
  std::shared_ptr<const WalkabilityGrid> MapData;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  JpsPoint Start;
  JpsPoint Goal;
  // Node expansions allowed per search attempt.
  std::int32_t StepCount = 0;
  std::int32_t MinX = 0;
  std::int32_t MinZ = 0;
  // The caller's stop range in half tiles.
  std::int32_t Proximity = 0;
  std::int32_t OldMapScale = 2;
};

// Integer-keyed node storage with open addressing, holding only what the search reads back: the cost,
// the parent, the direction it was reached in and the list flags (a tile key gives its position).
// Clearing is a generation bump, so a map reused across searches costs nothing per search and allocates
// only when a search touches more nodes than ever before.
class JpsNodeMap {
 public:
  struct Node {
    std::int32_t gCost;
    std::int32_t parentIndex;
    EDirFlags dirFlags;
    std::uint8_t flags;

    bool IsInClosedList() const { return (flags & static_cast<std::uint8_t>(PathNodeFlags::IsInClosedList)) != 0; }
    bool IsInOpenList() const { return (flags & static_cast<std::uint8_t>(PathNodeFlags::IsInOpenList)) != 0; }
  };

  explicit JpsNodeMap(std::uint32_t initialCapacity = 16384);

  void Clear();
  std::int32_t Count() const { return _count; }
  bool Contains(std::int32_t key) const;
  // The node under key, which must exist.
  Node& At(std::int32_t key);
  // The node under key; a fresh one (no cost, no parent, no direction, no flags) when there is none.
  Node& GetOrCreate(std::int32_t key);

 private:
  std::uint32_t Home(std::int32_t key) const {
    return (static_cast<std::uint32_t>(key) * 2654435761u) >> _shift;
  }
  void Grow();

  // Stamp, key and node side by side: one probe touches one cache line.
  struct Slot {
    std::uint32_t stamp = 0;
    std::int32_t key = 0;
    Node node{};
  };
  std::vector<Slot> _slots;
  std::uint32_t _mask = 0;
  int _shift = 0;
  std::uint32_t _generation = 1;
  std::int32_t _count = 0;
};

// The search of one job. Holds its node map, open list and scratch buffers, so one workspace per thread
// serves every job that thread runs.
class JpsSearch {
 public:
  JpsSearch();

  // One pass from start towards goal. Appends nothing to path; fills chain with the pass's points in
  // path order (start first) and returns their count (0 when start lies outside the grid). endPos is the
  // node the pass ended at.
  std::int32_t FindPath(const WalkabilityGrid& grid, JpsPoint start, JpsPoint goal, std::int32_t stepCount,
                        JpsPoint& endPos);

  const std::vector<JpsPoint>& Chain() const { return _chain; }

  // Both passes, as the job runs them; the result in map tiles.
  void Run(const JpsPathfinderSettings& settings, std::vector<TilePosition>& path);

  // Exposed for the tests: a single scan from p in dir, and the directions allowed from p.
  bool JumpOrNull(JpsPoint p, EDirFlags dir, JpsPoint target, JpsPoint& next, std::int32_t& minH,
                  JpsPoint& minHPos) const;
  EDirFlags NeighbourDir(JpsPoint p) const;
  EDirFlags ForcedNeighbourDir(JpsPoint n, EDirFlags dir) const;
  void SetGrid(const WalkabilityGrid* grid) { _grid = grid; }

 private:
  std::int32_t KeyOf(JpsPoint p) const;
  JpsPoint PositionOf(std::int32_t key) const;
  void Push(std::int32_t key, std::int32_t fCost, EDirFlags dir);
  bool StraightScan(JpsPoint p, EDirFlags dir, JpsPoint target, JpsPoint* next, std::int32_t* minH,
                    JpsPoint* minHPos) const;

  const WalkabilityGrid* _grid = nullptr;
  JpsNodeMap _nodes;
  FasterHeapOpenList _open;
  std::vector<JpsPoint> _chain;
  std::vector<JpsPoint> _firstChain;
  // The position of the off-grid goal, the one node whose key names no tile.
  JpsPoint _offGrid;
};

// The background job: both search passes on a worker thread. Path holds PathSize map tiles, start first.
struct JpsPathfinderJob {
  JpsPathfinderSettings Settings;
  std::vector<TilePosition> Path;
  std::int32_t PathSize = 0;

  // Runs on the calling thread with that thread's reused workspace.
  void Execute();
  void Dispose() {
    Path.clear();
    Path.shrink_to_fit();
    PathSize = 0;
    Settings.MapData.reset();
  }
};

}  // namespace varnhold
