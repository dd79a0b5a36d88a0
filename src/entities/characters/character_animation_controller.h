#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/math_types.h"
#include "engine/scene_object.h"
#include "engine/sleeper_inputs.h"
#include "shared/characters/character_action.h"
#include "shared/combat/skills.h"
#include "shared/items/item_types.h"

namespace varnhold {

class CharacterActionsController;

// The moments of work animations that make a sound.
enum class AnimationWorkAction : std::int32_t {
  MiningStrike = 0,
  FishingCast = 1,
  FishingHitWater = 2,
  FishingReel = 3,
};

// Drives the animator of a character or mount body: one bool per shown state, walking and running from
// the actual movement with a playback speed that follows the movement speed, a smooth turn toward the
// direction of travel, and the bools of the equipped weapon and the current work skill. It also places
// the body each frame for the movement step.
class CharacterAnimationController : public engine::Component {
 public:
  static constexpr float DefaultPlayerWalkSpeed = 4;
  static constexpr float DefaultPlayerRunSpeed = 8;
  static constexpr float DefaultNpcWalkSpeed = 3;
  static constexpr float DefaultNpcRunSpeed = 6;
  static constexpr const char* HumanoidAnimator = "Humanoid Animator";
  static constexpr varnhold::CharacterState IdleCharacterState = varnhold::CharacterState::Idle;
  static constexpr std::size_t StateCount = 7;

  static std::span<const varnhold::CharacterState> PlayerStates();
  static std::span<const varnhold::CharacterState> NpcStates();
  // The work skills that have an animator bool.
  static std::span<const SkillType> WorkTypes();
  // The sound event of each work action; null for an action without one.
  static const char* WorkActionAudio(AnimationWorkAction action);
  static int FollowAndAttackHash();
  static int IdleCharacterStateHash();

  float MovingTurnSpeed = 360;
  // The state the animator shows; a write of another one may end StandsStill, and wakes who reads it.
  engine::Tracked<varnhold::CharacterState, CharacterAnimationController> CharacterState{this,
                                                                                         IdleCharacterState};
  float RunAnimationAboveSpeed = 4;

  void Awake() override;
  void OnDestroy() override;

  // Readies the body for a (new) character: the animator back to Idle, the speeds for the body's kind.
  void Reset();
  void SetCharacterState(varnhold::CharacterState state, bool fromServer);
  // setRotation: the body is placed at newPosition and turned toward the direction of travel.
  void Move(engine::Vector3 newPosition, engine::Vector3 moveDirection, float speed,
            bool applySpeedMultiplier, bool setRotation);
  // Whether a Move without a direction would change nothing now: the body already stands, and its state
  // and animator already show it, so a standing body's frame can leave it out.
  bool StandsStill() const;
  // Until StopWakingOnStillnessChange or its end, every change that may end StandsStill wakes watcher
  // (the body's actions, and a mount's rider's), the animator's playback speed and bools included.
  void WakeOnStillnessChange(engine::Component* watcher);
  void StopWakingOnStillnessChange(const engine::Component* watcher);
  // CharacterState was written with another value.
  void InputChanged() { StillnessMayChange(); }
  void SetEquippedWeapon(WeaponTypes weaponType);
  void SetWorkSkill(SkillType skill);
  // From the clip events of work animations.
  void PlayActionAudio(AnimationWorkAction action);

  float DefaultRunSpeed() const { return _defaultRunSpeed; }
  float DefaultWalkSpeed() const { return _defaultWalkSpeed; }
  bool IsUsingPlayerAnimator() const { return _isUsingPlayerAnimator; }
  engine::Animator* Animator() const { return _animator.get(); }

 private:
  void EnsureCaches();
  void InitializeStateBools(bool playerBody);
  void ApplyTransform(engine::Vector3 newPosition);
  void StillnessMayChange() const;
  // A write of a state bool on the animator by anyone wakes the watchers.
  void WakeReadersOnStateBools(engine::Animator& animator) const;
  void UpdateMovementAnimation(engine::Vector3 direction, float speed, bool applySpeedMultiplier);
  void BuildWeaponTable();
  bool IsPlayerBody() const;
  void OnAnimationClipEvent(const engine::AnimationClipEvent& clipEvent);

  float _defaultRunSpeed = DefaultPlayerRunSpeed;
  float _defaultWalkSpeed = DefaultPlayerWalkSpeed;
  engine::Ref<engine::Animator> _animator;
  std::array<int, StateCount> _characterStatesToHash{};
  bool _statesInitialized = false;
  engine::Vector3 _moveDirection{};
  // The animator, its bools' version and the state whose bool was last read raised: while the animator
  // and the version hold, so does that bool.
  struct RaisedSeen {
    static constexpr std::size_t kFields = 3;
    const engine::Animator* animator;
    std::uint64_t boolsVersion;
    varnhold::CharacterState state;
  };
  mutable engine::LastRead<RaisedSeen> _raisedSeen;
  // Whether the animator (there) has the bool of `state` raised, read once per change of its bools.
  bool StateBoolRaised(const engine::Animator& animator, varnhold::CharacterState state) const;
  engine::Readers _stillnessWatchers;
  engine::Ref<CharacterActionsController> _characterActionsController;
  // When a search for the animator (on the body or below it) or for the actions controller (on the body)
  // last found nothing: it finds nothing again until a component is added or an object changes parent.
  // A mount has no actions controller, and its every step looks.
  struct MissedAt {
    std::uint64_t componentsAdded = 0;
    std::uint64_t parenting = 0;
    bool operator==(const MissedAt&) const = default;
  };
  MissedAt _animatorMissedAt, _actionsMissedAt;
  bool _isUsingPlayerAnimator = false;
  // Weapon bool id -> the weapon types that raise it; several types may share one bool.
  std::vector<std::pair<int, std::vector<WeaponTypes>>> _weaponTypeDict;
  engine::Delegate<void(const engine::AnimationClipEvent&)> _clipEventHandler;
};

}  // namespace varnhold
