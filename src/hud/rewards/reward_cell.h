#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/math_types.h"
#include "engine/scene_object.h"
#include "shared/inventory/inventory_slot.h"

namespace varnhold {

// An item cell that screens beside the inventory show rewards in: the inventory's own cell behind a
// face they may include.
class IRewardCell : public engine::Component {
 public:
  // The stack with its count and labels.
  virtual void ShowReward(const std::shared_ptr<InventorySlot>& slot) = 0;
  // An empty cell without labels.
  virtual void ShowEmpty() = 0;
};

// Makes one reward cell under the parent (placed by its centre), for layouts built above the inventory's
// reach; the composition hands the inventory's builder in.
using RewardCellBuilder = std::function<IRewardCell&(engine::SceneObject& parent, const std::string& name,
                                                     engine::Vector2 offset, engine::Vector2 size)>;

}  // namespace varnhold
