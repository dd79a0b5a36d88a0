#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/event.h"
#include "engine/math_types.h"
#include "engine/physics/cloth.h"
#include "engine/scene_object.h"
#include "entities/characters/character_body_parts.h"
#include "shared/characters/character_data.h"

namespace varnhold {

class SimpleMount;
struct IKOffsets;

// The rotation that turns one direction onto another (the shortest one).
engine::Quaternion RigFromToRotation(engine::Vector3 from, engine::Vector3 to);

// The animator's state behaviours reach the rider and the mount by the name of an operation. Content
// decides the names, so each component serves a fixed table of its own operations; any other name is
// logged and ignored.
class IAnimatorBehaviourMessageReceiver {
 public:
  virtual ~IAnimatorBehaviourMessageReceiver() = default;
  // True when the name is one of the receiver's operations.
  virtual bool OnAnimatorBehaviourMessage(std::string_view message, float value) = 0;
};

// A state behaviour that sends its messages to the receivers on the animator's object: one when the
// state is entered, one when its clip reaches the end (an animation's start and end moments).
class AnimatorBehaviourMessage : public engine::StateMachineBehaviour {
 public:
  AnimatorBehaviourMessage(std::string onEnter, std::string onEnd)
      : OnEnterMessage(std::move(onEnter)), OnEndMessage(std::move(onEnd)) {}
  std::string OnEnterMessage;
  std::string OnEndMessage;
  float Value = 0;

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override;
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& info, int) override;
  static void Send(engine::Animator& animator, std::string_view message, float value);

 private:
  bool _ended = false;
};

// Where a rider gets on and off: the mounting animation by MountID, the dismounting one by DismountID
// (0: the mounting one's).
class RiderMountTrigger : public engine::Component {
 public:
  std::int32_t MountID = 0;
  std::int32_t DismountID = 0;
  engine::Vector3 Direction{};
  engine::Vector3 MountAdjustment{};
  engine::Vector3 DismountAdjustment{};
};

// The shape of a capsule, kept to switch a collider between walking and riding.
struct CapsuleShape {
  engine::Vector3 center{};
  float radius = 0.5f;
  float height = 2.f;
};

// How a rider of one gender sits: cloak bones turned to clear the saddle and the capsule the cloth
// collides with while seated.
struct RiderAdjustments {
  GenderType Gender = GenderType::Male;
  bool RotateCloak1 = false, RotateCloak2 = false, RotateCloak3 = false, RotateCloak4 = false;
  engine::Vector3 Cloak1Rotation{}, Cloak2Rotation{}, Cloak3Rotation{}, Cloak4Rotation{};
  engine::CapsuleCollider* MountCollider = nullptr;
};

// The per-character seat offsets of a mount body and the inverse-kinematics targets moved under the
// bones they follow.
class MountPointsOffsets : public engine::Component {
 public:
  struct Relocate {
    engine::Transform* IK = nullptr;
    engine::Transform* To = nullptr;
  };
  engine::Transform* MountPointOffset = nullptr;
  engine::Transform* LeftFootOffset = nullptr;
  engine::Transform* RightFootOffset = nullptr;
  engine::Transform* LeftKneeOffset = nullptr;
  engine::Transform* RightKneeOffset = nullptr;
  engine::Transform* LeftHandOffset = nullptr;
  engine::Transform* RightHandOffset = nullptr;
  std::vector<Relocate> RelocateIKs;

  void OnEnable() override;
  static void RelocateIK(engine::Transform* ik, engine::Transform* to);
  void ApplyOffsets(const IKOffsets& offsets);
};

// The mount side of the riding rig: the seat, the limb and rein targets, the triggers and the riders'
// adjustments.
class SimpleMount : public engine::Component, public IAnimatorBehaviourMessageReceiver {
 public:
  engine::Transform* Animal = nullptr;
  std::vector<RiderAdjustments> RiderAdjustmentsList;
  engine::Transform* MountPoint = nullptr;
  engine::Transform* FootLeftIK = nullptr;
  engine::Transform* FootRightIK = nullptr;
  engine::Transform* KneeLeftIK = nullptr;
  engine::Transform* KneeRightIK = nullptr;
  engine::Transform* HandLeftIK = nullptr;
  engine::Transform* HandRightIK = nullptr;
  engine::Transform* LeftRein = nullptr;
  engine::Transform* RightRein = nullptr;
  // Kept upright while the rider sits straight.
  engine::Transform* MountBase = nullptr;
  // The point the seated rider looks at while sitting straight.
  engine::Transform* MonturaSpineOffset = nullptr;
  MountPointsOffsets* PointsOffsets = nullptr;
  bool active = true;
  bool instantMount = false;
  std::string mountIdle = "MountIdle";
  bool UseRiderSpeedModifiers = false;
  float RiderWalkSpeedMultiplier = 1;
  float RiderRunSpeedMultiplier = 1;
  bool straightSpine = false;
  bool defaultStraightSpine = false;
  float smoothSM = 1;
  std::vector<RiderMountTrigger*> MountTriggers;
  bool mounted = false;
  class SimpleRider* Rider = nullptr;
  engine::Vector3 LeftReinDefault{};
  engine::Vector3 RightReinDefault{};

