#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "shared/map/map_entity_asset.h"

namespace varnhold {

using EntityFilter = std::shared_ptr<const std::vector<EntityType>>;

// A marker system (the HUD minimap or the world map) as the map registry drives it. Each system adds
// itself to the menu manager's list when it is created.
class IMinimapSystem {
 public:
  virtual ~IMinimapSystem() = default;

  virtual bool IsStaticMap() const = 0;
  // The map's profile (by its address) and the scales of the map image and of its markers.
  virtual void SetMapProfile(const std::string& profileAddress, float mapScale, float elementScale) = 0;
  // Rebuilds the markers of the map and configuration, only of the filter's types when one is given.
  virtual void StartMarkerSystem(std::int32_t mapId, std::int32_t configId, const EntityFilter& filter) = 0;
  virtual void UpdateLocalPlayerIndicator() = 0;

  // The systems the menu manager lists, static maps only when asked.
  static std::vector<IMinimapSystem*> All(bool staticOnly = false);
};

// The pinch-zoom scroll view of the map screen, as the map registry sets its zoom range.
class IScrollRectZoom {
 public:
  virtual ~IScrollRectZoom() = default;
  virtual float GetMinZoom() const = 0;
  virtual float GetMaxZoom() const = 0;
  virtual void SetZoomRange(float minZoom, float maxZoom) = 0;
  // Clamped into the range; scales the content.
  virtual void SetZoom(float zoom) = 0;

  static std::vector<IScrollRectZoom*> All();
};

}  // namespace varnhold
