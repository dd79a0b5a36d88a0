/*
 * Finds the body's character animation controller once on waking, then gives it the idle state and
 * WeaponType at each enabling; without such a controller, enabling does nothing.
 */
#include "entities/npcs/npc_animation_controller.h"

#include "entities/characters/character_animation_controller.h"

namespace varnhold {

void NpcAnimationController::Awake() {
  _animationController =
      engine::Ref<CharacterAnimationController>(object().GetComponent<CharacterAnimationController>());
}

void NpcAnimationController::OnEnable() {
  if (!_animationController) return;
  _animationController->SetCharacterState(CharacterState::Idle, true);
  _animationController->SetEquippedWeapon(WeaponType);
}

}  // namespace varnhold
