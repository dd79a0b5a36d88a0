/*
 * Seats a rider on a mount, takes it off again and keeps its limbs on the mount's targets.
 * Animator states send named messages that reach the rider's and mount's sequence methods; the
 * instant forms call the same methods directly. A rider goes from Dismounted through Mounting and
 * Mounted to Dismounting and back, and its mount reference must be set before mounting. After the
 * animation, LateUpdate computes limb weights and places the limbs. A pass that would repeat the
 * previous one is skipped, and the rider sleeps until a watched placement, its mount or the time
 * step calls for a new pass.
 */
#include "entities/characters/riding_rig.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>

#include "core/definitions/data_assets.h"
#include "engine/engine.h"
#include "engine/engine_time.h"
#include "engine/physics/collider.h"
#include "engine/singleton_slots.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

float RigClamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// An IK goal at a bone of the mount: its place and turn, made from its parent's world placement the way
// the bone's own is made (the same values), so that the bone's own is not made for them.
void SetIKPlacement(engine::Animator& animator, engine::AvatarIKGoal goal, const engine::Transform& at) {
  // Without a parent the local rotation is already the world rotation.
  const engine::Transform* parent = at.parent();
  animator.SetIKPosition(goal, at.position());
  animator.SetIKRotation(goal, parent ? parent->rotation() * at.localRotation() : at.localRotation());
}

// Starts loading a transform's memory for a read that comes soon.
void Prefetch(const engine::Transform* transform) {
  if (!transform) return;
  const char* at = reinterpret_cast<const char*>(transform);
  // One request per 64 bytes over the whole object, as its fields can span several cache lines. A
  // prefetch is a hint and changes no result.
  for (std::size_t line = 0; line < sizeof(engine::Transform); line += 64) __builtin_prefetch(at + line);
}

// One generator serves all calls and is seeded on the first one, so successive picks continue a
// single sequence.
std::mt19937& RigRandom() {
  static std::mt19937 random{std::random_device{}()};
  return random;
}

}  // namespace

// The shortest turn that brings one direction onto the other. Lengths do not matter as both are
// normalized first; from up to right the dot product is 0 and the angle 90 degrees.
engine::Quaternion RigFromToRotation(engine::Vector3 from, engine::Vector3 to) {
  from = from.normalized();
  to = to.normalized();
  // Rounding can push the dot product of unit vectors slightly past 1, where acos would give NaN.
  const float dot = std::clamp(engine::Vector3::Dot(from, to), -1.f, 1.f);
  engine::Vector3 axis = engine::Vector3::Cross(from, to);
  // A vanishing cross product means parallel or opposite directions. Parallel needs no turn;
  // opposite needs a half turn about some perpendicular axis, taken from right, or from forward
  // when the direction itself lies along right.
  if (axis.sqrMagnitude() < 1e-12f) {
    if (dot > 0) return engine::Quaternion::identity();
    axis = engine::Vector3::Cross(from, engine::Vector3::right());
    if (axis.sqrMagnitude() < 1e-12f) axis = engine::Vector3::Cross(from, engine::Vector3::forward());
  }
  // The factor converts the radians of acos to the degrees AngleAxis is given.
  return engine::Quaternion::AngleAxis(std::acos(dot) * 57.29578f, axis.normalized());
}

// ---- behaviour messages ----

void AnimatorBehaviourMessage::Send(engine::Animator& animator, std::string_view message, float value) {
  if (message.empty()) return;
  bool served = false;
  // The call stands to the left of the ||, so each receiver gets the message even after another
  // has served it. The warning appears only when all of them returned false.
  for (auto* receiver : animator.object().GetComponents<IAnimatorBehaviourMessageReceiver>())
    served = receiver->OnAnimatorBehaviourMessage(message, value) || served;
  if (!served)
    Logger::Instance().LogWarn("No rider or mount operation named '" + std::string(message) + "' on " +
                               animator.object().name);
}

void AnimatorBehaviourMessage::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&,
                                            int) {
  // Reset on each entry, so that the end message can be sent again when the state is played again.
  _ended = false;
  Send(animator, OnEnterMessage, Value);
}

void AnimatorBehaviourMessage::OnStateUpdate(engine::Animator& animator,
                                             const engine::AnimatorStateInfo& info, int) {
  // The end message goes out once, on the first update at or past normalized time 1. A looping
  // state passes 1 on each round without ending and never sends it.
  if (_ended || info.loop || info.normalizedTime < 1) return;
  _ended = true;
  Send(animator, OnEndMessage, Value);
}

// ---- offsets ----

void MountPointsOffsets::OnEnable() {
  for (const Relocate& entry : RelocateIKs) RelocateIK(entry.IK, entry.To);
}

void MountPointsOffsets::RelocateIK(engine::Transform* ik, engine::Transform* to) {
  // Already being under the wanted parent is checked first, so enabling the component again does
  // not reparent anything.
  if (ik && to && ik->parent() != to) ik->SetParent(to, true);
}

// The offsets replace the local positions instead of adding to them, so applying the same set
// twice gives the same pose. Points that are not bound are left out.
void MountPointsOffsets::ApplyOffsets(const IKOffsets& offsets) {
  if (LeftFootOffset) LeftFootOffset->SetLocalPosition(offsets.LFoot);
  if (RightFootOffset) RightFootOffset->SetLocalPosition(offsets.RFoot);
  if (LeftKneeOffset) LeftKneeOffset->SetLocalPosition(offsets.LKnee);
  if (RightKneeOffset) RightKneeOffset->SetLocalPosition(offsets.RKnee);
  if (MountPointOffset) MountPointOffset->SetLocalPosition(offsets.MountPoint);
  if (LeftHandOffset) LeftHandOffset->SetLocalPosition(offsets.LHand);
  if (RightHandOffset) RightHandOffset->SetLocalPosition(offsets.RHand);
}

