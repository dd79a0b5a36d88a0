/*
 * Checks three small scenery behaviours by running frames and comparing what they did. A recording
 * subclass writes down the order of the base class's hooks, from creation through the first
 * frames. The rotation tests turn frame counts into angles, and the material test steps an alpha
 * value around the threshold below which changes are ignored.
 */
#include "world/scenery/base_behavior.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

namespace varnhold {
namespace {

class Recording : public BaseBehavior {
 public:
  std::vector<std::string>* log = nullptr;
  // Awake runs inside AddComponent, before the caller has a reference through which to set the
  // log. The test leaves the pointer here beforehand and Awake picks it up.
  static std::vector<std::string>* next;
  void Awake() override {
    // Must come before the base Awake, which calls OnInitFirst, and that already writes through
    // the pointer.
    log = next;
    BaseBehavior::Awake();
  }

 protected:
  void OnInitFirst() override { log->push_back("first"); }
  void OnInitSecond() override { log->push_back("second"); }
  void OnUpdate() override { log->push_back("update"); }
};
std::vector<std::string>* Recording::next = nullptr;

TEST(BaseBehavior, FirstAtCreationSecondAtStartThenUpdates) {
  engine::Engine e;
  std::vector<std::string> log;
  Recording::next = &log;
  auto& b = e.CreateObject("Decoration").AddComponent<Recording>();
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  EXPECT_EQ(b.m_initState, InitState::FirstInited);
  EXPECT_EQ(b.m_transform, &b.transform());
  // The first frame runs the second stage and an update, the next one just an update, hence two
  // updates after two frames.
  e.Frame();
  e.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "update", "update"}));
  EXPECT_EQ(b.m_initState, InitState::SecondInited);
}

TEST(AutoRotation, TurnsOnceASecondAboutItsOwnUpAxis) {
  engine::EngineOptions o;
  o.frameSeconds = 0.02f;
  engine::Engine e(o);
  engine::SceneObject& parent = e.CreateObject("Tilted");
  // The tilted parent separates the object's own up axis from the world's. The checks read the
  // local rotation, which the tilt must not affect.
  parent.transform().SetLocalRotation(engine::Quaternion::Euler(90, 0, 0));
  engine::SceneObject& o2 = e.CreateObject("Spinner", &parent);
  o2.AddComponent<AutoRotation>();
  // 25 frames of 0.02 s are 0.5 s, or 180 degrees at one turn a second, so local forward points to
  // z = -1.
  e.RunFrames(25);  // the first frame starts it and already turns
  // Half a second: half a turn about its own y.
  const engine::Vector3 fwd = o2.transform().localRotation() * engine::Vector3::forward();
  EXPECT_NEAR(fwd.z, -1, 1e-3f);
  e.RunFrames(25);
  const engine::Vector3 back = o2.transform().localRotation() * engine::Vector3::forward();
  EXPECT_NEAR(back.z, 1, 1e-3f);
  EXPECT_NEAR(back.x, 0, 1e-3f);
}

TEST(AutoRotation, StandsStillWhenNotAutomatic) {
  engine::Engine e;
  auto& r = e.CreateObject("Spinner").AddComponent<AutoRotation>();
  r.m_auto = false;
  e.RunFrames(10);
  const engine::Vector3 fwd = r.transform().localRotation() * engine::Vector3::forward();
  EXPECT_FLOAT_EQ(fwd.z, 1);
}

TEST(MaterialAlpha, FadesItsOwnCopyOnlyBeyondTheThreshold) {
  engine::Engine e;
  auto shared = std::make_shared<engine::Material>("Marker");
  engine::SceneObject& o = e.CreateObject("Projector");
  auto& projector = o.AddComponent<engine::Projector>();
  projector.material = shared;
  auto& fade = o.AddComponent<MaterialAlpha>();
  fade.Projector = &projector;
  fade.Alpha = 0.5f;
  e.Frame();
  ASSERT_NE(projector.material, shared);  // its own copy
  EXPECT_FLOAT_EQ(projector.material->GetFloat("_Alpha"), 0.5f);
  struct Step {
    float alpha, seen;
  };
  // The difference is measured from the last value applied, not the last one requested. 0.5009 is
  // 0.0009 from 0.5 and ignored, 0.5011 is applied, and 0.502 is again just 0.0009 away from that,
  // so 0.5011 stays.
  const Step steps[] = {{0.5009f, 0.5f}, {0.5011f, 0.5011f}, {0.502f, 0.5011f}, {0.4f, 0.4f}};
  for (const Step& s : steps) {
    fade.Alpha = s.alpha;
    e.Frame();
    EXPECT_FLOAT_EQ(projector.material->GetFloat("_Alpha"), s.seen) << s.alpha;
  }
  EXPECT_FLOAT_EQ(shared->GetFloat("_Alpha"), 0);
  fade.Alpha = 0.4005f;
  // A direct call skips the threshold, as the step from 0.4 is just 0.0005. The value applied is
  // the Alpha field, not the 0 passed in.
  fade.AlphaChanged(0);
  EXPECT_FLOAT_EQ(projector.material->GetFloat("_Alpha"), 0.4005f);
}

}  // namespace
}  // namespace varnhold
