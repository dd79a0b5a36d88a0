/*
 * Keeps a body's animator in step with what its character does: one state bool raised at a time, a
 * playback speed matched to the movement speed, and a turn towards the direction of travel. Move
 * stores the direction, may write the transform, and then picks Idle, Walk or Run, which
 * SetCharacterState turns into animator bools. Reset prepares the default speeds and the hash
 * table that the bool writes go through. Changes that could alter the answer of StandsStill wake
 * the registered watchers, so that a sleeping component can ask again. Clip events travel the
 * other way, from the animator to sounds, animation events and projectile emitters.
 */
#include "entities/characters/character_animation_controller.h"

#include <algorithm>

#include "core/audio/sound_manager.h"
#include "core/definitions/constant_definition_managers.h"
#include "core/definitions/npc.h"
#include "entities/characters/animation_event.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_body_parts.h"
#include "entities/characters/projectile_emitter.h"
#include "shared/text/enum_traits.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

using CS = varnhold::CharacterState;

// A state outside the table gives 0, the value that the loops over _characterStatesToHash skip as
// "no bool".
int StateHash(CS state) {
  // Hashed once per state for the whole run: the names never change.
  static const std::array<int, CharacterAnimationController::StateCount> kHashes = [] {
    std::array<int, CharacterAnimationController::StateCount> h{};
    for (std::size_t i = 0; i < h.size(); ++i) {
      h[i] = engine::Animator::StringToHash(EnumName(static_cast<CS>(i)));
    }
    return h;
  }();
  const auto i = static_cast<std::size_t>(state);
  return i < kHashes.size() ? kHashes[i] : 0;
}

bool IsActionState(CS s) { return s == CS::Combat || s == CS::Work; }

}  // namespace

std::span<const CS> CharacterAnimationController::PlayerStates() {
  static constexpr CS kStates[]{CS::Idle, CS::Walk, CS::Run, CS::Combat, CS::Work, CS::FollowAndAttack,
                                CS::Dead};
  return kStates;
}

// Work is not among them, so its slot in _characterStatesToHash stays 0 for a body set up with
// these states.
std::span<const CS> CharacterAnimationController::NpcStates() {
  static constexpr CS kStates[]{CS::Combat, CS::Dead, CS::Idle, CS::Run, CS::Walk, CS::FollowAndAttack};
  return kStates;
}

std::span<const SkillType> CharacterAnimationController::WorkTypes() {
  static constexpr SkillType kSkills[]{SkillType::Geology, SkillType::Fishing, SkillType::Woodcutting,
                                       SkillType::Gathering};
  return kSkills;
}

// Null for a value outside the cases, which can arrive because OnAnimationClipEvent casts a clip's
// integer unchecked.
const char* CharacterAnimationController::WorkActionAudio(AnimationWorkAction action) {
  switch (action) {
    case AnimationWorkAction::MiningStrike:
      return "sfx_mining_strike";
    case AnimationWorkAction::FishingCast:
      return "sfx_fishing_cast";
    case AnimationWorkAction::FishingHitWater:
      return "sfx_fishing_plop";
    case AnimationWorkAction::FishingReel:
      return "sfx_fishing_reel";
  }
  return nullptr;
}

int CharacterAnimationController::FollowAndAttackHash() { return StateHash(CS::FollowAndAttack); }
int CharacterAnimationController::IdleCharacterStateHash() { return StateHash(CS::Idle); }

void CharacterAnimationController::Awake() {
  BuildWeaponTable();
  EnsureCaches();
}

// The clip handler captures this, so it must leave the animator before the component goes. If the
// animator went first, there is nothing left to detach from.
void CharacterAnimationController::OnDestroy() {
  engine::Animator* animator = _animator.get();
  if (!animator) return;
  if (_clipEventHandler) animator->ClipEventRaised -= _clipEventHandler;
  _stillnessWatchers.ForEach([&](engine::Component& watcher) { animator->readers.Remove(watcher); });
}

// Groups weapon types by the hash of their animation name, since several types may share one
// animation. If two types name the same one, a single entry holds both, and SetEquippedWeapon
// writes that bool once. With an entry for each type, the later write could lower the bool which
// the earlier one had just raised.
void CharacterAnimationController::BuildWeaponTable() {
  _weaponTypeDict.clear();
  WeaponTypeDefinitionManager* weapons = WeaponTypeDefinitionManager::Instance();
  if (!weapons) return;
  for (const auto& [type, definition] : weapons->WeaponTypeDefinitions) {
    if (!definition) continue;
    const WeaponTypeDefinitionData& data = definition->WeaponTypeDefinitionData;
    const int id = engine::Animator::StringToHash(data.AnimationName);
    auto it = std::find_if(_weaponTypeDict.begin(), _weaponTypeDict.end(),
                           [id](const auto& e) { return e.first == id; });
    if (it == _weaponTypeDict.end()) it = _weaponTypeDict.insert(_weaponTypeDict.end(), {id, {}});
    it->second.push_back(data.WeaponType);
  }
}

