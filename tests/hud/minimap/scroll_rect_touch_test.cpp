/*
 * Plays one and two finger gestures on a scroll view and follows its zoom, pivot and pan lock. Two
 * fingers first set a starting distance; later frames turn the ratio of distances into
 * CurrentZoom, and the content's scale eases towards it. The pivot goes to the fingers' midpoint
 * until SetZoom puts it back. Injected touches last for one frame, so a frame run without any
 * means that all fingers are lifted.
 */
#include "hud/minimap/scroll_rect_touch.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "ui/framework/menu_manager.h"

namespace varnhold {
namespace {

using engine::Vector2;
using engine::Vector3;

struct PinchFixture : ::testing::Test {
  static engine::EngineOptions Options() {
    engine::EngineOptions options;
    options.frameSeconds = 0.02f;
    return options;
  }
  // Members are initialised in the order they are declared: the engine comes first, then the
  // menus, which must exist before the constructor body adds the view that registers with them.
  engine::Engine e{Options()};
  MenuManager* menus = &e.CreateObject("Menus").AddComponent<MenuManager>();
  engine::RectTransform* content = nullptr;
  ScrollRectTouch* view = nullptr;

  PinchFixture() {
    engine::SceneObject& viewObject = e.CreateObject("MapScroll");
    engine::SceneObject& contentObject = e.CreateObject("Content", &viewObject);
    content = &contentObject.AddComponent<engine::RectTransform>();
    content->SetSizeDelta({1000, 800});
    content->transform().SetLocalPosition({500, 400, 0});  // the centre of the content at (500, 400)
    view = &viewObject.AddComponent<ScrollRectTouch>();
    view->content = content;
    // The content is assigned after AddComponent, so its pivot is recorded here by hand; SetZoom
    // later returns to this one.
    view->RememberContentPivot();
  }
  void Touches(Vector2 a, Vector2 b) {
    e.input().InjectTouch({a, engine::TouchPhase::Moved, 0});
    e.input().InjectTouch({b, engine::TouchPhase::Moved, 1});
  }
  void Frame2(Vector2 a, Vector2 b) {
    Touches(a, b);
    e.Frame();
  }
  void Frame1(Vector2 a) {
    e.input().InjectTouch({a, engine::TouchPhase::Moved, 0});
    e.Frame();
  }
  // Where a content point (in its own space) shows on screen.
  Vector3 OnScreen(Vector3 local) const { return content->transform().TransformPoint(local); }
};

TEST_F(PinchFixture, TheViewRegistersWithTheMenusAndLeavesThemWhenDestroyed) {
  ASSERT_EQ(menus->ScrollRectTouchs.size(), 1u);
  EXPECT_EQ(IScrollRectZoom::All().size(), 1u);
  e.Destroy(&view->object());
  e.Frame();
  EXPECT_TRUE(menus->ScrollRectTouchs.empty());
}

TEST_F(PinchFixture, FingerDistancesAskForTheZoomWithinItsRange) {
  struct Case {
    float spreadTo;  // finger distance after starting 100 apart
    float zoom;
  };
  // Zoom is the distance over the starting 100, held between 0.5 and 2.5: 400 gives 4 and is cut
  // to 2.5, 25 gives 0.25 and is raised to 0.5.
  const Case cases[] = {{200, 2}, {400, 2.5f}, {100, 1}, {25, 0.5f}, {150, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spreadTo);
    // Resetting the zoom and lifting the fingers makes each row a new pinch from 1 instead of a
    // continuation of the last.
    view->SetZoom(1);
    e.Frame();  // fingers lifted
    Frame2({450, 400}, {550, 400});
    EXPECT_TRUE(view->IsPinching());
    Frame2({500 - c.spreadTo / 2, 400}, {500 + c.spreadTo / 2, 400});
    EXPECT_FLOAT_EQ(view->CurrentZoom, c.zoom);
  }
}

TEST_F(PinchFixture, TheScaleEasesTowardsTheZoom) {
  Frame2({450, 400}, {550, 400});
  Frame2({400, 400}, {600, 400});
  ASSERT_FLOAT_EQ(view->CurrentZoom, 2);
  // One frame of 0.02 s at rate 10 goes a fifth of the way.
  EXPECT_NEAR(content->transform().localScale().x, 1.2f, 1e-4f);
  // No touches are injected, so the easing goes on after the fingers lift. The gap of 0.8 shrinks
  // by a fifth each frame and is under 0.002 within 30 frames.
  e.RunFrames(200);
  EXPECT_NEAR(content->transform().localScale().x, 2, 0.002f);
}

TEST_F(PinchFixture, APinchZoomsAboutTheFingersMidpoint) {
  // The midpoint (700, 500) is content point (200, 100) while the scale is 1.
  const Vector3 before = OnScreen({200, 100, 0});
  Frame2({650, 500}, {750, 500});
  // With the scale at 1 and the corner at (0, 0), the pivot is the midpoint over the size: 700 /
  // 1000 and 500 / 800.
  EXPECT_FLOAT_EQ(content->pivot().x, 0.7f);
  EXPECT_FLOAT_EQ(content->pivot().y, 0.625f);
  // Moving the pivot moved nothing on screen: the lower left corner is still at (0, 0).
  const Vector3 corner = OnScreen({-content->pivot().x * 1000, -content->pivot().y * 800, 0});
  EXPECT_NEAR(corner.x, 0, 1e-3f);
  EXPECT_NEAR(corner.y, 0, 1e-3f);
  Frame2({600, 500}, {800, 500});
  e.RunFrames(100);
  // The pivot is now the midpoint: it stays put while the content grows around it.
  const Vector3 pivotOnScreen = content->transform().position();
  EXPECT_NEAR(pivotOnScreen.x, before.x, 1e-3f);
  EXPECT_NEAR(pivotOnScreen.y, before.y, 1e-3f);
}

TEST_F(PinchFixture, NoPanWhilePinchingNorUntilEveryFingerIsLifted) {
  const Vector2 start = content->anchoredPosition();
  view->Drag({30, 0});
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, start.x + 30);
  Frame2({450, 400}, {550, 400});
  // The baseline is taken again here because moving the pivot to the fingers can itself change
  // anchoredPosition.
  const Vector2 pinched = content->anchoredPosition();
  view->Drag({30, 0});
  EXPECT_EQ(content->anchoredPosition(), pinched);
  Frame1({450, 400});  // one finger lifted
  EXPECT_FALSE(view->IsPinching());
  EXPECT_TRUE(view->IsPanBlocked());
  view->Drag({30, 0});
  EXPECT_EQ(content->anchoredPosition(), pinched);
  e.Frame();  // all lifted
  EXPECT_FALSE(view->IsPanBlocked());
  view->Drag({30, 0});
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, pinched.x + 30);
}

