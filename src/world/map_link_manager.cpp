/*
 * Answers which links on the current map to take towards another map, using a table of links
 * grouped by the map they stand on. Load fills that table from an asset, and until it has
 * succeeded once every query returns nothing. GetLinkIds first checks that both maps have a row,
 * then hands the current map's row to the finder, which compares link costs and falls back to the
 * main map.
 */
#include "world/map_link_manager.h"

#include "core/assets/addressable_resources.h"
#include "core/assets/asset_manager.h"
#include "core/scenes/loading_progress.h"
#include "core/scenes/scene_manager.h"
#include "shared/map/map_constants.h"
#include "shared/util/logger.h"

namespace varnhold {

std::vector<SerializableGuid> MapLinkFinder::GetLinkIds(const std::vector<MapLink>& mapLinks,
                                                        std::int32_t destinationMapId) {
  _mapLinks = mapLinks;
  return GetLinkIdsInternal(destinationMapId);
}

// The result is still empty when no link leads to the main map either, which differs from the
// manager's nullopt for a search that was never made.
std::vector<SerializableGuid> MapLinkFinder::GetLinkIdsInternal(std::int32_t destinationMapId) const {
  std::vector<SerializableGuid> ids = GetBestLinksToMap(destinationMapId);
  if (ids.empty()) ids = GetBestLinksToMap(MapConstants::MainMapId);
  return ids;
}

bool MapLinkFinder::TryGetLink(const MapLink& mapLink, std::int32_t destinationMapId, LinkDestination& linkDestination) {
  for (const LinkDestination& d : mapLink.LinkDestinations) {
    if (d.DestinationMapId == destinationMapId) {
      linkDestination = d;
      return true;
    }
  }
  return false;
}

// Keeps a running minimum. With costs 5, 3, 3 the first link is stored, the second replaces it and
// the third is appended, so the last two are returned.
std::vector<SerializableGuid> MapLinkFinder::GetBestLinksToMap(std::int32_t destinationMapId) const {
  std::int32_t best = 2147483647;
  std::vector<SerializableGuid> result;
  for (const MapLink& link : _mapLinks) {
    LinkDestination d;
    if (!TryGetLink(link, destinationMapId, d)) continue;
    if (d.Cost < best) {
      result = {link.InstanceId};
      best = d.Cost;
    } else if (d.Cost == best) {
      result.push_back(link.InstanceId);
    }
  }
  return result;
}

void MapLinkManager::Awake() {
  SceneSingleton<MapLinkManager>::Awake();
  _loaded = false;
  if (Instance() == this) LoadingProgress::Register(LoadingProgress::MapLinks, *this, Progress);
}

void MapLinkManager::OnDestroy() {
  if (_progress) _progress->Release();
  _progress.reset();
}

engine::Routine MapLinkManager::Load() {
  AssetManager* assets = AssetManager::Instance();
  // A finished load is repeated only while the asset manager reports an update.
  if (_loaded && !(assets && assets->HasUpdate)) {
    Progress = 1;
    co_return;
  }
  Logger::Instance().LogInfo("Loading Map Links");
  if (SceneManager* scenes = SceneManager::Instance()) scenes->SetLoadingText("Map Links");
  if (_progress) {
    _progress->Release();
    _progress.reset();
  }
  auto handle = AddressableResources::LoadAssetAsync<MapLinkData>(MapLinkDataAddress);
  _progress = handle;
  handle->OnProgressCallback([this](float p) { Progress = p; });
  while (!handle->IsDone()) co_yield engine::NextFrame{};
  const std::shared_ptr<MapLinkData>& data = handle->Result();
  if (!data) {
    // Tried again at the next start-up load.
    Logger::Instance().LogError("Failed to Load " + std::string(MapLinkDataAddress));
    co_return;
  }
  // Built aside and moved in whole, so a failed reload leaves the previous table and its loaded
  // state in place.
  std::map<std::int32_t, std::vector<MapLink>> table;
  for (const MapLink& link : data->MapLinks) table[link.MapId].push_back(link);
  _mapIdToMapLinks = std::move(table);
  _loaded = true;
  Logger::Instance().LogInfo("Finished Loading Map Links");
}

// A map has a row only if at least one link stands on it, so a destination without links of its
// own is refused even when other links lead there.
bool MapLinkManager::SearchNotPossible(std::int32_t currentMapId, std::int32_t destinationMapId) const {
  return currentMapId == destinationMapId || !_mapIdToMapLinks.contains(currentMapId) ||
         !_mapIdToMapLinks.contains(destinationMapId);
}

std::optional<std::vector<SerializableGuid>> MapLinkManager::GetLinkIds(std::int32_t currentMapId,
                                                                        std::int32_t destinationMapId) {
  // This check must come first, because at() throws for a map without a row.
  if (SearchNotPossible(currentMapId, destinationMapId)) return std::nullopt;
  return _mapLinkFinder->GetLinkIds(_mapIdToMapLinks.at(currentMapId), destinationMapId);
}

}  // namespace varnhold
