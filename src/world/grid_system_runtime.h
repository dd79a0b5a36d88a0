#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/scenes/scene_singleton.h"
#include "engine/layer_mask.h"
#include "engine/math_types.h"
#include "engine/physics/physics.h"
#include "engine/routine.h"
#include "shared/map/jps_map_data.h"
#include "shared/map/map_config_data.h"
#include "shared/map/tile_position.h"
#include "shared/map/tile_type.h"
#include "world/grid_assets.h"
#include "world/walkability_grid.h"

namespace varnhold {

// What the grid runtime asks of its neighbours: the loading screen's text, pending asset updates, the
// path jobs that read a grid, and where the local player stands. Without a host the scene manager shows
// the text and the asset manager tells of updates.
class IGridSystemHost {
 public:
  virtual ~IGridSystemHost() = default;
  // The loading screen shows "Loading " followed by text.
  virtual void SetLoadingText(const std::string& text) { (void)text; }
  virtual bool HasAssetUpdate() const { return false; }
  // Completes path jobs that may still read a grid, beyond the path manager's own.
  virtual void ForceCompleteJobForDispose() {}
  // The local player's tile; none without a local player.
  virtual std::optional<TilePosition> LocalPlayerTile() const { return std::nullopt; }
};

// Every map's configuration, the walkability grid of the current map, and the tile queries on them.
class GridSystemRuntime : public SceneSingleton<GridSystemRuntime> {
 public:
  static constexpr float PROGRESS_INIT_WEIGHT = 0.05f;
  static constexpr float PROGRESS_WEIGHT = 0.2f;
  static constexpr int MaxRayCastResults = 10;
  static constexpr float DEFAULT_WATERHEIGHT = 6.5f;
  static constexpr float RayCastHeight = 80.0f;
  static constexpr float RayCastLength = 120.0f;
  static constexpr float TileSize = 1.0f;
  static constexpr const char* MapDataConfigAddress = "Assets/Data/Maps/MapConfigs/MapDataConfig.asset";

  engine::LayerMask WalkableLayers;
  engine::LayerMask RoofLayer;
  float ProgressInit = 0;
  float Progress = 0;

  // The engine's asset system unless replaced before the loads run.
  void SetAssetSource(std::shared_ptr<IGridAssetSource> source) { _assets = std::move(source); }
  void SetHost(std::shared_ptr<IGridSystemHost> host) { _host = std::move(host); }

  void Awake() override;
  void OnDestroy() override;

  // Every map's configuration (start-up).
  engine::Routine Load();
  // The grid of mapId (map change); initialLoad is not used.
  engine::Routine LoadBundle(std::int32_t mapId, bool initialLoad);

  // Throws WireException on a malformed file.
  static MapConfigData ToMapConfigData(std::span<const std::uint8_t> file);

  bool IsLoaded() const { return _loaded; }
  std::int32_t LoadedMapId() const { return _mapId; }
  bool IsGridLoaded(std::int32_t mapId) const { return mapId == _mapId; }
  // None when that map's grid is not loaded or the id lies outside the table.
  const NativeJpsMapData* GetGrid(std::int32_t mapId) const;
  // The same grid packed for the path finder.
  std::shared_ptr<const WalkabilityGrid> GetWalkabilityGrid(std::int32_t mapId) const;
  const MapConfigData* GetMapConfig(std::int32_t mapId) const;
  std::size_t MapTableLength() const { return _mapConfigData.size(); }

  static bool IsWalkable(const NativeJpsMapData& grid, std::int32_t x, std::int32_t z);
  TileType GetTileType(engine::Vector3 worldPosition, std::int32_t mapId) const;
  bool IsInBuilding(engine::Vector3 worldPosition, std::int32_t mapId);
  bool IsMapReady(TilePosition gridPosition);
  float GetHeight(engine::Vector3 worldPosition, std::int32_t mapId);
  float GetHeight(float x, float z, std::int32_t mapId);
  // How many ground heights have been asked for: each is a physics cast, so walkers keep it low.
  std::uint64_t HeightQueryCount() const { return _heightQueries; }

  // Halves round to the even tile. A position that no tile can hold (not finite, or beyond the 32-bit
  // range) gives TilePosition::NullValue.
  static TilePosition WorldSpaceToGridSpace(engine::Vector3 worldPosition);
  static void WorldSpaceToGridSpace(engine::Vector3 worldPosition, std::int32_t& x, std::int32_t& z);
  engine::Vector3 GridSpaceToWorldSpace(TilePosition gridPosition, std::int32_t mapId, float offsetX = 0,
                                        float offsetZ = 0, bool ignoreHeight = false);

  std::int32_t GetMapWidth(std::int32_t mapId) const;
  void GetNegativeOffset(std::int32_t mapId, std::int32_t& x, std::int32_t& z) const;
  std::vector<TilePosition> ConvertMovePointsToNegative(std::span<const TilePosition> path, std::int32_t mapId) const;
  std::vector<TilePosition> ConvertMovePointsToPositive(std::span<const TilePosition> path, std::int32_t mapId) const;

  // The hit buffer, for the tests.
  const std::array<engine::RaycastHit, MaxRayCastResults>& RayCastResults() const { return _rayCastResults; }

 private:
  // Ground cast down from origin against the walkable layers; the hit count.
  int GroundCast(engine::Vector3 origin);
  float NearestHitDistance(int hits) const;
  void OnGridLoaded(std::int32_t mapId, const std::string& path, const JpsMapDataLink* asset);
  void DisposeGrids();
  void SetLoadingText(const std::string& text);
  bool HasAssetUpdate() const;
  // The path manager's searches, and whatever else the host knows of, before a grid goes.
  void CompletePathJobs();

  std::vector<std::optional<MapConfigData>> _mapConfigData;
  std::vector<NativeJpsMapData> _jpsMapDatas;
  std::vector<std::shared_ptr<const WalkabilityGrid>> _walkGrids;
  std::shared_ptr<MapDataConfig> _mapDataConfig;
  std::array<engine::RaycastHit, MaxRayCastResults> _rayCastResults{};
  std::int32_t _mapId = -1;
  bool _loaded = false;
  std::uint64_t _heightQueries = 0;
  std::shared_ptr<GridAssetLoad<JpsMapDataLink>> _loadedGridHandle;
  std::shared_ptr<GridAssetLoad<MapDataConfig>> _mapDataConfigHandle;
  std::shared_ptr<IGridAssetSource> _assets = std::make_shared<EngineGridAssetSource>();
  std::shared_ptr<IGridSystemHost> _host;
};

}  // namespace varnhold
