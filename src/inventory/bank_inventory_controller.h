#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "entities/network/controller.h"
#include "entities/npcs/npc_services.h"
#include "shared/inventory/inventory_slot.h"

namespace varnhold {

// The local player's bank: empty until the bank NPC sends its content, and as large as the player's
// membership allows.
class BankInventoryController : public Controller, public INpcBankInventory {
 public:
  using SlotList = std::vector<std::shared_ptr<InventorySlot>>;

  const SlotList& Data() const { return _slots; }
  // Replaces the content with what the bank sent; empty entries are dropped.
  void SetData(SlotList slots) override;

  // The member's capacity while the player's membership is active, else the standard one.
  std::int32_t GetInventoryLimitSize() const override;

  void Activate() override {}
  void Deactivate() override {}

 private:
  SlotList _slots;
};

}  // namespace varnhold
