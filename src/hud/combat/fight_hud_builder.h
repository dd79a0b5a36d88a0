#pragma once

#include "engine/scene_object.h"

namespace varnhold {

class DeathOverlay;
class LocalAmmoView;
class LocalTargetView;
class QuickTargetHudView;
class StatusEffectHudView;
class UnderAttackOverlay;

// The fight's part of the HUD: the target frame, the quick-target button, the buff row with its button to
// the status-effects popup, the ammunition widget, and the under-attack and death overlays.
struct FightHud {
  static constexpr int BuffSlotCount = 8;

  LocalTargetView* target = nullptr;
  QuickTargetHudView* quickTarget = nullptr;
  StatusEffectHudView* buffs = nullptr;
  LocalAmmoView* ammo = nullptr;
  UnderAttackOverlay* underAttack = nullptr;
  DeathOverlay* death = nullptr;

  static FightHud Build(engine::SceneObject& hud);
};

}  // namespace varnhold
