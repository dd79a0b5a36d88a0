/*
 * Checks how a rider gets on, rides and leaves a mount, and how the limb pass drives the
 * animator's inverse kinematics, the reins and the spine on the way. State tests call the rig's
 * operations directly or by animator message, while the limb tests call the pass by hand or let
 * the world pump frames. Another group checks when a rider or an animator may sleep and what has
 * to wake it. The last part keeps a plain version of the whole limb pass and compares a long
 * random ride with it bit for bit. Nearly everywhere BeginMounting must come first, since it gives
 * the rider the mount that later calls work on.
 */
#include "entities/characters/riding_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "support/world/test_world.h"

namespace varnhold {
namespace {

using RS = RiderState;

// A rider body and a mount body with a seat, two limb-target sets, reins and triggers.
class RidingRig : public ::testing::Test {
 protected:
  // Places the two bodies apart and gives the targets distinct local positions, so that a mixed-up
  // side or a local position used as a world one shows up in the checks.
  RidingRig() {
    engine::SceneObject& riderObject = world.Engine().CreateObject("Rider");
    animator = &riderObject.AddComponent<engine::Animator>();
    animator->AddLayer("Mounted");
    // The third argument marks a float as driven by a curve. Such a float keeps its value when the
    // ride ends, while the walk speed below, declared without it, returns to its default of 1.
    animator->DeclareFloat("IKLeftFoot", 0, true);
    animator->DeclareFloat("IKRightFoot", 0, true);
    animator->DeclareFloat(SimpleRider::WalkSpeedParameter, 1);
    rider = &riderObject.AddComponent<SimpleRider>();
    leftHand = &world.Engine().CreateObject("LeftHand", &riderObject).transform();
    rightHand = &world.Engine().CreateObject("RightHand", &riderObject).transform();
    leftHand->SetLocalPosition({-0.3f, 1.2f, 0.3f});
    rightHand->SetLocalPosition({0.3f, 1.2f, 0.3f});
    rider->LeftHand = leftHand;
    rider->RightHand = rightHand;

    engine::SceneObject& mountObject = world.Engine().CreateObject("Strider");
    mountObject.transform().SetPosition({5, 0, 5});
    mountAnimator = &mountObject.AddComponent<engine::Animator>();
    // Differs from the usual speed of 1, so the tests can see the rider's animator take it over
    // while riding and drop it afterwards.
    mountAnimator->speed = 1.5f;
    mount = &mountObject.AddComponent<SimpleMount>();
    mount->Animal = &mountObject.transform();
    seat = &Point(mountObject, "Seat", {0, 1.4f, 0});
    mount->MountPoint = seat;
    mount->FootLeftIK = &Point(mountObject, "FootL", {-0.4f, 0.7f, 0});
    mount->FootRightIK = &Point(mountObject, "FootR", {0.4f, 0.7f, 0});
    mount->KneeLeftIK = &Point(mountObject, "KneeL", {-0.4f, 1.1f, 0.3f});
    mount->KneeRightIK = &Point(mountObject, "KneeR", {0.4f, 1.1f, 0.3f});
    mount->HandLeftIK = &Point(mountObject, "HandL", {-0.2f, 1.8f, 0.5f});
    mount->HandRightIK = &Point(mountObject, "HandR", {0.2f, 1.8f, 0.5f});
    mount->LeftRein = &Point(mountObject, "ReinL", {-0.1f, 1.6f, 1});
    mount->RightRein = &Point(mountObject, "ReinR", {0.1f, 1.6f, 1});
    mount->MonturaSpineOffset = &Point(mountObject, "Spine", {0, 2, 1.5f});
    // With a physics step of 0.02 the spine weight moves by 0.02 * 2 * 0.5 = 0.02 per pass, so it
    // needs about 50 passes from 0 to 1.
    mount->smoothSM = 2;
    mount->Setup();
    AddTrigger(mountObject, 1, 0);
  }

  engine::Transform& Point(engine::SceneObject& parent, const std::string& name, engine::Vector3 local) {
    engine::SceneObject& point = world.Engine().CreateObject(name, &parent);
    point.transform().SetLocalPosition(local);
    return point.transform();
  }
  RiderMountTrigger& AddTrigger(engine::SceneObject& on, std::int32_t mountId, std::int32_t dismountId) {
    auto& trigger = world.Engine().CreateObject("Trigger", &on).AddComponent<RiderMountTrigger>();
    trigger.MountID = mountId;
    trigger.DismountID = dismountId;
    // The list is replaced, not extended, so the trigger added last is the one a mounting finds.
    // Earlier trigger objects stay in the scene unused.
    mount->MountTriggers = {&trigger};
    return trigger;
  }
  // Brings a fresh rider into the state by the rig's own operations.
  void Reach(RS state) {
    // The rider must already be dismounted when this is called; the steps below do not undo an
    // earlier ride.
    if (state == RS::Dismounted) return;
    // Without a mount MountAnimal and ForceInstantMount do nothing, so this has to come before
    // either of them.
    rider->BeginMounting(mount, mount->GetMountTrigger());
    // Stops halfway: without End_Mounting the rider stays in the mounting state.
    if (state == RS::Mounting) return rider->MountAnimal();
    rider->ForceInstantMount();
    // Dismounting is reached from the saddle, so the rider is mounted in full first.
    if (state == RS::Dismounting) rider->DismountAnimal();
  }

