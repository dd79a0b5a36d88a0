/*
 * Checks the data object that opens the map screen, then the screen itself. The data tests change
 * one field at a time and require that equality and hash agree. The screen tests run over two maps
 * with the player loaded onto map 4, so showing map 0 has to go through the collection's temporary
 * map, while showing no data stays on the player's own. One marker on either map tells, through
 * the world marker system, which map is displayed. Scrolling is compared before and after a frame,
 * because the centring happens one frame after the screen is shown.
 */
#include "hud/minimap/map_view.h"

#include <gtest/gtest.h>

#include "entities/zones/map_collection.h"
#include "hud/minimap/marker_fixture.h"
#include "ui/maps/zoom_fake.h"

namespace varnhold {
namespace {

// Equality leaves out ShowPlayer and compares the filter by pointer, so two separate lists holding
// the same types count as different.
TEST(MapViewDataTest, EqualityAndHash) {
  auto filter = std::make_shared<const std::vector<EntityType>>(std::vector<EntityType>{EntityType::Npc});
  auto sameContents =
      std::make_shared<const std::vector<EntityType>>(std::vector<EntityType>{EntityType::Npc});
  MapViewData base;
  base.MapId = 1;
  base.ConfigId = 5;
  base.EntityFilter = filter;
  base.ShowQuestEntities = true;
  base.FocusGridPosition = {2, 3};
  struct Case {
    const char* name;
    std::function<void(MapViewData&)> change;
    bool equal;
  };
  const std::vector<Case> cases = {
      {"ShowPlayer only", [](MapViewData& d) { d.ShowPlayer = true; }, true},
      {"the same filter object", [&](MapViewData& d) { d.EntityFilter = filter; }, true},
      {"another filter list with the same types", [&](MapViewData& d) { d.EntityFilter = sameContents; },
       false},
      {"no filter", [](MapViewData& d) { d.EntityFilter = nullptr; }, false},
      {"map", [](MapViewData& d) { d.MapId = 2; }, false},
      {"configuration", [](MapViewData& d) { d.ConfigId = 0; }, false},
      {"quest entities", [](MapViewData& d) { d.ShowQuestEntities = false; }, false},
      {"key", [](MapViewData& d) { d.ShowKey = true; }, false},
      {"focus",
       [](MapViewData& d) {
         // The base coordinates swapped: a comparison that ignored their order, such as one of
         // their sum, would wrongly call these equal.
         d.FocusGridPosition = {3, 2};
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so one change cannot leak into the next.
    MapViewData other = base;
    c.change(other);
    EXPECT_EQ(base.Equals(other), c.equal);
    EXPECT_EQ(other.Equals(base), c.equal);
    // Hashes are compared for equal pairs alone, since unequal data may share a hash without
    // breaking a hash table.
    if (c.equal) {
      EXPECT_EQ(base.GetHashCode(), other.GetHashCode());
    }
  }
  IScreenData plain;
  EXPECT_FALSE(base.Equals(plain));

  // The expected hash is worked out by hand with no filter, which contributes 0. Starting from 1,
  // the first step gives 397 and the second 397 * 397 ^ 1 = 157608. Changing the order of the
  // steps changes the result.
  MapViewData unfiltered = base;
  unfiltered.EntityFilter = nullptr;
  // Unsigned arithmetic wraps on overflow, where signed overflow would be undefined. The product
  // is taken before the xor.
  auto step = [](std::uint32_t h, std::int32_t v) { return h * 397u ^ static_cast<std::uint32_t>(v); };
  std::uint32_t h = 1;
  h = step(h, 0);
  h = step(h, 1);
  h = step(h, 0);
  h = step(h, TilePosition(2, 3).GetHashCode());
  h = step(h, 5);
  EXPECT_EQ(unfiltered.GetHashCode(), static_cast<std::int32_t>(h));
  // The widening starts from the unsigned value, so a hash that is negative as an int32 is not
  // sign-extended.
  EXPECT_EQ(unfiltered.Hash(), std::size_t{h});
}

// Both maps use the same profile and differ in their id. The minimum zoom of 1.25 is the value the
// opening test reads back from the zoom control.
std::shared_ptr<MapDefinition> Map(int id) {
  auto map = std::make_shared<MapDefinition>();
  map->MapDataDefinition = std::make_shared<MapDataDefinition>();
  map->MapDataDefinition->MapId = id;
  map->MapDataDefinition->InstanceMapConfigData.push_back(std::make_shared<InstanceMapConfigData>());
  map->MapProfile = "Maps/Profiles/Main.asset";
  map->MinZoom = 1.25f;
  return map;
}

// The map screen over a world of two maps (the main map 0 and a cave 4), the player on the cave.
class MapViewTest : public MarkerTest {
 protected:
  MapViewTest() {
    auto list = std::make_shared<MapCollectionDefinition>();
    // MapItems holds no list until emplace is called, so this has to come before the first
    // push_back.
    list->MapItems.emplace();
    list->MapItems->push_back(Map(0));
    list->MapItems->push_back(Map(4));
    e.assets().RegisterAsset(MapCollectionDefinition::kAddress, [list] { return list; });
    auto& registry = e.CreateObject("Maps");
    maps = &registry.AddComponent<MapCollection>();
    world = MakeSystem(true, "WorldMap").system;
    e.Frame();
    bool done = false;
    // Sets the flag once the inner routine has ended. The flag is a parameter because parameters
    // are copied into the coroutine frame, while a capture would live in the lambda object.
    auto run = [](engine::Routine r, bool* flag) -> engine::Routine {
      co_yield r;
      *flag = true;
    };
    maps->StartRoutine(run(maps->LoadMap({0, 0, 0}, 4, 0), &done));
    EXPECT_TRUE(e.RunUntil([&] { return done; }, 200));
    // Both markers use definition 10, whose icon lets them appear at all. They differ by map: 4 is
    // the player's cave, 0 the main map.
    Static(10);
    cave = source->Place(EntityType::StaticEntity, 10, {5, 5}, 4);
    mainMarker = source->Place(EntityType::StaticEntity, 10, {7, 7}, 0);

    auto& root = e.CreateObject("MapScreen");
    auto& content = e.CreateObject("Content", &root);
    view = &root.AddComponent<MapView>();
    auto& scrollObject = e.CreateObject("Scroll", &content);
    zoom = &scrollObject.AddComponent<RecordingZoom>();
    scroll = &scrollObject.AddComponent<engine::ScrollRect>();
    auto& viewport = e.CreateObject("Viewport", &scrollObject);
    engine::RectOf(viewport).SetSize({100, 100});
    auto& mapContent = e.CreateObject("MapContent", &viewport);
    // Ten times the viewport on each side, which leaves 900 units of travel. With equal sizes
    // there would be nothing to scroll and centring could not be observed.
    engine::RectOf(mapContent).SetSize({1000, 1000});
    scroll->viewport = &engine::RectOf(viewport);
    scroll->content = &engine::RectOf(mapContent);
    view->ScrollRectTouch = zoom;
    view->Focus = &e.CreateObject("Focus", &mapContent);
    view->CustomFocus = &e.CreateObject("CustomFocus", &mapContent);
    view->MainMapButton = &e.CreateObject("MainMap", &content);
    view->Key = &e.CreateObject("Key", &content);
    view->Focus->transform().SetLocalPosition({300, -300, 0});
    menu->ScrollRectTouchs.push_back(engine::Ref<engine::Component>(zoom));
    e.Frame();
  }

  // Plain pointers to components in the scene, set by the constructor. The test does not own them.
  MapCollection* maps = nullptr;
  MarkerSystem* world = nullptr;
  MapView* view = nullptr;
  RecordingZoom* zoom = nullptr;
  engine::ScrollRect* scroll = nullptr;
  std::shared_ptr<MapEntityDefinition> cave, mainMarker;
};

TEST_F(MapViewTest, OpeningWithDataShowsThatMapAndCentresOnTheFocusOneFrameLater) {
  auto data = std::make_shared<MapViewData>();
  data->MapId = 0;
  data->ShowKey = false;
  data->ShowPlayer = false;
  // On the 200 x 100 map the centre is tile 100, 50, so this focus lands at 150 - 100 = 50 and 75
  // - 50 = 25.
  data->FocusGridPosition = {150, 75};
  const engine::Vector2 before = scroll->normalizedPosition();
  view->Show(data);
  EXPECT_EQ(zoom->Zoom(), 1.25f);  // the zoom range of the shown map, zoomed out
  EXPECT_FALSE(view->Focus->activeSelf());
  EXPECT_FALSE(view->Key->activeSelf());
  EXPECT_FALSE(view->MainMapButton->activeSelf());
  EXPECT_TRUE(view->CustomFocus->activeSelf());
  EXPECT_EQ(view->CustomFocus->transform().localPosition(), (engine::Vector3{50, 25, 0}));
  ASSERT_TRUE(maps->TempMap());
  EXPECT_EQ(maps->TempMap()->MapId(), 0);
  EXPECT_TRUE(world->ContainsMapEntity(mainMarker->InstanceId));
  EXPECT_FALSE(world->ContainsMapEntity(cave->InstanceId));
  // Show itself leaves the scroll position alone; the next frame moves it.
  EXPECT_EQ(scroll->normalizedPosition(), before);
  e.Frame();
  EXPECT_NE(scroll->normalizedPosition(), before);

  // The same data object is shown again with two flags changed, so the screen must read them anew
  // even though the map stays the same.
  data->ShowPlayer = true;
  data->ShowKey = true;
  view->Show(data);
  EXPECT_TRUE(view->Focus->activeSelf());
  EXPECT_TRUE(view->Key->activeSelf());
}

TEST_F(MapViewTest, OpeningWithoutDataShowsThePlayersMapAndCentresOnThePlayer) {
  view->Show(nullptr);
  EXPECT_TRUE(view->Focus->activeSelf());
  EXPECT_TRUE(view->Key->activeSelf());
  EXPECT_TRUE(view->MainMapButton->activeSelf());  // the player is not on the main map
  EXPECT_FALSE(view->CustomFocus->activeSelf());
  // The player's own map is already loaded, so no temporary map is needed.
  EXPECT_FALSE(maps->TempMap());
  EXPECT_TRUE(world->ContainsMapEntity(cave->InstanceId));
  const engine::Vector2 before = scroll->normalizedPosition();
  e.Frame();
  EXPECT_NE(scroll->normalizedPosition(), before);
}

TEST_F(MapViewTest, HidingGoesBackToThePlayersMap) {
  // Default data still counts as data: it opens a temporary map, which null does not. Hiding must
  // then drop that map and bring the cave's markers back.
  auto data = std::make_shared<MapViewData>();
  view->Show(data);
  ASSERT_TRUE(maps->TempMap());
  view->Hide();
  EXPECT_FALSE(maps->TempMap());
  EXPECT_TRUE(world->ContainsMapEntity(cave->InstanceId));
}

TEST_F(MapViewTest, TheMainMapButtonOpensTheMainMap) {
  view->ShowMap();
  EXPECT_TRUE(menu->IsScreenOpen(ScreenKeys::MapWindow));
  e.RunFrames(3);
  auto* screen = View(ScreenKeys::MapWindow);
  ASSERT_NE(screen, nullptr);
  auto* data = dynamic_cast<MapViewData*>(screen->shown.back().get());
  ASSERT_NE(data, nullptr);
  MapViewData expected;
  expected.MapId = 0;
  expected.ShowQuestEntities = true;
  expected.ShowKey = true;
  EXPECT_TRUE(data->Equals(expected));
  // Equals passes over ShowPlayer, so the flag needs a check of its own.
  EXPECT_FALSE(data->ShowPlayer);
  EXPECT_FALSE(data->EntityFilter);
}

TEST_F(MapViewTest, TheInfoBoxShowsItsMessageFromScaleZero) {
  auto& box = e.CreateObject("InfoBox");
  box.SetActive(false);
  auto& info = box.AddComponent<MapInfoBoxView>();
  info._message = &e.CreateObject("Message", &box).AddComponent<engine::Label>();
  info.ShowPopup("A rift to the Hollows");
  EXPECT_TRUE(box.activeSelf());
  EXPECT_EQ(info._message->text, "A rift to the Hollows");
  EXPECT_EQ(box.transform().localScale(), (engine::Vector3{0, 0, 0}));
  // UpdateText leaves no other trace here, so the label's dirty counter is used to see that it ran
  // exactly once.
  const int dirty = info._message->dirtyCount;
  info.UpdateText();
  EXPECT_EQ(info._message->dirtyCount, dirty + 1);
  info.Disable();
  EXPECT_FALSE(box.activeSelf());
}

}  // namespace
}  // namespace varnhold
