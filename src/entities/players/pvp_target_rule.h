#pragma once

#include "engine/scene_object.h"
#include "world/actions/iworld_object_action_row.h"

namespace varnhold {

// Serves the PvP target test to the action menu and the input, which sit below the entities: registered
// while it lives in the world scene.
class PvpTargetRule : public engine::Component, public IPvpTargetRule {
 public:
  void Awake() override;
  void OnDestroy() override;

  bool IsValidPvpTarget(engine::SceneObject& target) const override;
};

}  // namespace varnhold
