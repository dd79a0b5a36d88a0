#pragma once

#include "engine/object.h"
#include "engine/scene_object.h"
#include "shared/items/item_types.h"

namespace varnhold {

class CharacterAnimationController;

// An NPC body's resting pose and the weapon it holds, set whenever the body is switched on.
class NpcAnimationController : public engine::Component {
 public:
  WeaponTypes WeaponType = WeaponTypes::None;

  void Awake() override;
  void OnEnable() override;

 private:
  engine::Ref<CharacterAnimationController> _animationController;
};

}  // namespace varnhold
