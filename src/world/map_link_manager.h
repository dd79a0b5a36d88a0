#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/assets/async_operation_wrapper.h"
#include "core/definitions/data_assets.h"
#include "core/scenes/scene_singleton.h"
#include "core/util/serializable_guid.h"

namespace varnhold {

class IMapLinkFinder {
 public:
  virtual ~IMapLinkFinder() = default;
  virtual std::vector<SerializableGuid> GetLinkIds(const std::vector<MapLink>& mapLinks,
                                                   std::int32_t destinationMapId) = 0;
};

// The cheapest links of one map towards a destination map, else towards the main map: a one-step choice
// among the map's links, not a search over the graph of maps.
class MapLinkFinder : public IMapLinkFinder {
 public:
  std::vector<SerializableGuid> GetLinkIds(const std::vector<MapLink>& mapLinks, std::int32_t destinationMapId) override;
  std::vector<SerializableGuid> GetLinkIdsInternal(std::int32_t destinationMapId) const;
  // Every link of the lowest cost towards the map, in data order.
  std::vector<SerializableGuid> GetBestLinksToMap(std::int32_t destinationMapId) const;
  // The link's first destination entry for the map.
  static bool TryGetLink(const MapLink& mapLink, std::int32_t destinationMapId, LinkDestination& linkDestination);

 private:
  std::vector<MapLink> _mapLinks;
};

// The link table of every map, loaded at start-up.
class MapLinkManager : public SceneSingleton<MapLinkManager> {
 public:
  static constexpr float PROGRESS_WEIGHT = 0.05f;
  static constexpr const char* MapLinkDataAddress = "Assets/Data/MapLinkData.asset";
  float Progress = 0;

  void Awake() override;
  void OnDestroy() override;

  engine::Routine Load();
  bool IsLoaded() const { return _loaded; }

  // The entrances on the current map to take towards the destination; none when no search is possible.
  std::optional<std::vector<SerializableGuid>> GetLinkIds(std::int32_t currentMapId, std::int32_t destinationMapId);
  bool SearchNotPossible(std::int32_t currentMapId, std::int32_t destinationMapId) const;

  // Replaces the search (tests).
  void SetMapLinkFinder(std::unique_ptr<IMapLinkFinder> finder) { _mapLinkFinder = std::move(finder); }

 private:
  std::map<std::int32_t, std::vector<MapLink>> _mapIdToMapLinks;
  std::unique_ptr<IMapLinkFinder> _mapLinkFinder = std::make_unique<MapLinkFinder>();
  bool _loaded = false;
  std::shared_ptr<AsyncOperationWrapper<std::shared_ptr<MapLinkData>>> _progress;
};

}  // namespace varnhold
