/*
 * Turns highlight data into circles, arrows and path targets on the map views. RefreshHighlights
 * drives it: it clears the old markers and path, groups the entities into areas, reports them to
 * the quest manager, shows the path and then places the markers. The drawn elements are kept in
 * one list so that the next refresh can remove them. The last list is remembered only if something
 * was placed, so a refresh that drew nothing is tried again.
 */
#include "quests/highlights/map_entity_highlighter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <tuple>

#include "engine/ui/markers/minimap_icon_element.h"
#include "engine/ui/rect_transform.h"
#include "hud/minimap/marker_element.h"
#include "hud/minimap/marker_system.h"
#include "quests/tracking/quest_manager.h"
#include "ui/framework/menu_manager.h"

namespace varnhold {

std::int32_t HighlightDistances::RoundToInt(float value) {
  // Written as a negated comparison so that NaN also ends here and gives the largest int. The
  // limit is 2^31 because a float cannot hold 2^31 - 1 exactly; converting a value outside the int
  // range would be undefined.
  if (!(value < 2147483648.0f)) return std::numeric_limits<std::int32_t>::max();
  if (value < -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  // The default rounding mode rounds to nearest with ties to even.
  return static_cast<std::int32_t>(std::nearbyint(value));
}

std::int32_t HighlightDistances::SquaredDistance(TilePosition a, TilePosition b) {
  // Widened to 64 bits before subtracting, because the difference of two far-apart int coordinates
  // can overflow 32 bits.
  const float dx = static_cast<float>(static_cast<std::int64_t>(a.X) - b.X);
  const float dz = static_cast<float>(static_cast<std::int64_t>(a.Z) - b.Z);
  // The square reaches the int limit early: offsets 3 and 4 give 25, but 46341 tiles along one
  // axis already gives the largest int. Groups beyond that range compare as equally far.
  return RoundToInt(dx * dx + dz * dz);
}

std::int32_t HighlightDistances::Distance(TilePosition a, TilePosition b) {
  const float dx = static_cast<float>(static_cast<std::int64_t>(a.X) - b.X);
  const float dz = static_cast<float>(static_cast<std::int64_t>(a.Z) - b.Z);
  return RoundToInt(std::sqrt(dx * dx + dz * dz));
}

// A group starts with one entity, so the division by the count in Recompute never meets zero. The
// entity must not be null, as Recompute dereferences it.
EntityGroup::EntityGroup(std::shared_ptr<MapEntityDefinition> entity) { AddToGroup(std::move(entity)); }

void EntityGroup::AddToGroup(std::shared_ptr<MapEntityDefinition> entity) {
  MapEntities.push_back(std::move(entity));
  Recompute();
}

// Runs after each addition, so centre and radius always fit the current members, and the centre
// moves as the group grows. For two entities at x 0 and 20 the centre is 10, the largest distance
// 10 and the radius 20; at 0 and 8 the radius would be 8 and is raised to 10.
void EntityGroup::Recompute() {
  float sumX = 0, sumZ = 0;
  for (const auto& e : MapEntities) {
    sumX += e->AccuratePosition.X;
    sumZ += e->AccuratePosition.Z;
  }
  const float count = static_cast<float>(MapEntities.size());
  AveragePosition = TilePosition(HighlightDistances::RoundToInt(sumX / count), HighlightDistances::RoundToInt(sumZ / count));
  if (MapEntities.size() <= 1) {
    // A lone entity has radius 0; its circle gets its size from kMinCircleSize when it is drawn.
    Radius = 0;
    return;
  }
  std::int32_t largest = 0;
  for (const auto& e : MapEntities) largest = std::max(largest, HighlightDistances::Distance(e->Position, AveragePosition));
  Radius = std::max(2.0f * static_cast<float>(largest), 10.0f);
}

// CircleMapEntityGuid is left out because it is new for each calculated area, so comparing it
// would make two equal calculations differ. The member entities are not compared either; the
// average stands in for them by map and position.
bool operator==(const EntityAreaMarkerData& a, const EntityAreaMarkerData& b) {
  const bool entitiesEqual =
      (!a.AverageMapEntity && !b.AverageMapEntity) ||
      (a.AverageMapEntity && b.AverageMapEntity && a.AverageMapEntity->MapId == b.AverageMapEntity->MapId &&
       a.AverageMapEntity->Position == b.AverageMapEntity->Position);
  return entitiesEqual && a.AreaRadius == b.AreaRadius && a.CircleMinimapIcon == b.CircleMinimapIcon &&
         a.ArrowMinimapIcon == b.ArrowMinimapIcon && a.DrawArrow == b.DrawArrow;
}

// Removes the drawn elements as ClearMarkers does, but does not touch the quest manager.
MapEntityHighlighter::~MapEntityHighlighter() {
  for (auto& element : _areaMarkers) {
    if (!element) continue;
    element->DestroyElement();
    engine::Destroy(&element->object());
  }
}

void MapEntityHighlighter::RefreshHighlights(const std::optional<std::vector<MapEntitiesHighlightData>>& list,
                                             bool force) {
  // Without a list this never returns early, so passing none always clears what is drawn.
  if (!force && _lastMapEntitiesHighlightData && list && *list == *_lastMapEntitiesHighlightData) return;
  // Clearing comes before the checks below, so the old markers and path vanish even when the new
  // list draws nothing. It must also precede SetHighlightedEntities, because it empties that same
  // record.
  ClearMarkers();
  if (auto* paths = PathDisplayManager::Instance()) paths->ClearPath();
  if (!list || list->empty()) {
    _lastMapEntitiesHighlightData.reset();
    return;
  }
  const auto areas = CalculateEntityAreaMarkers(*list);
  // A list whose highlights hold no entities ends here, with the map already cleared.
  if (areas.empty()) {
    _lastMapEntitiesHighlightData.reset();
    return;
  }
  std::vector<std::shared_ptr<MapEntityDefinition>> highlighted;
  std::set<std::tuple<std::int32_t, std::int32_t, std::int32_t>> seen;
  for (const auto& data : *list) {
    if (!data.MapEntities) continue;
    for (const auto& e : *data.MapEntities) {
      // Entities count once per map, server id and type: ten enemies with one server id on one map
      // are reported as a single entry without a position.
      if (!e || !seen.insert({e->MapId, e->ServerId, static_cast<std::int32_t>(e->Type)}).second) continue;
      highlighted.push_back(std::make_shared<MapEntityDefinition>(e->Type, e->ServerId, e->MapId));
    }
  }
  if (auto* quests = QuestManager::Instance()) quests->SetHighlightedEntities(std::move(highlighted));
  RefreshPathTo(*list, areas);
  if (AddMarkersToMaps(areas)) {
    _lastMapEntitiesHighlightData = *list;
  } else {
    // Nothing was placed, for example because no map view is initialised yet. Forgetting the list
    // keeps the early return from blocking the next call with the same one.
    _lastMapEntitiesHighlightData.reset();
  }
}

void MapEntityHighlighter::ClearMarkers() {
  for (auto& element : _areaMarkers) {
    if (!element) continue;
    element->DestroyElement();
    engine::Destroy(&element->object());
  }
  _areaMarkers.clear();
  if (auto* quests = QuestManager::Instance()) quests->ClearHighlightedEntities();
}

// Each highlight is grouped by itself, so areas of different highlights are never merged, even
// where they overlap.
std::vector<EntityAreaMarkerData> MapEntityHighlighter::CalculateEntityAreaMarkers(
    const std::vector<MapEntitiesHighlightData>& list) {
  std::vector<EntityAreaMarkerData> result;
  for (const auto& data : list) {
    if (!data.MapEntities || data.MapEntities->empty()) continue;
    std::vector<EntityGroup> groups;
    if (data.ShowAllEntities) {
      for (const auto& e : *data.MapEntities)
        if (e) groups.emplace_back(e);
    } else {
      const std::int64_t proximity = data.Proximity;
      // Greedy grouping: each entity joins the nearest existing group or opens a new one. As the
      // centres move with each addition, the result depends on the order of the entities.
      for (const auto& e : *data.MapEntities) {
        if (!e) continue;
        EntityGroup* nearest = nullptr;
        std::int32_t best = 0;
        for (auto& g : groups) {
          const std::int32_t d = HighlightDistances::SquaredDistance(g.AveragePosition, e->Position);
          // The strict comparison keeps the earlier group on a tie.
          if (!nearest || d < best) {
            nearest = &g;
            best = d;
          }
        }
        // The pointer to the nearest group is used before emplace_back can move the groups, and is
        // looked up afresh for the next entity.
        if (nearest && PathDisplayParams::HalfTileDistance(nearest->AveragePosition, e->Position) <= proximity * proximity)
          nearest->AddToGroup(e);
        else
          groups.emplace_back(e);
      }
      if (!data.ShowAnyIndividuals) MergeGroupsWithOneEntity(groups);
    }
    // Applies to ShowAllEntities too: two lone entities 10 tiles apart have radius 0 each, and 10
    // < 0 + 15, so they share one circle.
    MergeCloseGroups(groups, kMaxAreaRadius, kCloseDistance);
    for (auto& g : groups) {
      EntityAreaMarkerData area;
      // The first member lends the area its type, server id and map. PathTargetsFor later matches
      // areas by these ids.
      const auto& first = g.MapEntities.front();
      area.AverageMapEntity = std::make_shared<MapEntityDefinition>(g.AveragePosition, first->Type, Guid::Empty,
                                                                    first->ServerId, first->MapId);
      area.AreaRadius = g.Radius;
      area.CircleMapEntityGuid = Guid::NewGuid();
      area.CircleMinimapIcon = data.CircleMinimapIcon;
      area.ArrowMinimapIcon = data.ArrowMinimapIcon;
      area.DrawArrow = data.DrawArrow;
      // Moved last, because the average entity above is built from the first member of this list.
      area.MapEntities = std::move(g.MapEntities);
      result.push_back(std::move(area));
    }
  }
  return result;
}

// Puts each lone entity into the nearest group, with no distance limit. A group of one remains
// only if it was the sole group.
void MapEntityHighlighter::MergeGroupsWithOneEntity(std::vector<EntityGroup>& groups) {
  std::vector<EntityGroup> singles, rest;
  for (auto& g : groups) (g.MapEntities.size() == 1 ? singles : rest).push_back(std::move(g));
  if (singles.empty()) {
    groups = std::move(rest);
    return;
  }
  std::size_t next = 0;
  // With nothing but lone entities, the first one becomes the seed: of A, B and C, B joins A and C
  // then joins both. This also ensures that the search below finds a group.
  if (rest.empty()) rest.push_back(std::move(singles[next++]));
  for (; next < singles.size(); ++next) {
    EntityGroup* nearest = nullptr;
    std::int32_t best = 0;
    for (auto& g : rest) {
      const std::int32_t d = HighlightDistances::SquaredDistance(g.AveragePosition, singles[next].AveragePosition);
      if (!nearest || d < best) {
        nearest = &g;
        best = d;
      }
    }
    nearest->AddToGroup(singles[next].MapEntities.front());
  }
  groups = std::move(rest);
}

// Merges two groups when their centres are closer than both radii plus closeDistance, and closer
// than maxAreaRadius. With radii 10 and 20 and the constants 15 and 100, a distance of 44 merges
// and 45 does not.
void MapEntityHighlighter::MergeCloseGroups(std::vector<EntityGroup>& groups, std::int32_t maxAreaRadius,
                                            std::int32_t closeDistance) {
  bool merged = true;
  while (merged) {
    merged = false;
    for (std::size_t i = 0; i < groups.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < groups.size(); ++j) {
        const float d = static_cast<float>(HighlightDistances::Distance(groups[i].AveragePosition, groups[j].AveragePosition));
        const float s = groups[i].Radius + groups[j].Radius;
        if (d < s + static_cast<float>(closeDistance) && d < static_cast<float>(maxAreaRadius)) {
          for (auto& e : groups[j].MapEntities) groups[i].AddToGroup(e);
          groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(j));
          // A merge shifts the indices and changes a centre and radius, so the scan starts over.
          // It ends because each merge removes a group.
          merged = true;
          break;
        }
      }
    }
  }
}

