#include "engine/render/culling_group.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/render/camera.h"

namespace engine {
namespace {

struct CullingFixture : ::testing::Test {
  Engine e;
  Camera* camera = nullptr;
  std::vector<CullingGroupEvent> events;
  BoundingSphere spheres[2]{};
  CullingGroup group{e};

  CullingFixture() {
    SceneObject& o = e.CreateObject("camera");
    o.tag = Camera::kMainCameraTag;
    camera = &o.AddComponent<Camera>();
    camera->farClipPlane = 100;
    group.targetCamera = camera;
    group.SetBoundingSpheres(spheres, 2);
    group.SetBoundingSphereCount(2);
    group.SetDistanceReferencePoint(&camera->transform());
    group.SetBoundingDistances({30});
    group.onStateChanged = [this](const CullingGroupEvent& ev) { events.push_back(ev); };
  }
};

TEST_F(CullingFixture, ReportsEachSphereOnlyWhenItsVisibilityOrBandChanges) {
  spheres[0] = {{0, 0, 10}, 1};    // ahead, first band
  spheres[1] = {{0, 0, -10}, 1};   // behind the camera
  e.Frame();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].index, 0);
  EXPECT_TRUE(events[0].hasBecomeVisible());
  EXPECT_TRUE(group.IsVisible(0));
  EXPECT_FALSE(group.IsVisible(1));

  e.Frame();
  EXPECT_EQ(events.size(), 1u);

  // Moving the caller's sphere is seen without telling the group.
  spheres[0].position = {0, 0, 50};
  e.Frame();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[1].isVisible);
  EXPECT_EQ(events[1].currentDistance, 1);
  EXPECT_EQ(events[1].previousDistance, 0);

  spheres[0].position = {0, 0, 200};  // beyond the far clip
  spheres[1].position = {60, 0, 20};  // far outside the side of the view, now in the second band
  e.Frame();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_TRUE(events[2].hasBecomeInvisible());
  EXPECT_EQ(events[3].index, 1);
  EXPECT_FALSE(events[3].isVisible);
  EXPECT_EQ(events[3].currentDistance, 1);
}

TEST_F(CullingFixture, ASphereReachingIntoTheViewFromTheSideIsVisible) {
  // Centre outside the 60 degree view at depth 10 (half width there about 10 * 0.577 * 16/9), its radius
  // reaching back in.
  spheres[0] = {{13, 0, 10}, 4};
  spheres[1] = {{0, 0, 0.1f}, 0.5f};  // around the eye
  e.Frame();
  EXPECT_TRUE(group.IsVisible(0));
  EXPECT_TRUE(group.IsVisible(1));
}

TEST_F(CullingFixture, ADisposedGroupReportsNothingMore) {
  spheres[0] = {{0, 0, 10}, 1};
  group.Dispose();
  e.Frame();
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(group.IsVisible(0));
}

TEST_F(CullingFixture, WithoutACameraNothingIsVisible) {
  spheres[0] = {{0, 0, 10}, 1};
  group.targetCamera = nullptr;
  e.Frame();
  EXPECT_FALSE(group.IsVisible(0));
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace engine
