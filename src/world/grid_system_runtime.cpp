/*
 * Loads the map configurations and the collision grid of the current map, and answers tile, height
 * and coordinate queries. Load has to finish before LoadBundle, which takes the grid's address
 * from the configuration; OnGridLoaded then checks the file and installs the grid. Both routines
 * wait frame by frame and report through ProgressInit and Progress. Heights come from downward
 * physics casts combined with the map's water height, not from the grid.
 */
#include "world/grid_system_runtime.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/assets/asset_manager.h"
#include "core/scenes/loading_progress.h"
#include "core/scenes/scene_manager.h"
#include "protocol/client/map_file_codec.h"
#include "protocol/wire/wire_serializer.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"
#include "world/jps_types.h"
#include "world/path_manager.h"

namespace varnhold {

namespace {

// Half to even; false when the value is not finite or no 32-bit integer holds it.
bool RoundTile(float value, std::int32_t& out) {
  // The upper limit is 2^31, one past the largest 32-bit integer. The lower literal becomes -2^31
  // as a float, which still fits, so that value passes and the next float below it is refused.
  if (!std::isfinite(value) || value >= 2147483648.0f || value < -2147483648.5f) return false;
  try {
    out = RoundToInt32Checked(value);
  } catch (const std::overflow_error&) {
    return false;
  }
  return true;
}

}  // namespace

void GridSystemRuntime::SetLoadingText(const std::string& text) {
  // A host, when set, replaces the scene manager; with neither present the text is dropped.
  if (_host) {
    _host->SetLoadingText(text);
  } else if (SceneManager* scenes = SceneManager::Instance()) {
    scenes->SetLoadingText(text);
  }
}

bool GridSystemRuntime::HasAssetUpdate() const {
  if (_host) return _host->HasAssetUpdate();
  AssetManager* assets = AssetManager::Instance();
  return assets && assets->HasUpdate;
}

void GridSystemRuntime::Awake() {
  SceneSingleton<GridSystemRuntime>::Awake();
  _rayCastResults = {};
  _mapId = -1;
  // Only the instance that the singleton reports registers its progress fields; a second one stops
  // here.
  if (Instance() != this) return;
  LoadingProgress::Register(LoadingProgress::GridSystemRuntime, *this, Progress);
  LoadingProgress::Register(LoadingProgress::GridSystemRuntimeInit, *this, ProgressInit);
}

void GridSystemRuntime::OnDestroy() {
  DisposeGrids();
  if (_mapDataConfigHandle) _mapDataConfigHandle->Release();
  if (_loadedGridHandle) _loadedGridHandle->Release();
  _mapDataConfigHandle.reset();
  _loadedGridHandle.reset();
}

void GridSystemRuntime::CompletePathJobs() {
  if (PathManager* paths = PathManager::Instance()) paths->ForceCompleteJobForDispose();
  if (_host) _host->ForceCompleteJobForDispose();
}

void GridSystemRuntime::DisposeGrids() {
  // Path jobs are completed first, because one still reading a grid must not have it disposed
  // underneath.
  CompletePathJobs();
  for (auto& grid : _jpsMapDatas) grid.Dispose();
  for (auto& walk : _walkGrids) walk.reset();
}

MapConfigData GridSystemRuntime::ToMapConfigData(std::span<const std::uint8_t> file) {
  return MapFileCodec::ReadMapConfig(file);
}

engine::Routine GridSystemRuntime::Load() {
  // A finished table is read again only when an asset update is reported. ProgressInit is still
  // set, so whoever waits on it sees the step as complete.
  if (_loaded && !HasAssetUpdate()) {
    ProgressInit = 1;
    co_return;
  }
  Logger::Instance().LogInfo("Loading Map Data");
  if (_mapDataConfigHandle) {
    _mapDataConfigHandle->Release();
    _mapDataConfigHandle.reset();
  }
  // The failure exits from here on leave _loaded and ProgressInit as they were, so after a failed
  // first load another call tries again.
  if (!_assets) {
    Logger::Instance().LogError("No asset source for the map data");
    co_return;
  }
  // The local copy keeps the load object alive across the frames waited, even if the member is
  // reset meanwhile.
  auto handle = _assets->LoadMapDataConfig(MapDataConfigAddress);
  _mapDataConfigHandle = handle;
  SetLoadingText(DotNetFormat("Map.. {0:P0}", ProgressInit));
  while (!handle->IsDone()) co_yield engine::NextFrame{};
  _mapDataConfig = handle->Result();
  if (!_mapDataConfig) {
    Logger::Instance().LogError("Failed to Load " + std::string(MapDataConfigAddress));
    co_return;
  }

  const std::size_t length = _mapDataConfig->MapConfigAssets.size();
  // Slots are indexed by MapId, not by list position. An id that no configuration claims stays
  // empty, and GetMapConfig returns null for it.
  _mapConfigData.assign(length, std::nullopt);
  // A reload (after an asset update) keeps the current map's grid where the new table still has its slot.
  for (std::size_t i = length; i < _jpsMapDatas.size(); ++i) {
    // With five slots and a new table of three entries, slots 3 and 4 are disposed here before the
    // resize drops them.
    if (_jpsMapDatas[i].IsCreated() || _walkGrids[i]) {
      CompletePathJobs();
      _jpsMapDatas[i].Dispose();
    }
  }
  _jpsMapDatas.resize(length);
  _walkGrids.resize(length);

  std::vector<MapConfigData> configs;
  configs.reserve(length);
  try {
    // Every file is parsed before any result is stored, so one unreadable file ends the load with
    // all slots empty instead of a partly filled table.
    for (const MapConfigAsset& entry : _mapDataConfig->MapConfigAssets) configs.push_back(ToMapConfigData(entry.ConfigFile));
  } catch (...) {
    Logger::Instance().LogError(std::current_exception());
    co_return;
  }
  for (MapConfigData& config : configs) {
    // The sign is tested before the cast, which would turn a negative id into a huge index. With
    // three entries, ids 0 to 2 are accepted; if two share an id, the later one wins.
    if (config.MapId < 0 || static_cast<std::size_t>(config.MapId) >= length) {
      Logger::Instance().LogError("Map configuration with MapId " + std::to_string(config.MapId) +
                                  " lies outside the map table of " + std::to_string(length));
      continue;
    }
    _mapConfigData[static_cast<std::size_t>(config.MapId)] = std::move(config);
  }
  ProgressInit = 1;
  _loaded = true;
  Logger::Instance().LogInfo("Finished Loading Map Data");
}

engine::Routine GridSystemRuntime::LoadBundle(std::int32_t mapId, bool /*initialLoad*/) {
  Progress = 0;
  if (_loadedGridHandle) {
    _loadedGridHandle->Release();
    _loadedGridHandle.reset();
  }
  // A request for the map that is already current skips the load and just takes Progress from 0 to
  // 1.
  if (mapId != _mapId) {
    std::optional<std::string> path;
    if (const MapConfigData* config = GetMapConfig(mapId)) {
      path = MapFileCodec::GridLinkAddress(*config);
    } else {
      Logger::Instance().LogError("No map configuration for map id " + std::to_string(mapId) + "; no grid loaded");
    }
    if (path && _assets) {
      auto handle = _assets->LoadGridLink(*path);
      _loadedGridHandle = handle;
      // Starting at -1 lets a first progress of 0 be shown; after that the text is rewritten only
      // when the value changes.
      float reported = -1;
      while (!handle->IsDone()) {
        const float p = handle->PercentComplete();
        if (p != reported) {
          reported = p;
          Progress = p;
          SetLoadingText(DotNetFormat("Collision.. {0:P0}", Progress));
        }
        co_yield engine::NextFrame{};
      }
      // A load released during the wait, by another LoadBundle or by OnDestroy, is ignored and not
      // logged as a failure.
      if (!handle->IsReleased()) OnGridLoaded(mapId, *path, handle->Result().get());
    }
  }
  Progress = 1;
  co_yield engine::NextFrame{};
  _mapId = mapId;
}

void GridSystemRuntime::OnGridLoaded(std::int32_t mapId, const std::string& path, const JpsMapDataLink* asset) {
  if (!asset || asset->JpsFile.empty()) {
    Logger::Instance().LogError("Failed to Load " + path);
    return;
  }
  WireResult<JpsMapData> read = TryDeserialize<JpsMapData>(asset->JpsFile);
  if (!read) {
    Logger::Instance().LogError("Grid file " + path + " is malformed: " + read.Error);
    return;
  }
  const JpsMapData& file = *read.Value;
  // The sides are still unchecked file input, so they are multiplied in 64 bits, where the product
  // of two 32-bit values cannot overflow.
  const std::int64_t tiles = static_cast<std::int64_t>(file.Width) * file.Height;
  // Absent data counts as 0 bytes and fails the comparison below, since positive sides give at
  // least one tile. The grid stores one byte per tile: 100 by 50 needs exactly 5000.
  const std::size_t bytes = file.Data ? file.Data->size() : 0;
  // A grid from a file is outside input: a size that does not describe its data is no grid at all.
  if (file.Width <= 0 || file.Height <= 0 || file.Width > JpsConstants::MaxGridSide ||
      file.Height > JpsConstants::MaxGridSide || tiles > JpsConstants::MaxGridTiles ||
      static_cast<std::uint64_t>(tiles) != bytes) {
    Logger::Instance().LogError("Failed to Load " + path);
    return;
  }
  NativeJpsMapData native = file.ToNative();
  auto walk = WalkabilityGrid::Build(native);
  if (!native.IsCreated() || !walk) {
    Logger::Instance().LogError("Failed to Load " + path);
    return;
  }
  for (std::size_t i = 0; i < _jpsMapDatas.size(); ++i) {
    // Load resizes both vectors together, so one index serves the grid and its walkability data.
    // The other slots are emptied, which leaves one map's grid in memory.
    if (static_cast<std::int32_t>(i) == mapId) {
      _jpsMapDatas[i].Dispose();
      _jpsMapDatas[i] = native;
      _walkGrids[i] = walk;
      continue;
    }
    CompletePathJobs();
    _jpsMapDatas[i].Dispose();
    _jpsMapDatas[i] = NativeJpsMapData{};
    _walkGrids[i].reset();
  }
}

// The pointer leads into _jpsMapDatas, so don't keep it across Load or LoadBundle, which may
// resize the vector or replace the slot.
const NativeJpsMapData* GridSystemRuntime::GetGrid(std::int32_t mapId) const {
  if (mapId < 0 || static_cast<std::size_t>(mapId) >= _jpsMapDatas.size()) return nullptr;
  const NativeJpsMapData& grid = _jpsMapDatas[static_cast<std::size_t>(mapId)];
  return grid.IsCreated() ? &grid : nullptr;
}

// Unlike the pointer from GetGrid, the shared pointer keeps its data alive for the holder after
// the slot is reset.
std::shared_ptr<const WalkabilityGrid> GridSystemRuntime::GetWalkabilityGrid(std::int32_t mapId) const {
  if (mapId < 0 || static_cast<std::size_t>(mapId) >= _walkGrids.size()) return nullptr;
  return _walkGrids[static_cast<std::size_t>(mapId)];
}

const MapConfigData* GridSystemRuntime::GetMapConfig(std::int32_t mapId) const {
  if (mapId < 0 || static_cast<std::size_t>(mapId) >= _mapConfigData.size()) return nullptr;
  const auto& slot = _mapConfigData[static_cast<std::size_t>(mapId)];
  return slot ? &*slot : nullptr;
}

bool GridSystemRuntime::IsWalkable(const NativeJpsMapData& grid, std::int32_t x, std::int32_t z) {
  return grid.IsWalkable(TilePosition(x, z));
}

// Answers Walkable when the map has no grid, the position has no tile or the grid gives no flags
// for it. A tile may carry several flags, and the order of the list decides: one marked both
// SafeZone and Arena is reported as SafeZone.
TileType GridSystemRuntime::GetTileType(engine::Vector3 worldPosition, std::int32_t mapId) const {
  const NativeJpsMapData* grid = GetGrid(mapId);
  if (!grid) return TileType::Walkable;
  const TilePosition tile = WorldSpaceToGridSpace(worldPosition);
  if (tile == TilePosition::NullValue) return TileType::Walkable;
  const auto flags = grid->TryGetTileFlags(tile);
  if (!flags) return TileType::Walkable;
  for (TileType t : {TileType::SafeZone, TileType::RedWilderness, TileType::BlackWilderness, TileType::Arena,
                     TileType::OrangeWilderness}) {
    if (*flags & static_cast<std::uint8_t>(t)) return t;
  }
  return TileType::Walkable;
}

// Sweeps a sphere upwards from the position and looks for a hit on the roof layer; maps other than
// 0 are never tested. The cast overwrites the result buffer that the ground casts use too.
bool GridSystemRuntime::IsInBuilding(engine::Vector3 worldPosition, std::int32_t mapId) {
  if (mapId != 0) return false;
  return engine::Physics::SphereCastNonAlloc(worldPosition, 1.0f, engine::Vector3{0, 1, 0}, _rayCastResults, 20.0f,
                                             RoofLayer) > 0;
}

// Casts a thin box straight down and leaves its hits in the shared buffer, so a caller has to read
// them before the next cast.
int GridSystemRuntime::GroundCast(engine::Vector3 origin) {
  return engine::Physics::BoxCastNonAlloc(origin, engine::Vector3{0.5f, 0.05f, 0.5f}, engine::Vector3{0, -1, 0},
                                          _rayCastResults, RayCastLength, WalkableLayers);
}

// Looks at each hit, as no order is assumed, and stays within the buffer whatever count is passed.
// No hits gives infinity, so callers test the count first.
float GridSystemRuntime::NearestHitDistance(int hits) const {
  float nearest = std::numeric_limits<float>::infinity();
  for (int i = 0; i < hits && i < MaxRayCastResults; ++i) {
    nearest = std::min(nearest, _rayCastResults[static_cast<std::size_t>(i)].distance);
  }
  return nearest;
}

bool GridSystemRuntime::IsMapReady(TilePosition gridPosition) {
  if (_host) {
    if (auto player = _host->LocalPlayerTile()) {
      const TilePosition d = gridPosition - *player;
      const float dx = static_cast<float>(d.X), dz = static_cast<float>(d.Z);
      // Compares squared distances, which saves the root: 16384 is 128 squared. An offset of (100,
      // 70) gives 14900 and is ready without a cast, while (128, 0) gives exactly 16384 and goes
      // on to the cast.
      if (dx * dx + dz * dz < 16384.0f) return true;
    }
  }
  // The cast starts above the middle of the tile, hence the added half tile on both axes.
  const engine::Vector3 origin{TileSize * static_cast<float>(gridPosition.X) + TileSize / 2, RayCastHeight,
                               TileSize * static_cast<float>(gridPosition.Z) + TileSize / 2};
  return GroundCast(origin) > 0;
}

float GridSystemRuntime::GetHeight(engine::Vector3 worldPosition, std::int32_t mapId) {
  return GetHeight(worldPosition.x, worldPosition.z, mapId);
}

float GridSystemRuntime::GetHeight(float x, float z, std::int32_t mapId) {
  ++_heightQueries;
  const int hits = std::min(GroundCast(engine::Vector3{x, RayCastHeight, z}), MaxRayCastResults);
  const MapConfigData* config = GetMapConfig(mapId);
  const float water = config ? config->WaterHeight : DEFAULT_WATERHEIGHT;
  if (hits == 0) return water;
  // Ground height is the start height minus the distance fallen. With water at 2, ground at 1.5
  // returns 2.1 and ground at 3 returns 3; without a hit the result is exactly 2.
  const float h = RayCastHeight - NearestHitDistance(hits);
  return h < water ? water + 0.1f : h;
}

TilePosition GridSystemRuntime::WorldSpaceToGridSpace(engine::Vector3 worldPosition) {
  std::int32_t x, z;
  // Exact halves go to the even tile, so 2.5 tiles gives 2 and 3.5 gives 4. If either axis fails,
  // the whole result is NullValue, which callers need to test for.
  if (!RoundTile(worldPosition.x / TileSize, x) || !RoundTile(worldPosition.z / TileSize, z)) {
    return TilePosition::NullValue;
  }
  return TilePosition(x, z);
}

void GridSystemRuntime::WorldSpaceToGridSpace(engine::Vector3 worldPosition, std::int32_t& x, std::int32_t& z) {
  // On failure the caller receives the two coordinates of NullValue, with no other sign.
  const TilePosition t = WorldSpaceToGridSpace(worldPosition);
  x = t.X;
  z = t.Z;
}

engine::Vector3 GridSystemRuntime::GridSpaceToWorldSpace(TilePosition gridPosition, std::int32_t mapId, float offsetX,
                                                         float offsetZ, bool ignoreHeight) {
  const float x = TileSize * (static_cast<float>(gridPosition.X) + offsetX);
  const float z = TileSize * (static_cast<float>(gridPosition.Z) + offsetZ);
  if (ignoreHeight) return {x, 0, z};
  // The ground is probed half a tile further along both axes, while the returned x and z stay
  // without that shift.
  const int hits = std::min(GroundCast(engine::Vector3{x + TileSize / 2, RayCastHeight, z + TileSize / 2}),
                            MaxRayCastResults);
  // Without a hit the height starts at 0 and is then raised if it lies below the water: with water
  // at 2 it becomes 2.1, where GetHeight gives 2. A map without a configuration keeps 0.
  float y = hits > 0 ? RayCastHeight - NearestHitDistance(hits) : 0.0f;
  if (const MapConfigData* config = GetMapConfig(mapId); config && y < config->WaterHeight) {
    y = config->WaterHeight + 0.1f;
  }
  return {x, y, z};
}

std::int32_t GridSystemRuntime::GetMapWidth(std::int32_t mapId) const {
  const MapConfigData* config = GetMapConfig(mapId);
  return config ? config->Width : 0;
}

void GridSystemRuntime::GetNegativeOffset(std::int32_t mapId, std::int32_t& x, std::int32_t& z) const {
  x = 0;
  z = 0;
  if (const MapConfigData* config = GetMapConfig(mapId)) {
    // The offset is never positive: a MinX of -40 gives -40, a MinX of 12 gives 0. An unknown map
    // gives 0 on both axes, so the conversions below return the path unchanged.
    x = std::min(config->MinX, 0);
    z = std::min(config->MinZ, 0);
  }
}

std::vector<TilePosition> GridSystemRuntime::ConvertMovePointsToNegative(std::span<const TilePosition> path,
                                                                         std::int32_t mapId) const {
  std::int32_t x, z;
  GetNegativeOffset(mapId, x, z);
  std::vector<TilePosition> out;
  out.reserve(path.size());
  // With an offset of -40, an x of 50 becomes 10.
  for (TilePosition p : path) out.push_back(p + TilePosition(x, z));
  return out;
}

std::vector<TilePosition> GridSystemRuntime::ConvertMovePointsToPositive(std::span<const TilePosition> path,
                                                                         std::int32_t mapId) const {
  std::int32_t x, z;
  GetNegativeOffset(mapId, x, z);
  std::vector<TilePosition> out;
  out.reserve(path.size());
  // Undoes ConvertMovePointsToNegative for the same map: 10 minus -40 is 50 again.
  for (TilePosition p : path) out.push_back(p - TilePosition(x, z));
  return out;
}

}  // namespace varnhold
