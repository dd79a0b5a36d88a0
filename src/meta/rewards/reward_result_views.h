#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene_object.h"
#include "shared/inventory/inventory_slot.h"

namespace varnhold {

// The HUD scene's animation of an opened chest: the chest, then its contents.
class IOpenRewardResultView : public engine::Component {
 public:
  virtual bool Playing() const = 0;
  virtual void Play(const std::shared_ptr<InventorySlot>& packItem,
                    const std::vector<std::shared_ptr<InventorySlot>>& rewardItems) = 0;
};

// The HUD scene's reveal of the mount a used horn gave (none for a plain showing of the horn).
class IUseHornResultView : public engine::Component {
 public:
  virtual void Play(std::int32_t usedItemId, const std::shared_ptr<InventorySlot>& reward) = 0;
};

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
