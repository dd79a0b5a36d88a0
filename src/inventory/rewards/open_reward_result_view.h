#pragma once

#include <memory>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "hud/rewards/reward_result_views.h"
#include "inventory/rewards/reward_view_data.h"

namespace varnhold {

class InventorySlotView;
class NameValueItemView;

// The opened pack shakes harder and harder, bursts, and its rewards appear one by one, lowest rarity
// first, each with the effect of its rarity. From the second opening ever a skip button jumps to the end.
class OpenRewardResultView : public IOpenRewardResultView {
 public:
  static constexpr const char* AllowSkipPrefName = "AllowChestAnimationSkip";
  static constexpr float kEpicRevealPause = 1.5f;
  static constexpr float kNormalRevealPause = 0.6f;

  // A reward's place: its cell, which carries the reward's name row.
  struct RewardHolder {
    engine::Ref<engine::SceneObject> Holder;
    engine::Ref<InventorySlotView> Slot;
    engine::Ref<NameValueItemView> Name;
  };

  engine::Ref<InventorySlotView> _packItemView;
  std::vector<RewardHolder> _rewardItemViews;
  std::vector<RewardViewData> _rewardViewData;
  engine::Ref<engine::Button> Continue;
  engine::Ref<engine::Button> _skip;
  engine::Ref<engine::Label> _continueButtonText;

  bool Playing() const override { return _playing; }
  void Play(const std::shared_ptr<InventorySlot>& packItem,
            const std::vector<std::shared_ptr<InventorySlot>>& rewardItems) override;
  void Skip();
  void OnSkipButtonPressed() { Skip(); }
  void StopAllParticleSystems();
  // The entry of that rarity, else the first; none without entries.
  const RewardViewData* GetRewardViewData(ItemRarity rarity) const;

  const std::vector<std::shared_ptr<InventorySlot>>& orderedRewardItems() const { return _orderedRewardItems; }
  const engine::Sequence& sequence() const { return _sequence; }

  // The skip button's press; once, by the layout that sets the button.
  void BindButtons();
  void OnDisable() override;

 private:
  // The rewards that have a holder; the others were logged when the opening began.
  std::size_t ShownCount() const;
  void RevealReward(std::size_t i);
  void ShowContinue(float fadeSeconds);
  static void SetButtonShown(engine::Button* button, bool shown);

  std::vector<std::shared_ptr<InventorySlot>> _orderedRewardItems;
  engine::Sequence _sequence;
  bool _playing = false;
};

}  // namespace varnhold