  // Owns the scene; the pointers below are plain references into it and are valid as long as the
  // world lives.
  vhtest::TestWorld world;
  engine::Animator* animator = nullptr;
  engine::Animator* mountAnimator = nullptr;
  SimpleRider* rider = nullptr;
  SimpleMount* mount = nullptr;
  engine::Transform* seat = nullptr;
  engine::Transform* leftHand = nullptr;
  engine::Transform* rightHand = nullptr;
};

// One row of the state table: a start state, the name under which the call is found, and the state
// expected after it. A refused call has the same state on both sides.
struct RiderCall {
  RS from;
  const char* call;
  RS to;
};

TEST_F(RidingRig, EachStateAcceptsOrRefusesEachCall) {
  // The names double as failure text. A row with a name missing here makes at() throw, so a typing
  // error cannot pass as a refused call.
  const std::map<std::string, std::function<void(SimpleRider&)>> calls{
      {"MountAnimal", [](SimpleRider& r) { r.MountAnimal(); }},
      {"ForceInstantMount", [](SimpleRider& r) { r.ForceInstantMount(); }},
      {"End_Mounting", [](SimpleRider& r) { r.End_Mounting(); }},
      {"DismountAnimal", [](SimpleRider& r) { r.DismountAnimal(); }},
      {"Start_Dismounting", [](SimpleRider& r) { r.Start_Dismounting(); }},
      {"End_Dismounting", [](SimpleRider& r) { r.End_Dismounting(); }},
      {"ForceInstantDismount", [](SimpleRider& r) { r.ForceInstantDismount(); }},
  };
  // A mounting and a dismounting can each be turned round midway, by DismountAnimal and
  // MountAnimal. The End_ calls count only in their own phase: End_Mounting while dismounting
  // changes nothing.
  const RiderCall cases[] = {
      {RS::Dismounted, "DismountAnimal", RS::Dismounted},
      {RS::Dismounted, "End_Mounting", RS::Dismounted},
      {RS::Dismounted, "Start_Dismounting", RS::Dismounted},
      {RS::Dismounted, "ForceInstantDismount", RS::Dismounted},
      {RS::Mounting, "MountAnimal", RS::Mounting},
      {RS::Mounting, "ForceInstantMount", RS::Mounting},
      {RS::Mounting, "End_Mounting", RS::Mounted},
      {RS::Mounting, "DismountAnimal", RS::Dismounting},
      {RS::Mounted, "MountAnimal", RS::Mounted},
      {RS::Mounted, "End_Mounting", RS::Mounted},
      {RS::Mounted, "DismountAnimal", RS::Dismounting},
      {RS::Mounted, "ForceInstantDismount", RS::Dismounted},
      {RS::Dismounting, "MountAnimal", RS::Mounting},
      {RS::Dismounting, "End_Mounting", RS::Dismounting},
      {RS::Dismounting, "Start_Dismounting", RS::Dismounting},
      {RS::Dismounting, "End_Dismounting", RS::Dismounted},
  };
  for (const RiderCall& c : cases) {
    // Back to a dismounted rider without a mount before each row.
    if (rider->RiderState() != RS::Dismounted) rider->ForceInstantDismount();
    // Not the same as End_Dismounting in the table: this one lets go of the mount. It is called
    // even when the rider is already dismounted, since a row may end that way with the mount still
    // held.
    rider->EndDismounting();
    Reach(c.from);
    // A wrong start would make the rest of the row meaningless, so the test stops here instead of
    // going on.
    ASSERT_EQ(rider->RiderState(), c.from) << c.call;
    calls.at(c.call)(*rider);
    EXPECT_EQ(rider->RiderState(), c.to) << static_cast<int>(c.from) << " " << c.call;
    // Despite its name the flag is also true while seated; it is false in the dismounted state
    // alone.
    EXPECT_EQ(rider->IsMountingDismounting(), c.to != RS::Dismounted) << c.call;
    EXPECT_EQ(rider->IsRiding(), c.to == RS::Mounted) << c.call;
  }
  // Without a mount nothing mounts.
  rider->EndDismounting();
  rider->MountAnimal();
  rider->ForceInstantMount();
  EXPECT_EQ(rider->RiderState(), RS::Dismounted);
}

TEST_F(RidingRig, TheMountingAndDismountingParametersFollowTheTrigger) {
  struct SideCase {
    std::int32_t mountId, dismountId, side;
  };
  // A dismount id of 0 means that the trigger has none of its own and the mount id serves both
  // ways: {1, 0} leaves by side 1, while {2, 3} gets on by 2 and leaves by 3.
  const SideCase cases[] = {{1, 0, 1}, {2, 3, 3}, {4, 0, 4}};
  for (const SideCase& c : cases) {
    AddTrigger(mount->object(), c.mountId, c.dismountId);
    Reach(RS::Mounting);
    EXPECT_TRUE(animator->GetBool("Mount"));
    EXPECT_EQ(animator->GetInteger("MountSide"), c.mountId);
    rider->DismountAnimal();
    // The parameters change as soon as the dismount begins, before any of its animation has been
    // reported.
    EXPECT_FALSE(animator->GetBool("Mount"));
    EXPECT_EQ(animator->GetInteger("MountSide"), c.side) << c.mountId << "/" << c.dismountId;
    // The first call ends the dismounting state and the second lets go of the mount, so the next
    // row starts from a free rider.
    rider->End_Dismounting();
    rider->EndDismounting();
  }
  // A mount without triggers still rides, with side 0 both ways.
  mount->MountTriggers.clear();
  rider->BeginMounting(mount, mount->GetMountTrigger());
  rider->MountAnimal();
  EXPECT_EQ(animator->GetInteger("MountSide"), 0);
  // Start_Mounting and End_Mounting are what an animation would report. Here they are called by
  // hand, so no clip is needed.
  rider->Start_Mounting();
  rider->End_Mounting();
  EXPECT_EQ(rider->RiderState(), RS::Mounted);
  rider->DismountAnimal();
  EXPECT_EQ(animator->GetInteger("MountSide"), 0);
}

TEST_F(RidingRig, SeatingAndTheInstantDismountPlaceTheRoot) {
  for (bool parent : {true, false}) {
    rider->Parent = parent;
    // The root is put back for both rounds, because the first round leaves it where the mount
    // stood at the end.
    rider->m_root->SetPosition({1, 0, 1});
    rider->m_root->SetRotation(engine::Quaternion::identity());
    mount->transform().SetPosition({5, 0, 5});
    mount->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    Reach(RS::Mounted);
    EXPECT_TRUE(mount->Mounted());
    EXPECT_EQ(mount->Rider, rider);
    EXPECT_EQ(animator->LayerState(animator->GetLayerIndex("Mounted")), mount->MountIdle());
    // The rider takes the mount's 1.5 here and goes back to 1 after the dismount.
    EXPECT_EQ(animator->speed, mountAnimator->speed);  // the rider's animator keeps in step
    if (parent) {
      EXPECT_EQ(rider->m_root->parent(), seat);
      // A zero local position under the seat puts the root at (5, 1.4, 5) in the world. The
      // mount's turn does not shift it, since the seat lies straight above the mount's origin.
      EXPECT_TRUE(engine::Approximately(rider->m_root->localPosition(), {}));
      EXPECT_TRUE(engine::Approximately(rider->m_root->position(), seat->position(), 1e-4f));
    } else {
      // With Parent off, mounting neither attaches nor moves the root, so it stays at (1, 0, 1)
      // although the rider counts as mounted.
      EXPECT_EQ(rider->m_root->parent(), nullptr);
      EXPECT_TRUE(engine::Approximately(rider->m_root->position(), {1, 0, 1}));
    }
    // Moving the mount during the ride shows that the dismount uses the mount's current place and
    // not the one where the ride began.
    mount->transform().SetPosition({7, 0, 3});
    rider->ForceInstantDismount();
    EXPECT_EQ(rider->RiderState(), RS::Dismounted);
    EXPECT_EQ(rider->m_root->parent(), nullptr);
    // The root lands at the mount's own origin, at height 0 and not at the seat's 1.4.
    EXPECT_TRUE(engine::Approximately(rider->m_root->position(), {7, 0, 3}, 1e-4f));
    EXPECT_TRUE(engine::Approximately(rider->m_root->up(), {0, 1, 0}, 1e-4f));
    EXPECT_EQ(animator->LayerState(animator->GetLayerIndex("Mounted")), SimpleRider::EmptyState);
    EXPECT_EQ(animator->speed, 1.f);
    EXPECT_FALSE(mount->Mounted());
    EXPECT_EQ(mount->Rider, nullptr);
    EXPECT_EQ(rider->Montura(), nullptr);
  }
}

TEST_F(RidingRig, EventsCollidersAndSwitchedComponentsFollowTheSequences) {
  std::vector<std::string> raised;
  rider->OnStartMounting.AddListener([&] { raised.push_back("start mounting"); });
  rider->OnEndMounting.AddListener([&] { raised.push_back("end mounting"); });
  rider->OnStartDismounting.AddListener([&] { raised.push_back("start dismounting"); });
  rider->OnEndDismounting.AddListener([&] { raised.push_back("end dismounting"); });
  auto& capsule = rider->object().AddComponent<engine::CapsuleCollider>();
  capsule.SetRadius(0.3f);
  capsule.SetHeight(1.8f);
  // A collider on a child object, apart from the main capsule: it is switched off while riding,
  // whereas the capsule is reshaped.
  auto& extra =
      world.Engine().CreateObject("Hitbox", &rider->object()).AddComponent<engine::SphereCollider>();
  auto& switched = world.Engine().CreateObject("Steering", &rider->object()).AddComponent<engine::Animator>();
  rider->MainCollider = &capsule;
  rider->MountCollider = {{0, 0.5f, 0}, 0.6f, 1.0f};
  rider->DisableComponents = true;
  rider->DisableList = {&switched};
  // Called once the colliders, the main collider and the list of switched components are in place.
  rider->Setup();
  mount->UseRiderSpeedModifiers = true;
  mount->RiderWalkSpeedMultiplier = 0.7f;
  animator->SetFloat(SimpleRider::WalkSpeedParameter, 3);  // not curve-driven: reset at the end

  // The instant mount still raises both the start and the end event, in that order.
  Reach(RS::Mounted);
  EXPECT_EQ(raised, (std::vector<std::string>{"start mounting", "end mounting"}));
  EXPECT_FALSE(extra.enabled());
  EXPECT_FALSE(switched.enabled());
  EXPECT_FLOAT_EQ(capsule.radius(), 0.6f);
  // With the modifiers in use, the mount's 0.7 replaces the 3 written above.
  EXPECT_FLOAT_EQ(animator->GetFloat(SimpleRider::WalkSpeedParameter), 0.7f);
  // Both floats are changed during the ride, so the end can show the difference: the walk speed
  // goes back to its default and the curve-driven foot weight is kept.
  animator->SetFloat("IKLeftFoot", 0.4f);
  animator->SetFloat(SimpleRider::WalkSpeedParameter, 2);

  rider->DismountAnimal();
  rider->Start_Dismounting();
  rider->End_Dismounting();
  EXPECT_EQ(raised, (std::vector<std::string>{"start mounting", "end mounting", "start dismounting",
                                              "end dismounting"}));
  EXPECT_TRUE(extra.enabled());
  EXPECT_TRUE(switched.enabled());
  // The capsule must get back the radius it had before the ride; the ride used 0.6.
  EXPECT_FLOAT_EQ(capsule.radius(), 0.3f);
  EXPECT_FLOAT_EQ(capsule.height(), 1.8f);
  EXPECT_FLOAT_EQ(animator->GetFloat(SimpleRider::WalkSpeedParameter), 1.f);
  EXPECT_FLOAT_EQ(animator->GetFloat("IKLeftFoot"), 0.4f);  // a curve drives it
}

TEST_F(RidingRig, BehaviourMessagesReachOnlyTheRigsOwnOperations) {
  rider->BeginMounting(mount, mount->GetMountTrigger());
  rider->MountAnimal();
  // Neither name is one of the rig's operations, so both messages are dropped without an error and
  // the state stays as it was.
  AnimatorBehaviourMessage::Send(*animator, "Explode", 0);
  AnimatorBehaviourMessage::Send(*animator, "Destroy", 1);
  EXPECT_EQ(rider->RiderState(), RS::Mounting);
  // The same two calls that a direct mounting makes, here found by name through the animator.
  AnimatorBehaviourMessage::Send(*animator, "Start_Mounting", 0);
  AnimatorBehaviourMessage::Send(*animator, "End_Mounting", 0);
  EXPECT_EQ(rider->RiderState(), RS::Mounted);
  // A clip that calls the start when it is entered and the end when it has played out.
  animator->SetStateLength("Dismount", 0.2f);
  animator->AddBehaviour("Dismount",
                         std::make_shared<AnimatorBehaviourMessage>("Start_Dismounting", "End_Dismounting"));
  rider->DismountAnimal();
  // Entering the state sends Start_Dismounting at once. That frees the mount, while the rider
  // itself goes on dismounting until the clip has ended.
  animator->Play("Dismount");
  EXPECT_FALSE(mount->Mounted());
  EXPECT_EQ(rider->RiderState(), RS::Dismounting);
  // 0.25 seconds go past the clip's 0.2, so the end message is sent within this one update.
  animator->Update(0.25f);
  EXPECT_EQ(rider->RiderState(), RS::Dismounted);
}

// Calls the pass by hand with fixed time steps, so the weights can be worked out exactly. The
// order of the checks matters, because hand and spine weights carry over from one pass to the
// next.
TEST_F(RidingRig, LimbWeightsFollowTheRide) {
  using G = engine::AvatarIKGoal;
  const float dt = 0.1f, fixed = 0.02f;
  auto pass = [&] { rider->OnAnimatorIK(dt, fixed); };
  const auto& ik = animator->ik;
  auto goal = [&](G g) { return ik.goals[static_cast<int>(g)]; };

  // The rider has a mount but is still dismounted, so the pass runs and writes zero weights.
  rider->BeginMounting(mount, mount->GetMountTrigger());
  pass();
  EXPECT_EQ(goal(G::LeftFoot).positionWeight, 0.f);
  EXPECT_EQ(goal(G::LeftHand).positionWeight, 0.f);

  rider->MountAnimal();
  // While getting on, the feet follow these two floats. Different values show that left and right
  // are not swapped.
  animator->SetFloat("IKLeftFoot", 0.3f);
  animator->SetFloat("IKRightFoot", 0.6f);
  pass();
  EXPECT_FLOAT_EQ(goal(G::LeftFoot).positionWeight, 0.3f);
  EXPECT_FLOAT_EQ(goal(G::RightFoot).rotationWeight, 0.6f);
  // A knee hint has no weight of its own; it takes the weight of the foot on its side.
  EXPECT_FLOAT_EQ(ik.hints[0].positionWeight, 0.3f);
  EXPECT_EQ(goal(G::LeftHand).positionWeight, 0.f);  // hands only once seated

  rider->Start_Mounting();
  rider->End_Mounting();
  // Keeps the spine weight at 0 until the last part of the test.
  mount->straightSpine = false;
  pass();
  // Once seated the foot weight is 1 and the 0.3 still held by the float no longer counts.
  EXPECT_FLOAT_EQ(goal(G::LeftFoot).positionWeight, 1);
  EXPECT_TRUE(engine::Approximately(goal(G::LeftFoot).position, mount->FootLeftIK->position()));
  EXPECT_TRUE(engine::Approximately(ik.hints[1].position, mount->KneeRightIK->position()));
  // The hands close a share of 0.1 * 5 = 0.5 of the remaining gap per pass: 0 becomes 0.5, and the
  // next pass gives 0.5 + 0.5 * 0.5 = 0.75.
  EXPECT_FLOAT_EQ(goal(G::LeftHand).positionWeight, 0.5f);
  pass();
  EXPECT_FLOAT_EQ(goal(G::RightHand).rotationWeight, 0.75f);
  EXPECT_TRUE(engine::Approximately(goal(G::RightHand).position, mount->HandRightIK->position()));

  // Reins: held by neither hand they rest; with both hands free each hand takes its own, with one free
  // the free hand holds both.
  const engine::Vector3 leftRest = mount->LeftRein->localPosition();
  // The rein is pulled away so that its return to rest is the work of the pass and not simply its
  // old value.
  mount->LeftRein->SetPosition({0, 0, 0});
  pass();
  EXPECT_TRUE(engine::Approximately(mount->LeftRein->localPosition(), leftRest));
  rider->WeaponInHands();
  EXPECT_FALSE(rider->freeLeftHand);
  rider->FreeBothHands();
  pass();
  EXPECT_TRUE(engine::Approximately(mount->LeftRein->position(), leftHand->position()));
  EXPECT_TRUE(engine::Approximately(mount->RightRein->position(), rightHand->position()));
  // The argument runs opposite to the field: after FreeLeftHand(true) the left rein goes to the
  // right hand, as it does when freeLeftHand is false.
  rider->FreeLeftHand(true);
  pass();
  EXPECT_TRUE(engine::Approximately(mount->LeftRein->position(), rightHand->position()));

  // The straight spine eases in by the physics step, and only while not aiming.
  EXPECT_EQ(rider->SP_Weight, 0.f);
  mount->straightSpine = true;
  pass();
  // One step of 0.02 * 2 * 0.5 = 0.02. The 0.1 second frame time plays no part in it.
  EXPECT_FLOAT_EQ(rider->SP_Weight, fixed * mount->smoothSM * 0.5f);
  EXPECT_FLOAT_EQ(ik.lookAt.weight, rider->SP_Weight);
  EXPECT_FLOAT_EQ(ik.lookAt.bodyWeight, 0.6f);
  EXPECT_FLOAT_EQ(ik.lookAt.headWeight, 1);
  EXPECT_FLOAT_EQ(ik.lookAt.eyesWeight, 0);
  EXPECT_FLOAT_EQ(ik.lookAt.clampWeight, 0.5f);
  EXPECT_TRUE(engine::Approximately(ik.lookAt.position, mount->MonturaSpineOffset->position()));
  // Aiming freezes the weight where it is, at 0.02, and does not ease it back to 0.
  rider->IsAiming = true;
  pass();
  EXPECT_FLOAT_EQ(rider->SP_Weight, fixed * mount->smoothSM * 0.5f);

  rider->DismountAnimal();
  animator->SetFloat("IKLeftFoot", 0.2f);
  pass();
  // Off the saddle the foot follows its float again, and the hands drop to 0 in a single pass
  // instead of easing out.
  EXPECT_FLOAT_EQ(goal(G::LeftFoot).positionWeight, 0.2f);
  EXPECT_EQ(goal(G::LeftHand).positionWeight, 0.f);
}

// A seated rider whose weights have come to rest: a pass that would read what the last one read is
// skipped and leaves everything as it was; a change of any one input is followed by the next pass.
TEST_F(RidingRig, AnUnchangedLimbPassChangesNothingAndEachInputIsFollowed) {
  using G = engine::AvatarIKGoal;
  // Changed by one of the rows below and not set back, so the rows after it run with the longer
  // step.
  float dt = 0.01f;
  const float fixed = 0.02f;
  auto pass = [&] { rider->OnAnimatorIK(dt, fixed); };
  const auto& ik = animator->ik;
  auto goal = [&](G g) { return ik.goals[static_cast<int>(g)]; };
  Reach(RS::Mounted);
  mount->straightSpine = false;

  // Copies of everything the pass may write: the whole request to the animator, the rider's five
  // weights and the local places of both reins.
  struct Seen {
    engine::AnimatorIKState ik;
    float weights[5];
    engine::Vector3 reins[2];
  };
  auto seen = [&] {
    return Seen{ik,
                {rider->L_IKFootWeight, rider->R_IKFootWeight, rider->L_IKHandWeight, rider->R_IKHandWeight,
                 rider->SP_Weight},
                {mount->LeftRein->localPosition(), mount->RightRein->localPosition()}};
  };
  auto same = [](const Seen& a, const Seen& b) {
    // Compares bytes, not values within a tolerance, so even a change in the last bit counts as a
    // change.
    return std::memcmp(&a.ik, &b.ik, sizeof a.ik) == 0 &&
           std::memcmp(a.weights, b.weights, sizeof a.weights) == 0 &&
           std::memcmp(a.reins, b.reins, sizeof a.reins) == 0;
  };
  auto settle = [&] {
    // With a step of 0.05 the hands come ever closer to 1, until the gain is too small for a float
    // to hold. A thousand passes are far more than that takes, and they also bring the spine to
    // its end.
    for (int i = 0; i < 1000; ++i) pass();
  };

  struct Case {
    const char* name;
    std::function<void()> change;
    std::function<void()> check;
  };
  // The rows run in order and build on one another: a hand can carry a rein only after the row
  // that frees both hands, and the curves lead only after the rider has got off.
  const std::vector<Case> cases = {
      {"a foot target moves",
       [&] {
         mount->FootLeftIK->SetLocalPosition({-0.5f, 0.6f, 0.1f});
       },
       [&] { EXPECT_EQ(goal(G::LeftFoot).position, mount->FootLeftIK->position()); }},
      {"a knee target turns with its parent",
       [&] { mount->KneeRightIK->parent()->SetLocalRotation(engine::Quaternion::Euler(0, 30, 0)); },
       [&] { EXPECT_EQ(ik.hints[1].position, mount->KneeRightIK->position()); }},
      {"a hand target moves",
       [&] {
         mount->HandRightIK->SetLocalPosition({0.3f, 1.7f, 0.4f});
       },
       [&] { EXPECT_EQ(goal(G::RightHand).position, mount->HandRightIK->position()); }},
      {"the mount moves",
       [&] {
         mount->transform().SetPosition({7, 0, 5});
       },
       [&] {
         EXPECT_EQ(goal(G::RightFoot).position, mount->FootRightIK->position());
         EXPECT_EQ(goal(G::LeftHand).position, mount->HandLeftIK->position());
       }},
      {"a rein is pulled away",
       [&] {
         // Neither hand is free yet, so the pass must send the rein back to its rest place.
         mount->LeftRein->SetPosition({0, 0, 0});
       },
       [&] { EXPECT_EQ(mount->LeftRein->localPosition(), mount->LeftReinDefault); }},
      {"the hands take the reins", [&] { rider->FreeBothHands(); },
       [&] {
         EXPECT_TRUE(engine::Approximately(mount->LeftRein->position(), leftHand->TransformPoint({})));
       }},
      {"a hand holding a rein moves",
       [&] {
         leftHand->SetLocalPosition({-0.4f, 1.1f, 0.2f});
       },
       [&] { EXPECT_TRUE(engine::Approximately(mount->LeftRein->position(), leftHand->position())); }},
      {"the animator's request is overwritten", [&] { animator->ik.goals[0].positionWeight = 0.25f; },
       [&] { EXPECT_EQ(goal(G::LeftFoot).positionWeight, 1.f); }},
      {"a weight is overwritten", [&] { rider->R_IKFootWeight = 0.5f; },
       [&] { EXPECT_EQ(rider->R_IKFootWeight, 1.f); }},
      {"a longer time step moves the hands on",
       [&] {
         // The weight has come to rest slightly below 1. A frame of one second makes the step 1,
         // which closes the gap exactly, so the check can ask for 1 without a tolerance.
         ASSERT_LT(rider->L_IKHandWeight, 1.f);
         dt = 1;
       },
       [&] { EXPECT_EQ(goal(G::LeftHand).positionWeight, 1.f); }},
      {"the spine straightens", [&] { mount->straightSpine = true; },
       [&] { EXPECT_FLOAT_EQ(ik.lookAt.weight, fixed * mount->smoothSM * 0.5f); }},
      {"the rider gets off and the curves lead",
       [&] {
         rider->DismountAnimal();
         animator->SetFloat("IKLeftFoot", 0.25f);
       },
       [&] { EXPECT_EQ(goal(G::LeftFoot).positionWeight, 0.25f); }},
      {"a curve moves", [&] { animator->SetFloat("IKLeftFoot", 0.75f); },
       [&] { EXPECT_EQ(goal(G::LeftFoot).positionWeight, 0.75f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The hands must have stopped moving before the snapshot, or the unchanged pass would still
    // show a difference.
    settle();
    const Seen before = seen();
    pass();
    EXPECT_TRUE(same(before, seen()));
    // One pass after the change has to be enough, so a stale skipped pass cannot hide behind a
    // later one.
    c.change();
    pass();
    c.check();
  }
}

// A rider whose pass has nothing to do sleeps. Each change of what its pass reads wakes it in time for
// the next frame's pass, which then runs (so the rider is still awake after it); a change of anything
// else leaves it asleep.
TEST_F(RidingRig, ARestingRiderSleepsUntilWhatItsPassReadsChanges) {
  engine::Engine& e = world.Engine();
  engine::Transform& otherBone = world.Engine().CreateObject("OtherHand", &rider->object()).transform();
  engine::Transform& otherTarget = Point(mount->object(), "OtherFoot", {-0.3f, 0.6f, 0});
  Reach(RS::Mounted);
  struct Case {
    const char* name;
    std::function<void()> change;
    bool passRuns;
  };
  // The rows are one continuous ride, and what counts as read depends on the rows before. A hand
  // bone matters only while a free hand holds a rein, so the same move is ignored early and
  // followed later. Writing a value that a setting already has wakes nobody.
  const std::vector<Case> cases = {
      {"a foot target moves", [&] { mount->FootLeftIK->SetLocalPosition({-0.5f, 0.6f, 0.1f}); }, true},
      {"the mount moves", [&] { mount->transform().SetPosition({6, 0, 5}); }, true},
      {"a rein is pulled away", [&] { mount->LeftRein->SetPosition({0, 0, 0}); }, true},
      {"a hand bone moves while the reins rest", [&] { leftHand->SetLocalPosition({-0.2f, 1, 0.2f}); }, false},
      {"the seat moves the rider", [&] { seat->SetLocalPosition({0, 1.5f, 0}); }, false},
      {"the mount's animator plays", [&] { mountAnimator->Play("Gallop"); }, false},
      {"the rider aims", [&] { rider->IsAiming = true; }, true},
      {"the rider stops aiming", [&] { rider->IsAiming = false; }, true},
      {"the spine's smoothing is written", [&] { mount->smoothSM = 3; }, true},
      {"a foot target is replaced", [&] { mount->FootLeftIK = &otherTarget; }, true},
      {"a weight is written", [&] { rider->SP_Weight = 0.5f; }, true},
      {"a hand is freed by a write", [&] { rider->freeLeftHand = true; }, true},
      {"the hand holds its rein again by a write", [&] { rider->freeLeftHand = false; }, true},
      {"the hands take the reins", [&] { rider->FreeBothHands(); }, true},
      {"a hand holding a rein moves", [&] { leftHand->SetLocalPosition({-0.4f, 1.1f, 0.2f}); }, true},
      {"a rein offset is written", [&] { rider->LeftReinOffset = {0, 0.05f, 0.1f}; }, true},
      {"another bone is the hand", [&] { rider->LeftHand = &otherBone; }, true},
      {"the bone that was the hand moves", [&] { leftHand->SetLocalPosition({-0.3f, 1.2f, 0.3f}); }, false},
      {"the first bone is the hand again", [&] { rider->LeftHand = leftHand; }, true},
      {"the spine is told to stay as it is", [&] { mount->StraightMount(false); }, false},
      {"the spine straightens", [&] { mount->StraightMount(true); }, true},
      {"the spine pauses", [&] { mount->PauseStraightSpine(true); }, true},
      {"a longer frame moves the hands on",
       [&] {
         // A rider can sleep with hand weights just short of 1, so a frame long enough to close
         // the gap has to wake it.
         ASSERT_LT(rider->L_IKHandWeight, 1.f);
         e.AdvanceRealTime(1);
       },
       true},
      {"without physics steps the spine holds",
       [&] {
         // With a physics step of 0 the spine cannot move although it is told to straighten. The
         // rider may sleep like this, and the next row wakes it by giving the step back.
         e.time().fixedDeltaTime = 0;
         mount->StraightMount(true);
       },
       true},
      {"a physics step eases the spine in", [&] { e.time().fixedDeltaTime = 0.02f; }, true},
      {"the rider gets off beside the mount",
       [&] {
         // Leaves the rider on the ground with a mount assigned. The pass then still runs in its
         // dismounted form, so the mount moving in the next row wakes it.
         rider->ForceInstantDismount();
         rider->BeginMounting(mount, mount->GetMountTrigger());
       },
       true},
      {"the mount moves beside it", [&] { mount->transform().SetPosition({8, 0, 5}); }, true},
      {"the rider leaves the mount", [&] { rider->EndDismounting(); }, false},
      {"the old mount's spine switches", [&] { mount->StraightMount(false); }, false},
      {"a target of the old mount is replaced", [&] { mount->FootLeftIK = mount->KneeLeftIK.get(); }, false},
      {"a rest of the old mount's reins is written", [&] { mount->LeftReinDefault = {0, 1, 1}; }, false},
      {"the mount moves without a rider", [&] { mount->transform().SetPosition({9, 0, 5}); }, false},
      {"the rider gets on again",
       [&] {
         // The rider follows this mount again, after several rows in which the same mount's
         // changes left it asleep.
         rider->BeginMounting(mount, mount->GetMountTrigger());
         rider->ForceInstantMount();
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rider has to be asleep before the change, or being awake afterwards would prove nothing.
    // Up to 1000 frames let the slow weights come to rest.
    ASSERT_TRUE(world.PumpUntil([&] { return rider->asleep(); }, 1000));
    const float spine = rider->SP_Weight;
    c.change();
    // Exactly one frame: a wake that comes a frame late fails the row.
    world.Pump();
    EXPECT_EQ(!rider->asleep(), c.passRuns);
    // Waking alone is not enough for this row; the spine weight must have grown in that same
    // frame.
    if (std::string(c.name) == "a physics step eases the spine in") {
      EXPECT_GT(rider->SP_Weight, spine);
    }
  }
  // Seated and asleep, its request of the animator is what an awake pass would leave.
  ASSERT_TRUE(world.PumpUntil([&] { return rider->asleep(); }, 1000));
  const engine::AnimatorIKState asleep = animator->ik;
  // Runs the pass once by hand on the sleeping rider. If sleep had missed an update, this call
  // would change the request.
  rider->OnAnimatorIK(e.time().deltaTime, e.time().fixedDeltaTime);
  EXPECT_EQ(std::memcmp(&asleep, &animator->ik, sizeof asleep), 0);
}

// What is written while a seated rider naps is followed at the next frame as an awake rider would follow
// it: an end of aiming lets the spine ease in, a hand freed takes its rein, a rein goes with another hand
// bone and with its offset.
TEST_F(RidingRig, ANappingRiderFollowsWhatIsWrittenWhileItSleeps) {
  engine::Transform& otherBone = world.Engine().CreateObject("OtherHand", &rider->object()).transform();
  // Away from the left hand's place, so a rein that still follows the old bone is caught.
  otherBone.SetLocalPosition({-0.5f, 1.3f, 0.4f});
  Reach(RS::Mounted);
  mount->straightSpine = false;
  // Failure text prints the rein's actual place, since a failed comparison alone says only that
  // the two differ.
  auto reinAt = [&](const engine::Transform* rein, engine::Vector3 at) {
    EXPECT_TRUE(engine::Approximately(rein->position(), at, 1e-4f))
        << rein->position().x << "," << rein->position().y << "," << rein->position().z;
  };
  struct Case {
    const char* name;
    std::function<void()> write;
    std::function<void()> check;
  };
  // Rows build on each other. Aiming is written together with the straight spine first, so the
  // weight must stay 0 until the second row ends the aiming.
  const std::vector<Case> cases = {
      {"the rider aims as the spine is told to straighten",
       [&] {
         rider->IsAiming = true;
         mount->straightSpine = true;
       },
       [&] { EXPECT_EQ(rider->SP_Weight, 0.f); }},
      {"the rider stops aiming", [&] { rider->IsAiming = false; },
       [&] { EXPECT_GT(rider->SP_Weight, 0.f); }},
      {"a hand is freed", [&] { rider->freeLeftHand = true; },
       [&] {
         // Only the left hand is free here, so it holds both reins, each at the left hand's
         // offset.
         reinAt(mount->LeftRein, leftHand->TransformPoint(rider->LeftReinOffset));
         reinAt(mount->RightRein, leftHand->TransformPoint(rider->LeftReinOffset));
       }},
      {"another bone is the hand", [&] { rider->LeftHand = &otherBone; },
       [&] { reinAt(mount->LeftRein, otherBone.TransformPoint(rider->LeftReinOffset)); }},
      {"the rein sits further along the hand", [&] { rider->LeftReinOffset = {0, 0, 0.2f}; },
       [&] { reinAt(mount->LeftRein, otherBone.TransformPoint({0, 0, 0.2f})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(world.PumpUntil([&] { return rider->asleep(); }, 1000));
    c.write();
    // One frame, as an awake rider would have needed.
    world.Pump();
    c.check();
  }
}

// An animator whose state has no clip or has completed sleeps; playing a state or giving the current
// one its clip wakes it, so that the clip steps from the next frame on.
TEST_F(RidingRig, ASettledAnimatorSleepsUntilAStateIsPlayed) {
  // The state to fall asleep in, the change made there, and whether the clip has to advance in the
  // frame after it.
  struct Case {
    const char* from;
    const char* name;
    std::function<void()> change;
    bool steps;
  };
  // A completed state stays completed: giving Wave a longer clip afterwards does not start it
  // again. A clip counts only for the state being played, so one given to Bow leaves Idle asleep.
  const std::vector<Case> cases = {
      {"Idle", "a parameter changes", [&] { animator->SetFloat(SimpleRider::WalkSpeedParameter, 2); }, false},
      {"Idle", "a bool without a transition changes", [&] { animator->SetBool("Sitting", true); }, false},
      {"Idle", "the riding layer plays",
       [&] { animator->Play("Saddle", animator->GetLayerIndex("Mounted")); }, false},
      {"Idle", "a clip is given to another state", [&] { animator->SetStateLength("Bow", 1); }, false},
      {"Wave", "the completed state's clip lengthens", [&] { animator->SetStateLength("Wave", 5); }, false},
      {"Idle", "a timed state plays", [&] { animator->Play("Wave"); }, true},
      {"Idle", "a bool's transition plays a timed state", [&] { animator->SetBool("Waving", true); }, true},
      {"Nod", "the current state is given its clip", [&] { animator->SetStateLength("Nod", 1, true); }, true},
  };
  animator->SetStateLength("Wave", 0.2f);
  // Setting the bool to true is enough to play Wave, without a call to Play.
  animator->AddBoolTransition("Waving", "Wave");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared before the state is played, because a row may have left the bool set and the
    // transition needs it to change.
    animator->SetBool("Waving", false);
    animator->Play(c.from);
    // A row starting in Wave first has to play its 0.2 seconds out; Idle has no clip to wait for.
    ASSERT_TRUE(world.PumpUntil([&] { return animator->asleep(); }, 100));
    c.change();
    // Read after the change and before the frame, so a state started by the change is measured
    // from its own start.
    const float before = animator->GetCurrentAnimatorStateInfo().normalizedTime;
    world.Pump();
    const float after = animator->GetCurrentAnimatorStateInfo().normalizedTime;
    EXPECT_EQ(after != before, c.steps) << before << " " << after;
    EXPECT_EQ(!animator->asleep(), c.steps);
  }
}

// The limb pass computed in full every time, each goal from its bone's own world placement: a ride is
// compared against it bit for bit.
void ReferenceLimbPass(SimpleRider& r, float deltaTime, float fixedDeltaTime) {
  using G = engine::AvatarIKGoal;
  using H = engine::AvatarIKHint;
  // Without an animator or a mount nothing is written, so the values of the last pass stay as they
  // are.
  if (!r.Anim || !r.Montura()) return;
  engine::Animator& anim = *r.Anim;
  SimpleMount& mount = *r.Montura();
  const bool dismounted = r.RiderState() == RS::Dismounted;
  const bool seated = r.RiderState() == RS::Mounted;
  // Reads position and rotation from the target's world placement, so a move of any parent is
  // taken in as well.
  auto goalAt = [&](G goal, const engine::Transform& at) {
    engine::Vector3 position;
    engine::Quaternion rotation;
    at.GetPositionAndRotation(position, rotation);
    anim.SetIKPosition(goal, position);
    anim.SetIKRotation(goal, rotation);
  };
  // Feet are handled as a pair: if either target is missing, the weights and goals of both stay
  // untouched.
  if (mount.FootLeftIK && mount.FootRightIK) {
    // Three cases: 0 on the ground, 1 in the saddle, and the animator's float while getting on or
    // off.
    r.L_IKFootWeight = dismounted ? 0.f : seated ? 1.f : anim.GetFloat("IKLeftFoot");
    r.R_IKFootWeight = dismounted ? 0.f : seated ? 1.f : anim.GetFloat("IKRightFoot");
    anim.SetIKPositionWeight(G::LeftFoot, r.L_IKFootWeight);
    anim.SetIKRotationWeight(G::LeftFoot, r.L_IKFootWeight);
    anim.SetIKPositionWeight(G::RightFoot, r.R_IKFootWeight);
    anim.SetIKRotationWeight(G::RightFoot, r.R_IKFootWeight);
    anim.SetIKHintPositionWeight(H::LeftKnee, r.L_IKFootWeight);
    anim.SetIKHintPositionWeight(H::RightKnee, r.R_IKFootWeight);
    // On the ground the goals keep their last places. With the weights at 0 those places have no
    // effect, but they remain part of the bytes compared.
    if (!dismounted) {
      goalAt(G::LeftFoot, *mount.FootLeftIK);
      goalAt(G::RightFoot, *mount.FootRightIK);
      if (mount.KneeLeftIK) anim.SetIKHintPosition(H::LeftKnee, mount.KneeLeftIK->position());
      if (mount.KneeRightIK) anim.SetIKHintPosition(H::RightKnee, mount.KneeRightIK->position());
    }
  }
  if (mount.HandLeftIK && mount.HandRightIK) {
    if (dismounted) {
      r.L_IKHandWeight = r.R_IKHandWeight = 0;
    } else {
      // A sixtieth of a second closes about 0.083 of the gap. From 0.2 seconds on the share is
      // held at 1, so a long frame cannot push a weight past its goal.
      const float step = std::clamp(deltaTime * 5, 0.f, 1.f);
      // Written out in this form because the comparison is exact: a rearranged formula could round
      // differently in the last bit.
      r.L_IKHandWeight = r.L_IKHandWeight + (1 - r.L_IKHandWeight) * step;
      r.R_IKHandWeight = r.R_IKHandWeight + (1 - r.R_IKHandWeight) * step;
      // While getting on or off the hands weigh nothing, yet their goals below are still written.
      if (!seated) r.L_IKHandWeight = r.R_IKHandWeight = 0;
      goalAt(G::LeftHand, *mount.HandLeftIK);
      goalAt(G::RightHand, *mount.HandRightIK);
    }
    anim.SetIKPositionWeight(G::LeftHand, r.L_IKHandWeight);
    anim.SetIKRotationWeight(G::LeftHand, r.L_IKHandWeight);
    anim.SetIKPositionWeight(G::RightHand, r.R_IKHandWeight);
    anim.SetIKRotationWeight(G::RightHand, r.R_IKHandWeight);
  }
  if (seated && r.LeftHand && r.RightHand) {
    // With neither hand free the reins rest. Otherwise a rein goes to the hand on its side if that
    // one is free, and to the other hand if not, so a single free hand gets both.
    if (!r.freeLeftHand && !r.freeRightHand) {
      mount.ResetLeftRein();
      mount.ResetRightRein();
    } else {
      const engine::Vector3 leftPoint = r.LeftHand->TransformPoint(r.LeftReinOffset);
      const engine::Vector3 rightPoint = r.RightHand->TransformPoint(r.RightReinOffset);
      if (mount.LeftRein) mount.LeftRein->SetPosition(r.freeLeftHand ? leftPoint : rightPoint);
      if (mount.RightRein) mount.RightRein->SetPosition(r.freeRightHand ? rightPoint : leftPoint);
    }
  }
  if (seated && !r.IsAiming) {
    const float target = mount.straightSpine ? 1.f : 0.f;
    const float step = fixedDeltaTime * mount.smoothSM * 0.5f;
    // Moves towards the target by at most one step and stops on it: from 0.99 a step of 0.02 gives
    // 1, not 1.01.
    r.SP_Weight =
        r.SP_Weight < target ? std::min(target, r.SP_Weight + step) : std::max(target, r.SP_Weight - step);
    // At weight 0 the look-at request is left as the last pass wrote it and is not cleared.
    if (r.SP_Weight != 0) {
      if (mount.MountBase) {
        const engine::Quaternion current = mount.MountBase->rotation();
        // The turn from the mount's up to the world's up, applied on top of the current rotation,
        // takes out the tilt.
        const engine::Quaternion upright =
            RigFromToRotation(mount.MountBase->up(), engine::Vector3::up()) * current;
        // This writes the mount itself, so a second pass starts from a straighter mount. The pass
        // has to run once per frame on both rigs for them to stay equal.
        mount.MountBase->SetRotation(engine::Quaternion::Lerp(current, upright, r.SP_Weight));
      }
      // Read after the turn above, because the look-at point may hang below the part just turned.
      // The limb goals were taken before it.
      if (mount.MonturaSpineOffset) anim.SetLookAtPosition(mount.MonturaSpineOffset->position());
      anim.SetLookAtWeight(r.SP_Weight, 0.6f, 1.f, 0.f, 0.5f);
    }
  }
}

// A rider and a mount built the way the body templates build them: the mount under a pool, its targets
// under offset holders on the saddle, the rider seated on the saddle's seat and its hands down a skeleton.
struct RideRig {
  RideRig(engine::Engine& e, const std::string& name) {
    engine::SceneObject& pool = e.CreateObject(name + "Pool");
    // A shifted and turned parent makes local and world placement differ for everything on the
    // mount.
    pool.transform().SetLocalPositionAndRotation({1, 0, -2}, engine::Quaternion::Euler(0, 20, 0));
    body = &e.CreateObject(name + "Mount", &pool);
    body->AddComponent<engine::Animator>();
    mount = &body->AddComponent<SimpleMount>();
    // With MountBase set, the spine part of the pass really turns the mount; the fixture above
    // leaves it unset.
    mount->Animal = mount->MountBase = &body->transform();
    engine::Transform& saddle = Point(e, *body, "Saddle", {0, 1.4f, 0});
    mount->MountPoint = &Point(e, saddle.object(), "Seat", {});
    // In the order left then right for feet, knees and hands, so an index and its holder always
    // belong to the same target.
    engine::Tracked<engine::Transform*, SimpleMount>* targets[] = {&mount->FootLeftIK, &mount->FootRightIK,
                                                                   &mount->KneeLeftIK, &mount->KneeRightIK,
                                                                   &mount->HandLeftIK, &mount->HandRightIK};
    for (int i = 0; i < 6; ++i) {
      // i / 2 is a whole-number division, so the two sides of a pair share a height: -0.6 for the
      // feet, -0.4 for the knees and -0.2 for the hands.
      holders[i] = &Point(e, saddle.object(), "Holder", {0.1f * i - 0.3f, 0.2f * (i / 2) - 0.6f, 0.1f * i});
      *targets[i] = &Point(e, holders[i]->object(), "Target", {});
    }
    mount->LeftRein = &Point(e, *body, "ReinL", {-0.1f, 1.5f, 0.9f});
    mount->RightRein = &Point(e, *body, "ReinR", {0.1f, 1.5f, 0.9f});
    mount->MonturaSpineOffset = &Point(e, *body, "Spine", {0, 1.8f, 1.2f});
    mount->straightSpine = true;
    mount->smoothSM = 2;
    mount->MountTriggers = {&e.CreateObject("Trigger", body).AddComponent<RiderMountTrigger>()};
    mount->Setup();

    engine::SceneObject& riderObject = e.CreateObject(name + "Rider");
    animator = &riderObject.AddComponent<engine::Animator>();
    animator->AddLayer("Mounted");
    animator->DeclareFloat("IKLeftFoot", 0, true);
    animator->DeclareFloat("IKRightFoot", 0, true);
    rider = &riderObject.AddComponent<SimpleRider>();
    // The hands sit two levels below the rider, so their world places depend on a chain of
    // parents.
    engine::Transform& spine =
        Point(e, Point(e, riderObject, "Skeleton", {0, 0.9f, 0}).object(), "Chest", {0, 0.4f, 0});
    hands[0] = rider->LeftHand = &Point(e, spine.object(), "LeftHand", {-0.3f, 0.1f, 0.3f});
    hands[1] = rider->RightHand = &Point(e, spine.object(), "RightHand", {0.3f, 0.1f, 0.3f});
    rider->LeftReinOffset = {0, 0, 0.05f};
    rider->RightReinOffset = {0, 0.01f, 0.05f};
  }
  static engine::Transform& Point(engine::Engine& e, engine::SceneObject& parent, const std::string& name,
                                  engine::Vector3 local) {
    engine::Transform& point = e.CreateObject(name, &parent).transform();
    point.SetLocalPosition(local);
    return point;
  }
  // What the pass leaves, bit for bit.
  std::vector<unsigned char> Left() const {
    std::vector<unsigned char> bytes;
    // Appends the raw bytes of one value. Both rigs add the same values in the same order, so
    // equal vectors mean equal results.
    auto add = [&](const auto& value) {
      const auto* at = reinterpret_cast<const unsigned char*>(&value);
      bytes.insert(bytes.end(), at, at + sizeof value);
    };
    add(animator->ik);
    for (float w :
         std::initializer_list<float>{rider->L_IKFootWeight, rider->R_IKFootWeight, rider->L_IKHandWeight,
                                      rider->R_IKHandWeight, rider->SP_Weight})
      add(w);
    add(mount->LeftRein->localPosition());
    add(mount->RightRein->localPosition());
    add(body->transform().localPosition());
    // The mount's rotation belongs to the result, since the spine part writes it.
    add(body->transform().localRotation());
    return bytes;
  }

  engine::SceneObject* body = nullptr;
  SimpleMount* mount = nullptr;
  engine::Transform* holders[6] = {};
  engine::Transform* hands[2] = {};
  engine::Animator* animator = nullptr;
  SimpleRider* rider = nullptr;
};

// A seeded ride through the frame of random changes to everything a pass may read (the mount walking and
// tilting, targets, holders and hands moving, reins pulled, hands freed, aiming, the spine, time steps,
// curves, getting on and off), each followed by a few unchanged frames: after
// every frame the rider, whose pass runs, is skipped or sleeps, leaves what the full pass leaves, bit for
// bit. The reference rig's rider is switched off; the full pass is run on it after each frame.
TEST(RidingRigRide, EveryFrameLeavesWhatTheFullPassLeaves) {
  vhtest::TestWorld world;
  engine::Engine& e = world.Engine();
  RideRig subject(e, "Subject");
  RideRig reference(e, "Reference");
  // Keeps the world's frames from running this rider's own pass, which would turn the mount a
  // second time.
  reference.rider->SetEnabled(false);
  // A fixed seed draws the same numbers on every run, so a failing change number can be found
  // again.
  std::mt19937 random(104);
  std::uniform_real_distribution<float> unit(-1, 1);
  // kCount comes last and so equals the number of operations; it bounds the random choice and
  // sizes the counters.
  enum Op {
    kMove,
    kTurn,
    kTilt,
    kHolder,
    kTarget,
    kTargetScale,
    kHand,
    kRein,
    kFree,
    kAim,
    kSpine,
    kTime,
    kCurves,
    kSequence,
    kCount
  };
  std::vector<int> seated(kCount, 0);
  int asleepSeated = 0;
  for (int change = 0; change < 20000; ++change) {
    const int op = static_cast<int>(random() % kCount);
    // Drawn before the loop over the rigs, so both get the same values. The numbers are drawn even
    // for operations that do not use them.
    const float a = unit(random), b = unit(random), c = unit(random);
    // 24 is a multiple of 2, 3, 4, 6, 8 and 12, the divisors used below, so the choices made from
    // it come out about evenly.
    const int pick = static_cast<int>(random() % 24);
    if (subject.rider->RiderState() == RS::Mounted) ++seated[op];
    // The change goes to both rigs through the same calls, so any later difference comes from the
    // pass.
    for (RideRig* rig : {&subject, &reference}) {
      engine::Transform& body = rig->body->transform();
      SimpleRider& r = *rig->rider;
      SimpleMount& m = *rig->mount;
      switch (op) {
        case kMove:
          body.SetPosition(body.position() + engine::Vector3{a, 0, b});
          break;
        case kTurn:
          body.SetRotation(engine::Quaternion::Euler(0, 180 * a, 0));
          break;
        case kTilt:
          // A tilt of up to 20 degrees gives the spine part something to set upright.
          body.SetRotation(engine::Quaternion::Euler(20 * a, 180 * b, 20 * c));
          break;
        case kHolder:
          rig->holders[pick % 6]->SetLocalPositionAndRotation({a, b, c},
                                                              engine::Quaternion::Euler(90 * a, 90 * b, 0));
          break;
        case kTarget: {
          engine::Transform* targets[] = {m.FootLeftIK, m.FootRightIK, m.KneeLeftIK,         m.KneeRightIK,
                                          m.HandLeftIK, m.HandRightIK, m.MonturaSpineOffset, m.LeftRein};
          engine::Transform& t = *targets[pick % 8];
          // Over the 24 picks, % 8 and % 3 meet in each combination once: a target is moved for
          // two of its three picks and turned for the third.
          if (pick % 3)
            t.SetLocalPosition({a * 0.1f, b * 0.1f, c * 0.1f});
          else
            t.SetLocalRotation(engine::Quaternion::Euler(45 * a, 45 * b, 45 * c));
          break;
        }
        case kTargetScale:
          // A target's own scale changes neither its position nor its rotation, so the goals must
          // come out the same.
          m.FootRightIK->SetLocalScale({1 + a * 0.5f, 1, 1});
          break;
        case kHand:
          rig->hands[pick % 2]->SetLocalPosition({a * 0.4f, b * 0.2f, 0.3f + c * 0.1f});
          break;
        case kRein:
          (pick % 2 ? m.RightRein : m.LeftRein)->SetPosition({a, 1 + b, c});
          break;
        case kFree:
          // The parity picks the hand and pick % 4 the argument: 0 and 2 give the right hand true
          // and false, 1 and 3 do the same for the left.
          if (pick % 2)
            r.FreeLeftHand(pick % 4 < 2);
          else
            r.FreeRightHand(pick % 4 < 2);
          break;
        case kAim:
          // A setting written while the rider sleeps wakes it.
          r.IsAiming = pick % 3 == 0;
          break;
        case kSpine:
          if (pick % 2)
            m.StraightMount(pick % 4 < 2);
          else
            m.PauseStraightSpine(pick % 4 < 2);
          break;
        case kCurves:
          // Maps the range from -1 to 1 onto weights from 0 to 1.
          rig->animator->SetFloat("IKLeftFoot", (a + 1) / 2);
          rig->animator->SetFloat("IKRightFoot", (b + 1) / 2);
          break;
        // The single calls come in whatever state the rider happens to be in, so refused calls and
        // calls out of order are part of the ride. Five of the twelve choices put it straight into
        // the saddle.
        case kSequence:
          // Mostly getting on, to ride much of the time.
          switch (pick % 12) {
            case 0:
              r.BeginMounting(&m, m.GetMountTrigger());
              break;
            case 1:
              r.MountAnimal();
              break;
            case 2:
              r.Start_Mounting();
              break;
            case 3:
              r.End_Mounting();
              break;
            case 4:
              r.DismountAnimal();
              break;
            case 5:
              r.ForceInstantDismount();
              break;
            case 6:
              r.End_Dismounting();
              break;
            default:
              r.BeginMounting(&m, m.GetMountTrigger());
              r.ForceInstantMount();
              break;
          }
          break;
        // kTime lands here, because time belongs to the world shared by both rigs and is changed
        // once after the loop.
        default:
          break;
      }
    }
    if (op == kTime) {
      // A longer frame, and physics steps of none, the usual or a long one.
      e.AdvanceRealTime(pick % 4 == 0 ? 0.25 : 0);
      // With a smoothing of 2, physics steps of 0, 0.02 and 0.5 move the spine by 0, 0.02 and 0.5
      // per pass. The value holds until the next change of time.
      e.time().fixedDeltaTime = pick % 3 == 0 ? 0.f : pick % 3 == 1 ? 0.02f : 0.5f;
    }
    // Runs one to four frames. The first follows the change, and the others find nothing new,
    // which gives the rider the chance to skip its pass or fall asleep.
    for (int frame = static_cast<int>(random() % 4); frame >= 0; --frame) {
      world.Pump();
      // Comes after the pump, so it works with the same frame times that the subject's pass has
      // just used.
      ReferenceLimbPass(*reference.rider, e.time().deltaTime, e.time().fixedDeltaTime);
      ASSERT_EQ(subject.rider->RiderState(), reference.rider->RiderState());
      // Stops at the first difference, because later frames build on the wrong result and would
      // only repeat it.
      ASSERT_TRUE(subject.Left() == reference.Left()) << "change " << change << " (" << op << ")";
      // Counted after the comparison, so these are frames in which a sleeping, seated rider
      // already matched the full pass.
      if (subject.rider->asleep() && subject.rider->RiderState() == RS::Mounted) ++asleepSeated;
    }
  }
  // Every kind of change came while seated, where the pass reads least, and seated riders slept.
  for (int op = 0; op < kCount; ++op) EXPECT_GT(seated[op], 300) << op;
  EXPECT_GT(asleepSeated, 3000);
}

}  // namespace
}  // namespace varnhold
