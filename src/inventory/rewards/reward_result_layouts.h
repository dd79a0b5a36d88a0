#pragma once

#include "engine/scene_object.h"

namespace varnhold {

class OpenRewardResultView;
class UseHornResultView;

struct RewardResultLayout {
  OpenRewardResultView* OpenReward = nullptr;
  UseHornResultView* UseHorn = nullptr;
};

// The HUD's two full-screen reveals, with their effects per rarity; both start hidden. Their continue
// buttons are the callers' to bind.
class RewardResultLayouts {
 public:
  static constexpr int kRewardHolders = 8;
  static RewardResultLayout Build(engine::SceneObject& hud);
};

}  // namespace varnhold
