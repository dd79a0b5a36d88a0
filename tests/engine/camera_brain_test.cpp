/*
 * Drives a CameraBrain with virtual cameras and checks the events it raises, how long its blends
 * last and which lens reaches the real camera. Activate changes the live camera at once, while
 * running frames moves a blend forward and copies the live lens again. The brain writes to the
 * Camera on its own scene object, and with none there it leaves others alone.
 */
#include "engine/render/camera_brain.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/render/camera.h"

namespace engine {
namespace {

TEST(CameraBrain, ActivationsReportTheCameraBlendedFromAndBlendForTheirTime) {
  EngineOptions o;
  // With frames of 0.1 s, the 0.5 s blend below lasts about five frames.
  o.frameSeconds = 0.1f;
  Engine e(o);
  auto& brain = e.CreateObject("Rig").AddComponent<CameraBrain>();
  auto& a = e.CreateObject("A").AddComponent<VirtualCamera>();
  auto& b = e.CreateObject("B").AddComponent<VirtualCamera>();
  std::vector<std::pair<VirtualCamera*, VirtualCamera*>> seen;
  brain.cameraActivatedEvent.AddListener([&](VirtualCamera* now, VirtualCamera* from) { seen.emplace_back(now, from); });

  brain.Activate(a);
  EXPECT_FALSE(brain.IsBlending());  // a cut from nothing
  brain.Activate(a);                 // already live: nothing
  brain.Activate(b, 0.5f);
  EXPECT_TRUE(brain.IsBlending());
  EXPECT_EQ(brain.ActiveVirtualCamera(), &b);
  // Four frames make 0.4 s, still inside the blend. Two more make 0.6 s, clear of the end, so
  // rounding in the summed frame times cannot decide the result.
  e.RunFrames(4);
  EXPECT_TRUE(brain.IsBlending());
  e.RunFrames(2);
  EXPECT_FALSE(brain.IsBlending());
  // Three calls but two events: activating the camera that is already live raises none.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (std::pair<VirtualCamera*, VirtualCamera*>{&a, nullptr}));
  EXPECT_EQ(seen[1], (std::pair<VirtualCamera*, VirtualCamera*>{&b, &a}));
}

TEST(CameraBrain, TheCameraTakesTheLiveLensWhenItGoesLiveAndWheneverItChanges) {
  Engine e;
  SceneObject& rig = e.CreateObject("Rig");
  auto& camera = rig.AddComponent<Camera>();
  auto& brain = rig.AddComponent<CameraBrain>();
  auto& wide = e.CreateObject("Wide").AddComponent<VirtualCamera>();
  wide.lens = {70, 0.5f, 120};
  auto& close = e.CreateObject("Close").AddComponent<VirtualCamera>();
  close.lens = {35, 0.1f, 40};
  const auto lensOf = [](const Camera& c) { return VirtualCamera::Lens{c.fieldOfView, c.nearClipPlane, c.farClipPlane}; };

  e.Frame();
  EXPECT_EQ(lensOf(camera), (VirtualCamera::Lens{60, 0.3f, 1000}));  // nothing live: the camera's own
  brain.Activate(wide);
  EXPECT_EQ(lensOf(camera), wide.lens);  // at once, before any listener hears of the change
  wide.lens.farClipPlane = 140;
  e.Frame();
  EXPECT_EQ(camera.farClipPlane, 140);
  brain.Activate(close, 0.5f);
  EXPECT_EQ(lensOf(camera), close.lens);
  // The lens is the live camera's: a write on the camera itself lasts until the next frame.
  camera.farClipPlane = 5000;
  // The wide camera is no longer live, so its change must not get through; the frame puts the
  // close lens's 40 back over the 5000.
  wide.lens.farClipPlane = 90;
  e.Frame();
  EXPECT_EQ(lensOf(camera), close.lens);
}

TEST(CameraBrain, ABrainWithNoCameraOfItsOwnLeavesTheMainCameraAlone) {
  Engine e;
  SceneObject& main = e.CreateObject("Main");
  main.tag = Camera::kMainCameraTag;
  auto& camera = main.AddComponent<Camera>();
  auto& brain = e.CreateObject("Rig").AddComponent<CameraBrain>();
  auto& live = e.CreateObject("Live").AddComponent<VirtualCamera>();
  live.lens.farClipPlane = 50;
  brain.Activate(live);
  e.Frame();
  // 1000 is the camera's default far plane; the live lens's 50 would show here if the brain had
  // fallen back to the main camera.
  EXPECT_EQ(camera.farClipPlane, 1000);
}

}  // namespace
}  // namespace engine