// Finds the animator and the actions controller lazily, so callers may come before either exists.
// A failed search is stamped with the count of added components and the parenting version, and is
// repeated only when one of them has moved on. This keeps frequent calls cheap on bodies that lack
// a part.
void CharacterAnimationController::EnsureCaches() {
  if (_animator && _characterActionsController) return;
  const MissedAt now{engine().componentsAdded(), engine::SceneObject::ParentingVersion()};
  if (!_animator && _animatorMissedAt != now) {
    engine::Animator* animator = object().GetComponent<engine::Animator>();
    if (!animator) animator = object().GetComponentInChildren<engine::Animator>(true);
    if (animator) {
      _animator = engine::Ref<engine::Animator>(animator);
      // The remembered answer is keyed by the animator's address, which a new animator could share
      // with a destroyed one.
      _raisedSeen.Forget();
      // The watchers read its playback speed and state bools, which others may write too.
      _stillnessWatchers.ForEach([&](engine::Component& watcher) { animator->readers.Add(watcher); });
      // If the state bools were set up before there was an animator, their hashes are registered
      // here. Otherwise InitializeStateBools does it.
      if (_statesInitialized) WakeReadersOnStateBools(*animator);
      // Position comes from the movement code, and root motion in a clip would move the body a
      // second time.
      animator->applyRootMotion = false;
      animator->cullingMode = engine::AnimatorCullingMode::CullUpdateTransforms;
      _clipEventHandler = [this](const engine::AnimationClipEvent& e) { OnAnimationClipEvent(e); };
      animator->ClipEventRaised += _clipEventHandler;
      StillnessMayChange();
    } else {
      _animatorMissedAt = now;
    }
  }
  if (!_characterActionsController && _actionsMissedAt != now) {
    _characterActionsController =
        engine::Ref<CharacterActionsController>(object().GetComponent<CharacterActionsController>());
    if (!_characterActionsController) _actionsMissedAt = now;
  }
}

bool CharacterAnimationController::IsPlayerBody() const {
  return !object().GetComponent<INpcBody>() && !object().GetComponent<IMountController>();
}

void CharacterAnimationController::Reset() {
  EnsureCaches();
  _isUsingPlayerAnimator = _animator && _animator->controllerName.find(HumanoidAnimator) != std::string::npos;
  const bool playerBody = IsPlayerBody();
  // A non-player body with the humanoid animator also takes the player speeds, as these are the
  // divisors for the playback of the walk and run clips.
  if (playerBody || _isUsingPlayerAnimator) {
    _defaultRunSpeed = DefaultPlayerRunSpeed;
    _defaultWalkSpeed = DefaultPlayerWalkSpeed;
  } else {
    const INpcBody* npcBody = object().GetComponent<INpcBody>();
    const Npc* npc = npcBody ? npcBody->NpcDefinition() : nullptr;
    // The exact type is compared, so a class derived from EnemyNpc counts as no enemy here and
    // gets the default run speed.
    const auto* enemy = npc && typeid(*npc) == typeid(EnemyNpc) ? static_cast<const EnemyNpc*>(npc) : nullptr;
    _defaultRunSpeed = enemy ? enemy->EnemyNpcData.NpcRunSpeed : DefaultNpcRunSpeed;
    _defaultWalkSpeed = npcBody && npc ? npc->NpcData().NpcSpeed : DefaultNpcWalkSpeed;
  }
  _moveDirection = {};
  InitializeStateBools(playerBody);
  CharacterState = IdleCharacterState;
  StillnessMayChange();
}

void CharacterAnimationController::InitializeStateBools(bool playerBody) {
  // Clearing first matters when a body is set up again: states missing from the new list must read
  // 0 and not keep an old hash.
  _characterStatesToHash.fill(0);
  for (CS state : playerBody ? PlayerStates() : NpcStates()) {
    _characterStatesToHash[static_cast<std::size_t>(state)] = StateHash(state);
  }
  _statesInitialized = true;
  StillnessMayChange();
  if (!_animator) return;
  WakeReadersOnStateBools(*_animator);
  for (int id : _characterStatesToHash) {
    // FollowAndAttack keeps its hash in the table, but its bool is left untouched here and in
    // SetCharacterState.
    if (id != 0 && id != FollowAndAttackHash()) _animator->SetBool(id, id == IdleCharacterStateHash());
  }
}

