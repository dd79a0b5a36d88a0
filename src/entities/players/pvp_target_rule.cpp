/*
 * Publishes this component as the engine's IPvpTargetRule singleton and forwards its test to
 * PlayerPvpController.
 */
#include "entities/players/pvp_target_rule.h"

#include "entities/players/player_pvp_controller.h"

namespace varnhold {

void PvpTargetRule::Awake() {
  engine().singletons().Set(typeid(IPvpTargetRule), engine::Ref<engine::Component>(this));
}

void PvpTargetRule::OnDestroy() {
  // A rule that registered later keeps its place when this one goes.
  if (engine().singletons().Get(typeid(IPvpTargetRule)).get() == this) {
    engine().singletons().Set(typeid(IPvpTargetRule), {});
  }
}

bool PvpTargetRule::IsValidPvpTarget(engine::SceneObject& target) const {
  return PlayerPvpController::IsValidPvpTarget(target);
}

}  // namespace varnhold