std::optional<std::vector<PathDisplayTarget>> MapEntityHighlighter::PathTargetsFor(
    const std::vector<MapEntitiesHighlightData>& list, const std::vector<EntityAreaMarkerData>& areas) {
  // Only the first highlight asking for a path counts; if it has no entity list, later ones are
  // not tried.
  const auto wanting = std::find_if(list.begin(), list.end(), [](const auto& d) { return d.ShowPathTo; });
  if (wanting == list.end() || !wanting->MapEntities) return std::nullopt;
  std::vector<EntityAreaMarkerData> kept;
  for (const auto& area : areas) {
    const auto& average = area.AverageMapEntity;
    // Compares the ids of the area's first member, so an area from another highlight with the same
    // server id and map is kept as well.
    const bool belongs = std::any_of(wanting->MapEntities->begin(), wanting->MapEntities->end(), [&](const auto& e) {
      return e && e->ServerId == average->ServerId && e->MapId == average->MapId;
    });
    if (belongs) kept.push_back(area);
  }
  if (kept.empty()) return std::nullopt;
  return CalculatePathDisplayTargets(kept);
}

std::vector<PathDisplayTarget> MapEntityHighlighter::CalculatePathDisplayTargets(
    const std::vector<EntityAreaMarkerData>& areas) {
  std::vector<PathDisplayTarget> targets;
  for (const auto& area : areas) {
    for (const auto& e : area.MapEntities) {
      const float d = static_cast<float>(HighlightDistances::Distance(area.AverageMapEntity->Position, e->Position));
      PathDisplayTarget target;
      target.TargetPos = e->Position;
      target.TargetMapId = e->MapId;
      // Entities near the rim get a shorter range, but never less than 20. With radius 30, an
      // entity 12 from the centre gives (30 - 12) * 2 = 36, and one at 25 gives max(5, 10) * 2 =
      // 20.
      target.StopInRange = HighlightDistances::RoundToInt(std::max(area.AreaRadius - d, 10.0f) * 2.0f);
      targets.push_back(target);
    }
  }
  return targets;
}

