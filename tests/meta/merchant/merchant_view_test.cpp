/*
 * Checks the rules of the merchant screen as static functions, without an engine or a world: the
 * order of the stock, which stacks may be sold, the price of one item and the stack offered for
 * sale. A helper builds stacks that meet the selling conditions by default, so a case changes just
 * the value it is about.
 */
#include "meta/merchant/npc_merchant_inventory_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/definitions/item.h"
#include "shared/items/item_links.h"

namespace varnhold {
namespace {

// The id also serves as the slot id and so has to fit into 16 bits.
std::shared_ptr<InventorySlot> MerchantStack(std::int32_t id, std::int32_t cost, ItemSubCategory sub,
                                             std::int32_t salePercentage = 80, std::int32_t currency = 5) {
  auto item = std::make_shared<Item>();
  item->ServerData().ServerId = id;
  item->ItemData().ItemSubCategory = sub;
  item->ItemData().ItemCost = std::make_shared<ItemCostDefinition>(currency);
  item->ItemData().ItemCost->CostAmount = cost;
  item->ItemData().ItemCost->SalePercentage = salePercentage;
  auto stack = std::make_shared<InventorySlot>();
  stack->ItemId = id;
  stack->SlotId = static_cast<std::int16_t>(id);
  stack->ItemCount = 1;
  stack->Item = item;
  return stack;
}

std::vector<std::int32_t> MerchantIds(const std::vector<std::shared_ptr<InventorySlot>>& stacks) {
  std::vector<std::int32_t> ids;
  for (const auto& s : stacks) ids.push_back(s->ItemId);
  return ids;
}

TEST(MerchantScreenRules, StockByPriceWithinSubCategoriesInOrderOfFirstAppearance) {
  const auto a = ItemSubCategory::FoodRaw, b = ItemSubCategory::Raw;
  // Prices 5 (A), 3 (B), 8 (A), 3 (A) in stock order.
  const auto ordered = NpcMerchantInventoryView::OrderedStock(
      {MerchantStack(1, 5, a), MerchantStack(2, 3, b), MerchantStack(3, 8, a), MerchantStack(4, 3, a)});
  // First appearance is judged after sorting by price. Stacks 2 and 4 tie at 3 and keep their
  // stock order, so Raw leads with 2, followed by FoodRaw with 4, 1, 3. Judged by stock order, the
  // result would be 4, 1, 3, 2.
  EXPECT_EQ(MerchantIds(ordered), (std::vector<std::int32_t>{2, 4, 1, 3}));
  EXPECT_TRUE(NpcMerchantInventoryView::OrderedStock({}).empty());
}

TEST(MerchantScreenRules, OnlyStacksTheMerchantBuysAreOffered) {
  auto special = MerchantStack(2, 10, ItemSubCategory::Raw);
  std::dynamic_pointer_cast<Item>(special->Item)->ItemData().SpecialBagItem = true;
  auto keep = MerchantStack(3, 10, ItemSubCategory::Raw);
  std::dynamic_pointer_cast<Item>(keep->Item)->ItemData().Destroyable = false;
  // Stack 1 meets every condition and each of the others fails one. Whether a stack is worn is
  // decided by the caller's predicate, here true for id 7.
  const std::vector<std::shared_ptr<InventorySlot>> bag = {
      MerchantStack(1, 10, ItemSubCategory::Raw), special, keep,
      MerchantStack(4, 10, ItemSubCategory::Raw, 0),      // no sale price
      MerchantStack(5, 0, ItemSubCategory::Raw),          // no cost
      MerchantStack(6, 10, ItemSubCategory::Raw, 80, 0),  // no currency
      MerchantStack(7, 10, ItemSubCategory::Raw)};        // worn
  const auto sellable =
      NpcMerchantInventoryView::SellableStacks(bag, [](const InventorySlot& s) { return s.ItemId == 7; });
  EXPECT_EQ(MerchantIds(sellable), (std::vector<std::int32_t>{1}));
}

TEST(MerchantScreenRules, TheSalePriceOfOneAndTheConsolidatedOffer) {
  // Half of 7 is 3.5 and is cut to 3; 80 percent of 10 is exactly 8.
  EXPECT_EQ(NpcMerchantInventoryView::SaleAmountOfOne(*MerchantStack(1, 7, ItemSubCategory::Raw, 50)->Item), 3);
  EXPECT_EQ(NpcMerchantInventoryView::SaleAmountOfOne(*MerchantStack(1, 10, ItemSubCategory::Raw, 80)->Item), 8);

  // The chosen stack's own count of 5 does not limit the offer, which is the bag's total less the
  // linked count: 30 - 20 = 10.
  auto chosen = MerchantStack(9, 10, ItemSubCategory::Raw);
  chosen->ItemCount = 5;
  chosen->SlotId = 4;
  // 30 over the bag, 20 of them in the stack linked to a worn slot: 10 offered as one stack with slot id 0.
  const InventorySlot offer = NpcMerchantInventoryView::SaleOffer(*chosen, 30, 20);
  EXPECT_EQ(offer.ItemCount, 10);
  EXPECT_EQ(offer.SlotId, 0);
  // A single item is offered unchanged.
  chosen->ItemCount = 1;
  const InventorySlot single = NpcMerchantInventoryView::SaleOffer(*chosen, 1, 0);
  EXPECT_EQ(single.ItemCount, 1);
  EXPECT_EQ(single.SlotId, 4);
}

}  // namespace
}  // namespace varnhold
