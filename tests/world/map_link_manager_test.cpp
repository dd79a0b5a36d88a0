#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/asset_system.h"
#include "engine/engine.h"
#include "world/map_link_manager.h"
#include "world/map_marker_manager.h"

namespace varnhold {
namespace {

MapLink Link(std::int32_t mapId, const std::string& id, std::vector<LinkDestination> destinations) {
  MapLink l;
  l.MapId = mapId;
  l.InstanceId = SerializableGuid(id);
  l.LinkDestinations = std::move(destinations);
  return l;
}

std::vector<std::string> Ids(const std::optional<std::vector<SerializableGuid>>& ids) {
  std::vector<std::string> out;
  if (ids) for (const auto& g : *ids) out.push_back(g.Value);
  return out;
}

class MapLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    auto data = std::make_shared<MapLinkData>();
    data->MapLinks = {
        Link(1, "A", {{5, 3}}),
        Link(1, "B", {{5, 1}, {0, 4}}),
        Link(1, "C", {{5, 1}, {0, 2}}),
        Link(1, "D", {{5, 0}}),  // not on the way: another map's link listed later
        Link(5, "E", {{1, 1}}),
        Link(7, "F", {{1, 1}}),
        Link(1, "G", {{6, 9}, {6, 1}}),  // map 6 twice: only the first entry counts
        Link(6, "H", {{1, 1}}),
        Link(1, "I", {{6, 9}}),
    };
    data->MapLinks[3].MapId = 2;
    e.assets().RegisterAsset(MapLinkManager::MapLinkDataAddress, [data] { return data; });
    manager = &e.CreateObject("links").AddComponent<MapLinkManager>();
    auto load = manager->StartRoutine(manager->Load());
    ASSERT_TRUE(e.RunUntil([&] { return !load.IsRunning(); }, 20));
    ASSERT_TRUE(manager->IsLoaded());
    EXPECT_EQ(manager->Progress, 1.0f);
  }

  engine::Engine e;
  MapLinkManager* manager = nullptr;
};

TEST_F(MapLinks, TheCheapestLinksInDataOrderElseTowardsTheMainMap) {
  EXPECT_EQ(Ids(manager->GetLinkIds(1, 5)), (std::vector<std::string>{"B", "C"}));
  // No link of map 1 lists map 7: the cheapest way to the main map.
  EXPECT_EQ(Ids(manager->GetLinkIds(1, 7)), (std::vector<std::string>{"C"}));
  EXPECT_EQ(Ids(manager->GetLinkIds(1, 6)), (std::vector<std::string>{"G", "I"}));
  // Map 5's only link leads to map 1, neither to 7 nor to the main map.
  EXPECT_EQ(manager->GetLinkIds(5, 7), std::vector<SerializableGuid>{});
  EXPECT_EQ(manager->GetLinkIds(1, 1), std::nullopt);
  EXPECT_EQ(manager->GetLinkIds(1, 9), std::nullopt);  // the destination has no links of its own
  EXPECT_EQ(manager->GetLinkIds(9, 1), std::nullopt);
  EXPECT_TRUE(manager->SearchNotPossible(3, 1));
  EXPECT_FALSE(manager->SearchNotPossible(1, 5));

  LinkDestination d;
  EXPECT_TRUE(MapLinkFinder::TryGetLink(Link(1, "x", {{6, 9}, {6, 1}}), 6, d));
  EXPECT_EQ(d.Cost, 9);
  EXPECT_FALSE(MapLinkFinder::TryGetLink(Link(1, "x", {{6, 9}}), 4, d));

  // Loaded once: a second load reads nothing and reports completion.
  manager->Progress = 0;
  auto again = manager->StartRoutine(manager->Load());
  EXPECT_FALSE(again.IsRunning());
  EXPECT_EQ(manager->Progress, 1.0f);
}

TEST(MapMarkers, EachTypeHasItsTemplate) {
  engine::Engine e;
  auto& holder = e.CreateObject("markers");
  holder.SetActive(false);  // templates are set before the manager wakes
  auto& markers = holder.AddComponent<MapMarkerManager>();
  auto& circle = e.CreateObject("circle");
  auto& daily = e.CreateObject("daily");
  markers._taskMobAreaCircleMapIcon = &circle;
  markers._updatedDailyQuestMapIcon = &daily;
  holder.SetActive(true);
  EXPECT_EQ(markers.GetMapMarker(MapMarkerType::TaskCircle), &circle);
  EXPECT_EQ(markers.GetMapMarker(MapMarkerType::QuestDailyUpdated), &daily);
  EXPECT_EQ(markers.GetMapMarker(MapMarkerType::QuestArrow), nullptr);
  EXPECT_EQ(markers.GetMapMarker(static_cast<MapMarkerType>(42)), nullptr);
  EXPECT_EQ(MapMarkerManager::Instance(), &markers);
}

}  // namespace
}  // namespace varnhold
