#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/object.h"
#include "quests/highlights/highlight_data.h"
#include "shared/map/tile_position.h"
#include "shared/util/guid.h"
#include "world/path_display_manager.h"

namespace varnhold {

class MarkerElement;

// Draws what the highlight calculators describe.
class IMapEntityHighlighter {
 public:
  virtual ~IMapEntityHighlighter() = default;
  virtual void RefreshHighlights(const std::optional<std::vector<MapEntitiesHighlightData>>& list, bool force) = 0;
};

// The distances of the highlight code: integer tile differences in single precision, rounded to nearest
// with ties to even, a length at or past 2^31 giving the largest int.
class HighlightDistances {
 public:
  static std::int32_t Distance(TilePosition a, TilePosition b);
  static std::int32_t SquaredDistance(TilePosition a, TilePosition b);
  static std::int32_t RoundToInt(float value);
};

// Entities close together, drawn as one circle.
class EntityGroup {
 public:
  explicit EntityGroup(std::shared_ptr<MapEntityDefinition> entity);
  void AddToGroup(std::shared_ptr<MapEntityDefinition> entity);

  TilePosition AveragePosition;
  float Radius = 0;
  MapEntityList MapEntities;

 private:
  void Recompute();
};

// One area to draw: a circle around its entities, and an arrow where asked.
struct EntityAreaMarkerData {
  std::shared_ptr<MapEntityDefinition> AverageMapEntity;
  float AreaRadius = 0;
  Guid CircleMapEntityGuid;
  engine::MinimapIconElement* CircleMinimapIcon = nullptr;
  engine::MinimapIconElement* ArrowMinimapIcon = nullptr;
  bool DrawArrow = false;
  MapEntityList MapEntities;

  friend bool operator==(const EntityAreaMarkerData& a, const EntityAreaMarkerData& b);
};

// Groups each highlight's entities into areas, puts a circle per area on every map view and an arrow on
// the map screen, tells the quest manager what is highlighted, and leads the footstep path to the areas
// that want one. An unchanged list is not redrawn unless forced.
class MapEntityHighlighter : public IMapEntityHighlighter {
 public:
  static constexpr std::int32_t kMaxAreaRadius = 100;
  static constexpr std::int32_t kCloseDistance = 15;
  static constexpr float kMinCircleSize = 40;

  ~MapEntityHighlighter() override;

  void RefreshHighlights(const std::optional<std::vector<MapEntitiesHighlightData>>& list, bool force) override;
  void ClearMarkers();

  static std::vector<EntityAreaMarkerData> CalculateEntityAreaMarkers(
      const std::vector<MapEntitiesHighlightData>& list);
  static void MergeGroupsWithOneEntity(std::vector<EntityGroup>& groups);
  static void MergeCloseGroups(std::vector<EntityGroup>& groups, std::int32_t maxAreaRadius,
                               std::int32_t closeDistance);
  // The path targets of the areas that belong to the first highlight asking for a path; none without.
  static std::optional<std::vector<PathDisplayTarget>> PathTargetsFor(
      const std::vector<MapEntitiesHighlightData>& list, const std::vector<EntityAreaMarkerData>& areas);
  static std::vector<PathDisplayTarget> CalculatePathDisplayTargets(const std::vector<EntityAreaMarkerData>& areas);

  std::size_t PlacedCount() const { return _areaMarkers.size(); }
  const std::vector<engine::Ref<MarkerElement>>& AreaMarkers() const { return _areaMarkers; }
  bool RemembersList() const { return _lastMapEntitiesHighlightData.has_value(); }

 private:
  void RefreshPathTo(const std::vector<MapEntitiesHighlightData>& list, const std::vector<EntityAreaMarkerData>& areas);
  bool AddMarkersToMaps(const std::vector<EntityAreaMarkerData>& areas);

  std::vector<engine::Ref<MarkerElement>> _areaMarkers;
  std::optional<std::vector<MapEntitiesHighlightData>> _lastMapEntitiesHighlightData;
};

}  // namespace varnhold
