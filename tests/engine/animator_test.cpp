/*
 * Drives an animator through engine frames of fixed length and checks which state it is in and
 * what it reports on the way. Bool parameters and direct plays change the state at once, while
 * frames move state time forward, which brings updates, clip events and completion. The remaining
 * tests cover rotation tweens, quaternion blending and the world bounds of a skinned mesh.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/engine.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace engine {
namespace {

class Animating : public ::testing::Test {
 protected:
  // A quarter second has an exact binary form, so sums of frames stay exact and the tests can
  // compare printed times and count frames to the edge.
  static EngineOptions Options() {
    EngineOptions o;
    o.frameSeconds = 0.25f;
    return o;
  }
  // The engine owns the object and its animator, so it is declared first and built before the
  // reference is bound.
  Animating() : e(Options()), animator(e.CreateObject("Body").AddComponent<Animator>()) {}
  Engine e;
  Animator& animator;
};

// Writes each callback as a line of text, so one comparison checks both order and times. The log
// is borrowed: it belongs to the test, which leaves the watched state before the log goes out of
// scope.
struct Probe : StateMachineBehaviour {
  std::vector<std::string>* log;
  explicit Probe(std::vector<std::string>* l) : log(l) {}
  void OnStateEnter(Animator&, const AnimatorStateInfo& i, int) override {
    log->push_back("enter " + std::to_string(i.normalizedTime));
  }
  void OnStateUpdate(Animator&, const AnimatorStateInfo& i, int) override {
    log->push_back("update " + std::to_string(i.normalizedTime) + " of " + std::to_string(i.length));
  }
  void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { log->push_back("exit"); }
};

TEST_F(Animating, ParametersByNameHashAndDeclaredParameters) {
  const int run = Animator::StringToHash("Run");
  EXPECT_NE(run, 0);
  EXPECT_EQ(run, Animator::StringToHash(std::string("Ru") + "n"));
  EXPECT_NE(run, Animator::StringToHash("Walk"));
  EXPECT_EQ(Animator::StringToHash(""), 0);

  animator.SetBool(run, true);
  EXPECT_TRUE(animator.GetBool("Run"));
  animator.SetBool("Run", false);
  EXPECT_FALSE(animator.GetBool(run));

  // Once the controller declares its parameters, others have no effect and read as false.
  animator.DeclareParameter("Idle");
  animator.SetBool(run, true);
  EXPECT_FALSE(animator.GetBool(run));
  animator.SetBool("Idle", true);
  EXPECT_TRUE(animator.GetBool(Animator::StringToHash("Idle")));
  // The empty name hashes to 0, so 0 names no parameter, and setting it must not create one.
  animator.SetBool(0, true);
  EXPECT_FALSE(animator.HasParameter(0));
  EXPECT_TRUE(animator.history.empty());  // history is opt-in
}

TEST_F(Animating, BehavioursSeeEnterUpdatesAtNormalisedTimeAndExit) {
  std::vector<std::string> log;
  animator.SetStateLength("Work", 1.0f, /*loop=*/true);
  animator.AddBehaviour("Work", std::make_shared<Probe>(&log));
  animator.AddBoolTransition("Work", "Work");
  // Each frame adds 0.25 * 2 = 0.5 s to a state of 1 s, so the updates come at 0.5, 1.0 and 1.5.
  // Normalised time counts on past 1 in a looping state and does not wrap.
  animator.speed = 2;  // the playback speed scales state time
  animator.SetBool("Work", true);
  e.RunFrames(3);
  // The exit is logged within this call; no frame runs before the log is compared.
  animator.Play("Idle");
  EXPECT_EQ(log,
            (std::vector<std::string>{"enter 0.000000", "update 0.500000 of 1.000000",
                                      "update 1.000000 of 1.000000", "update 1.500000 of 1.000000", "exit"}));
  // A looping state never completes; the next played state has no behaviour.
  EXPECT_TRUE(animator.IsPlaying("Idle") == false);
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo().nameHash, Animator::StringToHash("Idle"));
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("Idle"));
}

TEST_F(Animating, TimedStatesCompleteAtPlaybackSpeed) {
  std::vector<std::string> done;
  animator.StateCompleted += [&](std::string s) { done.push_back(s); };
  animator.SetStateLength("Attack", 1.0f);
  // At half speed a frame adds 0.125 s: seven frames reach 0.875 of the state and the eighth
  // completes it.
  animator.speed = 0.5f;
  animator.Play("Attack");
  e.RunFrames(7);
  EXPECT_TRUE(done.empty());
  EXPECT_TRUE(animator.IsPlaying("Attack"));
  e.RunFrames(1);
  EXPECT_EQ(done, std::vector<std::string>{"Attack"});
  EXPECT_FALSE(animator.IsPlaying("Attack"));
  // Culling and root motion are switches the body sets; the headless animator keeps them.
  animator.applyRootMotion = false;
  animator.cullingMode = AnimatorCullingMode::CullUpdateTransforms;
  EXPECT_EQ(animator.cullingMode, AnimatorCullingMode::CullUpdateTransforms);
}

