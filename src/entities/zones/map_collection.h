#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/assets/async_operation_wrapper.h"
#include "core/definitions/map_collection_definition.h"
#include "core/scenes/scene_singleton.h"
#include "engine/event.h"
#include "engine/routine.h"
#include "shared/map/map_entity_asset.h"
#include "shared/map/tile_position.h"
#include "ui/maps/iminimap_system.h"
#include "world/maps/iactive_map.h"

namespace varnhold {

struct MapDefinitionExtensions {
  // The configuration's own entities, then the map's common ones, each converted; the stored lists stay.
  // Throws std::out_of_range for a configuration index outside the map's list.
  static std::vector<std::shared_ptr<MapEntityDefinition>> GetEntities(const MapDefinition& mapDefinition,
                                                                       std::int32_t configId);
};

// The registry of every world map and of the map the player is on, and the map change that takes the
// client from the server's spawn to the loading-complete message.
class MapCollection : public SceneSingleton<MapCollection>, public IActiveMap {
 public:
  using MapEntityList = std::vector<std::shared_ptr<MapEntityDefinition>>;

  using SceneSingleton<MapCollection>::Instance;

  std::shared_ptr<MapDefinition> ActiveMap;
  std::shared_ptr<InstanceMapConfigData> ActiveMapConfig;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The map change; position is a world position, configId the index in the map's configuration list.
  engine::Routine LoadMap(engine::Vector3 position, std::int32_t mapId, std::int32_t configId);
  void Initialize();

  std::int32_t ActiveMapId() const override { return ActiveMap ? ActiveMap->MapId() : 0; }
  std::int32_t ActiveMapConfigId() const override { return ActiveMapConfig ? ActiveMapConfig->ConfigId : 0; }
  std::shared_ptr<engine::Material> ActiveMapSkyBox() const override { return _skyBox; }
  float ActiveMapCameraFarClipAdd() const override { return ActiveMap ? ActiveMap->CameraFarClipAdd : 0; }
  // Throw std::out_of_range for a map id or configuration index the registry does not know.
  MapEntityList GetEntitiesForMap(std::int32_t mapId, std::int32_t configId) const;
  MapEntityList GetEntitiesForMap(std::int32_t mapId, std::int32_t configId, EntityType entityType) const;
  MapEntityList GetEntitiesForActiveMap() const;
  MapEntityList GetAllMapEntities() const;
  std::shared_ptr<MapEntityDefinition> GetMapEntity(const Guid& instanceId) const;
  // Null for an unknown id.
  std::shared_ptr<MapDefinition> GetMap(std::int32_t mapId) const;

  // The map screen looks at another map, or back at the player's; unknown maps are logged and ignored.
  void SetMap(std::int32_t mapId, std::int32_t configId, const EntityFilter& entityFilter,
              bool showQuestEntities, bool setStaticMapsOnly);
  void ResetMap(bool staticOnly);
  void SetScrollRectTouchesZoom(const MapDefinition& mapDefinition);
  // The map the map screen shows instead of the active one; null otherwise.
  const std::shared_ptr<MapDefinition>& TempMap() const { return _tempMap; }

  // Ends once the local player is initialised, with every minimap started for the active map.
  engine::Routine RefreshNavigationWhenPlayerIsReady();
  void OnLowMemory();

  bool ChangingMap() const { return _changingMap; }
  // Changes whenever the map list is (re)loaded; the lists of map entities stay fixed in between.
  std::uint64_t EntitiesVersion() const { return _entitiesVersion; }
  // Spawn tile of a world position: x and z over the tile size, halves to even.
  static TilePosition SpawnTile(engine::Vector3 position);

 private:
  engine::Routine LoadMapList();
  // Profile and scales of the map on the selected minimap systems.
  static void SetMinimapProfiles(const MapDefinition& map, bool staticOnly);
  static void StartMinimapSystems(std::int32_t mapId, std::int32_t configId, const EntityFilter& filter,
                                  bool staticOnly);
  static void RaiseMapChanged(std::int32_t mapId, std::int32_t configId, bool showQuestEntities);
  void RebuildMapDictionary();

  std::vector<std::shared_ptr<MapDefinition>> _mapItems;
  bool _mapItemsLoaded = false;
  std::unordered_map<std::int32_t, std::shared_ptr<MapDefinition>> _mapDictionary;
  std::unordered_map<Guid, std::shared_ptr<MapEntityDefinition>> _mapEntityDictionary;
  std::vector<Guid> _mapEntityOrder;
  std::shared_ptr<MapDefinition> _tempMap;
  bool _changingMap = false;
  std::uint64_t _entitiesVersion = 0;
  std::shared_ptr<AsyncOperationWrapper<std::shared_ptr<MapCollectionDefinition>>> _progress;
  engine::Event<>::Handler _lowMemory;
  bool _registered = false;
  std::shared_ptr<engine::Material> _skyBox;
};

}  // namespace varnhold
