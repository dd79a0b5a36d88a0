/*
 * Decides and carries out a player's trades with a merchant. Buy and Sell check the request in a
 * fixed order, and the first check that fails picks the refusal code. They then move items and
 * currency through the bag's Take and Add, and the result names what was taken and added by item,
 * count and slot id. StackListBag does this over a plain list of stacks, with stack sizes and the
 * places items use read from the item definitions.
 */
#include "sandbox/merchant_trades.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "shared/items/item_interfaces.h"
#include "shared/items/item_links.h"

namespace varnhold {

namespace {

// An item's shared record as the shared price rules read it.
class PricedItem : public IItem {
 public:
  // Keeps a reference only, so the item data must outlive this object; the trades build it as a
  // temporary for a single price call.
  explicit PricedItem(const varnhold::ItemData& data) : _data(data) {}
  const ServerObjectData& ServerData() const override { return _server; }
  const varnhold::ItemData& ItemData() const override { return _data; }
  const StatList& Requirements() const override { return _data.Requirements; }
  std::int32_t SortValue() const override { return 0; }

 private:
  const varnhold::ItemData& _data;
  ServerObjectData _server;
};

const ItemData* DefinitionOf(const SandboxItems& items, std::int32_t itemId) {
  auto it = items.Definitions.find(itemId);
  return it == items.Definitions.end() ? nullptr : &it->second;
}

TradeResult Refused(InfoTypes code) {
  TradeResult result;
  result.Refusal = code;
  return result;
}

InventorySlot Count(std::int32_t itemId, std::int32_t count, std::int16_t slotId) {
  InventorySlot slot;
  slot.ItemId = itemId;
  slot.ItemCount = count;
  slot.SlotId = slotId;
  return slot;
}

// A socket list whose entries all hold item 0 counts as unsocketed.
bool Socketed(const InventorySlot& stack) {
  return stack.Sockets && std::any_of(stack.Sockets->begin(), stack.Sockets->end(),
                                      [](const SocketSlot& s) { return s.ItemId != 0; });
}

}  // namespace

// ---- the bag as a list of stacks ------------------------------------------------------------------------

const InventorySlot* StackListBag::Find(std::int32_t itemId, std::int16_t slotId) const {
  // The pointer returned leads into the bag's own list, so it must not be used after a Take or an
  // Add, which can erase or move stacks.
  for (const InventorySlot& s : _stacks) {
    if (s.ItemId == itemId && s.SlotId == slotId && s.ItemCount > 0) return &s;
  }
  return nullptr;
}

std::int64_t StackListBag::CountOf(std::int32_t itemId) const {
  std::int64_t total = 0;
  for (const InventorySlot& s : _stacks) {
    if (s.ItemId == itemId) total += std::max(0, s.ItemCount);
  }
  return total;
}

std::int32_t StackListBag::StackSize(std::int32_t itemId) const {
  const ItemData* data = DefinitionOf(_items, itemId);
  // An unknown item stacks singly. The minimum of 1 keeps HasSpaceFor from dividing by zero and
  // lets the loop in Add make progress.
  return data ? std::max(1, data->ItemStackSize) : 1;
}

bool StackListBag::TakesPlace(std::int32_t itemId) const {
  const ItemData* data = DefinitionOf(_items, itemId);
  // An unknown item is counted as using a place, the stricter choice.
  return !data || !data->SpecialBagItem;
}

std::int32_t StackListBag::PlacesUsed() const {
  return static_cast<std::int32_t>(std::count_if(
      _stacks.begin(), _stacks.end(), [this](const InventorySlot& s) { return TakesPlace(s.ItemId); }));
}

bool StackListBag::HasSpaceFor(std::int32_t itemId, std::int32_t count) const {
  const std::int64_t size = StackSize(itemId);
  std::int64_t room = 0;
  for (const InventorySlot& s : _stacks) {
    if (s.ItemId == itemId) room += std::max<std::int64_t>(0, size - s.ItemCount);
  }
  if (room >= count) return true;
  // Rounded up to whole stacks: 50 items of stack size 20 with room for 5 leave 45, and (45 + 19)
  // / 20 gives 3 new stacks.
  const std::int64_t newStacks = (count - room + size - 1) / size;
  return !TakesPlace(itemId) || PlacesUsed() + newStacks <= _capacity;
}

// Takes from the named slot first, then from the item's other stacks in list order: 5 asked of a
// slot holding 3 takes 2 elsewhere. If the bag holds too few, it takes what there is and reports
// nothing, so callers check the count beforehand.
void StackListBag::Take(std::int32_t itemId, std::int32_t count, std::optional<std::int16_t> slotId) {
  auto takeFrom = [&](InventorySlot& s) {
    const std::int32_t taken = std::min(count, s.ItemCount);
    s.ItemCount -= taken;
    count -= taken;
  };
  if (slotId) {
    for (InventorySlot& s : _stacks) {
      if (s.ItemId == itemId && s.SlotId == *slotId) takeFrom(s);
    }
  }
  for (InventorySlot& s : _stacks) {
    if (count <= 0) break;
    if (s.ItemId == itemId) takeFrom(s);
  }
  // Emptied stacks go only after both loops, as erasing inside them would break the iteration.
  // This frees their places and slot ids.
  std::erase_if(_stacks, [](const InventorySlot& s) { return s.ItemCount <= 0; });
}

// Tops up partial stacks before opening new ones: with stack size 20 and one stack of 15, adding
// 30 puts 5 there, then makes stacks of 20 and 5. Capacity is not checked here; callers ask
// HasSpaceFor first. The result is a copy of the first stack touched.
InventorySlot StackListBag::Add(std::int32_t itemId, std::int32_t count) {
  const std::int32_t size = StackSize(itemId);
  std::optional<InventorySlot> first;
  for (InventorySlot& s : _stacks) {
    if (count <= 0) break;
    if (s.ItemId != itemId || s.ItemCount >= size) continue;
    const std::int32_t added = std::min(count, size - s.ItemCount);
    s.ItemCount += added;
    count -= added;
    if (!first) first = s;
  }
  while (count > 0) {
    // Slot ids stay unique in the bag.
    std::int16_t id = 1;
    // Picks the lowest free id from 1 up: with 1, 2 and 4 in use, the new stack gets 3.
    while (
        std::any_of(_stacks.begin(), _stacks.end(), [id](const InventorySlot& s) { return s.SlotId == id; }))
      ++id;
    InventorySlot stack = Count(itemId, std::min(count, size), id);
    count -= stack.ItemCount;
    _stacks.push_back(stack);
    if (!first) first = stack;
  }
  // A count of zero or less touches no stack and gives an empty slot with id 0.
  return first.value_or(Count(itemId, 0, 0));
}

// ---- trades ---------------------------------------------------------------------------------------------

TradeResult MerchantTrades::Buy(ITradeBag& bag, const SandboxItems& items, const MerchantNpcData& stock,
                                const InventorySlot* asked) {
  if (!asked) return Refused(InfoTypes::ItemDoesntExist);
  const bool stocked =
      std::any_of(stock.MerchantItems.begin(), stock.MerchantItems.end(),
                  [asked](const MerchantItemDefinition& m) { return m.GetItemId() == asked->ItemId; });
  const ItemData* data = DefinitionOf(items, asked->ItemId);
  if (!stocked || !data) return Refused(InfoTypes::ItemDoesntExist);
  // A price is what the merchant asks; a stock item without one is not for sale.
  if (!data->ItemCost || !data->ItemCost->IsValidItem()) return Refused(InfoTypes::ItemCantBeSold);
  // Past this point the count is at least 1, which the price, Take and Add depend on.
  if (asked->ItemCount < 1) return Refused(InfoTypes::ItemDoesntExist);
  std::int32_t price = 0;
  try {
    price = ItemDefinition::GetBuyAmountTotal(PricedItem(*data), asked->ItemCount);
  } catch (const std::overflow_error&) {
    // A total that overflows is answered as one the buyer cannot pay.
    return Refused(InfoTypes::InsufficientFunds);
  }
  const std::int32_t currency = data->ItemCost->GetItemId();
  if (price < 0 || bag.CountOf(currency) < price) return Refused(InfoTypes::InsufficientFunds);
  // Asked before the payment is taken, so a place that the spent currency would free does not
  // count.
  if (!bag.HasSpaceFor(asked->ItemId, asked->ItemCount))
    return Refused(InfoTypes::InventoryItemNotEnoughSpace);

  TradeResult result;
  if (price > 0) {
    // Looked up before Take, since paying can use up the stack and erase it.
    const InventorySlot* purse = nullptr;
    // The paid count names the first stack of the currency, where the client's bag takes it from too.
    for (std::int16_t id = 0; !purse && id < std::numeric_limits<std::int16_t>::max(); ++id)
      purse = bag.Find(currency, id);
    result.Taken.push_back(Count(currency, price, purse ? purse->SlotId : 0));
    bag.Take(currency, price);
  }
  const InventorySlot stack = bag.Add(asked->ItemId, asked->ItemCount);
  // Carries the whole count under the first stack's slot id, even when Add spread the items over
  // several stacks.
  result.Added.push_back(Count(asked->ItemId, asked->ItemCount, stack.SlotId));
  result.Traded = Count(asked->ItemId, asked->ItemCount, stack.SlotId);
  return result;
}

TradeResult MerchantTrades::Sell(ITradeBag& bag, const SandboxItems& items,
                                 const std::vector<std::int32_t>& equippedItems, const InventorySlot* named) {
  if (!named) return Refused(InfoTypes::ItemDoesntExist);
  const InventorySlot* stack = bag.Find(named->ItemId, named->SlotId);
  if (!stack) {
    // The item is not in the named slot; being worn only changes which refusal the player gets.
    const bool worn =
        std::find(equippedItems.begin(), equippedItems.end(), named->ItemId) != equippedItems.end();
    return Refused(worn ? InfoTypes::CantSellEquippedItem : InfoTypes::ItemDoesntExist);
  }
  // The client's copy asks a count; the bag's own stack says what there is.
  if (named->ItemCount < 1 || named->ItemCount > stack->ItemCount) return Refused(InfoTypes::ItemDoesntExist);
  const ItemData* data = DefinitionOf(items, stack->ItemId);
  if (!data || !data->Destroyable) return Refused(InfoTypes::ItemCantBeSold);
  if (Socketed(*stack)) return Refused(InfoTypes::CantSellSocketedItem);
  std::int32_t earned = 0;
  try {
    earned = ItemDefinition::GetSellAmountTotal(PricedItem(*data), named->ItemCount);
  } catch (const std::overflow_error&) {
    return Refused(InfoTypes::ItemCantBeSold);
  }
  // Without a cost there is no currency to name; the 0 matters only if something was earned.
  const std::int32_t currency = data->ItemCost ? data->ItemCost->GetItemId() : 0;
  // Copied out first, because Take can erase the stack that the pointer leads to.
  const std::int32_t itemId = stack->ItemId;
  const std::int16_t slotId = stack->SlotId;
  const std::int32_t count = named->ItemCount;
  TradeResult result;
  bag.Take(itemId, count, slotId);
  result.Taken.push_back(Count(itemId, count, slotId));
  if (earned > 0) {
    // The earnings need room once the sold count has gone.
    if (!bag.HasSpaceFor(currency, earned)) return Refused(InfoTypes::InventoryItemNotEnoughSpace);
    const InventorySlot purse = bag.Add(currency, earned);
    result.Added.push_back(Count(currency, earned, purse.SlotId));
  }
  result.Traded = Count(itemId, count, slotId);
  return result;
}

}  // namespace varnhold
