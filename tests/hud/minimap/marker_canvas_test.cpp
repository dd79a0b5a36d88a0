/*
 * Checks how starting a marker system turns a map profile into scene objects. The map image is
 * loaded asynchronously and is there one frame after StartMarkerSystem, while the custom layers
 * exist as soon as it returns. The element container follows the image: hidden while an existing
 * image waits, shown once the sprite has arrived.
 */
#include "hud/minimap/marker_canvas.h"

#include <gtest/gtest.h>

#include "hud/minimap/marker_fixture.h"

namespace varnhold {
namespace {

class MarkerCanvasTest : public MarkerTest {};

TEST_F(MarkerCanvasTest, TheMapImageIsMadeFromTheLoadedSprite) {
  auto hud = MakeSystem(false);
  hud.system->StartMarkerSystem(0, 0, nullptr);
  // The start only begins the load; the image is made when the sprite arrives during the next
  // frame.
  ASSERT_TRUE(hud.canvas->MapLoadHandle);
  e.Frame();
  ASSERT_TRUE(hud.canvas->Map);
  EXPECT_EQ(hud.canvas->Map->object().name, "Main");
  EXPECT_EQ(hud.canvas->Map->object().parent(), hud.canvas->MapContainer.get());
  EXPECT_TRUE(hud.canvas->Map->preserveAspect);
  EXPECT_FALSE(hud.canvas->Map->raycastTarget);
  EXPECT_EQ(engine::RectOf(hud.canvas->Map->object()).sizeDelta(), (engine::Vector2{200, 100}));
  EXPECT_TRUE(hud.canvas->ElementContainer->activeSelf());
}

TEST_F(MarkerCanvasTest, AnExistingImageWaitsEmptyForTheNewSprite) {
  auto hud = MakeSystem(false);
  auto& image = e.CreateObject("Map", hud.canvas->MapContainer.get()).AddComponent<engine::Image>();
  hud.canvas->Map = &image;
  hud.system->StartMarkerSystem(0, 0, nullptr);
  // Image and elements are both hidden during the load, so markers never stand on an empty or
  // outdated map.
  EXPECT_FALSE(image.enabled());
  EXPECT_FALSE(image.sprite);
  EXPECT_FALSE(hud.canvas->ElementContainer->activeSelf());
  e.Frame();
  EXPECT_TRUE(image.enabled());
  ASSERT_TRUE(image.sprite);
  EXPECT_EQ(image.sprite->name, "Main");
  EXPECT_TRUE(hud.canvas->ElementContainer->activeSelf());
}

TEST_F(MarkerCanvasTest, AFailedMapImageIsLoggedAndLeavesTheImageEmpty) {
  // The fault has to be in place before the start, which begins the load.
  e.assets().faults.failAddresses.insert(kMapSprite);
  auto hud = MakeSystem(false);
  auto& image = e.CreateObject("Map", hud.canvas->MapContainer.get()).AddComponent<engine::Image>();
  hud.canvas->Map = &image;
  hud.system->StartMarkerSystem(0, 0, nullptr);
  e.Frame();
  // One frame more than a successful load takes, so a sprite that came late would still be
  // noticed.
  e.Frame();
  EXPECT_TRUE(e.log().Contains("Failed to load 'Maps/Images/Main.png'"));
  EXPECT_FALSE(image.sprite);
  EXPECT_FALSE(image.enabled());
  EXPECT_FALSE(hud.canvas->ElementContainer->activeSelf());
}

// Layers are made from last to first, and one without a sprite takes no number: Rivers gets 0,
// Empty is passed over, Roads gets 1.
TEST_F(MarkerCanvasTest, CustomLayersAreMadeInReverseOrder) {
  auto sprite = std::make_shared<engine::Sprite>("Roads", engine::Vector2{1, 1});
  profile->CustomLayers = {
      {"Roads", sprite, true, {}}, {"Empty", nullptr, true, {}}, {"Rivers", sprite, false, {}}};
  auto hud = MakeSystem(false);
  hud.system->StartMarkerSystem(0, 0, nullptr);
  ASSERT_TRUE(profile->CustomLayers[0].instance);
  ASSERT_TRUE(profile->CustomLayers[2].instance);
  EXPECT_FALSE(profile->CustomLayers[1].instance);
  EXPECT_EQ(profile->CustomLayers[2].instance->name, "Rivers_Layer_0");
  EXPECT_EQ(profile->CustomLayers[0].instance->name, "Roads_Layer_1");
  // A layer switched off in the profile is still created, but inactive.
  EXPECT_FALSE(profile->CustomLayers[2].instance->activeSelf());
  EXPECT_TRUE(profile->CustomLayers[0].instance->activeSelf());
  EXPECT_EQ(profile->CustomLayers[0].instance->parent(), hud.canvas->MapContainer.get());
  EXPECT_TRUE(hud.canvas->Panel->activeSelf());
}

TEST_F(MarkerCanvasTest, MissingMinimapReferencesAreReported) {
  auto hud = MakeSystem(false);
  hud.canvas->MapContainer = {};
  hud.system->StartMarkerSystem(0, 0, nullptr);
  EXPECT_TRUE(e.log().Contains("The Minimap references are missing"));
  // The references are checked before the load, so no handle is left behind.
  EXPECT_FALSE(hud.canvas->MapLoadHandle);
}

TEST_F(MarkerCanvasTest, ANewStartReleasesTheEarlierMapLoad) {
  auto hud = MakeSystem(false);
  hud.system->StartMarkerSystem(0, 0, nullptr);
  e.Frame();
  EXPECT_EQ(e.assets().LiveHandles(kMapSprite), 1);
  hud.system->StartMarkerSystem(0, 0, nullptr);
  e.Frame();
  // Still one: the second start released the first handle before keeping its own. Otherwise the
  // count would grow with every refresh.
  EXPECT_EQ(e.assets().LiveHandles(kMapSprite), 1);
}

}  // namespace
}  // namespace varnhold
