#include "hud/minimap/minimap_tracked_element.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "hud/minimap/marker_fixture.h"

namespace varnhold {
namespace {

class TrackedMarkerTest : public MarkerTest {
 protected:
  MinimapTrackedElement& Body(const std::string& name, engine::Vector3 at) {
    engine::SceneObject& body = e.CreateObject(name);
    body.transform().SetPosition(at);
    auto& element = body.AddComponent<MinimapTrackedElement>();
    element.IconAddress = "Icons/Merchant";
    body.AddComponent<MinimapNavigationIcon>().Element = &element;
    return element;
  }
  static engine::Vector3 IconAt(const MinimapTrackedElement& element) {
    return element.CreatedIcon->transform().localPosition();
  }
};

TEST_F(TrackedMarkerTest, AMarkerFollowsItsBodyEveryFrameAndGoesWithIt) {
  // The body is there before the minimap: it joins once the minimap exists.
  MinimapTrackedElement& wolf = Body("Wolf", {50, 0, 25});
  auto hud = MakeSystem(false);
  hud.system->StartMarkerSystem(0, 0, nullptr);
  e.Frame();
  ASSERT_EQ(hud.system->TrackedCount(), 1u);
  ASSERT_TRUE(wolf.IconCreated());
  EXPECT_EQ(IconAt(wolf), (engine::Vector3{-50, -25, 0}));  // a quarter in from the image's lower left
  EXPECT_EQ(wolf.GetComponent<MinimapNavigationIcon>()->Minimap(), wolf.CreatedIcon.get());

  wolf.transform().SetPosition({150, 0, 75});
  e.Frame();
  EXPECT_EQ(IconAt(wolf), (engine::Vector3{50, 25, 0}));
  // Refreshing the map's markers leaves it be.
  hud.system->StartMarkerSystem(0, 0, nullptr);
  EXPECT_EQ(hud.system->TrackedCount(), 1u);

  engine::Ref<engine::SceneObject> icon = &wolf.CreatedIcon->object();
  wolf.object().SetActive(false);
  e.Frame();
  EXPECT_EQ(hud.system->TrackedCount(), 0u);
  EXPECT_FALSE(icon);
  EXPECT_EQ(wolf.GetComponent<MinimapNavigationIcon>()->Minimap(), nullptr);
  wolf.object().SetActive(true);
  e.Frame();
  EXPECT_EQ(hud.system->TrackedCount(), 1u);
  EXPECT_TRUE(wolf.IconCreated());
}

TEST_F(TrackedMarkerTest, TheLocalPlayersOwnBodyGetsNoMarker) {
  auto hud = MakeSystem(false);
  hud.system->StartMarkerSystem(0, 0, nullptr);
  auto& element = Local().body->AddComponent<MinimapTrackedElement>();
  element.IconAddress = "Icons/Merchant";
  MinimapTrackedElement& other = Body("Other", {10, 0, 10});
  e.RunFrames(2);
  EXPECT_EQ(hud.system->TrackedCount(), 2u);
  EXPECT_FALSE(element.IconCreated());
  EXPECT_TRUE(other.IconCreated());
}

TEST_F(TrackedMarkerTest, TheWorldMapTracksNothingAndAMinimapGoingFirstLeavesItsMarkersBehind) {
  auto world = MakeSystem(true, "WorldMap");
  MinimapTrackedElement& wolf = Body("Wolf", {50, 0, 25});
  e.Frame();
  EXPECT_EQ(world.system->TrackedCount(), 0u);
  EXPECT_FALSE(wolf.Tracked());

  auto hud = MakeSystem(false);
  hud.system->StartMarkerSystem(0, 0, nullptr);
  e.Frame();
  ASSERT_TRUE(wolf.Tracked());
  e.Destroy(&hud.system->object());
  e.Frame();
  EXPECT_FALSE(wolf.Tracked());
  EXPECT_FALSE(wolf.IconCreated());
  e.Destroy(&wolf.object());
  e.Frame();
}

// A frame that would place a marker where it is writes nothing; a change of any one thing the place is
// made from is followed on the next frame.
TEST_F(TrackedMarkerTest, AnUnchangedMarkerStaysAndEachInputIsFollowed) {
  engine::SceneObject& pack = e.CreateObject("Pack");
  MinimapTrackedElement& wolf = Body("Wolf", {50, 0, 25});
  wolf.object().SetParent(&pack, true);
  auto hud = MakeSystem(false);
  hud.system->StartMarkerSystem(0, 0, nullptr);
  e.Frame();
  ASSERT_TRUE(wolf.IconCreated());
  engine::Transform& icon = wolf.CreatedIcon->transform();
  auto expectPlaced = [&] {
    const float scale = hud.system->ElementScale;
    const engine::Vector3 at = engine::MarkerFrameworkCanvas::WorldToMapPosition(
        wolf.transform().position(), *profile, hud.system->MinimapScale);
    EXPECT_EQ(wolf.CachedPosition, at);
    EXPECT_EQ(icon.localPosition(), at);
    EXPECT_EQ(icon.localScale(), (engine::Vector3{scale, scale, scale}));
  };

  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"the body moves",
       [&] {
         wolf.transform().SetPosition({120, 0, 60});
       }},
      {"the body's parent moves",
       [&] {
         pack.transform().SetPosition({10, 0, 5});
       }},
      {"the map bounds change",
       [&] {
         profile->MapBounds = {20, 10, 200, 100};
       }},
      {"the image size changes", [&] { profile->MapTextureSize[0] = 400; }},
      {"the scales change", [&] { hud.system->SetMapProfile(kProfile, 2, 0.5f); }},
      {"the icon is moved",
       [&] {
         icon.SetLocalPosition({1, 2, 0});
       }},
      {"the icon is scaled",
       [&] {
         icon.SetLocalScale({3, 3, 3});
       }},
      {"the cached place is cleared", [&] { wolf.CachedPosition = {}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t iconStamp = icon.worldStamp();
    const engine::Vector3 cached = wolf.CachedPosition;
    e.Frame();
    EXPECT_EQ(icon.worldStamp(), iconStamp);
    EXPECT_EQ(wolf.CachedPosition, cached);
    expectPlaced();
    c.change();
    e.Frame();
    expectPlaced();
  }
}

}  // namespace
}  // namespace varnhold
