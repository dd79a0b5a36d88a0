/*
 * Indexes the maps and their entities, and runs the change from one map to another as a single
 * coroutine. LoadMap fetches the map list on first use, checks the requested map, then switches
 * ActiveMap and ActiveMapConfig together and refills pools, streams scenes and reports completion
 * to the server. SetMap and ResetMap only redirect the minimaps and zoom views, leaving the active
 * map alone. The _changingMap flag separates a real change from a reload of the same map and holds
 * back low-memory unloading while a change runs.
 */
#include "entities/zones/map_collection.h"

#include <algorithm>
#include <stdexcept>

#include "core/assets/addressable_resources.h"
#include "core/assets/asset_manager.h"
#include "core/assets/render_assets.h"
#include "core/scenes/scene_manager.h"
#include "core/services/inetwork_manager.h"
#include "core/services/iplayer_manager.h"
#include "core/services/iskybox_manager.h"
#include "core/settings/settings_manager.h"
#include "shared/packets/client/character_packets.h"
#include "shared/util/logger.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"
#include "world/grid_system_runtime.h"
#include "world/icamera_orbit.h"
#include "world/maps/imap_change_participants.h"
#include "world/maps/ispawn_manager.h"
#include "world/streaming/istreaming_player.h"
#include "world/streaming/streamer_manager.h"

