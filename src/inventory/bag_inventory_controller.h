#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "entities/network/controller.h"
#include "entities/players/stats_inputs.h"
#include "hud/actions/button_action_data.h"
#include "shared/inventory/inventory_slot.h"

namespace varnhold {

// A player's bag as the spawn message gives it: the stacks that the equipment, the stat calculation and
// the bag screen look up.
class BagInventoryController : public Controller, public IBagItemLookup, public IBagInventoryController {
 public:
  using SlotList = std::vector<std::shared_ptr<InventorySlot>>;

  // Empty entries of the message are dropped.
  explicit BagInventoryController(SlotList slots);

  const SlotList& Data() const { return _slots; }

  // The stack with both ids; with searchAll and no such stack, a new stack holding the total of the item
  // (its slot id only when the bag holds one stack of it); none otherwise.
  std::shared_ptr<InventorySlot> GetItem(std::int32_t itemId, std::int16_t slotId,
                                         bool searchAll) const override;

  void Activate() override {}
  void Deactivate() override {}

 private:
  SlotList _slots;
};

}  // namespace varnhold