void MapEntityHighlighter::RefreshPathTo(const std::vector<MapEntitiesHighlightData>& list,
                                         const std::vector<EntityAreaMarkerData>& areas) {
  auto targets = PathTargetsFor(list, areas);
  // Without targets no path is shown; RefreshHighlights has already cleared the old one.
  if (!targets) return;
  if (auto* paths = PathDisplayManager::Instance()) paths->ShowPath(std::move(*targets));
}

namespace {

// The initialised marker systems of the map views: the HUD's minimap and the map screen.
std::vector<MarkerSystem*> HighlightMapViews() {
  std::vector<MarkerSystem*> views;
  if (auto* menus = MenuManager::Instance()) {
    for (const auto& ref : menus->MarkerSystems) {
      auto* system = dynamic_cast<MarkerSystem*>(ref.get());
      if (system && system->Initialized) views.push_back(system);
    }
  }
  return views;
}

}  // namespace

// True once at least one circle was placed on a view. An arrow is tried only after its area's
// circle succeeded on that view.
bool MapEntityHighlighter::AddMarkersToMaps(const std::vector<EntityAreaMarkerData>& areas) {
  bool placed = false;
  const auto views = HighlightMapViews();
  for (const auto& area : areas) {
    for (MarkerSystem* view : views) {
      if (!area.CircleMinimapIcon) continue;
      // Each view gets its own copy, because the size set below depends on the view and the icon
      // is shared by all areas of the highlight.
      engine::MinimapIconElement& copy = area.CircleMinimapIcon->Instantiate(view->transform());
      copy.object().SetActive(false);
      if (const auto& profile = view->MinimapProfile) {
        const engine::Vector2 texture = profile->TextureSize();
        // Converts the radius from map units to texture units: a texture 1024 wide over bounds 512
        // wide turns radius 30 into 60, while radius 10 gives 20 and is raised to 40. The minimum
        // applies before the scales below, so the final size can be smaller.
        float width = std::max(texture.x / profile->MapBounds.width * area.AreaRadius, kMinCircleSize);
        float height = std::max(texture.y / profile->MapBounds.height * area.AreaRadius, kMinCircleSize);
        if (view->StaticMap) {
          width /= view->ElementScale;
          height /= view->ElementScale;
        }
        if (copy.Icon)
          engine::RectOf(copy.Icon->object()).SetSizeDelta({width * view->MinimapScale, height * view->MinimapScale});
      }
      auto circle = std::make_shared<MapEntityDefinition>(area.AverageMapEntity->Position, area.AverageMapEntity->Type,
                                                          area.CircleMapEntityGuid, 0, area.AverageMapEntity->MapId);
      MarkerElement* element = view->AddMapEntityToMap(circle, &copy);
      if (!element) {
        // Without an element nothing would own the copy, and it is not in _areaMarkers, so it has
        // to be destroyed here.
        engine::Destroy(&copy.object());
        continue;
      }
      copy.object().SetParent(&element->object(), false);
      // Recorded so that ClearMarkers and the destructor can remove it.
      _areaMarkers.emplace_back(element);
      placed = true;
      if (view->StaticMap && area.DrawArrow && area.ArrowMinimapIcon) {
        // Its own key, so the arrows of several areas do not share one slot in the view's lookup.
        auto arrow = std::make_shared<MapEntityDefinition>(*area.AverageMapEntity);
        arrow->InstanceId = Guid::NewGuid();
        if (MarkerElement* arrowElement = view->AddMapEntityToMap(arrow, area.ArrowMinimapIcon))
          _areaMarkers.emplace_back(arrowElement);
      }
    }
  }
  return placed;
}

}  // namespace varnhold
