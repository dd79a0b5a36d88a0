#pragma once

#include "engine/scene_object.h"
#include "hud/rewards/reward_result_views.h"

namespace varnhold {

// Hands the HUD scene's two result views to the reward manager while that scene exists; the views'
// finish buttons call back through it.
class PopulateRewardManager : public engine::Component {
 public:
  IOpenRewardResultView* _rewardResultView = nullptr;
  IUseHornResultView* _useHornResultView = nullptr;

  void Start() override;
  void OnDestroy() override;
  void OpeningChestCompleted();
  void UseHornCompleted();
};

}  // namespace varnhold
