#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/scenes/scene_singleton.h"
#include "shared/map/jps_map_data.h"
#include "shared/map/tile_position.h"
#include "world/jps_pathfinder_fast.h"

namespace varnhold {

// One path request: done once its search has finished and the path is ready (or refused).
class PathRequest {
 public:
  bool IsDone() const { return _done; }
  // The smoothed path; none when there is no path (no grid, superseded, nothing found).
  const std::optional<std::vector<TilePosition>>& Result() const { return _result; }

 private:
  friend class PathManager;
  bool _done = false;
  std::optional<std::vector<TilePosition>> _result;
};

// Paths and line-of-sight answers on the current map's grid.
class PathManager : public SceneSingleton<PathManager> {
 public:
  using Requester = const void*;

  // Starts a search from start to end; stopInRange (half tiles) pulls the end back towards the start.
  // Only the latest request of each requester yields a path: a newer one from the same requester
  // supersedes it. Whether a request was superseded is decided on a later frame than its call, so two
  // calls of one frame never both deliver, however fast the search ran. The default requester is shared
  // by callers that name none.
  std::shared_ptr<PathRequest> FindPath(TilePosition startTilePosition, TilePosition endTilePosition, std::int32_t mapId,
                                        std::int32_t stopInRange, Requester requester = nullptr);

  // Moves the last point of smoothPath back along its last segment while it stays within stopInRange
  // (half tiles) of endTilePosition.
  static void ShortenPathToStopInRange(TilePosition endTilePosition, std::int32_t stopInRange,
                                       std::vector<TilePosition>& smoothPath);

  // Bit 128 of the tile; tiles off the grid (either coordinate) are not walkable.
  static bool IsWalkable(TilePosition pos, const NativeJpsMapData& mapData);
  bool HasLineOfSight(TilePosition start, TilePosition end, std::int32_t mapId) const;
  bool HasLineOfSightWithoutGap(TilePosition start, TilePosition end, std::int32_t mapId) const;

  // Completes every search still running, latest first; the requests waiting on them get no path.
  void ForceCompleteJobForDispose();

  // Searches whose jobs may still run, and requesters with an undecided request (for the tests).
  std::size_t RunningSearches() const { return _running.size(); }
  std::size_t RequesterSlots() const { return _latestPathFinder.size(); }

  // The searches are completed and every waiting request ends without a path.
  void OnDestroy() override;

 private:
  struct Search {
    std::shared_ptr<JpsPathfinderFast> finder;
    std::shared_ptr<PathRequest> request;
    Requester requester;
  };
  using SearchList = std::list<Search>;

  engine::Routine Await(SearchList::iterator search, TilePosition end, std::int32_t mapId, std::int32_t stopInRange);

  // The latest search of each requester that has a request not yet decided. The slot goes with that
  // request, so an object made later at a gone requester's address starts without one.
  std::unordered_map<Requester, std::shared_ptr<JpsPathfinderFast>> _latestPathFinder;
  // Every search not yet collected, oldest first; each request removes its own entry.
  SearchList _running;
};

}  // namespace varnhold