void CharacterAnimationController::SetCharacterState(CS state, bool fromServer) {
  EnsureCaches();
  if (!_statesInitialized) InitializeStateBools(!object().GetComponent<INpcBody>());
  const auto index = static_cast<std::size_t>(state);
  // Has to come before StateBoolRaised, which indexes the hash table with the state unchecked.
  if (index >= StateCount) return;
  // Matching the stored state is not enough: the animator must show it too. A state set before the
  // animator was found, or a bool lowered by other code, is therefore written again.
  if (state == CharacterState && _animator && StateBoolRaised(*_animator, state)) return;

  CS shown = state;
  // A local Idle while standing means "stopped moving", so the pose falls back to the logical
  // state. For example, a character that walks up to its work and stops asks for Idle, finds State
  // at Work, and shows Work facing its target. An Idle from the server is taken literally, and
  // during movement the direction is not zero, so Idle stays Idle.
  if (state == CS::Idle && !fromServer && engine::AlmostZero(_moveDirection) && _characterActionsController) {
    CharacterActionsController& actions = *_characterActionsController;
    shown = actions.State;
    if (IsActionState(shown)) actions.LookAtTarget(actions.Target.Get(), 0);
  }
  if (_animator) {
    const int shownHash = StateHash(shown);
    for (int id : _characterStatesToHash) {
      if (id != 0 && id != FollowAndAttackHash()) _animator->SetBool(id, id == shownHash);
    }
  }
  // Stores the state shown, not the one asked for, so later checks for an action pose see the
  // substitute.
  CharacterState = shown;
  StillnessMayChange();
}

// newPosition is written only if setRotation is true and the direction has a horizontal part. In
// other cases the caller has to place the body itself.
void CharacterAnimationController::Move(engine::Vector3 newPosition, engine::Vector3 moveDirection,
                                        float speed, bool applySpeedMultiplier, bool setRotation) {
  _moveDirection = moveDirection;
  engine::Vector3 local{};
  if (!engine::AlmostZero(moveDirection)) {
    engine::Vector3 d = moveDirection.magnitude() > 1 ? moveDirection.normalized() : moveDirection;
    // Uses the rotation from before this step's turn, as ApplyTransform runs afterwards.
    local = engine::Quaternion::Inverse(transform().rotation()) * d;
    // Flattened onto the body's horizontal plane.
    local.y = 0;
    if (setRotation) ApplyTransform(newPosition);
  }
  UpdateMovementAnimation(local, speed, applySpeedMultiplier);
  StillnessMayChange();
}

// Tells whether a further movement step with no direction would change nothing. After a run it
// stays false until one still step has put the speed back to 1 and the state to Idle.
bool CharacterAnimationController::StandsStill() const {
  if (!engine::AlmostZero(_moveDirection)) return false;
  // An action pose or death: a still step only clears the direction, which is clear.
  if (IsActionState(CharacterState) || CharacterState == CS::Dead) return true;
  // Else the step sets the speed to 1 and Idle, which it leaves alone only when the animator shows it.
  const engine::Animator* animator = _animator.get();
  if (!animator || !_statesInitialized || animator->speed != 1 || CharacterState != CS::Idle) return false;
  return StateBoolRaised(*animator, CS::Idle);
}

// Remembers a positive answer until the animator, its bools version or the state differs; a
// negative one is read afresh each time. The state must be below StateCount.
bool CharacterAnimationController::StateBoolRaised(const engine::Animator& animator, CS state) const {
  const RaisedSeen now{.animator = &animator, .boolsVersion = animator.BoolsVersion(), .state = state};
  if (_raisedSeen.Holds(now)) return true;
  if (!animator.GetBool(_characterStatesToHash[static_cast<std::size_t>(state)])) return false;
  _raisedSeen.Keep(now);
  return true;
}

// The watcher goes on two lists: this component's own for direction and state, and the animator's
// for playback speed and bools. The own list also lets EnsureCaches register it with an animator
// found later.
void CharacterAnimationController::WakeOnStillnessChange(engine::Component* watcher) {
  if (!watcher) return;
  _stillnessWatchers.Add(*watcher);
  if (engine::Animator* animator = _animator.get()) animator->readers.Add(*watcher);
}

void CharacterAnimationController::StopWakingOnStillnessChange(const engine::Component* watcher) {
  if (!watcher) return;
  _stillnessWatchers.Remove(*watcher);
  if (engine::Animator* animator = _animator.get()) animator->readers.Remove(*watcher);
}

void CharacterAnimationController::StillnessMayChange() const { _stillnessWatchers.WakeAll(); }