// ---- mount ----

void SimpleMount::Setup() {
  // The rest positions must be recorded before any rein is moved or reset: the resets write these
  // values back, and a rein moved earlier would make its displaced position the rest position.
  if (LeftRein) LeftReinDefault = LeftRein->localPosition();
  if (RightRein) RightReinDefault = RightRein->localPosition();
  defaultStraightSpine = straightSpine;
}

engine::Animator* SimpleMount::Anim() const {
  return Animal ? Animal->object().GetComponent<engine::Animator>() : nullptr;
}

// The first entry for the gender wins. The result points into the mount's own list, so it must not
// be kept across a change of that list; null means no entry, and is logged.
const RiderAdjustments* SimpleMount::GetRiderAdjustments(GenderType gender) const {
  for (const RiderAdjustments& entry : RiderAdjustmentsList)
    if (entry.Gender == gender) return &entry;
  const char* genderName = gender == GenderType::Male     ? "Male"
                           : gender == GenderType::Female ? "Female"
                                                          : "?";
  Logger::Instance().LogError(std::string("Missing RiderAdjustments for GenderType: '") + genderName +
                              "' on Mount: '" + (Animal ? Animal->object().name : object().name));
  return nullptr;
}

RiderMountTrigger* SimpleMount::GetMountTrigger() const {
  if (MountTriggers.empty()) {
    // Content without triggers still rides: the sequences then play with side 0.
    Logger::Instance().LogError("Mount '" + object().name + "' has no mount triggers");
    return nullptr;
  }
  // The distribution includes both ends, hence size - 1: three triggers give 0 to 2. An empty list
  // would wrap that bound around, which the return above prevents.
  std::uniform_int_distribution<std::size_t> pick(0, MountTriggers.size() - 1);
  return MountTriggers[pick(RigRandom())];
}

// Called from the rider's Start_Mounting, so Rider is set from the start of the sequence and not
// just once seated. It stays set through a dismount until EndDismounting.
void SimpleMount::StartMounting(SimpleRider* rider) {
  Rider = rider;
  mounted = true;
}

void SimpleMount::Start_Dismounting() {
  mounted = false;
  // The rider may have been holding the reins at its hands; they go back to rest as it leaves.
  ResetLeftRein();
  ResetRightRein();
}

void SimpleMount::EndDismounting() { Rider = nullptr; }

void SimpleMount::StraightMount(bool value) { straightSpine = value; }

// Ending the pause restores the value recorded in Setup, not one that StraightMount has set since.
void SimpleMount::PauseStraightSpine(bool paused) { straightSpine = paused ? false : defaultStraightSpine; }

// The rider registers through SetMontura and must be removed when it changes mounts or is
// destroyed, as the list refers to it directly.
void SimpleMount::WakeOnChange(SimpleRider& rider) { _riders.Add(rider); }

void SimpleMount::StopWakingOnChange(const SimpleRider& rider) { _riders.Remove(rider); }

void SimpleMount::ResetLeftRein() {
  if (LeftRein) LeftRein->SetLocalPosition(LeftReinDefault);
}

void SimpleMount::ResetRightRein() {
  if (RightRein) RightRein->SetLocalPosition(RightReinDefault);
}

// Some names are also served by the rider. Which of the two hears a message depends on the object
// whose animator sends it. False means the name is unknown here and leaves it to the object's
// other receivers.
bool SimpleMount::OnAnimatorBehaviourMessage(std::string_view message, float value) {
  if (message == "End_Mounting")
    End_Mounting();
  else if (message == "Start_Dismounting")
    Start_Dismounting();
  else if (message == "EndDismounting")
    EndDismounting();
  else if (message == "ExitMountTrigger")
    ExitMountTrigger();
  else if (message == "StraightMount")
    StraightMount(value != 0);
  else if (message == "PauseStraightSpine")
    PauseStraightSpine(value != 0);
  else
    return false;
  return true;
}

// ---- rider ----

// The riders asleep after a skipped limb pass, for the frame's check of its time steps: a longer time
// step than the one a rider's pass was last skipped at, or another physics step, could move its weights.
// One per engine, checked before the late updates.
struct SimpleRider::Naps {
  engine::Engine* engine = nullptr;
  std::vector<SimpleRider*> riders;
  // The shortest time step among the riders' and their physics step (NaN: they differ).
  float shortest = std::numeric_limits<float>::infinity();
  float fixedDeltaTime = 0;

  void Add(SimpleRider& rider) {
    // The frame hook is added with the first rider that naps, and the engine pointer doubles as
    // the sign that it has been added.
    if (!engine) {
      engine = &rider.engine();
      engine->AddFrameHook(engine::Engine::FramePhase::Tweens, [this] { Check(); });
    }
    if (!rider._napListed) {
      // An empty list takes over the first rider's physics step; later riders are compared with it
      // below.
      if (riders.empty()) fixedDeltaTime = rider._napFixedDeltaTime;
      riders.push_back(&rider);
      rider._napListed = true;
    }
    // Removing a rider does not raise this bound again. A bound that is too low costs no more than
    // a full check, which recomputes it.
    shortest = std::min(shortest, rider._skippedUpTo);
    if (!engine::SameBits(fixedDeltaTime, rider._napFixedDeltaTime))
      fixedDeltaTime = std::numeric_limits<float>::quiet_NaN();
  }

  void Remove(SimpleRider& rider) {
    std::erase(riders, &rider);
    rider._napListed = false;
  }

