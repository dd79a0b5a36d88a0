#pragma once

#include <memory>
#include <string>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/items/item_types.h"

namespace varnhold {

class IItem;
class InventorySlot;
class PackItem;

// What the task screens need of the inventory's presentation, which lives in a module beside this one:
// item names and rarity colours as the bag shows them, and the reward information popup of a pack. The
// client installs it (HudServices); without it names read plain and the popup is not offered.
class ITaskRewardPresenter {
 public:
  virtual ~ITaskRewardPresenter() = default;
  virtual std::string GetNameInColour(const IItem& item) const = 0;
  // "RRGGBBAA" of the rarity.
  virtual std::string GetRarityColorHtml(ItemRarity rarity) const = 0;
  virtual void OpenRewardInfo(std::shared_ptr<PackItem> pack) const = 0;
};

// The item cell inside a reward button; the inventory's cell stands behind it.
class IRewardItemCell {
 public:
  virtual ~IRewardItemCell() = default;
  virtual void ShowItem(std::shared_ptr<InventorySlot> slot) = 0;
  virtual void Clear() = 0;
};

// A task's reward chest: its name in rarity colour and its cell; pressing it lists what the chest may
// hold.
class ChestRewardButtonView : public engine::Component {
 public:
  engine::Ref<engine::Label> ChestName;
  // The object whose children carry the item cell.
  engine::Ref<engine::SceneObject> SlotWidget;

  // Anything but a pack is refused with an error and leaves the button empty.
  void Set(const std::shared_ptr<IItem>& rewardPack);
  void ViewReward();

  const std::shared_ptr<PackItem>& RewardPack() const { return _rewardPack; }

 private:
  IRewardItemCell* Cell() const;
  std::shared_ptr<PackItem> _rewardPack;
};

// The installed presenter, or null.
const ITaskRewardPresenter* TaskRewardPresenter();
// The item's name in its rarity colour; the plain name without a presenter; empty for none.
std::string TaskRewardNameInColour(const IItem* item);

}  // namespace varnhold