  void Awake() override { Setup(); }
  // Takes the reins' rest places and the straight-spine default; again after the settings change.
  void Setup();

  // The first entry for that gender; logged and none when the mount has none.
  const RiderAdjustments* GetRiderAdjustments(GenderType gender) const;
  // A uniformly drawn trigger; logged and none when the mount has none.
  RiderMountTrigger* GetMountTrigger() const;
  void StartMounting(SimpleRider* rider);
  void End_Mounting() {}
  void Start_Dismounting();
  void EndDismounting();
  void ExitMountTrigger() {}
  void StraightMount(bool value);
  void PauseStraightSpine(bool paused);
  void ResetLeftRein();
  void ResetRightRein();

  bool Mounted() const { return mounted; }
  bool CanDismount() const { return mounted; }
  bool CanBeMounted() const { return active; }
  bool InstantMount() const { return instantMount; }
  const std::string& MountIdle() const { return mountIdle; }
  engine::Animator* Anim() const;

  bool OnAnimatorBehaviourMessage(std::string_view message, float value) override;
};

// The rider side of the riding rig, on every player body: the rider's state machine, its animator
// parameters on the riding layer, the collider and component switches and the limb placement.
// A rider whose limb pass has nothing to do sleeps: one without a mount or an animator until it gets
// them, a seated or dismounted one whose pass was skipped until a transform the pass reads moves, one of
// its own or its mount's operations changes what it reads, or a frame's time step could move its weights.
// The settings and weights are written through those operations (or Setup) once a body is in play.
class SimpleRider : public engine::Component, public ISimpleRider, public IAnimatorBehaviourMessageReceiver {
 public:
  ~SimpleRider() override;
  bool Parent = true;
  engine::Vector3 Gravity{0, -9.81f, 0};
  std::string MountLayer = "Mounted";
  engine::CapsuleCollider* MainCollider = nullptr;
  CapsuleShape MountCollider;
  engine::Event<> OnStartMounting, OnEndMounting, OnStartDismounting, OnEndDismounting, OnAlreadyMounted;
  bool DisableComponents = false;
  std::vector<engine::Component*> DisableList;
  SimpleMount* Montura = nullptr;
  RiderMountTrigger* MountTrigger = nullptr;
  float L_IKFootWeight = 0, R_IKFootWeight = 0, L_IKHandWeight = 0, R_IKHandWeight = 0;
  engine::Quaternion MountRotation{};
  engine::Vector3 MountPosition{};
  int MountLayerIndex = -1;
  engine::AnimatorUpdateMode Default_Anim_UpdateMode = engine::AnimatorUpdateMode::Normal;
  float SP_Weight = 0;
  engine::Animator* Anim = nullptr;
  engine::Transform* m_root = nullptr;
  // The rider's hand bones, which carry the reins when a hand is free.
  engine::Transform* LeftHand = nullptr;
  engine::Transform* RightHand = nullptr;
  engine::Vector3 LeftReinOffset{};
  engine::Vector3 RightReinOffset{};
  bool freeLeftHand = false;
  bool freeRightHand = false;
  bool IsAiming = false;

  void Awake() override { Setup(); }
  // Caches the root, the animator, the colliders and the riding layer from the settings (again after
  // they change: a body template fills them in after the component is added).
  void Setup();
  // The animators have stepped: the limb placement of this frame.
  void LateUpdate() override;

  varnhold::RiderState RiderState() const override { return _riderState; }
  bool IsMounting() const { return _riderState == varnhold::RiderState::Mounting; }
  bool IsDismounting() const { return _riderState == varnhold::RiderState::Dismounting; }
  bool IsMountingDismounting() const { return _riderState != varnhold::RiderState::Dismounted; }
  bool IsRiding() const { return _riderState == varnhold::RiderState::Mounted; }
  bool CanMount() const;
  bool CanDismount() const;

  void BeginMounting(SimpleMount* mount, RiderMountTrigger* trigger);
  void MountAnimal();
  void ForceInstantMount();
  void DismountAnimal();
  void ForceInstantDismount();
  void Start_Mounting();
  void End_Mounting();
  void Start_Dismounting();
  void End_Dismounting();
  void EndDismounting();
  void Mount_TargetTransform();
  RiderMountTrigger* GetMountTrigger() const { return Montura ? Montura->GetMountTrigger() : nullptr; }
  void FreeRightHand(bool value);
  void FreeLeftHand(bool value);
  void FreeBothHands();
  void WeaponInHands();
  // Cross-fades the rider's locomotion to the mount's when the two have drifted apart.
  void Animators_Locomotion_ReSync();