  void Check() {
    if (riders.empty()) return;
    const engine::Time& time = engine->time();
    // The usual frame ends here with one comparison for all riders. A NaN physics step never has
    // the same bits as a real one, so riders that differ force the full check.
    if (time.deltaTime <= shortest && engine::SameBits(time.fixedDeltaTime, fixedDeltaTime)) return;
    shortest = std::numeric_limits<float>::infinity();
    // Riders skipped up to 0.016 and 0.020 give a bound of 0.016. A frame of 0.018 leads here,
    // wakes the first rider, keeps the second asleep and raises the bound to 0.020.
    std::erase_if(riders, [&](SimpleRider* rider) {
      if (time.deltaTime <= rider->_skippedUpTo &&
          engine::SameBits(time.fixedDeltaTime, rider->_napFixedDeltaTime)) {
        shortest = std::min(shortest, rider->_skippedUpTo);
        return false;
      }
      rider->_napListed = false;
      rider->Wake();
      return true;
    });
    // The riders that remain all napped at this physics step, so one value stands for them again.
    fixedDeltaTime = time.fixedDeltaTime;
  }
};

// Both lists hold plain references to the rider and would otherwise wake an object that no longer
// exists.
SimpleRider::~SimpleRider() {
  if (_napListed && _naps) _naps->Remove(*this);
  if (SimpleMount* mount = _montura.get()) mount->StopWakingOnChange(*this);
}

const int SimpleRider::IKLeftFootHash = engine::Animator::StringToHash("IKLeftFoot");
const int SimpleRider::IKRightFootHash = engine::Animator::StringToHash("IKRightFoot");
const int SimpleRider::IKLeftHandHash = engine::Animator::StringToHash("IKLeftHand");
const int SimpleRider::IKRightHandHash = engine::Animator::StringToHash("IKRightHand");
const int SimpleRider::MountHash = engine::Animator::StringToHash("Mount");
const int SimpleRider::MountSideHash = engine::Animator::StringToHash("MountSide");

void SimpleRider::Setup() {
  // The body's own top: the template's root is what sits on the seat (a pool above it stays put).
  if (!m_root) m_root = &transform();
  if (!Anim) Anim = GetComponent<engine::Animator>();
  // The standing shape is recorded before riding changes the capsule, so that RidingColliders can
  // restore it after a dismount.
  if (MainCollider)
    _defaultCollider = {MainCollider->center(), MainCollider->radius(), MainCollider->height()};
  // Cleared first so that a repeated Setup does not list a collider twice. Only colliders below
  // the rider's child objects are gathered, inactive ones included.
  _extraColliders.clear();
  for (engine::SceneObject* child : object().children())
    for (engine::Collider* collider : child->GetComponentsInChildren<engine::Collider>(true))
      if (collider != MainCollider) _extraColliders.push_back(collider);
  _riderState = varnhold::RiderState::Dismounted;
  if (!Anim) return;
  MountLayerIndex = Anim->GetLayerIndex(MountLayer);
  // A negative index means the animator has no riding layer; riding then goes on without playing
  // states there.
  if (MountLayerIndex >= 0) {
    Anim->SetLayerWeight(MountLayerIndex, 1);
    Anim->Play(EmptyState, MountLayerIndex);
  }
  // Kept because End_Mounting replaces it with the mount's update mode and Start_Dismounting has
  // to put it back.
  Default_Anim_UpdateMode = Anim->updateMode;
  SetBoolIfPresent(MountHash, "Mount", false);
}

void SimpleRider::SetFloatIfPresent(int id, const char* name, float value) {
  // Animator controllers may lack a parameter; asking by hash first turns the write into no
  // operation instead of addressing one that does not exist.
  if (Anim && Anim->HasParameter(id)) Anim->SetFloat(name, value);
}

void SimpleRider::SetBoolIfPresent(int id, const char* name, bool value) {
  if (Anim && Anim->HasParameter(id)) Anim->SetBool(id, value);
  (void)name;
}

void SimpleRider::SetIntIfPresent(int id, const char* name, int value) {
  if (Anim && Anim->HasParameter(id)) Anim->SetInteger(name, value);
}

void SimpleRider::PlayOnRidingLayer(const std::string& state) {
  // Without a riding layer the base layer's locomotion is left alone.
  if (!Anim || MountLayerIndex < 0) return;
  Anim->Play(state, MountLayerIndex);
  // An update of zero seconds evaluates the new state now without advancing time, so an instant
  // form does not show a frame of the old pose.
  Anim->Update(0);
}

// A rider still dismounting may mount again, provided it still has a mount; End_Dismounting clears
// that reference.
bool SimpleRider::CanMount() const {
  return Montura() && (_riderState == varnhold::RiderState::Dismounted ||
                       _riderState == varnhold::RiderState::Dismounting);
}

bool SimpleRider::CanDismount() const {
  return _riderState == varnhold::RiderState::Mounting || _riderState == varnhold::RiderState::Mounted;
}

void SimpleRider::SetMontura(SimpleMount* mount) {
  SimpleMount* old = _montura.get();
  // Both pointers must match. A reference that get() reports as null while it still holds a raw
  // pointer is not taken for cleared, so setting null goes on and really empties it.
  if (old == mount && _montura.RawPointer() == mount) return;
  if (old) old->StopWakingOnChange(*this);
  _montura = mount;
  if (mount) mount->WakeOnChange(*this);
  // The next pass watches what it reads of the new one.
  StopWatchingPlacements();
  _watchingLimbPass = false;
  // A rider without a mount sleeps in LateUpdate, so a newly set mount would go unnoticed without
  // this.
  Wake();
}

// Stores the mount and chosen trigger without starting anything; MountAnimal or ForceInstantMount
// follows and fails quietly if no mount was set.
void SimpleRider::BeginMounting(SimpleMount* mount, RiderMountTrigger* trigger) {
  SetMontura(mount);
  MountTrigger = trigger;
}