TEST_F(Animating, ClipEventsRaiseAtTheirMomentOnEveryLoopAndBeforeATimedStateCompletes) {
  std::vector<std::string> raised;
  animator.ClipEventRaised += [&](const AnimationClipEvent& c) { raised.push_back(c.functionName); };
  animator.StateCompleted += [&](std::string s) { raised.push_back("completed " + s); };
  // Frames of 0.25 s over a loop of 1 s: the release at 0.55 passes in the third frame of each loop.
  animator.SetStateLength("Draw", 1.0f, true);
  animator.AddClipEvent("Draw", 0.55f, {"Fire", 0, 0, ""});
  animator.Play("Draw");
  e.RunFrames(2);
  EXPECT_TRUE(raised.empty());
  e.RunFrames(1);
  EXPECT_EQ(raised, std::vector<std::string>{"Fire"});
  // These frames run from 0.75 to 1.75 s and cross the moment once, at 1.55. The long step below
  // goes on to 3.75 and crosses 2.55 and 3.55, which makes four in all.
  e.RunFrames(4);
  EXPECT_EQ(raised, (std::vector<std::string>{"Fire", "Fire"}));
  // One long step over two loops raises both.
  animator.Update(2.0f);
  EXPECT_EQ(raised.size(), 4u);

  raised.clear();
  animator.SetStateLength("End", 0.5f);
  // The moment is a fraction of the state's length, not seconds: 1.0 in a state of 0.5 s is its
  // very end, reached in the second frame. The event must come before the completion, and the
  // third frame must add nothing.
  animator.AddClipEvent("End", 1.0f, {"AnimationCompleted", 0, 0, ""});
  animator.Play("End");
  e.RunFrames(3);
  EXPECT_EQ(raised, (std::vector<std::string>{"AnimationCompleted", "completed End"}));
}

TEST_F(Animating, SubStatesFollowTheirBoolAndTransitionsCanNameTheirSourceState) {
  animator.AddBoolTransition("Combat", "Combat");
  // This transition fires when the bool falls, and only out of the state named last.
  animator.AddBoolTransition("Combat", "Idle", false, "Combat");
  animator.AddSubState("Combat", "Draw", "BowAttack");
  animator.SetStateLength("Combat", 1, true);
  animator.SetStateLength("BowAttack", 1, true);

  animator.SetBool("Combat", true);
  EXPECT_EQ(animator.CurrentState(), "Combat");
  animator.SetBool("Combat", false);
  EXPECT_EQ(animator.CurrentState(), "Idle");

  animator.SetBool("Draw", true);
  animator.SetBool("Combat", true);
  // Draw was already true on entry, so the state goes straight to its sub-state and CurrentState
  // gives the sub-state's name.
  EXPECT_EQ(animator.CurrentState(), "BowAttack");
  // The fall leaves the sub-state as it leaves its state.
  animator.SetBool("Combat", false);
  EXPECT_EQ(animator.CurrentState(), "Idle");

  // From another state the fall does nothing.
  animator.SetBool("Combat", true);
  // Play leaves the Combat state while its bool is still true, so the fall that follows happens
  // outside the transition's source state.
  animator.Play("MountStart");
  animator.SetBool("Combat", false);
  EXPECT_EQ(animator.CurrentState(), "MountStart");
}

TEST_F(Animating, RotationTweenTurnsAlongTheShorterArc) {
  SceneObject& o = e.CreateObject("Turner");
  o.transform().SetRotation(Quaternion::Euler(0, 350, 0));
  e.tweens().Rotate(o.transform(), Quaternion::Euler(0, 30, 0), 1.0f).SetEase(Ease::Linear);
  // From 350 to 30 degrees the shorter arc is 40 degrees through zero. Half of it is 20, which
  // ends at 10; the long way round would stand at 190.
  e.RunFrames(2);
  EXPECT_NEAR(o.transform().rotation().eulerAngles().y, 10, 1e-3);
  e.RunFrames(2);
  EXPECT_TRUE(Approximately(o.transform().rotation(), Quaternion::Euler(0, 30, 0)));
  EXPECT_EQ(e.tweens().ActiveCount(), 0);
}

TEST(Quaternions, LerpNormalisesAlongTheShorterArc) {
  const Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 90, 0);
  const Quaternion half = Quaternion::Lerp(a, b, 0.5f);
  EXPECT_NEAR(half.eulerAngles().y, 45, 1e-3);
  EXPECT_NEAR(half.x * half.x + half.y * half.y + half.z * half.z + half.w * half.w, 1, 1e-6);
  // A quaternion and its negative are the same rotation, so the blend has to flip the sign when
  // the two point apart. Without that, halfway would be -135 degrees instead of 45.
  const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
  EXPECT_TRUE(Approximately(Quaternion::Lerp(a, negB, 0.5f), half));
  // The fraction is held to 1, so 2 ends at b and does not turn beyond it.
  EXPECT_TRUE(Approximately(Quaternion::Lerp(a, b, 2), b));
}

TEST(SkinnedMeshRenderers, WorldBoundsFollowTheTransform) {
  Engine e;
  SceneObject& o = e.CreateObject("Mesh");
  auto& r = o.AddComponent<SkinnedMeshRenderer>();
  r.localBounds = Bounds({0, 1, 0}, {2, 2, 4});
  o.transform().SetLocalPosition({10, 0, 0});
  o.transform().SetLocalScale({2, 2, 2});
  o.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
  // The local extents are half the size: 1, 1, 2. The quarter turn swaps x and z to 2, 1, 1 and
  // the scale doubles them to 4, 2, 2. The centre goes from height 1 to 2 and moves along by 10.
  const Bounds b = r.bounds();
  EXPECT_TRUE(Approximately(b.center, {10, 2, 0}, 1e-4f));
  EXPECT_TRUE(Approximately(b.extents, {4, 2, 2}, 1e-4f));
}

}  // namespace
}  // namespace engine
