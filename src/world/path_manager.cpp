/*
 * Runs path searches on the loaded map grids and answers line-of-sight questions on the same
 * grids. FindPath starts a search and returns a request at once; the Await routine later collects
 * the raw path, smooths and shortens it, and publishes it in that request. _latestPathFinder
 * decides which search of a requester may deliver, while _running keeps the uncollected searches
 * alive. On destruction the searches are completed before both containers are cleared.
 */
#include "world/path_manager.h"

#include <algorithm>

#include "shared/map/bresenham_utils.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"
#include "world/grid_system_runtime.h"

namespace varnhold {

namespace {

const NativeJpsMapData* GridOf(std::int32_t mapId) {
  GridSystemRuntime* runtime = GridSystemRuntime::Instance();
  return runtime ? runtime->GetGrid(mapId) : nullptr;
}

// The line between two tiles, the same tiles whichever is named first.
TileLine OrderedLine(TilePosition start, TilePosition end) {
  // The line from (5, 2) to (3, 9) and its reverse are both drawn from (3, 9), so sight between
  // two tiles does not depend on who looks.
  const bool startFirst = start.X < end.X || (start.X == end.X && start.Z <= end.Z);
  return startFirst ? BresenHamUtils::PopulatePathTo(start, end, true) : BresenHamUtils::PopulatePathTo(end, start, true);
}

}  // namespace

std::shared_ptr<PathRequest> PathManager::FindPath(TilePosition start, TilePosition end, std::int32_t mapId,
                                                   std::int32_t stopInRange, Requester requester) {
  auto request = std::make_shared<PathRequest>();
  GridSystemRuntime* runtime = GridSystemRuntime::Instance();
  const NativeJpsMapData* grid = runtime ? runtime->GetGrid(mapId) : nullptr;
  auto walk = runtime ? runtime->GetWalkabilityGrid(mapId) : nullptr;
  if (!grid || !walk) {
    Logger::Instance().LogError(DotNetFormat("FindPath: Map {0} not loaded", mapId));
    // The caller gets a finished request without a result, not null, so a wait on IsDone ends at
    // once.
    request->_done = true;
    return request;
  }
  auto finder = std::make_shared<JpsPathfinderFast>();
  // Replaces the requester's earlier entry. The earlier search is not stopped; it finds itself
  // superseded in Await.
  _latestPathFinder[requester] = finder;
  finder->Start(std::move(walk), start, end, stopInRange);
  // List iterators survive the insertion and removal of other entries, so Await can later erase
  // exactly this one.
  auto search = _running.insert(_running.end(), {finder, request, requester});
  StartRoutine(Await(search, end, mapId, stopInRange));
  return request;
}

engine::Routine PathManager::Await(SearchList::iterator search, TilePosition end, std::int32_t mapId,
                                   std::int32_t stopInRange) {
  // Copied out because the entry is erased below while these are still needed.
  const std::shared_ptr<JpsPathfinderFast> finder = search->finder;
  const std::shared_ptr<PathRequest> request = search->request;
  const Requester requester = search->requester;
  // A search may be done already (a small grid, a pool that runs work inline): the request still waits
  // for a later frame, by when every call of this frame has been made, before it is judged the latest.
  co_yield engine::NextFrame{};
  std::optional<JpsPathfinderFast::PathResult> raw;
  auto collect = finder->CompleteAsync([&raw](JpsPathfinderFast::PathResult r) { raw = std::move(r); });
  co_yield collect;
  _running.erase(search);
  // No yield lies between this and the result below, so a waiting routine does not meet a done
  // request whose path is still to come.
  request->_done = true;
  auto latest = _latestPathFinder.find(requester);
  const bool current = latest != _latestPathFinder.end() && latest->second == finder;
  // Only this search's own slot is removed; a newer search of the same requester keeps its entry.
  if (current) _latestPathFinder.erase(latest);
  if (!raw || !*raw || (*raw)->empty() || !current) co_return;
  // The grid still stands: a grid is disposed only after its searches were completed, which gives no raw path.
  const NativeJpsMapData* grid = GridOf(mapId);
  if (!grid) co_return;
  std::vector<TilePosition> smooth = BresenHamUtils::SmoothPath(
      std::span<const TilePosition>(**raw), *grid,
      [](TilePosition t, const NativeJpsMapData& g) { return IsWalkable(t, g); });
  if (stopInRange > 0 && smooth.size() > 1) ShortenPathToStopInRange(end, stopInRange, smooth);
  request->_result = std::move(smooth);
}

void PathManager::ShortenPathToStopInRange(TilePosition end, std::int32_t stopInRange, std::vector<TilePosition>& path) {
  if (path.size() < 2) return;
  const TilePosition last = path.back();
  const TilePosition prev = path[path.size() - 2];
  // Walks back from the last point and keeps the latest tile that is still in range of end. If the
  // first tile tested is out of range, the path stays unchanged.
  for (TilePosition t : BresenHamUtils::PopulatePathTo(last, prev, false)) {
    if (!TilePosition::InProximity(t, end, stopInRange)) break;
    path.back() = t;
  }
}

bool PathManager::IsWalkable(TilePosition pos, const NativeJpsMapData& mapData) { return mapData.IsWalkable(pos); }

bool PathManager::HasLineOfSight(TilePosition start, TilePosition end, std::int32_t mapId) const {
  // Answered before the grid lookup, so it holds even for a map that is not loaded.
  if (start == end) return true;
  const NativeJpsMapData* grid = GridOf(mapId);
  if (!grid) {
    Logger::Instance().LogError(DotNetFormat("HasLineOfSight: Map {0} not loaded", mapId));
    return false;
  }
  for (TilePosition t : OrderedLine(start, end)) {
    if (!IsWalkable(t, *grid)) return false;
  }
  return true;
}

bool PathManager::HasLineOfSightWithoutGap(TilePosition start, TilePosition end, std::int32_t mapId) const {
  if (start == end) return true;
  const NativeJpsMapData* grid = GridOf(mapId);
  if (!grid) {
    Logger::Instance().LogError(DotNetFormat("HasLineOfSight: Map {0} not loaded", mapId));
    return false;
  }
  bool prev = true;
  for (TilePosition t : OrderedLine(start, end)) {
    const bool w = IsWalkable(t, *grid);
    // Refuses a return to walkable ground after a blocked tile: walkable, blocked, blocked passes,
    // while walkable, blocked, walkable fails.
    if (w && !prev) return false;
    prev = w;
  }
  return true;
}

void PathManager::OnDestroy() {
  // Must come first, while the containers still own the finders. The done flags then let the
  // waiting routines go on.
  ForceCompleteJobForDispose();
  for (const Search& s : _running) s.request->_done = true;
  _running.clear();
  _latestPathFinder.clear();
}

void PathManager::ForceCompleteJobForDispose() {
  std::vector<JpsPathfinderFast*> order;
  order.reserve(_running.size());
  // The latest search of each requester comes first, then the rest from newest to oldest, with no
  // finder listed twice by the second loop.
  for (const auto& [requester, finder] : _latestPathFinder) order.push_back(finder.get());
  for (auto it = _running.rbegin(); it != _running.rend(); ++it) {
    if (std::find(order.begin(), order.end(), it->finder.get()) == order.end()) order.push_back(it->finder.get());
  }
  // Completing frees each search's buffers; its waiting request then finds the result taken.
  for (JpsPathfinderFast* finder : order) finder->Complete();
}

}  // namespace varnhold