void SimpleRider::MountAnimal() {
  if (!CanMount()) return;
  SimpleMount& mount = *Montura();
  _riderState = varnhold::RiderState::Mounting;
  // An instant mount runs both halves of the sequence here. Otherwise the animator parameters
  // below are set and the rider stays in Mounting until End_Mounting is called, usually by a
  // message from the clip.
  if (mount.InstantMount()) {
    PlayOnRidingLayer(mount.MountIdle());
    Start_Mounting();
    End_Mounting();
    return;
  }
  SetBoolIfPresent(MountHash, "Mount", true);
  SetIntIfPresent(MountSideHash, "MountSide", MountTrigger ? MountTrigger->MountID : 0);
}

// Ignores the mount's own InstantMount setting and leaves out the side parameter, since no
// mounting clip is to be chosen.
void SimpleRider::ForceInstantMount() {
  if (!CanMount()) return;
  _riderState = varnhold::RiderState::Mounting;
  PlayOnRidingLayer(Montura()->MountIdle());
  Start_Mounting();
  End_Mounting();
}

void SimpleRider::Start_Mounting() {
  SimpleMount* mount = Montura();
  // The flag stops a second entry while the first is still changing the animator, parents and
  // components. There is no state check: the message may arrive without MountAnimal, and the state
  // is set here.
  if (!mount || _startingSequence) return;
  _startingSequence = true;
  mount->StartMounting(this);
  SetBoolIfPresent(MountHash, "Mount", true);
  _riderState = varnhold::RiderState::Mounting;
  const bool modifiers = mount->UseRiderSpeedModifiers;
  if (Anim) {
    // Without the mount's modifiers the multipliers are set to 1 and not left alone, so values of
    // an earlier mount do not carry over.
    Anim->SetFloat(RunSpeedParameter, modifiers ? mount->RiderRunSpeedMultiplier : 1.f);
    Anim->SetFloat(WalkSpeedParameter, modifiers ? mount->RiderWalkSpeedMultiplier : 1.f);
  }
  RidingColliders(true);
  if (Parent && m_root && mount->MountPoint) m_root->SetParent(mount->MountPoint, true);
  // Any trigger below the mount will do when none was chosen; it later supplies a side or dismount
  // adjustment.
  if (!MountTrigger) MountTrigger = mount->object().GetComponentInChildren<RiderMountTrigger>(true);
  if (DisableComponents) EnableListed(false);
  // The guard is lifted before the listeners run, so a listener may begin another sequence.
  _startingSequence = false;
  OnStartMounting.Invoke();
}

void SimpleRider::End_Mounting() {
  // A late or repeated end message finds another state and does nothing, so the listeners run once
  // per mounting.
  if (_riderState != varnhold::RiderState::Mounting) return;
  _riderState = varnhold::RiderState::Mounted;
  SimpleMount* mount = Montura();
  if (mount) mount->End_Mounting();
  if (Parent && m_root) {
    // Start_Mounting put the root under the mount point with its placement at the time; a zero
    // local placement now brings it exactly onto the seat.
    m_root->SetLocalPositionAndRotation({}, engine::Quaternion::identity());
  }
  if (engine::Animator* mountAnimator = mount ? mount->Anim() : nullptr; mountAnimator && Anim) {
    // Sharing the mount's update mode and speed keeps the two animations in step;
    // Start_Dismounting undoes both.
    Anim->updateMode = mountAnimator->updateMode;
    Anim->speed = mountAnimator->speed;
  }
  OnEndMounting.Invoke();
  // The upright correction starts from zero on each ride and is blended in by NextLimbWeights.
  SP_Weight = 0;
}

void SimpleRider::DismountAnimal() {
  // Mounting is allowed too, so a mount in progress can be broken off.
  if (_riderState != varnhold::RiderState::Mounting && _riderState != varnhold::RiderState::Mounted) return;
  _riderState = varnhold::RiderState::Dismounting;
  SetBoolIfPresent(MountHash, "Mount", false);
  MountTrigger = GetMountTrigger();
  // A dismount id of 0 stands for unset: a trigger with MountID 3 and DismountID 0 gives side 3,
  // and no trigger gives side 0.
  const int side = !MountTrigger                   ? 0
                   : MountTrigger->DismountID != 0 ? MountTrigger->DismountID
                                                   : MountTrigger->MountID;
  SetIntIfPresent(MountSideHash, "MountSide", side);
  if (!Montura() || !Montura()->InstantMount()) return;
  DismountAtOnce();
}

void SimpleRider::ForceInstantDismount() {
  if (!Montura()) return;
  // The state is set without looking at the previous one, because both Start_Dismounting and
  // End_Dismounting do nothing outside Dismounting.
  _riderState = varnhold::RiderState::Dismounting;
  MountTrigger = GetMountTrigger();
  DismountAtOnce();
}

// Needs a mount, which both callers check. The landing position is taken first, as End_Dismounting
// drops the mount reference.
void SimpleRider::DismountAtOnce() {
  const SimpleMount& mount = *Montura();
  _dismountPosition = mount.Animal ? mount.Animal->position() : mount.transform().position();
  PlayOnRidingLayer(EmptyState);
  SetIntIfPresent(MountSideHash, "MountSide", 0);
  Start_Dismounting();
  // The root is placed after Start_Dismounting has detached it from the seat, so it no longer
  // moves with the mount.
  if (m_root) {
    m_root->SetPosition(_dismountPosition);
    m_root->SetRotation(engine::Quaternion::identity());
  }
  // Tells End_Dismounting to keep this placement instead of applying the trigger's adjustment; it
  // clears the flag again.
  _placedOnDismount = true;
  End_Dismounting();
}

