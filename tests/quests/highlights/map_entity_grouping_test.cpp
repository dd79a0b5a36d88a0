/*
 * Checks how highlighted entities are gathered into circular areas on the map and how path targets
 * are derived from them. Entities are grouped by proximity, each group gets an average position
 * and a radius, and groups close to each other are merged. The resulting areas then feed the path
 * targets, one for each entity in them. Distances are rounded integers, which is why many cases
 * sit exactly on a limit. The last test fixes which fields decide whether two highlights are
 * equal.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/markers/minimap_icon_element.h"
#include "quests/highlights/highlight_data.h"
#include "quests/highlights/map_entity_highlighter.h"

namespace varnhold {
namespace {

// Each call makes a new instance id, so two entities built with the same arguments are still
// separate placements.
std::shared_ptr<MapEntityDefinition> Placed(TilePosition at, std::int32_t serverId = 1, std::int32_t mapId = 0) {
  auto entity = std::make_shared<MapEntityDefinition>(at, EntityType::Npc, Guid::NewGuid(), serverId, mapId);
  entity->AccuratePosition = TilePositionF(static_cast<float>(at.X), static_cast<float>(at.Z));
  return entity;
}

MapEntitiesHighlightData Highlight(std::vector<TilePosition> at, bool showAll, bool individuals,
                                   std::int32_t proximity = 100) {
  MapEntitiesHighlightData data;
  // Gives the optional list a value even when no positions follow, so the "empty" case tests an
  // empty list and not a missing one.
  data.MapEntities.emplace();
  for (TilePosition p : at) data.MapEntities->push_back(Placed(p));
  data.ShowAllEntities = showAll;
  data.ShowAnyIndividuals = individuals;
  data.Proximity = proximity;
  return data;
}

struct Area {
  TilePosition centre;
  float radius;
  std::size_t entities;
};

TEST(MapEntityGroupingTest, AreasByProximityMergesAndRadii) {
  struct Case {
    const char* name;
    MapEntitiesHighlightData data;
    std::vector<Area> areas;
  };
  // The pulled-in spawner, worked through: the x values 0, 4 and 300 average 101.33, rounded to
  // 101; the farthest entity is 199 away, so the radius is 398. For 0 and 50 the centre is 25 and
  // the radius 2 x 25 = 50. In the rounding row the farthest is about 2.2 from (1, 1), so the
  // minimum of 10 applies. A lone entity is exempt from that minimum and keeps radius 0.
  const std::vector<Case> cases = {
      // Circles of their own merge when closer than 15 tiles, even under show-all.
      {"show all, 10 apart", Highlight({{0, 0}, {10, 0}}, true, true), {{{5, 0}, 10, 2}}},
      {"show all, 20 apart", Highlight({{0, 0}, {20, 0}}, true, true), {{{0, 0}, 0, 1}, {{20, 0}, 0, 1}}},
      // (2 x 50)^2 is the proximity's square: joins; 51 starts a group of its own.
      {"joins at 50", Highlight({{0, 0}, {50, 0}}, false, true), {{{25, 0}, 50, 2}}},
      {"apart at 51", Highlight({{0, 0}, {51, 0}}, false, true), {{{0, 0}, 0, 1}, {{51, 0}, 0, 1}}},
      // Without individuals a far lone entity ends in the nearest area, which grows around it.
      {"lone spawner pulled in", Highlight({{0, 0}, {4, 0}, {300, 0}}, false, false, 250),
       {{{101, 0}, 398, 3}}},
      {"every group single", Highlight({{0, 0}, {200, 0}, {400, 0}}, false, false), {{{200, 0}, 400, 3}}},
      // The average rounds halves to even; a group's radius is twice the farthest entity, at least 10.
      {"average rounds to even", Highlight({{0, 0}, {1, 0}, {2, 3}}, false, true), {{{1, 1}, 10, 3}}},
      {"empty", Highlight({}, false, true), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto areas = MapEntityHighlighter::CalculateEntityAreaMarkers({c.data});
    // Stops the test on a wrong count, because the loop below indexes both lists with the same i.
    ASSERT_EQ(areas.size(), c.areas.size());
    for (std::size_t i = 0; i < areas.size(); ++i) {
      EXPECT_EQ(areas[i].AverageMapEntity->Position, c.areas[i].centre) << i;
      EXPECT_FLOAT_EQ(areas[i].AreaRadius, c.areas[i].radius) << i;
      EXPECT_EQ(areas[i].MapEntities.size(), c.areas[i].entities) << i;
      // The centre is a made-up entity and not one of the placements, so it carries no instance
      // id, even in an area of one.
      EXPECT_TRUE(areas[i].AverageMapEntity->InstanceId.IsEmpty());
    }
  }
}

// Two groups of radius 40 (two entities 20 tiles either side of their centre each).
std::vector<EntityGroup> TwoWideGroups(std::int32_t apart) {
  std::vector<EntityGroup> groups;
  for (std::int32_t centre : {0, apart}) {
    // The group starts on its first entity with that as its centre. Adding the second moves the
    // centre to the middle, 20 from each, which gives radius 2 x 20 = 40.
    EntityGroup g(Placed({centre - 20, 0}));
    g.AddToGroup(Placed({centre + 20, 0}));
    groups.push_back(std::move(g));
  }
  return groups;
}

TEST(MapEntityGroupingTest, CloseGroupsMergeBelowTheirRadiiAndTheLargestArea) {
  struct Case {
    std::int32_t apart;
    std::size_t groups;
  };
  // The limit is both radii plus the gap of 15: 40 + 40 + 15 = 95. Groups 94 apart are below it
  // and merge; at exactly 95 they stay two.
  for (const Case& c : {Case{94, 1}, Case{95, 2}, Case{100, 2}}) {
    SCOPED_TRACE(c.apart);
    auto groups = TwoWideGroups(c.apart);
    ASSERT_FLOAT_EQ(groups[0].Radius, 40);
    MapEntityHighlighter::MergeCloseGroups(groups, 100, 15);
    EXPECT_EQ(groups.size(), c.groups);
  }
  // Radii far beyond the distance still never merge groups 100 or more apart.
  std::vector<EntityGroup> wide;
  for (std::int32_t centre : {0, 100}) {
    // Entities 45 either side give radius 90, so radii and gap alone would allow merging up to
    // 195. The limit of 100 is what keeps these two apart.
    EntityGroup g(Placed({centre - 45, 0}));
    g.AddToGroup(Placed({centre + 45, 0}));
    wide.push_back(std::move(g));
  }
  MapEntityHighlighter::MergeCloseGroups(wide, 100, 15);
  EXPECT_EQ(wide.size(), 2u);
}

TEST(MapEntityGroupingTest, PathTargetsStopWithinTheAreaOrTwentyTiles) {
  EntityAreaMarkerData area;
  area.AverageMapEntity = Placed({10, 10});
  area.AreaRadius = 30;
  area.MapEntities = {Placed({10, 10}), Placed({10, 35}, 1, 0)};
  EntityAreaMarkerData single;
  single.AverageMapEntity = Placed({50, 50}, 2, 3);
  // The area's radius is left unset and the entity lies one tile off the average, so the minimum
  // of 10 decides and 10 x 2 = 20 results.
  single.MapEntities = {Placed({50, 51}, 2, 3)};
  const auto targets = MapEntityHighlighter::CalculatePathDisplayTargets({area, single});
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(targets[0].StopInRange, 60);  // at the centre
  EXPECT_EQ(targets[1].StopInRange, 20);  // 25 from it: max(30 - 25, 10) x 2
  EXPECT_EQ(targets[2].StopInRange, 20);
  // The path leads to the entity's own tile, not to the area's average at (50, 50).
  EXPECT_EQ(targets[2].TargetPos, TilePosition(50, 51));
  EXPECT_EQ(targets[2].TargetMapId, 3);

  // Only the first highlight asking for a path leads it, to the areas of its own entities.
  auto wanting = Highlight({{100, 100}}, true, true);
  wanting.ShowPathTo = true;
  // Sets this entity apart from the other highlight's, which keeps the default id 1, so the two
  // areas differ by id as well as by place.
  wanting.MapEntities->front()->ServerId = 7;
  auto other = Highlight({{0, 0}}, true, true);
  const auto areas = MapEntityHighlighter::CalculateEntityAreaMarkers({other, wanting});
  const auto path = MapEntityHighlighter::PathTargetsFor({other, wanting}, areas);
  ASSERT_TRUE(path.has_value());
  // Two areas go in and one target comes out: the area at (0, 0) belongs to the highlight that
  // asked for no path.
  ASSERT_EQ(path->size(), 1u);
  EXPECT_EQ(path->front().TargetPos, TilePosition(100, 100));
  // With no highlight asking, the result is no value rather than an empty list, although areas
  // were passed in.
  EXPECT_FALSE(MapEntityHighlighter::PathTargetsFor({other}, areas).has_value());
}

TEST(MapEntityGroupingTest, DistancesRoundHalvesToEvenAndSaturate) {
  EXPECT_EQ(HighlightDistances::RoundToInt(2.5f), 2);
  EXPECT_EQ(HighlightDistances::RoundToInt(3.5f), 4);
  EXPECT_EQ(HighlightDistances::Distance({0, 0}, {3, 4}), 5);
  // The square root of 2 is about 1.41 and rounds down to 1, so diagonal neighbours are one tile
  // apart.
  EXPECT_EQ(HighlightDistances::Distance({0, 0}, {1, 1}), 1);
  EXPECT_EQ(HighlightDistances::SquaredDistance({0, 0}, {-3, 4}), 25);
  constexpr std::int32_t kMax = 2147483647;
  // The difference is 4294967294, too large for 32 bits, and its square exceeds even a signed
  // 64-bit integer. The result has to stop at the maximum instead of wrapping to a small or
  // negative distance.
  EXPECT_EQ(HighlightDistances::SquaredDistance({-kMax, 0}, {kMax, 0}), kMax);
  EXPECT_EQ(HighlightDistances::Distance({-kMax, -kMax}, {kMax, kMax}), kMax);
}

TEST(MapEntitiesHighlightDataTest, EqualityLeavesThePathOut) {
  engine::Engine e;
  auto& icons = e.CreateObject("Icons");
  // Two separate icons, so the cases can swap one for the other; equality goes by which icon is
  // referenced.
  auto* circle = &e.CreateObject("Circle", &icons).AddComponent<engine::MinimapIconElement>();
  auto* arrow = &e.CreateObject("Arrow", &icons).AddComponent<engine::MinimapIconElement>();
  MapEntitiesHighlightData base = Highlight({{1, 2}, {3, 4}}, false, true);
  base.CircleMinimapIcon = circle;
  base.ArrowMinimapIcon = arrow;
  struct Case {
    const char* name;
    std::function<void(MapEntitiesHighlightData&)> change;
    bool equal;
  };
  // Entities are compared by position, server id and map, not by object or instance id, so a
  // rebuilt list with the same content is equal. A change to the path flag alone also leaves two
  // highlights equal, so a comparison cannot be used to notice it.
  const std::vector<Case> cases = {
      {"path only", [](auto& d) { d.ShowPathTo = true; }, true},
      {"other objects, same places", [](auto& d) { d.MapEntities->front() = Placed({1, 2}); }, true},
      {"instance ids take no part", [](auto& d) { (*d.MapEntities)[1]->InstanceId = Guid::NewGuid(); }, true},
      {"a position", [](auto& d) { d.MapEntities->front()->Position = {1, 3}; }, false},
      {"a server id", [](auto& d) { d.MapEntities->front()->ServerId = 9; }, false},
      {"a map", [](auto& d) { d.MapEntities->front()->MapId = 9; }, false},
      {"one fewer", [](auto& d) { d.MapEntities->pop_back(); }, false},
      {"no list", [](auto& d) { d.MapEntities.reset(); }, false},
      {"show all", [](auto& d) { d.ShowAllEntities = true; }, false},
      {"individuals", [](auto& d) { d.ShowAnyIndividuals = false; }, false},
      {"proximity", [](auto& d) { d.Proximity = 250; }, false},
      {"arrow flag", [](auto& d) { d.DrawArrow = true; }, false},
      {"circle", [&](auto& d) { d.CircleMinimapIcon = arrow; }, false},
      {"arrow", [](auto& d) { d.ArrowMinimapIcon = nullptr; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MapEntitiesHighlightData other = base;
    // A deep copy, so a change to an entity leaves the base alone.
    for (auto& entity : *other.MapEntities) entity = std::make_shared<MapEntityDefinition>(*entity);
    c.change(other);
    EXPECT_EQ(base == other, c.equal);
    // Compared both ways round, since a missing or shorter list on one side could otherwise be
    // handled only when it stands on the right.
    EXPECT_EQ(other == base, c.equal);
  }
  // Neither has a list, and two missing lists count as equal.
  MapEntitiesHighlightData none, alsoNone;
  EXPECT_TRUE(none == alsoNone);
}

}  // namespace
}  // namespace varnhold
