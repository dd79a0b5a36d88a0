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

}  // namespace varnhold