void SimpleRider::Start_Dismounting() {
  if (_riderState != varnhold::RiderState::Dismounting || _startingSequence) return;
  _startingSequence = true;
  // Detached before the mount is told, so from here on the rider no longer follows the animal's
  // motion.
  if (m_root) m_root->SetParent(nullptr, true);
  if (SimpleMount* mount = Montura()) mount->Start_Dismounting();
  SetBoolIfPresent(MountHash, "Mount", false);
  if (Anim) {
    Anim->SetFloat(RunSpeedParameter, 1.f);
    Anim->SetFloat(WalkSpeedParameter, 1.f);
    Anim->updateMode = Default_Anim_UpdateMode;
    Anim->speed = 1;
  }
  _startingSequence = false;
  OnStartDismounting.Invoke();
}

void SimpleRider::End_Dismounting() {
  // Only the end of a dismount: a dismount clip still finishing after an instant one has nothing to end.
  if (_riderState != varnhold::RiderState::Dismounting) return;
  _riderState = varnhold::RiderState::Dismounted;
  // Off the seat beside the animal: the instant forms have placed the root already; after the clip
  // (whose motion a headless animator does not play) it steps down by the trigger's adjustment.
  SimpleMount* mount = Montura();
  if (!_placedOnDismount && m_root && mount && mount->Animal) {
    // The adjustment is in the animal's own axes and is turned by its rotation: one unit to the
    // side lands beside the animal whichever way it faces. Without a trigger the rider ends at the
    // animal's position.
    const engine::Vector3 adjustment = MountTrigger ? MountTrigger->DismountAdjustment : engine::Vector3{};
    m_root->SetPosition(mount->Animal->position() + mount->Animal->rotation() * adjustment);
  }
  _placedOnDismount = false;
  if (mount) mount->EndDismounting();
  // Must come after the placement and the mount's own EndDismounting, which both need the
  // reference.
  SetMontura(nullptr);
  MountTrigger = nullptr;
  if (Anim) {
    Anim->speed = 1;
    Anim->ResetFloatsToDefaults();
  }
  // Turns the root by the least angle that points its up axis against gravity, so a lean taken
  // over from the seat goes but the heading is largely kept. Zero gravity has no such direction
  // and is skipped.
  if (m_root && Gravity.sqrMagnitude() > 0)
    m_root->SetRotation(RigFromToRotation(m_root->up(), -Gravity) * m_root->rotation());
  RidingColliders(false);
  if (DisableComponents) EnableListed(true);
  OnEndDismounting.Invoke();
}

// Lets go of the mount and trigger without touching state, colliders or animator. Ending a
// dismount is the work of End_Dismounting, whose name differs by just the underscore.
void SimpleRider::EndDismounting() {
  if (SimpleMount* mount = Montura()) mount->ExitMountTrigger();
  MountTrigger = nullptr;
  SetMontura(nullptr);
}

void SimpleRider::Mount_TargetTransform() {
  transform().SetLocalPositionAndRotation(MountPosition, MountRotation);
}

void SimpleRider::RidingColliders(bool riding) {
  // While riding, the extra colliders are off and the main capsule has its riding shape; the
  // reverse call restores the shape recorded in Setup.
  for (engine::Collider* collider : _extraColliders) collider->SetEnabled(!riding);
  if (!MainCollider) return;
  const CapsuleShape& shape = riding ? MountCollider : _defaultCollider;
  MainCollider->SetCenter(shape.center);
  MainCollider->SetRadius(shape.radius);
  MainCollider->SetHeight(shape.height);
}

void SimpleRider::EnableListed(bool enabled) {
  for (engine::Component* component : DisableList)
    if (component) component->SetEnabled(enabled);
}

void SimpleRider::FreeRightHand(bool value) {
  // The field holds the opposite of the argument: passing false sets it, and PlaceLimbs then
  // carries the right rein at this hand. Passing true clears it.
  freeRightHand = !value;
  if (SimpleMount* mount = Montura(); !value && mount) mount->ResetRightRein();
}

void SimpleRider::FreeLeftHand(bool value) {
  freeLeftHand = !value;
  if (SimpleMount* mount = Montura(); !value && mount) mount->ResetLeftRein();
}

void SimpleRider::FreeBothHands() {
  FreeRightHand(false);
  FreeLeftHand(false);
}

// Clears both flags, whereupon PlaceLimbs returns the reins to rest on each seated pass.
void SimpleRider::WeaponInHands() {
  FreeRightHand(true);
  FreeLeftHand(true);
}

void SimpleRider::Animators_Locomotion_ReSync() {
  SimpleMount* mount = Montura();
  engine::Animator* mountAnimator = mount ? mount->Anim() : nullptr;
  if (!Anim || !mountAnimator || !IsRiding()) return;
  const float mine = Anim->GetCurrentAnimatorStateInfo().normalizedTime;
  const float theirs = mountAnimator->GetCurrentAnimatorStateInfo().normalizedTime;
  // Normalized time counts whole loops before the point; 3.25 and 7.25 both become 0.25, so the
  // number of loops played does not matter.
  const float mineCycle = mine - std::floor(mine);
  const float theirCycle = theirs - std::floor(theirs);
  // A small drift is not worth a visible jump.
  if (std::abs(mineCycle - theirCycle) > 0.1f) Anim->Play(Anim->CurrentState(), 0, theirCycle);
}

