/*
 * Builds cameras in a running engine and checks how a manager stacks them by id: activating one
 * puts it on top and turns its rig camera on, and removing the top one hands the view back to the
 * camera below. Tests create cameras through Make, call the manager, and compare the text from
 * State, which sets the enabled rigs beside the stack. Where a camera is destroyed or a brain
 * picks the live one, a frame must run before the result is read.
 */
#include "world/cameras/camera_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "world/cameras/virtual_camera.h"

namespace varnhold {
namespace {

// The clip event that tells a camera its blend animation has ended.
engine::AnimationClipEvent CompletedClipEvent() {
  engine::AnimationClipEvent event;
  event.functionName = VirtualCamera::AnimationCompletedEvent;
  return event;
}

struct CameraStackFixture : ::testing::Test {
  engine::Engine e;
  // Uses e, so e has to stay declared above it: members are initialised in declaration order.
  CameraManager* manager = &e.CreateObject("Cameras").AddComponent<CameraManager>();
  // Weak handles: a test destroys some of them, and a destroyed one must not be read.
  std::vector<engine::Ref<VirtualCamera>> cameras;

  // The scene data is set before the camera is created, as a scene would hold it.
  VirtualCamera& Make(const std::string& name, float fieldOfView = 60, engine::Animator* animator = nullptr) {
    engine::SceneObject& o = e.CreateObject(name);
    // The object stays inactive while it is put together, so Animated and Animator are already set
    // when switching it on enables the camera.
    o.SetActive(false);
    // This lens is the one RigCamera() later reports: Make("A", 40) reads back a field of view of
    // 40.
    o.AddComponent<engine::VirtualCamera>().lens.fieldOfView = fieldOfView;
    auto& camera = o.AddComponent<VirtualCamera>();
    if (animator) {
      camera.Animated = true;
      camera.Animator = animator;
    }
    o.SetActive(true);
    // Creation order here is also the order of names in the left half of State.
    cameras.push_back(&camera);
    return camera;
  }
  // Which rig cameras are on, and the stack from the bottom: "B | A B".
  std::string State() const {
    std::string on;
    for (const engine::Ref<VirtualCamera>& c : cameras) {
      // The handle is tested before it is followed, and a camera without a rig counts as off. Two
      // rigs left on by mistake would both be named, as in "A B | A B", and fail the comparison.
      if (!c || c->IsDestroyed() || !c->RigCamera() || !c->RigCamera()->enabled()) continue;
      on += (on.empty() ? "" : " ") + c->CameraId();
    }
    std::string stack;
    // Ids are printed without asking whether their cameras still exist, so a destroyed camera
    // stays visible here for as long as the manager keeps its id.
    for (const auto& id : manager->CameraStack()) stack += (stack.empty() ? "" : " ") + id;
    return on + " | " + stack;
  }
};

TEST_F(CameraStackFixture, ActivationsPushAndPopWithTheLensHandedOn) {
  VirtualCamera& a = Make("A", 40);
  Make("B", 70);
  Make("C", 90);
  EXPECT_EQ(State(), " | ");  // every camera starts off
  // A second lens value besides the field of view, to show that the push hands on more than one
  // setting.
  a.RigCamera()->lens.farClipPlane = 320;

  std::vector<std::string> seen;
  EXPECT_TRUE(manager->ActivateVirtualCamera("A"));
  seen.push_back(State());
  EXPECT_TRUE(manager->ActivateVirtualCamera("B"));
  seen.push_back(State());
  // A refused activation must leave the stack as it was: a second push would show up as "B | A B
  // B".
  EXPECT_FALSE(manager->ActivateVirtualCamera("B"));  // already live
  seen.push_back(State());
  manager->DeActivateVirtualCamera("A");  // not on top: ignored
  seen.push_back(State());
  EXPECT_TRUE(manager->ActivateVirtualCamera("C"));
  seen.push_back(State());
  manager->DeActivateVirtualCamera("C");
  seen.push_back(State());
  manager->DeActivateVirtualCamera("B");
  seen.push_back(State());
  manager->DeActivateVirtualCamera("A");
  seen.push_back(State());
  // One snapshot for each call above, in order. The third and fourth repeat the second because
  // those calls are ignored.
  EXPECT_EQ(seen, (std::vector<std::string>{"A | A", "B | A B", "B | A B", "B | A B", "C | A B C", "B | A B",
                                            "A | A", " | "}));
  // The lens went up the stack with each push; A kept its own.
  EXPECT_FLOAT_EQ(manager->GetVirtualCamera("C")->RigCamera()->lens.fieldOfView, 40);
  // C was made with 90 and B with 70, yet C ends with A's 40 and 320: A's lens went to B, then B's
  // to C. Popping does not restore the old values.
  EXPECT_FLOAT_EQ(manager->GetVirtualCamera("C")->RigCamera()->lens.farClipPlane, 320);
  EXPECT_FLOAT_EQ(a.RigCamera()->lens.fieldOfView, 40);
  EXPECT_EQ(manager->GetActiveCamera(), nullptr);
}

TEST_F(CameraStackFixture, UnknownAndEmptyIdsChangeNothing) {
  Make("A");
  EXPECT_FALSE(manager->ActivateVirtualCamera(""));
  // An id that no camera carries is refused before anything is pushed, so the stack stays empty.
  EXPECT_FALSE(manager->ActivateVirtualCamera("Nobody"));
  EXPECT_EQ(State(), " | ");
  EXPECT_FALSE(manager->IsCameraActive("Nobody"));
}

TEST_F(CameraStackFixture, ADestroyedCameraLowerDownIsSkippedWhenItComesToTheTop) {
  Make("A");
  VirtualCamera& b = Make("B");
  Make("C");
  manager->ActivateVirtualCamera("A");
  manager->ActivateVirtualCamera("B");
  manager->ActivateVirtualCamera("C");
  // B is neither live nor on top. Its rig goes away, but the stack keeps the id until C is
  // removed; only then is B passed over and A turned on.
  e.Destroy(&b.object());
  e.Frame();
  EXPECT_EQ(State(), "C | A B C");  // its id stays
  manager->DeActivateVirtualCamera("C");
  EXPECT_EQ(State(), "A | A");
}

TEST_F(CameraStackFixture, DestroyingTheLiveCameraHandsBackToTheOneBelow) {
  Make("A");
  VirtualCamera& b = Make("B");
  manager->ActivateVirtualCamera("A");
  manager->ActivateVirtualCamera("B");
  // Unlike a camera lower down, the live one leaves the stack as it is destroyed, with no
  // DeActivateVirtualCamera call, and A's rig comes on again.
  e.Destroy(&b.object());
  e.Frame();
  EXPECT_EQ(State(), "A | A");
  EXPECT_EQ(manager->GetVirtualCamera("B"), nullptr);
}

TEST_F(CameraStackFixture, TheFirstOfTwoNamesakesKeepsTheIdAndTheOtherGoingAwayLeavesIt) {
  VirtualCamera& first = Make("Close", 30);
  VirtualCamera& second = Make("Close", 50);
  EXPECT_EQ(manager->GetVirtualCamera("Close"), &first);
  manager->ActivateVirtualCamera("Close");
  // The second camera shares the id but never held it, so its removal must neither unregister
  // "Close" nor switch off the first one, which is live.
  e.Destroy(&second.object());
  e.Frame();
  EXPECT_TRUE(manager->IsCameraActive("Close"));
  EXPECT_TRUE(first.RigCamera()->enabled());
}

TEST_F(CameraStackFixture, AnAnimatedCameraReplaysAndCallsBackAtEachEnd) {
  auto& animator = e.CreateObject("IntroAnimation").AddComponent<engine::Animator>();
  animator.SetStateLength("Pan", 2);
  // Gives the animator a current state, which the activation below is expected to play again.
  animator.Play("Pan");
  Make("Intro", 60, &animator);
  Make("Plain");
  EXPECT_FALSE(animator.enabled());  // every camera starts off

  int ends = 0;
  // Counts are compared with this baseline, since the Play above has already been counted.
  const int plays = animator.playCount;
  ASSERT_TRUE(manager->ActivateVirtualCamera("Intro", [&] { ++ends; }));
  EXPECT_TRUE(animator.enabled());
  EXPECT_EQ(animator.playCount, plays + 1);
  EXPECT_EQ(animator.CurrentState(), "Pan");
  animator.RaiseClipEvent(CompletedClipEvent());
  engine::AnimationClipEvent other;
  // An event with another function name must not count as an end: three events are raised, but
  // ends reaches 2.
  other.functionName = "SomethingElse";
  animator.RaiseClipEvent(other);
  animator.RaiseClipEvent(CompletedClipEvent());
  EXPECT_EQ(ends, 2);

  // A plain camera takes no callback.
  int plainEnds = 0;
  manager->ActivateVirtualCamera("Plain", [&] { ++plainEnds; });
  EXPECT_FALSE(animator.enabled());
  manager->GetVirtualCamera("Plain")->AnimationCompleted();
  EXPECT_EQ(plainEnds, 0);
  // Back on Intro from the stack: no callback this time, the old one is not cleared.
  manager->DeActivateVirtualCamera("Plain");
  // One replay for the first activation and one for the return from the stack. The end of the
  // second replay leaves ends at 2.
  EXPECT_EQ(animator.playCount, plays + 2);
  animator.RaiseClipEvent(CompletedClipEvent());
  EXPECT_EQ(ends, 2);
}

TEST_F(CameraStackFixture, ACameraSetToActivateOnEnableDoesSoEachTimeItIsEnabled) {
  VirtualCamera& a = Make("A");
  a._activateOnEnabled = true;
  // Make has already enabled the camera with the flag unset, so it takes an off and on again for
  // the flag to act.
  a.SetEnabled(false);
  a.SetEnabled(true);
  EXPECT_EQ(State(), "A | A");
}

TEST_F(CameraStackFixture, ABrainThatFollowsEnabledCamerasMakesTheTopLive) {
  auto& brain = e.CreateObject("Rig").AddComponent<engine::CameraBrain>();
  brain.followEnabledCameras = true;
  Make("A");
  Make("B");
  std::vector<std::string> live;
  brain.cameraActivatedEvent.AddListener(
      [&](engine::VirtualCamera* now, engine::VirtualCamera*) { live.push_back(now->object().name); });
  manager->ActivateVirtualCamera("A");
  // The brain is given a frame after each change, so each switch is reported by itself and in
  // order.
  e.Frame();
  manager->ActivateVirtualCamera("B");
  e.Frame();
  manager->DeActivateVirtualCamera("B");
  e.Frame();
  EXPECT_EQ(live, (std::vector<std::string>{"A", "B", "A"}));
}

}  // namespace
}  // namespace varnhold
