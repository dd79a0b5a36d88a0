#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sandbox/sandbox_items.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/npcs/npc_data.h"
#include "shared/packets/info_types.h"

namespace varnhold {

// The bag as a merchant's trades read and change it. The trades work only from the server's own record
// of each stack (by item and slot id); what a client sends of a stack names it and asks a count.
class ITradeBag {
 public:
  virtual ~ITradeBag() = default;
  // The stack of the item with that slot id; null when the bag holds none.
  virtual const InventorySlot* Find(std::int32_t itemId, std::int16_t slotId) const = 0;
  virtual std::int64_t CountOf(std::int32_t itemId) const = 0;
  // Whether count more of the item fit.
  virtual bool HasSpaceFor(std::int32_t itemId, std::int32_t count) const = 0;
  // Takes count of the item (from the named stack first when one is named); the bag holds at least that.
  virtual void Take(std::int32_t itemId, std::int32_t count,
                    std::optional<std::int16_t> slotId = std::nullopt) = 0;
  // Adds count of the item; the stack it went to (the first one, when it spread).
  virtual InventorySlot Add(std::int32_t itemId, std::int32_t count) = 0;
};

// A bag kept as a list of stacks: items stack up to their definition's stack size; items that are
// special bag items take no place among the capacity's stacks.
class StackListBag : public ITradeBag {
 public:
  StackListBag(std::vector<InventorySlot>& stacks, const SandboxItems& items, std::int32_t capacity)
      : _stacks(stacks), _items(items), _capacity(capacity) {}
  const InventorySlot* Find(std::int32_t itemId, std::int16_t slotId) const override;
  std::int64_t CountOf(std::int32_t itemId) const override;
  bool HasSpaceFor(std::int32_t itemId, std::int32_t count) const override;
  void Take(std::int32_t itemId, std::int32_t count, std::optional<std::int16_t> slotId) override;
  InventorySlot Add(std::int32_t itemId, std::int32_t count) override;

 private:
  std::int32_t StackSize(std::int32_t itemId) const;
  bool TakesPlace(std::int32_t itemId) const;
  std::int32_t PlacesUsed() const;

  std::vector<InventorySlot>& _stacks;
  const SandboxItems& _items;
  std::int32_t _capacity;
};

// A trade's bag changes in the order the bag messages tell them (what was paid or sold goes first), and
// the stack the answer names; or the refusal. A refused trade may have changed the bag it was given:
// trades run on a copy of the bag, kept only when they succeed.
struct TradeResult {
  std::optional<InfoTypes> Refusal;
  // Counts taken from the bag, each with the stack's slot id.
  std::vector<InventorySlot> Taken;
  // Counts added to the bag, each with the slot id of the stack they went to.
  std::vector<InventorySlot> Added;
  // What the answer names: the item and count bought or sold.
  InventorySlot Traded;
};

class MerchantTrades {
 public:
  // Buys the asked count of a stock item at its price, paid in its cost item.
  static TradeResult Buy(ITradeBag& bag, const SandboxItems& items, const MerchantNpcData& stock,
                         const InventorySlot* asked);
  // Sells the asked count of a bag stack for its sale price; a worn item (not in the bag, but among the
  // equipped item ids) cannot be sold.
  static TradeResult Sell(ITradeBag& bag, const SandboxItems& items,
                          const std::vector<std::int32_t>& equippedItems, const InventorySlot* named);

  MerchantTrades() = delete;
};

}  // namespace varnhold
