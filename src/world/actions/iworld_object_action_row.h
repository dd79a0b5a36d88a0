#pragma once

#include "engine/engine.h"
#include "engine/scene_object.h"
#include "world/actions/action_type_action.h"

namespace varnhold {

// The HUD's row of world-object action buttons as input and targeting use it. The row registers itself
// under this interface when it starts.
class IWorldObjectActionRow {
 public:
  virtual ~IWorldObjectActionRow() = default;

  static IWorldObjectActionRow* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->singletons().GetKept<IWorldObjectActionRow>();
  }

  // Replaces what is shown with the target's actions, ordered by their buttons' priorities.
  virtual void Show(const ActionTypeActions& actions, engine::SceneObject* target) = 0;
  virtual void Hide() = 0;
  // The double tap: raises the action whose button comes first; needs at least one action.
  virtual void InvokeHighestPriorityAction(const ActionTypeActions& actions) = 0;
};

// Whether the local player may attack a player object under the shared PvP rules. The combat side
// registers itself under this interface; without it no player is a valid target.
class IPvpTargetRule {
 public:
  virtual ~IPvpTargetRule() = default;

  static IPvpTargetRule* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->singletons().GetKept<IPvpTargetRule>();
  }
  static bool IsValidTarget(engine::SceneObject* target) {
    IPvpTargetRule* rule = Instance();
    return rule && target && rule->IsValidPvpTarget(*target);
  }

  virtual bool IsValidPvpTarget(engine::SceneObject& target) const = 0;
};

}  // namespace varnhold
