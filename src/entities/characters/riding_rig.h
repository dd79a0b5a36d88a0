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
#include "engine/sleeper_inputs.h"
#include "entities/characters/character_body_parts.h"
#include "shared/characters/character_data.h"

namespace varnhold {

class SimpleMount;
class SimpleRider;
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
// adjustments. What a rider's limb pass reads of the mount is tracked: a write of it wakes the riders
// that have it as their mount.
class SimpleMount : public engine::Component, public IAnimatorBehaviourMessageReceiver {
  template <class T>
  using Read = engine::Tracked<T, SimpleMount>;

 public:
  engine::Transform* Animal = nullptr;
  std::vector<RiderAdjustments> RiderAdjustmentsList;
  engine::Transform* MountPoint = nullptr;
  Read<engine::Transform*> FootLeftIK{this};
  Read<engine::Transform*> FootRightIK{this};
  Read<engine::Transform*> KneeLeftIK{this};
  Read<engine::Transform*> KneeRightIK{this};
  Read<engine::Transform*> HandLeftIK{this};
  Read<engine::Transform*> HandRightIK{this};
  Read<engine::Transform*> LeftRein{this};
  Read<engine::Transform*> RightRein{this};
  // Kept upright while the rider sits straight.
  Read<engine::Transform*> MountBase{this};
  // The point the seated rider looks at while sitting straight.
  Read<engine::Transform*> MonturaSpineOffset{this};
  MountPointsOffsets* PointsOffsets = nullptr;
  bool active = true;
  bool instantMount = false;
  std::string mountIdle = "MountIdle";
  bool UseRiderSpeedModifiers = false;
  float RiderWalkSpeedMultiplier = 1;
  float RiderRunSpeedMultiplier = 1;
  Read<bool> straightSpine{this};
  bool defaultStraightSpine = false;
  Read<float> smoothSM{this, 1};
  std::vector<RiderMountTrigger*> MountTriggers;
  bool mounted = false;
  // Held by handle: the rider is another pooled body, which may go while it sits here.
  engine::Ref<SimpleRider> Rider;
  Read<engine::Vector3> LeftReinDefault{this};
  Read<engine::Vector3> RightReinDefault{this};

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

  // The riders that have this mount as theirs: a change of what their pass reads of it wakes them.
  void WakeOnChange(SimpleRider& rider);
  void StopWakingOnChange(const SimpleRider& rider);
  // A tracked field above was written with another value.
  void InputChanged() { _riders.WakeAll(); }

 private:
  engine::Readers _riders;
};

// The rider side of the riding rig, on every player body: the rider's state machine, its animator
// parameters on the riding layer, the collider and component switches and the limb placement.
// A rider whose limb pass has nothing to do sleeps: one without a mount or an animator until it gets
// them, a seated or dismounted one whose pass was skipped until a transform the pass reads moves, a
// setting or weight the pass reads is written (its own, or its mount's), or a frame's time step could
// move its weights.
class SimpleRider : public engine::Component, public ISimpleRider, public IAnimatorBehaviourMessageReceiver {
  template <class T>
  using Read = engine::Tracked<T>;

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
  // Held by handle: it lies on the mount, another pooled body.
  engine::Ref<RiderMountTrigger> MountTrigger;
  Read<float> L_IKFootWeight{this}, R_IKFootWeight{this}, L_IKHandWeight{this}, R_IKHandWeight{this};
  engine::Quaternion MountRotation{};
  engine::Vector3 MountPosition{};
  int MountLayerIndex = -1;
  engine::AnimatorUpdateMode Default_Anim_UpdateMode = engine::AnimatorUpdateMode::Normal;
  Read<float> SP_Weight{this};
  Read<engine::Animator*> Anim{this};
  engine::Transform* m_root = nullptr;
  // The rider's hand bones, which carry the reins when a hand is free.
  Read<engine::Transform*> LeftHand{this};
  Read<engine::Transform*> RightHand{this};
  Read<engine::Vector3> LeftReinOffset{this};
  Read<engine::Vector3> RightReinOffset{this};
  Read<bool> freeLeftHand{this};
  Read<bool> freeRightHand{this};
  Read<bool> IsAiming{this};

  void Awake() override { Setup(); }
  // Caches the root, the animator, the colliders and the riding layer from the settings (again after
  // they change: a body template fills them in after the component is added).
  void Setup();
  // The animators have stepped: the limb placement of this frame.
  void LateUpdate() override;

  // The mount ridden or being mounted. Held by handle: it is another pooled body, which may go first.
  SimpleMount* Montura() const { return _montura.get(); }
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
  RiderMountTrigger* GetMountTrigger() const {
    SimpleMount* mount = Montura();
    return mount ? mount->GetMountTrigger() : nullptr;
  }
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
  // Another mount (or none): the old one's settings and placements are no longer heard of.
  void SetMontura(SimpleMount* mount);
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
  LimbWeights NextLimbWeights(const SimpleMount& mount, float deltaTime, float fixedDeltaTime) const;
  void PlaceLimbs(SimpleMount& mount, const LimbWeights& weights);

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
  void LimbPassReads(const SimpleMount& mount, const LimbWeights& next,
                     LimbPassRead (&reads)[kLimbPassReads]) const;

  // What a limb placement pass reads besides the time step and the animator's curves: the transforms by
  // their world stamps, the rig's settings and the weights it starts from.
  struct LimbPassInputs {
    static constexpr std::size_t kFields = 13;
    engine::Animator* animator;
    SimpleMount* mount;
    varnhold::RiderState state;
    // Null where the pass does not read it.
    engine::Transform* transforms[kLimbPassReads];
    std::uint64_t stamps[kLimbPassReads];
    LimbWeights weights;
    engine::Vector3 reinOffsets[2];
    engine::Vector3 reinDefaults[2];
    float smoothSM;
    bool straightSpine, freeLeftHand, freeRightHand, aiming;
  };
  LimbPassInputs ReadLimbPassInputs(const SimpleMount& mount,
                                    const LimbPassRead (&reads)[kLimbPassReads]) const;

  engine::Ref<SimpleMount> _montura;
  Read<varnhold::RiderState> _riderState{this, varnhold::RiderState::Dismounted};
  // A sequence's start raised again while it runs (its own parameter change plays the clip that calls
  // it) is ignored.
  bool _startingSequence = false;
  bool _placedOnDismount = false;
  CapsuleShape _defaultCollider;
  std::vector<engine::Collider*> _extraColliders;
  engine::Vector3 _dismountPosition{};
  // The last pass that ran and kept its inputs: what it read, whether its weights were already where it
  // left them, and the animator's IK requests it left. A pass that would read the same again is skipped
  // (it would write what is already there). A pass whose placements moved since the last one (the mount
  // walks) runs without taking its inputs, which would make the world placements of every target for
  // nothing, and forgets them; the next one that finds them where they were takes them.
  engine::LastRead<LimbPassInputs> _lastLimbPass;
  bool _lastLimbPassSettled = false;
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
