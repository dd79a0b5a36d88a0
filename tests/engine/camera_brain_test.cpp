#include "engine/render/camera_brain.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/engine.h"

namespace engine {
namespace {

TEST(CameraBrain, ActivationsReportTheCameraBlendedFromAndBlendForTheirTime) {
  EngineOptions o;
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
  e.RunFrames(4);
  EXPECT_TRUE(brain.IsBlending());
  e.RunFrames(2);
  EXPECT_FALSE(brain.IsBlending());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (std::pair<VirtualCamera*, VirtualCamera*>{&a, nullptr}));
  EXPECT_EQ(seen[1], (std::pair<VirtualCamera*, VirtualCamera*>{&b, &a}));
}

}  // namespace
}  // namespace engine