// Translates the message names of animator states into calls, with any nonzero value meaning true.
// The names are matched exactly, case and underscores included.
bool SimpleRider::OnAnimatorBehaviourMessage(std::string_view message, float value) {
  if (message == "Start_Mounting")
    Start_Mounting();
  else if (message == "End_Mounting")
    End_Mounting();
  else if (message == "Start_Dismounting")
    Start_Dismounting();
  else if (message == "End_Dismounting")
    End_Dismounting();
  else if (message == "MountAnimal")
    MountAnimal();
  else if (message == "DismountAnimal")
    DismountAnimal();
  else if (message == "Mount_TargetTransform")
    Mount_TargetTransform();
  else if (message == "Animators_Locomotion_ReSync")
    Animators_Locomotion_ReSync();
  else if (message == "FreeRightHand")
    FreeRightHand(value != 0);
  else if (message == "FreeLeftHand")
    FreeLeftHand(value != 0);
  else if (message == "FreeBothHands")
    FreeBothHands();
  else if (message == "WeaponInHands")
    WeaponInHands();
  else
    return false;
  return true;
}

void SimpleRider::LateUpdate() {
  // Without either there is no pass: asleep until the rig's operations or Setup bring them.
  if (!Anim || !Montura()) {
    StopWatchingPlacements();
    _watchingLimbPass = false;
    if (_napListed && _naps) _naps->Remove(*this);
    Sleep();
    return;
  }
  const engine::Time& time = engine().time();
  // Runs here so that the limbs are placed after this frame's regular updates. It reports through
  // _limbPassSkipped whether it found anything to do.
  OnAnimatorIK(time.deltaTime, time.fixedDeltaTime);
  if (_limbPassSkipped) {
    Nap(time.deltaTime, time.fixedDeltaTime);
  } else if (_watchingLimbPass) {
    // A pass that did its work means something is still changing; the rider stays awake and needs
    // no watches to rouse it.
    StopWatchingPlacements();
    _watchingLimbPass = false;
  }
}

void SimpleRider::Nap(float deltaTime, float fixedDeltaTime) {
  // A sequence's pass reads the animator's curves, which nothing here hears of.
  if (_riderState != varnhold::RiderState::Mounted && _riderState != varnhold::RiderState::Dismounted) return;
  (void)deltaTime;
  // The watches are set once per rest and kept over repeated naps. They cover the transforms the
  // last pass read, so a move of any of them wakes the rider.
  if (!_watchingLimbPass) {
    for (engine::Transform* read : _lastLimbPass.values().transforms)
      if (read) WatchPlacement(*read);
    _watchingLimbPass = true;
  }
  _napFixedDeltaTime = fixedDeltaTime;
  // The engine holds one shared list, so a single frame hook checks the time steps for all
  // sleeping riders.
  if (!_naps) _naps = &engine().singletons().Shared<Naps>();
  _naps->Add(*this);
  Sleep();
}

// Computes the weights without storing them, so that OnAnimatorIK can compare them with the
// present ones before deciding on a pass. Weights whose targets are missing keep their value. The
// caller must have checked Anim.
SimpleRider::LimbWeights SimpleRider::NextLimbWeights(const SimpleMount& mount, float deltaTime,
                                                      float fixedDeltaTime) const {
  const bool dismounted = _riderState == varnhold::RiderState::Dismounted;
  const bool seated = _riderState == varnhold::RiderState::Mounted;
  LimbWeights next{L_IKFootWeight, R_IKFootWeight, L_IKHandWeight, R_IKHandWeight, SP_Weight};
  if (mount.FootLeftIK && mount.FootRightIK) {
    if (dismounted) {
      next.leftFoot = next.rightFoot = 0;
    } else if (seated) {
      next.leftFoot = next.rightFoot = 1;
    } else {
      // During a sequence the clip itself blends the feet in and out through these animator
      // values.
      next.leftFoot = Anim->GetFloat("IKLeftFoot");
      next.rightFoot = Anim->GetFloat("IKRightFoot");
    }
  }
  if (mount.HandLeftIK && mount.HandRightIK) {
    if (dismounted) {
      next.leftHand = next.rightHand = 0;
    } else {
      // Each pass closes a share of the gap to 1: at 0.02 seconds the share is 0.1, giving 0, 0.1,
      // 0.19 and so on. From 0.2 seconds upward the clamp makes it reach 1 at once and not
      // overshoot.
      const float step = RigClamp01(deltaTime * 5);
      next.leftHand += (1 - next.leftHand) * step;
      next.rightHand += (1 - next.rightHand) * step;
      // In a sequence the hands are held at 0, so their blend begins only when the rider is
      // seated.
      if (!seated) next.leftHand = next.rightHand = 0;
    }
  }
  if (seated && !IsAiming) {
    const float target = mount.straightSpine ? 1.f : 0.f;
    // Moves by a fixed amount per pass. With a physics step of 0.02 and smoothSM 5 that is 0.05,
    // and min and max stop it exactly on the target, which lets the weight settle.
    const float step = fixedDeltaTime * mount.smoothSM * 0.5f;
    next.spine =
        next.spine < target ? std::min(target, next.spine + step) : std::max(target, next.spine - step);
  }
  return next;
}