void CharacterAnimationController::WakeReadersOnStateBools(engine::Animator& animator) const {
  for (int id : _characterStatesToHash) animator.WakeReadersOnBool(id);
}

void CharacterAnimationController::ApplyTransform(engine::Vector3 newPosition) {
  const engine::Vector3 flat{_moveDirection.x, 0, _moveDirection.z};
  // A purely vertical direction gives no heading to look along, so neither rotation nor position
  // is written.
  if (engine::AlmostZero(flat)) return;
  const engine::Quaternion goal = engine::Quaternion::LookRotation(flat, engine::Vector3::up());
  // Capped at 1 so that a long frame ends exactly on the goal: a product of 1.4 turns the body
  // fully, while 0.25 covers a quarter of the remaining turn.
  const float t = std::min(MovingTurnSpeed * 0.02f * engine().time().deltaTime, 1.f);
  engine::Transform& body = transform();
  const engine::Quaternion turned = engine::Quaternion::Lerp(body.rotation(), goal, t);
  // Both in one write, so that the body's subtree is marked for making again once.
  if (const engine::Transform* parent = body.parent()) {
    // Both values are in world space and must be converted to the parent's space before the local
    // write.
    body.SetLocalPositionAndRotation(parent->InverseTransformPoint(newPosition),
                                     engine::Quaternion::Inverse(parent->rotation()) * turned);
  } else {
    body.SetLocalPositionAndRotation(newPosition, turned);
  }
}

void CharacterAnimationController::UpdateMovementAnimation(engine::Vector3 direction, float speed,
                                                           bool applySpeedMultiplier) {
  const bool moving = !engine::AlmostZero(direction);
  // Relies on Move having stored the direction first, which keeps SetCharacterState from falling
  // back to the action pose.
  if (moving && IsActionState(CharacterState))
    SetCharacterState(CS::Idle, false);  // moving ends the action pose
  // A still step leaves an action pose alone, and death holds even while moving.
  if (IsActionState(CharacterState) || CharacterState == CS::Dead) return;
  // Written once, as its readers are woken by each change of it.
  float playback = 1;
  CS state = CS::Idle;
  if (moving) {
    if (speed > RunAnimationAboveSpeed) {
      state = CS::Run;
      // Scales the clip to the ground speed: at speed 6 with a default run speed of 4 it plays at
      // 1.5. Without the multiplier it plays at 1.
      if (applySpeedMultiplier) playback = speed / _defaultRunSpeed;
    } else {
      state = CS::Walk;
      if (applySpeedMultiplier) playback = speed / _defaultWalkSpeed;
    }
  }
  if (_animator) _animator->speed = playback;
  SetCharacterState(state, false);
}

void CharacterAnimationController::SetEquippedWeapon(WeaponTypes weaponType) {
  EnsureCaches();
  if (!_animator) return;
  for (const auto& [id, types] : _weaponTypeDict) {
    _animator->SetBool(id, std::find(types.begin(), types.end(), weaponType) != types.end());
  }
}

// Raises the bool of the given skill and lowers the other work skills; a skill outside WorkTypes
// lowers them all.
void CharacterAnimationController::SetWorkSkill(SkillType skill) {
  EnsureCaches();
  if (!_animator) return;
  for (SkillType work : WorkTypes()) {
    _animator->SetBool(engine::Animator::StringToHash(EnumName(work)), work == skill);
  }
}

void CharacterAnimationController::PlayActionAudio(AnimationWorkAction action) {
  const char* sound = WorkActionAudio(action);
  if (!sound) {
    Logger::Instance().LogError("Work Action not in audio events dictionary");
    return;
  }
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEventSound(sound, &transform(), true);
}

void CharacterAnimationController::OnAnimationClipEvent(const engine::AnimationClipEvent& clipEvent) {
  // Clips are content: they reach only these operations, whatever name they carry.
  if (clipEvent.functionName == "PlayActionAudio") {
    PlayActionAudio(static_cast<AnimationWorkAction>(clipEvent.intParameter));
  } else if (clipEvent.functionName == "Play") {
    // Searched from the animator's object, which may be a child of this one.
    for (AnimationEvent* e : _animator->object().GetComponents<AnimationEvent>()) e->Play();
  } else if (clipEvent.functionName == "Fire") {
    // The release moment of a ranged attack: every launch point of the body shoots.
    for (ProjectileEmitter* emitter : _animator->object().GetComponentsInChildren<ProjectileEmitter>(false))
      emitter->Fire();
  } else {
    Logger::Instance().LogWarn("Animation clip event " + clipEvent.functionName +
                               " has no receiver; ignored");
  }
}

}  // namespace varnhold