TEST_F(PinchFixture, FingersStartingAtOnePointPinchOnlyOnceTheyPart) {
  // A starting distance of zero gives no ratio to zoom by, so no pinch begins.
  Frame2({500, 400}, {500, 400});
  EXPECT_FALSE(view->IsPinching());
  EXPECT_FLOAT_EQ(view->CurrentZoom, 1);
  EXPECT_TRUE(view->IsPanBlocked());  // two fingers never pan
  Frame2({480, 400}, {520, 400});     // they part: the pinch starts at 40 apart
  EXPECT_TRUE(view->IsPinching());
  Frame2({460, 400}, {540, 400});
  // 80 apart over the 40 at which the pinch began.
  EXPECT_FLOAT_EQ(view->CurrentZoom, 2);
}

TEST_F(PinchFixture, SetZoomClampsScalesAtOnceAndPutsThePivotBackWithoutMovingTheContent) {
  Frame2({650, 500}, {750, 500});  // the pivot moves to the fingers, the scale stays 1
  e.Frame();
  ASSERT_NE(content->pivot(), view->StartContentPivot());
  const auto corner = [&] { return OnScreen({-content->pivot().x * 1000, -content->pivot().y * 800, 0}); };
  const Vector3 before = corner();
  // The scale is already 1, so a shift of the corner could come from the pivot alone.
  view->SetZoom(1);
  EXPECT_EQ(content->pivot(), view->StartContentPivot());
  EXPECT_NEAR(corner().x, before.x, 1e-3f);
  EXPECT_NEAR(corner().y, before.y, 1e-3f);

  view->SetZoom(9);
  EXPECT_FLOAT_EQ(view->CurrentZoom, 2.5f);
  // No frame runs between SetZoom and this check: the scale jumps to the clamped zoom without
  // easing.
  EXPECT_FLOAT_EQ(content->transform().localScale().x, 2.5f);
  view->SetZoom(0.1f);
  EXPECT_FLOAT_EQ(view->CurrentZoom, 0.5f);
  EXPECT_FLOAT_EQ(content->transform().localScale().y, 0.5f);
  // Null content is accepted; the call has no expectation beyond returning.
  ScrollRectTouch::SetPivot(nullptr, {0, 0});
}

}  // namespace
}  // namespace varnhold