// Lists the transforms a pass depends on and what each placement is made from. It must agree with
// PlaceLimbs: a transform read there but left out here could move without causing a new pass.
void SimpleRider::LimbPassReads(const SimpleMount& mount, const LimbWeights& next,
                                LimbPassRead (&reads)[kLimbPassReads]) const {
  enum Slot {
    kFootL,
    kFootR,
    kKneeL,
    kKneeR,
    kHandL,
    kHandR,
    kReinL,
    kReinR,
    kBase,
    kSpine,
    kLeftHand,
    kRightHand
  };
  if (_riderState != varnhold::RiderState::Mounted) {
    // Off the seat or in a sequence: every target of the mount.
    engine::Transform* read[] = {
        mount.FootLeftIK,  mount.FootRightIK, mount.KneeLeftIK, mount.KneeRightIK, mount.HandLeftIK,
        mount.HandRightIK, mount.LeftRein,    mount.RightRein,  mount.MountBase,   mount.MonturaSpineOffset};
    for (int i = 0; i < static_cast<int>(std::size(read)); ++i) reads[i] = {read[i], MadeFrom::World};
    return;
  }
  // Seated: what PlaceLimbs places by. The limb targets and the spine point are placed from their parents'
  // world placements, the reins at the hands through theirs.
  if (mount.FootLeftIK && mount.FootRightIK) {
    reads[kFootL] = {mount.FootLeftIK, MadeFrom::Parent};
    reads[kFootR] = {mount.FootRightIK, MadeFrom::Parent};
    reads[kKneeL] = {mount.KneeLeftIK, MadeFrom::Parent};
    reads[kKneeR] = {mount.KneeRightIK, MadeFrom::Parent};
  }
  if (mount.HandLeftIK && mount.HandRightIK) {
    reads[kHandL] = {mount.HandLeftIK, MadeFrom::Parent};
    reads[kHandR] = {mount.HandRightIK, MadeFrom::Parent};
  }
  if (LeftHand && RightHand) {
    // With both flags clear the reins are just reset to local rest positions, so a moving mount
    // does not by itself require that to be done again.
    if (!freeLeftHand && !freeRightHand) {
      reads[kReinL] = {mount.LeftRein, MadeFrom::Local};
      reads[kReinR] = {mount.RightRein, MadeFrom::Local};
    } else {
      reads[kReinL] = {mount.LeftRein, MadeFrom::Parent};
      reads[kReinR] = {mount.RightRein, MadeFrom::Parent};
      reads[kLeftHand] = {LeftHand, MadeFrom::World};
      reads[kRightHand] = {RightHand, MadeFrom::World};
    }
  }
  // At weight zero the base and spine point are not used, so their movement does not force a pass.
  if (!IsAiming && next.spine != 0) {
    reads[kBase] = {mount.MountBase, MadeFrom::World};
    reads[kSpine] = {mount.MonturaSpineOffset, MadeFrom::Parent};
  }
}

// Gathers everything that decides the outcome of a pass, taken before the pass writes. If the pass
// then changes a weight or moves one of these transforms, the next set differs and no skip
// follows.
SimpleRider::LimbPassInputs SimpleRider::ReadLimbPassInputs(
    const SimpleMount& mount, const LimbPassRead (&reads)[kLimbPassReads]) const {
  LimbPassInputs in{.animator = Anim,
                    .mount = const_cast<SimpleMount*>(&mount),
                    .state = _riderState,
                    .transforms = {},
                    .stamps = {},
                    .weights = {L_IKFootWeight, R_IKFootWeight, L_IKHandWeight, R_IKHandWeight, SP_Weight},
                    .reinOffsets = {LeftReinOffset, RightReinOffset},
                    .reinDefaults = {mount.LeftReinDefault, mount.RightReinDefault},
                    .smoothSM = mount.smoothSM,
                    .straightSpine = mount.straightSpine,
                    .freeLeftHand = freeLeftHand,
                    .freeRightHand = freeRightHand,
                    .aiming = IsAiming};
  for (int i = 0; i < kLimbPassReads; ++i) {
    in.transforms[i] = reads[i].transform;
    in.stamps[i] = reads[i].transform ? reads[i].transform->worldStamp() : 0;
  }
  return in;
}

void SimpleRider::OnAnimatorIK(float deltaTime, float fixedDeltaTime) {
  // Every part of the pass places against the mount.
  SimpleMount* mount = Montura();
  if (!Anim || !mount) return;
  const LimbWeights next = NextLimbWeights(*mount, deltaTime, fixedDeltaTime);
  LimbPassRead reads[kLimbPassReads];
  LimbPassReads(*mount, next, reads);
  // The world stamps the placements are made from, which the pass reads anyway. The transforms lie apart
  // in memory and each read waits for its own: they are asked for all together first, so that the waits
  // overlap.
  const engine::Transform* from[kLimbPassReads] = {};
  for (const LimbPassRead& read : reads) Prefetch(read.transform);
  for (int i = 0; i < kLimbPassReads; ++i) {
    // Reins at their local rest depend on no world placement and stay out of the sum.
    if (!reads[i].transform || reads[i].from == MadeFrom::Local) continue;
    from[i] = reads[i].from == MadeFrom::World ? reads[i].transform : reads[i].transform->parent();
    Prefetch(from[i]);
  }
  std::uint64_t madeFrom = 0;
  for (const engine::Transform* made : from)
    if (made) madeFrom += made->worldStamp();
  // One sum is a cheap first test for movement. An equal sum is not trusted alone: the inputs are
  // compared in full below before a pass is skipped.
  const bool moved = madeFrom != _limbPassMadeFrom;
  _limbPassMadeFrom = madeFrom;
  _limbPassSkipped = false;
  if (moved) {
    // Placements that move are followed without keeping what was read: the next pass keeps it.
    _skippedUpTo = -std::numeric_limits<float>::infinity();
    PlaceLimbs(*mount, next);
    // Whatever was kept no longer describes the limbs. A skip therefore takes at least two passes
    // with unchanged placements: one that keeps its inputs and one that matches them.
    _lastLimbPass.Forget();
    return;
  }
  const LimbPassInputs inputs = ReadLimbPassInputs(*mount, reads);
  // The pass is a function of what it reads. When the last one read all of this too and its weights
  // stayed put, it wrote nothing new (no transform it reads has moved since, its own included); with the
  // weights settled at this time step too, this one would write the same again.
  const bool settled = engine::SameBits(next, inputs.weights);
  // The animator's IK values are compared as well, so a pass runs again if something else has
  // written them since.
  if (settled && _lastLimbPassSettled && _lastLimbPass.Holds(inputs) &&
      engine::SameBits(Anim->ik, _limbPassIK)) {
    _limbPassSkipped = true;
    // Remembers the longest time step found to change nothing. A shorter one moves the weights by
    // less still, so the rider may sleep through it; a longer one wakes it.
    _skippedUpTo = std::max(_skippedUpTo, deltaTime);
    return;
  }
  // A pass that runs voids the earlier bound; from minus infinity the next skip takes its own time
  // step.
  _skippedUpTo = -std::numeric_limits<float>::infinity();
  PlaceLimbs(*mount, next);
  _lastLimbPass.Keep(inputs);
  _lastLimbPassSettled = settled;
  // Copied after PlaceLimbs, as it has to hold the values this pass has written.
  _limbPassIK = Anim->ik;
}

