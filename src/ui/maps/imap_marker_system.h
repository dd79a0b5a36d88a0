#pragma once

#include <memory>
#include <string>

#include "shared/map/map_entity_asset.h"
#include "shared/util/guid.h"

namespace varnhold {

// What the spawn code asks of a minimap or world-map marker system (the menu manager's MarkerSystems):
// one marker per map-level instance id.
class IMapMarkerSystem {
 public:
  virtual ~IMapMarkerSystem() = default;

  virtual bool Initialized() const = 0;
  // The world map screen rather than the HUD minimap.
  virtual bool IsStaticMap() const = 0;
  // False while the system is not initialised.
  virtual bool ContainsMapEntity(const Guid& instanceId) const = 0;
  // The icon element at that address is not shown on the HUD minimap.
  virtual bool HidesInMiniMap(const std::string& iconAddress) const = 0;
  virtual void AddMapEntityToMap(std::shared_ptr<MapEntityDefinition> mapEntity,
                                 const std::string& iconAddress) = 0;
};

}  // namespace varnhold