  bool OnAnimatorBehaviourMessage(std::string_view message, float value) override;
  // The limb placement of one inverse-kinematics pass of the rider's animator (nothing without one).
  void OnAnimatorIK(float deltaTime, float fixedDeltaTime);

  // Parameter ids, computed once for all riders.
  static const int IKLeftFootHash, IKRightFootHash, IKLeftHandHash, IKRightHandHash, MountHash, MountSideHash;
  static constexpr const char* EmptyState = "Empty";
  static constexpr const char* WalkSpeedParameter = "WalkSpeedMultiplier";
  static constexpr const char* RunSpeedParameter = "RunSpeedMultiplier";

 private:
  void SetFloatIfPresent(int id, const char* name, float value);
  void SetBoolIfPresent(int id, const char* name, bool value);
  void SetIntIfPresent(int id, const char* name, int value);
  void PlayOnRidingLayer(const std::string& state);
  // Off the mount where it stands, without the clips: the sequence starts and ends at once.
  void DismountAtOnce();
  void RidingColliders(bool riding);
  void EnableListed(bool enabled);

  // The limb, hand and spine weights one pass leaves, in the order of LimbPassInputs::weights.
  struct LimbWeights {
    float leftFoot, rightFoot, leftHand, rightHand, spine;
  };
  LimbWeights NextLimbWeights(float deltaTime, float fixedDeltaTime) const;
  void PlaceLimbs(const LimbWeights& weights);

  // The transforms a pass places by, in the order of LimbPassInputs::transforms, and what each one's
  // values there are made from: its own world placement, its parent's (its local values under it) or its
  // local values alone (a rein put back at its rest). Null where this pass does not read it.
  enum class MadeFrom : std::uint8_t { World, Parent, Local };
  struct LimbPassRead {
    engine::Transform* transform = nullptr;
    MadeFrom from = MadeFrom::World;
  };
  static constexpr int kLimbPassReads = 12;
  // `next`: the weights this pass leaves, which decide whether it straightens the spine.
  void LimbPassReads(const LimbWeights& next, LimbPassRead (&reads)[kLimbPassReads]) const;

  // What a limb placement pass reads besides the time step and the animator's curves: the transforms by
  // their world stamps, the rig's settings and the weights it starts from.
  struct LimbPassInputs {
    static constexpr int kTransforms = kLimbPassReads;
    engine::Animator* animator = nullptr;
    SimpleMount* mount = nullptr;
    varnhold::RiderState state = varnhold::RiderState::Dismounted;
    // Null where the pass does not read it.
    engine::Transform* transforms[kTransforms] = {};
    std::uint64_t stamps[kTransforms] = {};
    LimbWeights weights{};
    engine::Vector3 reinOffsets[2]{};
    engine::Vector3 reinDefaults[2]{};
    float smoothSM = 0;
    bool straightSpine = false, freeLeftHand = false, freeRightHand = false, aiming = false;
  };
  LimbPassInputs ReadLimbPassInputs(const LimbPassRead (&reads)[kLimbPassReads]) const;

  varnhold::RiderState _riderState = varnhold::RiderState::Dismounted;
  // A sequence's start raised again while it runs (its own parameter change plays the clip that calls
  // it) is ignored.
  bool _startingSequence = false;
  bool _placedOnDismount = false;
  CapsuleShape _defaultCollider;
  std::vector<engine::Collider*> _extraColliders;
  engine::Vector3 _dismountPosition{};
  // The last pass that ran and kept its inputs: what it read, whether its weights were already where it
  // left them, and the animator's IK requests it left. A pass that would read the same again is skipped
  // (it would write what is already there).
  LimbPassInputs _lastLimbPass;
  bool _lastLimbPassSettled = false;
  // Whether _lastLimbPass holds what the last pass read. A pass whose placements moved since the last one
  // (the mount walks) runs without taking its inputs, which would make the world placements of every
  // target for nothing; the next one that finds them where they were takes them.
  bool _lastLimbPassKept = false;
  // The sum of the world stamps the last pass's placements were made from. Stamps only grow, so with the
  // same transforms read a change of any of them changes the sum; an equal sum proves nothing and leads to
  // the full comparison.
  std::uint64_t _limbPassMadeFrom = 0;
  engine::AnimatorIKState _limbPassIK;
  // Whether the last pass was skipped, and the longest time step a pass was skipped at since the last
  // one that ran: a skipped pass is skipped at every shorter step too (the hands ease in by the step).
  bool _limbPassSkipped = false;
  float _skippedUpTo = 0;
  // While asleep after a skipped pass: the physics step it was skipped at, and the riders asleep so.
  float _napFixedDeltaTime = 0;
  struct Naps;
  Naps* _naps = nullptr;
  bool _napListed = false;
  bool _watchingLimbPass = false;
  void Nap(float deltaTime, float fixedDeltaTime);
};

}  // namespace varnhold