// Stores the new weights and writes goals, reins and spine. It is the part that a skipped pass
// leaves out, so nothing that must happen each frame belongs here.
void SimpleRider::PlaceLimbs(SimpleMount& rig, const LimbWeights& weights) {
  using engine::AvatarIKGoal;
  using engine::AvatarIKHint;
  const bool dismounted = _riderState == varnhold::RiderState::Dismounted;
  const bool seated = _riderState == varnhold::RiderState::Mounted;
  SimpleMount* mount = &rig;

  // Feet need both targets; with one missing, neither foot's weights nor goals are touched.
  if (mount->FootLeftIK && mount->FootRightIK) {
    L_IKFootWeight = weights.leftFoot;
    R_IKFootWeight = weights.rightFoot;
    Anim->SetIKPositionWeight(AvatarIKGoal::LeftFoot, L_IKFootWeight);
    Anim->SetIKRotationWeight(AvatarIKGoal::LeftFoot, L_IKFootWeight);
    Anim->SetIKPositionWeight(AvatarIKGoal::RightFoot, R_IKFootWeight);
    Anim->SetIKRotationWeight(AvatarIKGoal::RightFoot, R_IKFootWeight);
    Anim->SetIKHintPositionWeight(AvatarIKHint::LeftKnee, L_IKFootWeight);
    Anim->SetIKHintPositionWeight(AvatarIKHint::RightKnee, R_IKFootWeight);
    // Dismounted, the weights are zero and the goals have no effect, so they are not placed.
    if (!dismounted) {
      SetIKPlacement(*Anim, AvatarIKGoal::LeftFoot, *mount->FootLeftIK);
      SetIKPlacement(*Anim, AvatarIKGoal::RightFoot, *mount->FootRightIK);
      if (mount->KneeLeftIK) Anim->SetIKHintPosition(AvatarIKHint::LeftKnee, mount->KneeLeftIK->position());
      if (mount->KneeRightIK)
        Anim->SetIKHintPosition(AvatarIKHint::RightKnee, mount->KneeRightIK->position());
    }
  }

  if (mount->HandLeftIK && mount->HandRightIK) {
    L_IKHandWeight = weights.leftHand;
    R_IKHandWeight = weights.rightHand;
    if (!dismounted) {
      SetIKPlacement(*Anim, AvatarIKGoal::LeftHand, *mount->HandLeftIK);
      SetIKPlacement(*Anim, AvatarIKGoal::RightHand, *mount->HandRightIK);
    }
    Anim->SetIKPositionWeight(AvatarIKGoal::LeftHand, L_IKHandWeight);
    Anim->SetIKRotationWeight(AvatarIKGoal::LeftHand, L_IKHandWeight);
    Anim->SetIKPositionWeight(AvatarIKGoal::RightHand, R_IKHandWeight);
    Anim->SetIKRotationWeight(AvatarIKGoal::RightHand, R_IKHandWeight);
  }

  if (seated && LeftHand && RightHand) {
    // Clear flags mean neither hand carries a rein, and both return to their positions from Setup.
    if (!freeLeftHand && !freeRightHand) {
      mount->ResetLeftRein();
      mount->ResetRightRein();
    } else {
      const engine::Vector3 leftPoint = LeftHand->TransformPoint(LeftReinOffset);
      const engine::Vector3 rightPoint = RightHand->TransformPoint(RightReinOffset);
      // One hand can hold both reins: with just freeLeftHand set, the left rein goes to the left
      // hand and so does the right one.
      if (mount->LeftRein) mount->LeftRein->SetPosition(freeLeftHand ? leftPoint : rightPoint);
      if (mount->RightRein) mount->RightRein->SetPosition(freeRightHand ? rightPoint : leftPoint);
    }
  }

  // While aiming, the weight and look-at are left as they are, so the upright blend resumes from
  // the same weight afterwards.
  if (seated && !IsAiming) {
    SP_Weight = weights.spine;
    if (SP_Weight != 0) {
      if (mount->MountBase) {
        const engine::Quaternion current = mount->MountBase->rotation();
        const engine::Quaternion upright =
            RigFromToRotation(mount->MountBase->up(), engine::Vector3::up()) * current;
        // Tilts the base toward upright by the weight: 0 would leave it, 1 makes its up axis match
        // the world's. The correction is the shortest turn, so it adds no spin about the vertical.
        mount->MountBase->SetRotation(engine::Quaternion::Lerp(current, upright, SP_Weight));
      }
      if (mount->MonturaSpineOffset) Anim->SetLookAtPosition(mount->MonturaSpineOffset->position());
      Anim->SetLookAtWeight(SP_Weight, 0.6f, 1.f, 0.f, 0.5f);
    }
  }
}

}  // namespace varnhold
