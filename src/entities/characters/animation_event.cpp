/*
 * Lets animator states fire a body's named events and switch its hand meshes. The event is looked
 * up among the animator's children on entry and, while none is found, again on each update. Entry
 * also sets the loop count back to zero, so a re-entered state fires anew.
 */
#include "entities/characters/animation_event.h"

#include "entities/characters/character_body_parts.h"

namespace varnhold {

void AnimationEventBehaviour::FindEvent(engine::Animator& animator) {
  for (AnimationEvent* e : animator.object().GetComponentsInChildren<AnimationEvent>(true)) {
    if (e->EventId == EventId) {
      _animationEvent = engine::Ref<AnimationEvent>(e);
      return;
    }
  }
}

void AnimationEventBehaviour::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&,
                                           int) {
  _currentLoopIndex = 0;
  if (!_animationEvent) FindEvent(animator);
}

void AnimationEventBehaviour::OnStateUpdate(engine::Animator& animator,
                                            const engine::AnimatorStateInfo& stateInfo, int) {
  if (!_animationEvent) FindEvent(animator);
  if (!_animationEvent) return;
  const float t = stateInfo.normalizedTime;
  const float length = stateInfo.length;
  // This amounts to t - Interval > _currentLoopIndex. With Interval 0.25 the first event fires
  // once t passes 0.25 and the second once it passes 1.25, as t keeps growing over the loops. One
  // update fires at most one event.
  if ((t * length - length * Interval) / length > static_cast<float>(_currentLoopIndex)) {
    _animationEvent->Play();
    ++_currentLoopIndex;
  }
}

namespace {

void SetHandMeshesEnabled(engine::Animator& animator, bool enabled) {
  IPlayerSlots* slots = animator.object().GetComponent<IPlayerSlots>();
  if (!slots) return;
  slots->SetBodyMeshSlotEnabled(BodyPartLocation::LeftHand, enabled);
  slots->SetBodyMeshSlotEnabled(BodyPartLocation::RightHand, enabled);
}

}  // namespace

void DisableWeaponMeshesBehaviour::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&,
                                                int) {
  SetHandMeshesEnabled(animator, false);
}

void EnableWeaponMeshesBehaviour::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&,
                                              int) {
  SetHandMeshesEnabled(animator, true);
}

}  // namespace varnhold
