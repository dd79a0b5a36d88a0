#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shared/inventory/inventory_data.h"
#include "shared/inventory/inventory_slot.h"

namespace varnhold {

struct SandboxItems;

// An account's bag as the game server changes it: the client's own container and stacking rules over
// the content pack's definitions, 48 slots of which worn and special bag items take none.
class SandboxBag {
 public:
  static constexpr std::int32_t kSlotLimit = 48;
  using SlotPtr = std::shared_ptr<InventorySlot>;
  using SlotList = std::vector<SlotPtr>;

  // What the container reports goes to the sink (the server's own lines).
  SandboxBag(std::shared_ptr<const SandboxItems> items, const std::vector<InventorySlot>& stacks,
             const std::vector<std::shared_ptr<EquipmentInventorySlot>>& worn,
             std::function<void(const std::string&)> sink);
  // A container of another size and stacking rule over the same definitions (the bank's: every item
  // stacks, nothing is worn).
  SandboxBag(std::shared_ptr<const SandboxItems> items, const std::vector<InventorySlot>& stacks,
             std::function<void(const std::string&)> sink, std::int32_t slotLimit, bool allItemsStackable);
  ~SandboxBag();

  InventoryData<InventorySlot>& Data() { return *_data; }
  // The stack of that item under that slot id, or none.
  SlotPtr Find(std::int32_t itemId, std::int16_t slotId) const;
  // The stacks as the account keeps them.
  std::vector<InventorySlot> Stacks() const;

 private:
  void Fill(const std::vector<InventorySlot>& stacks);
  class Definitions;
  class Lines;
  std::unique_ptr<Definitions> _definitions;
  std::unique_ptr<Lines> _lines;
  std::vector<std::shared_ptr<EquipmentInventorySlot>> _worn;
  // Stacks of items the pack does not know: kept as they are, never changed.
  std::vector<InventorySlot> _unknown;
  std::unique_ptr<InventoryData<InventorySlot>> _data;
};

}  // namespace varnhold