namespace varnhold {

namespace {

MapCollection::MapEntityList Convert(const MapEntityAssetList& assets) {
  MapCollection::MapEntityList list;
  list.reserve(assets.size());
  for (const auto& asset : assets) list.push_back(asset.ToDefinition());
  return list;
}

// A bundle label names one label of the catalog: nothing that reads as a path.
bool IsSafeLabel(const std::string& label) {
  // Two dots in a row are refused anywhere, so "a..b" fails just as "a/b" does, while a single dot
  // passes.
  return label.find('/') == std::string::npos && label.find('\\') == std::string::npos &&
         label.find("..") == std::string::npos;
}

}  // namespace

MapCollection::MapEntityList MapDefinitionExtensions::GetEntities(const MapDefinition& mapDefinition,
                                                                  std::int32_t configId) {
  if (!mapDefinition.MapDataDefinition) throw std::out_of_range("Map without map data");
  const auto& configs = mapDefinition.MapDataDefinition->InstanceMapConfigData;
  // The sign is tested before the cast, because a negative index would become a huge unsigned
  // number. A null slot in the list counts as a missing configuration too.
  if (configId < 0 || static_cast<std::size_t>(configId) >= configs.size() || !configs[configId])
    throw std::out_of_range("No configuration " + std::to_string(configId) + " on map " +
                            std::to_string(mapDefinition.MapId()));
  MapCollection::MapEntityList list;
  // A configuration without its own entity list is valid; the result then holds just the map's
  // common entities.
  if (configs[configId]->MapEntities) list = Convert(*configs[configId]->MapEntities);
  for (auto& entity : Convert(mapDefinition.MapDataDefinition->CommonMapEntities)) list.push_back(entity);
  return list;
}

void MapCollection::Awake() {
  SceneSingleton<MapCollection>::Awake();
  // A second instance stops here with _registered still false, so its OnDestroy leaves the
  // IActiveMap entry of the first one in place.
  if (Instance() != this) return;
  engine().singletons().Set(typeid(IActiveMap), engine::Ref<engine::Component>(this));
  _registered = true;
}

void MapCollection::Start() {
  _changingMap = false;
  // The handler is kept in a member because OnDestroy has to pass the same one to RemoveListener.
  _lowMemory = engine::Event<>::Handler(this, &MapCollection::OnLowMemory);
  engine().platform().lowMemory.AddListener(_lowMemory);
}

void MapCollection::OnDestroy() {
  engine().platform().lowMemory.RemoveListener(_lowMemory);
  // The map list handle is held from LoadMapList until here, and it is empty when no load was ever
  // started.
  if (_progress) {
    _progress->Release();
    _progress.reset();
  }
  // The entry is cleared only while it still points at this object, so a successor that registered
  // in the meantime keeps its place.
  if (_registered && engine().singletons().Get(typeid(IActiveMap)).get() == this)
    engine().singletons().Set(typeid(IActiveMap), {});
}

void MapCollection::OnLowMemory() {
  // Nothing is unloaded in the middle of a map change; LoadMap runs its own unload near its end
  // when it has raised the loading screen.
  if (_changingMap) return;
  engine().assets().UnloadUnusedAssets();
}

void MapCollection::Initialize() {
  // Unique across registries, so a reader's cache never mistakes another registry's lists for these.
  static std::uint64_t nextEntitiesVersion = 0;
  // Incrementing first makes the initial version 1, so 0 means that no map list has been
  // initialised yet.
  _entitiesVersion = ++nextEntitiesVersion;
  RebuildMapDictionary();
  _mapEntityDictionary.clear();
  _mapEntityOrder.clear();
  auto add = [this](const MapEntityAsset& asset) {
    auto definition = asset.ToDefinition();
    // emplace does not overwrite, and the early return keeps a repeated id out of _mapEntityOrder.
    // Both containers therefore hold the same ids, once each.
    if (!_mapEntityDictionary.emplace(definition->InstanceId, definition).second) {
      Logger::Instance().LogWarn("Map entity " + definition->InstanceId.ToString() +
                                 " is listed twice; the first one stays");
      return;
    }
    _mapEntityOrder.push_back(definition->InstanceId);
  };
  // The configurations of all maps are added before any common entities. An id found in both
  // places thus keeps the definition from the configuration, even when the common one belongs to
  // an earlier map.
  for (const auto& map : _mapItems) {
    if (!map || !map->MapDataDefinition) continue;
    const auto& configs = map->MapDataDefinition->InstanceMapConfigData;
    for (std::size_t index = 0; index < configs.size(); ++index) {
      const auto& config = configs[index];
      if (!config) continue;
      // Callers name a configuration by its index and the change test compares the ConfigId: the two
      // must agree, or every visit reads as a change of map.
      if (config->ConfigId != static_cast<std::int32_t>(index)) {
        Logger::Instance().LogError("Map " + std::to_string(map->MapId()) + " has configuration " +
                                    std::to_string(config->ConfigId) + " at index " + std::to_string(index));
      }
      if (!config->MapEntities) continue;
      for (const auto& asset : *config->MapEntities) add(asset);
    }
  }
  for (const auto& map : _mapItems) {
    if (!map || !map->MapDataDefinition) continue;
    for (const auto& asset : map->MapDataDefinition->CommonMapEntities) add(asset);
  }
}

void MapCollection::RebuildMapDictionary() {
  _mapDictionary.clear();
  for (const auto& map : _mapItems) {
    // Here the last entry wins when two maps share an id, unlike the entity index, where the first
    // one stays.
    if (map) _mapDictionary[map->MapId()] = map;
  }
}

std::shared_ptr<MapDefinition> MapCollection::GetMap(std::int32_t mapId) const {
  auto it = _mapDictionary.find(mapId);
  return it == _mapDictionary.end() ? nullptr : it->second;
}

MapCollection::MapEntityList MapCollection::GetEntitiesForMap(std::int32_t mapId,
                                                              std::int32_t configId) const {
  auto map = GetMap(mapId);
  if (!map) throw std::out_of_range("Unknown map " + std::to_string(mapId));
  return MapDefinitionExtensions::GetEntities(*map, configId);
}

MapCollection::MapEntityList MapCollection::GetEntitiesForMap(std::int32_t mapId, std::int32_t configId,
                                                              EntityType entityType) const {
  MapEntityList filtered;
  for (auto& entity : GetEntitiesForMap(mapId, configId)) {
    // Entities with a ServerId of 0 are dropped even when their type matches.
    if (entity->Type == entityType && entity->ServerId != 0) filtered.push_back(entity);
  }
  return filtered;
}

MapCollection::MapEntityList MapCollection::GetEntitiesForActiveMap() const {
  // Reads the active configuration's own entities; the map's common ones are not part of this
  // list. Without an active configuration the list is empty.
  if (!ActiveMapConfig || !ActiveMapConfig->MapEntities) return {};
  return Convert(*ActiveMapConfig->MapEntities);
}

MapCollection::MapEntityList MapCollection::GetAllMapEntities() const {
  MapEntityList all;
  all.reserve(_mapEntityOrder.size());
  // The order vector gives callers the order of insertion, which the unordered map cannot. The
  // lookup with at() finds each id because Initialize fills both containers together.
  for (const auto& id : _mapEntityOrder) all.push_back(_mapEntityDictionary.at(id));
  return all;
}

std::shared_ptr<MapEntityDefinition> MapCollection::GetMapEntity(const Guid& instanceId) const {
  auto it = _mapEntityDictionary.find(instanceId);
  return it == _mapEntityDictionary.end() ? nullptr : it->second;
}

TilePosition MapCollection::SpawnTile(engine::Vector3 position) {
  // The height is ignored: world x and z become the two tile coordinates.
  return TilePosition(position.x / GridSystemRuntime::TileSize, position.z / GridSystemRuntime::TileSize);
}

engine::Routine MapCollection::RefreshNavigationWhenPlayerIsReady() {
  // The test captures nothing and looks up the player manager on each poll, so it copes with a
  // manager or player that appears late or is replaced while waiting.
  auto ready = engine::WaitUntil{[] {
    auto* players = IPlayerManager::Instance();
    auto* local = players ? players->LocalPlayerEntity() : nullptr;
    return local && local->Initialized();
  }};
  co_yield ready;
  // The active map is read after the wait, so the minimaps start for the map that is active by
  // then.
  if (ActiveMap) StartMinimapSystems(ActiveMapId(), ActiveMapConfigId(), nullptr, false);
}

void MapCollection::SetMinimapProfiles(const MapDefinition& map, bool staticOnly) {
  for (IMinimapSystem* system : IMinimapSystem::All(staticOnly))
    system->SetMapProfile(map.MapProfile, map.MapZoom, map.ElementZoom);
}

void MapCollection::StartMinimapSystems(std::int32_t mapId, std::int32_t configId, const EntityFilter& filter,
                                        bool staticOnly) {
  for (IMinimapSystem* system : IMinimapSystem::All(staticOnly))
    system->StartMarkerSystem(mapId, configId, filter);
}

void MapCollection::RaiseMapChanged(std::int32_t mapId, std::int32_t configId, bool showQuestEntities) {
  auto* players = IPlayerManager::Instance();
  INetworkEntity* local = players ? players->LocalPlayerEntity() : nullptr;
  auto observer = local ? local->EventInstanceObserver() : nullptr;
  // Without a local player or its observer the event is dropped, not queued; a listener gets no
  // later notice of this change.
  if (!observer) return;
  auto data = std::make_shared<MapChangedEventData>();
  data->MapId = mapId;
  data->ConfigId = configId;
  data->ShowQuestEntities = showQuestEntities;
  observer->Invoke(EventType::MapChanged, data);
}

void MapCollection::SetScrollRectTouchesZoom(const MapDefinition& mapDefinition) {
  for (IScrollRectZoom* view : IScrollRectZoom::All()) {
    view->SetZoomRange(mapDefinition.MinZoom, mapDefinition.MaxZoom);
    // The zoom starts at 1 unless the map's minimum is higher: a minimum of 0.5 gives 1, a minimum
    // of 2 gives 2. The range is set first so that the new zoom meets the new limits.
    view->SetZoom(std::max(mapDefinition.MinZoom, 1.0f));
  }
}

void MapCollection::SetMap(std::int32_t mapId, std::int32_t configId, const EntityFilter& entityFilter,
                           bool showQuestEntities, bool setStaticMapsOnly) {
  auto map = GetMap(mapId);
  if (!map) {
    Logger::Instance().LogError("The map screen asked for map " + std::to_string(mapId) +
                                ", which the map list does not have");
    return;
  }
  // Only the temporary map changes. ActiveMap stays as it is, which is what lets ResetMap return
  // to the player's map.
  _tempMap = map;
  SetMinimapProfiles(*map, setStaticMapsOnly);
  SetScrollRectTouchesZoom(*map);
  StartMinimapSystems(mapId, configId, entityFilter, setStaticMapsOnly);
  RaiseMapChanged(mapId, configId, showQuestEntities);
}

void MapCollection::ResetMap(bool staticOnly) {
  // The temporary map is cleared even when no active map exists to go back to.
  _tempMap = nullptr;
  if (!ActiveMap) return;
  SetMinimapProfiles(*ActiveMap, staticOnly);
  SetScrollRectTouchesZoom(*ActiveMap);
  StartMinimapSystems(ActiveMapId(), ActiveMapConfigId(), nullptr, staticOnly);
  RaiseMapChanged(ActiveMapId(), ActiveMapConfigId(), true);
}

engine::Routine MapCollection::LoadMapList() {
  _progress =
      AddressableResources::LoadAssetAsync<MapCollectionDefinition>(MapCollectionDefinition::kAddress);
  auto done = _progress->WaitForDone();
  co_yield done;
  // A failed load is turned into a null asset, so it takes the same error path as a list without
  // maps.
  auto asset = _progress->IsValid() ? _progress->Result() : nullptr;
  if (!asset || !asset->MapItems) {
    Logger::Instance().LogError("The map list has no maps");
    // _mapItemsLoaded stays false on this path, which makes the waiting LoadMap end without
    // touching the current map.
    if (auto* scenes = SceneManager::Instance()) scenes->ReloadGame();
    co_return;
  }
  _mapItems = *asset->MapItems;
  _mapItemsLoaded = true;
  Initialize();
}

engine::Routine MapCollection::LoadMap(engine::Vector3 position, std::int32_t mapId, std::int32_t configId) {
  // The first map change loads the list and later ones reuse it. The flag is tested again after
  // the wait because LoadMapList reports failure only through it.
  if (!_mapItemsLoaded) {
    auto list = LoadMapList();
    co_yield list;
    if (!_mapItemsLoaded) co_return;
  }
  RebuildMapDictionary();

  // The server names the map: one the registry does not know leaves the player where they are.
  auto target = GetMap(mapId);
  // This points into the data of target, which the coroutine holds for its whole run, so it can
  // still be used after the waits below.
  const auto* configs =
      target && target->MapDataDefinition ? &target->MapDataDefinition->InstanceMapConfigData : nullptr;
  if (!configs || configId < 0 || static_cast<std::size_t>(configId) >= configs->size() ||
      !(*configs)[configId]) {
    Logger::Instance().LogError("Cannot change to map " + std::to_string(mapId) + " configuration " +
                                std::to_string(configId) + ": the map list does not have it");
    co_return;
  }

  // A different configuration counts as a change as well: with map 3, configuration 0 active, a
  // request for (3, 1) gives true and (3, 0) gives false. ActiveMapConfig can be read here because
  // it is set together with ActiveMap.
  _changingMap = !ActiveMap || ActiveMap->MapId() != mapId || ActiveMapConfig->ConfigId != configId;
  bool showingLoading = false;
  // Looked up afresh after every wait: the object may go while the change runs.
  IMapChangeParticipants* participants = nullptr;

  // On the first map there is no active map yet, so this routine raises no loading screen and
  // closes no menus.
  if (ActiveMap) {
    if (auto* scenes = SceneManager::Instance()) {
      scenes->ShowLoadingScreenStreamer(_changingMap, false);
      showingLoading = true;
      // Work goes on only once the scene manager reports loading, so the old map is not changed in
      // view. The wait also ends if the manager disappears.
      auto loading = engine::WaitUntil{[] {
        auto* s = SceneManager::Instance();
        return !s || s->IsLoading();
      }};
      co_yield loading;
    }
    if (auto* menus = MenuManager::Instance()) menus->CloseScreens();
    if (auto* popups = PopupManager::Instance()) popups->CloseAllPopups();
  }

  if (auto* streamers = StreamerManager::Instance()) {
    auto ready = streamers->WaitUntilIsReady();
    co_yield ready;
  }
  // The flag is lowered before anything moves; without a streamer manager, the branch further down
  // raises it again.
  StreamerManager::SetLocalPositionSet(false);
  TilePosition gridPosition = TilePosition::NullValue;

  if (_changingMap) {
    // A refused label skips just the download, and the map change continues with the remaining
    // steps.
    if (!IsSafeLabel(target->Label)) {
      Logger::Instance().LogError("Refused bundle label '" + target->Label + "' of map " +
                                  std::to_string(mapId));
    } else if (auto* assets = AssetManager::Instance()) {
      auto download = assets->DownloadBundles({target->Label}, true);
      co_yield download;
    }
    if ((participants = IMapChangeParticipants::Instance())) {
      const std::string& cinematics = target->LoadCinematicData;
      // Slashes are allowed here, unlike in a bundle label, because this is an address; only two
      // dots in a row are refused. Loading the grid and the later steps still follow.
      if (cinematics.find("..") != std::string::npos) {
        Logger::Instance().LogError("Refused cinematic data address '" + cinematics + "'");
      } else {
        auto load = participants->LoadCinematics(cinematics);
        co_yield load;
      }
    }
    if (auto* grid = GridSystemRuntime::Instance()) {
      // The second argument is true for the first map only, so this call has to come before
      // ActiveMap is assigned below.
      auto load = grid->LoadBundle(mapId, !ActiveMap);
      co_yield load;
    }
    if (auto* player = IStreamingPlayer::Instance()) player->SpawnLocalPlayer();
    // From here on the IActiveMap getters answer for the new map. Map and configuration are
    // assigned with no wait between them, so no other routine sees a mixed pair.
    ActiveMap = target;
    ActiveMapConfig = (*configs)[configId];
    SetMinimapProfiles(*ActiveMap, false);
    gridPosition = SpawnTile(position);
    SetScrollRectTouchesZoom(*ActiveMap);
    // Dropping the old sky first means that a map without a sky address, or one whose load fails,
    // passes null on instead of the previous map's material.
    _skyBox = nullptr;
    if (!ActiveMap->SkyBox.empty()) {
      auto sky = AddressableResources::LoadAssetAsync<MaterialAsset>(ActiveMap->SkyBox);
      auto loaded = sky->WaitForDone();
      co_yield loaded;
      if (sky->IsValid()) _skyBox = sky->Result()->Material();
      sky->Release();
    }
    if (auto* skybox = ISkyboxManager::Instance())
      skybox->SetupFogAndSkybox(_skyBox, engine::Color{1, 1, 1, 1}, true);
    engine().render().sun.color = ActiveMap->MainLightColour;
    engine().render().sun.rotation = engine::Quaternion::Euler(ActiveMap->LightDirection);
    if (auto* settings = SettingsManager::Instance()) settings->SetupShadows();
  }
  // A reload skips the block above, so its spawn tile is still unset and is worked out here.
  if (gridPosition == TilePosition::NullValue) gridPosition = SpawnTile(position);

  // A new map starts its minimaps at once, while a reload leaves that to a routine that waits for
  // the local player to be initialised.
  if (_changingMap) {
    StartMinimapSystems(mapId, configId, nullptr, false);
  } else {
    StopAllRoutines();
    StartRoutine(RefreshNavigationWhenPlayerIsReady());
  }

  // The pools are lazy exactly when the map does not allow pooled NPCs; the same value goes to the
  // NPC and the static object pool.
  const bool lazyPool = !ActiveMap->AllowPoolNpcs;
  if ((participants = IMapChangeParticipants::Instance())) {
    participants->CleanupMountAndPetPools();
    // The NPC pool is finished before the static object pool begins, and both are filled around
    // the same spawn tile.
    auto npcs = participants->LoadNpcPool(mapId, configId, lazyPool, gridPosition);
    co_yield npcs;
  }
  if ((participants = IMapChangeParticipants::Instance())) {
    auto statics = participants->LoadStaticObjectPool(mapId, configId, lazyPool, gridPosition);
    co_yield statics;
  }

  if (auto* streamers = StreamerManager::Instance()) {
    auto stream = streamers->LoadSceneCollections(ActiveMap->MajorScenes, ActiveMap->ObjectScenes,
                                                  ActiveMap->ZoneScenes, position, mapId);
    co_yield stream;
  } else {
    StreamerManager::SetLocalPositionSet(true);
  }
  if (auto* settings = SettingsManager::Instance()) settings->RefreshViewDistance();
  if (auto* orbit = ICameraOrbit::OfMainCamera()) orbit->SetAddHeightOnZoom(ActiveMap->CameraAddHeightOnZoom);

  // The order counts: the scenes are streamed first, pending spawns are enabled next, and heights
  // are corrected last, when the bodies enabled here can be included.
  auto spawnPending = ISpawnManager::EnablePendingAll(false);
  co_yield spawnPending;
  if ((participants = IMapChangeParticipants::Instance())) participants->SetCurrentZoneFromPosition(position);
  ISpawnManager::FixAllHeights();
  if (auto* player = IStreamingPlayer::Instance()) player->FixLocalPlayerHeight();

  if (_changingMap) {
    // Listeners get MapChanged for a real change and MapReloaded for the same map, so a reload
    // does not announce a new map id.
    RaiseMapChanged(ActiveMap->MapId(), ActiveMapConfig->ConfigId, true);
  } else {
    auto* players = IPlayerManager::Instance();
    INetworkEntity* local = players ? players->LocalPlayerEntity() : nullptr;
    if (auto observer = local ? local->EventInstanceObserver() : nullptr) observer->Invoke(EventType::MapReloaded);
    for (IMinimapSystem* system : IMinimapSystem::All()) system->UpdateLocalPlayerIndicator();
  }

  // This runs only when the loading screen was raised above. The unload finishes before the
  // overlay hides, which keeps its cost out of the player's sight.
  if (showingLoading) {
    auto unload = engine().assets().UnloadUnusedAssets();
    auto unloaded = engine::WaitUntil{[unload] { return unload.IsDone(); }};
    co_yield unloaded;
    auto* scenes = SceneManager::Instance();
    if (ILoadingStreamer* overlay = scenes ? scenes->LoadingStreamer.get() : nullptr) {
      auto hide = overlay->Hide();
      co_yield hide;
    }
  }

  // The message goes out last, after pools, scenes and overlay are done. The early returns for a
  // missing list or an unknown map never reach it.
  INetworkManager::Send(std::make_shared<ClientLoadingCompletePacket>());
  _changingMap = false;
}

}  // namespace varnhold
