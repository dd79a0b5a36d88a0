/*
 * Pins the rules carried by the shared item records: defaults, merchant prices, skin matching,
 * dismantling, ammo and repair, and how item links, collection entries and market listings
 * compare. The tests build small records in memory and mostly vary one field at a time, so a
 * failure points to one rule. Prices and skin checks take a whole item, so those tests fill its
 * Data() first.
 */
#include "shared/items/item_data.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "shared/inventory/collection_item.h"
#include "shared/items/item_links.h"
#include "shared/items/item_type_helpers.h"
#include "shared/meta/marketplace_item.h"
#include "shared/test_items.h"

namespace varnhold {
namespace {

// Code that leaves a field unset gets these values. ItemCost starts as null, which the price
// functions must accept.
TEST(ItemDataTest, DefaultsOfTheSharedRecords) {
  ItemData data;
  EXPECT_EQ(data.AttackRange, 2);
  EXPECT_EQ(data.AttackSpeed, 1.0f);
  EXPECT_EQ(data.WorkCount, 100);
  EXPECT_EQ(data.ItemStackSize, 1);
  EXPECT_TRUE(data.Destroyable && data.Tradable && data.DestroyAfterTime);
  EXPECT_EQ(data.ItemSubCategory, ItemSubCategory::Amulet);
  EXPECT_EQ(data.ItemCost, nullptr);
  EXPECT_EQ(EquipableItemData{}.MaxDurability, 100);
  EXPECT_EQ(EquipableItemData{}.Tier, 1);
  EXPECT_TRUE(ConsumableItemData{}.TypeConfirmRequired);
  EXPECT_EQ(RecipeItemData{}.ItemCount, 1);
  EXPECT_TRUE(ShopPackItemData{}.AllowRepeatPurchase);
  ItemCostDefinition cost;
  EXPECT_EQ(cost.CostAmount, 100);
  EXPECT_EQ(cost.SalePercentage, 80);
  EXPECT_EQ(ItemStackDefinition{}.ChanceOfDropPercent, 100.0);
  EXPECT_EQ(BenefitDefinition{}.SpawnChance, 100);
}

// Both results are totals for the whole quantity. SalePercentage lowers the sell total alone: 33
// at 80 percent is 26.4, so 26 x 3 = 78, while buying costs 33 x 3 = 99.
struct PriceCase {
  std::int32_t costAmount;
  std::int32_t salePercentage;
  std::int32_t quantity;
  std::int32_t sell;
  std::int32_t buy;
};

TEST(ItemDataTest, MerchantPricesRoundInSinglePrecision) {
  const PriceCase cases[] = {
      {100, 80, 1, 80, 100},
      {33, 80, 3, 78, 99},  // 26.4 per item, floored before the quantity
      {100, 80, 0, 0, 0},
      // Single precision holds integers exactly only up to 16,777,216.
      {16'777'216, 100, 1, 16'777'216, 16'777'216},
      {16'777'217, 1, 1, 167'772, 16'777'216},
      {1, 100, 16'777'217, 16'777'216, 16'777'216},
      {3, 100, 16'777'219, 50'331'660, 50'331'656},  // the quantity rounds before the product
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.costAmount << " x " << c.quantity);
    TestItem item(1, ItemTypes::CraftItem);
    item.Data().ItemCost = std::make_shared<ItemCostDefinition>(5);
    item.Data().ItemCost->CostAmount = c.costAmount;
    item.Data().ItemCost->SalePercentage = c.salePercentage;
    // Selling rounds the quantity to a float first: 16,777,219 becomes 16,777,220, and times 3
    // that is 50,331,660.
    EXPECT_EQ(ItemDefinition::GetSellAmountTotal(item, c.quantity), c.sell);
    // Buying matches an exact product rounded once: 3 x 16,777,219 = 50,331,657, and floats of
    // that size are 4 apart, so it becomes 50,331,656.
    EXPECT_EQ(ItemDefinition::GetBuyAmountTotal(item, c.quantity), c.buy);
  }
}

// A total that does not fit must throw and not come out as a wrong price. The wrapped product is
// -1,863,462,912, about -18.6 million per item, which a quantity of 1,000,000 takes far below the
// smallest int.
TEST(ItemDataTest, PriceOutsideTheIntegerRangeIsAnOverflow) {
  TestItem item(1, ItemTypes::CraftItem);
  item.Data().ItemCost = std::make_shared<ItemCostDefinition>(5);
  item.Data().ItemCost->CostAmount = 2'000'000'000;
  item.Data().ItemCost->SalePercentage = 100;
  // 2e9 x 100 wraps in 32 bits as on the server; the per-item value then times 10 leaves the range.
  EXPECT_THROW(ItemDefinition::GetSellAmountTotal(item, 1'000'000), std::overflow_error);
  item.Data().ItemCost->CostAmount = 2'147'483'647;
  // Rounds up to 2^31 in single precision, one past the largest int.
  EXPECT_THROW(ItemDefinition::GetBuyAmountTotal(item, 1), std::overflow_error);
  // No ItemCost is set here, and the null counts as a price of 0.
  TestItem free(2, ItemTypes::CraftItem);
  EXPECT_EQ(ItemDefinition::GetSellAmountTotal(free, 10), 0);
}

TEST(ItemDataTest, SkinsFitTheirItemTypes) {
  struct Case {
    ItemTypes itemType;
    WeaponTypes weapon;
    ItemSubCategory skin;
    bool fits;
  };
  // Weapon skins are matched by weapon type as well: sword and axe share MainHand, yet the sword
  // skin fits the sword alone. A category that is no skin maps to None and so matches an item of
  // type None; a true result does not prove that the second item is a skin.
  const Case cases[] = {
      {ItemTypes::MainHand, WeaponTypes::Sword, ItemSubCategory::SwordSkin, true},
      {ItemTypes::MainHand, WeaponTypes::Axe, ItemSubCategory::SwordSkin, false},
      {ItemTypes::MainHand, WeaponTypes::PickAxe, ItemSubCategory::BowSkin, false},
      {ItemTypes::UpperBody, WeaponTypes::None, ItemSubCategory::TorsoSkin, true},
      {ItemTypes::Head, WeaponTypes::None, ItemSubCategory::TorsoSkin, false},
      {ItemTypes::OffHand, WeaponTypes::None, ItemSubCategory::ShieldSkin, true},
      {ItemTypes::None, WeaponTypes::None, ItemSubCategory::Sword, true},  // not a skin: dresses None
  };
  for (const auto& c : cases) {
    TestItem item(1, c.itemType), skin(2, ItemTypes::GarbageItem);
    item.Data().WeaponType = c.weapon;
    skin.Data().ItemSubCategory = c.skin;
    EXPECT_EQ(ItemTypeHelpers::IsValidForSkinType(item, skin), c.fits) << static_cast<int>(c.skin);
  }
  EXPECT_EQ(ItemTypeHelpers::GetSkinItemType(ItemSubCategory::BackSkin), ItemTypes::Cape);
}

// Dismantling needs a listed item with a nonzero id, full durability, no filled socket and a false
// second argument. Without durability, CanBeDismantledWithoutDurability must be set instead.
TEST(ItemDataTest, Dismantling) {
  EquipableItemData data;
  data.HasDurability = true;
  data.MaxDurability = 50;
  data.DismantledItems = {ItemAmountDefinition(7)};
  InventorySlot intact;
  intact.Durability = 50;
  EXPECT_TRUE(data.CanDismantle(intact, false));
  EXPECT_FALSE(data.CanDismantle(intact, true));

  InventorySlot damaged = intact;
  damaged.Durability = 49;
  EXPECT_FALSE(data.CanDismantle(damaged, false));

  InventorySlot socketed = intact;
  // Id 0 marks an empty socket, so the 9 blocks dismantling, while two zeros, an empty list and an
  // unset list do not.
  socketed.Sockets = std::vector<SocketSlot>{{0}, {9}};
  EXPECT_FALSE(data.CanDismantle(socketed, false));
  socketed.Sockets = std::vector<SocketSlot>{{0}, {0}};
  EXPECT_TRUE(data.CanDismantle(socketed, false));
  socketed.Sockets = std::vector<SocketSlot>{};
  EXPECT_TRUE(data.CanDismantle(socketed, false));

  EquipableItemData emptyList = data;
  // Entries with id 0 yield nothing, so this list counts as empty although it has two elements.
  emptyList.DismantledItems = {ItemAmountDefinition(0), ItemAmountDefinition(0)};
  EXPECT_FALSE(emptyList.CanDismantle(intact, false));

  EquipableItemData withoutDurability;
  withoutDurability.DismantledItems = {ItemAmountDefinition(7)};
  EXPECT_FALSE(withoutDurability.CanDismantle(intact, false));
  withoutDurability.CanBeDismantledWithoutDurability = true;
  EXPECT_TRUE(withoutDurability.CanDismantle(intact, false));
}

TEST(ItemDataTest, SmallItemRules) {
  EquipableItemData equipable;
  equipable.MaxDurability = 7;
  // A fifth of the maximum without the fraction: 7 / 5 = 1.4 gives 1.
  EXPECT_EQ(equipable.GetRepairAmount(), 1);
  equipable.MaxDurability = 100;
  EXPECT_EQ(equipable.GetRepairAmount(), 20);

  ItemData rod;
  rod.Type = ItemTypes::MainHand;
  rod.WeaponType = WeaponTypes::FishingRod;
  EXPECT_TRUE(rod.IsWorkItemType());
  rod.WeaponType = WeaponTypes::FishingNet;
  EXPECT_FALSE(rod.IsWorkItemType());

  ItemData bow;
  bow.UsesAmmo = true;
  EXPECT_FALSE(bow.NeedsAmmoEquipped());
  bow.Ammo = {AmmoItemDefinition(40), AmmoItemDefinition(41)};
  // UsesAmmo by itself demands nothing; one required entry is enough. Ammo 41 is usable without
  // being marked as required.
  bow.Ammo[0].Required = true;
  EXPECT_TRUE(bow.NeedsAmmoEquipped());
  EXPECT_TRUE(bow.CanUseAmmo(41));
  EXPECT_FALSE(bow.CanUseAmmo(42));

  RecipeItemData recipe;
  EXPECT_FALSE(recipe.HasFailedItem());
  // A null pointer and a definition with id 0 both mean there is no failed item.
  recipe.FailedItem = std::make_shared<ItemDefinition>(0);
  EXPECT_FALSE(recipe.HasFailedItem());
  recipe.FailedItem->SetItemId(3);
  EXPECT_TRUE(recipe.HasFailedItem());

  const auto& all = ItemSubTypesUtils::AllTypes();
  EXPECT_EQ(all.size(), 53u);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
}

TEST(ItemDataTest, LinkEqualities) {
  ItemStackDefinition a(5, "guid"), b(5, "guid");
  // The selector group takes no part in equality, so equal stacks can belong to different groups;
  // the guid and MaxCount do count.
  b.InSelectorGroup = true;
  b.SelectorGroup = SelectorGroup::Third;
  EXPECT_EQ(a, b);
  b.MaxCount = 2;
  EXPECT_FALSE(a == b);
  ItemStackDefinition c(5, "other");
  EXPECT_FALSE(a == c);

  SelectorGroupProperties p, q;
  // Duplicate settings are ignored by the comparison, ItemDropCount is not.
  q.RestrictDuplicates = true;
  q.MaxDuplicateChance = 40;
  EXPECT_EQ(p, q);
  q.ItemDropCount = 1;
  EXPECT_FALSE(p == q);

  ItemWorkDefinition low, high;
  low.Requirement.Value = 1;
  high.Requirement.Value = 5;
  EXPECT_LT(low.CompareTo(high), 0);

  ItemMaxAmountDefinition max(9);
  // The count setter writes the maximum. The slot id reads as 0 but cannot be set.
  max.SetItemCount(30);
  EXPECT_EQ(max.MaxItemCount, 30);
  EXPECT_EQ(max.GetSlotId(), 0);
  EXPECT_THROW(max.SetSlotId(1), NotImplementedError);
  EXPECT_THROW((void)max.Clone(), NotImplementedError);
}

TEST(ItemDataTest, CollectionItemsSortByTheItemOrder) {
  TestItemDefinitions items;
  auto potion = items.Add(1, ItemTypes::Consumable, 1, "Potion");
  auto credits = items.Add(2, ItemTypes::Currency, 1, "Credits");
  auto rareSword = items.Add(3, ItemTypes::MainHand, 1, "Sword");
  rareSword->Data().Rarity = ItemRarity::Rare;
  auto axe = items.Add(4, ItemTypes::MainHand, 1, "axe");
  auto helmet = items.Add(5, ItemTypes::Head, 1, "Helmet");
  std::vector<CollectionItem> list{CollectionItem(helmet), CollectionItem(rareSword), CollectionItem(credits),
                                   CollectionItem(axe), CollectionItem(potion)};
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a.CompareTo(&b) < 0; });
  std::vector<std::int32_t> order;
  for (const auto& c : list) order.push_back(c.ItemId);
  // The types come out as Consumable, Currency, MainHand, Head. Within MainHand the axe precedes
  // the rare sword, although a plain byte comparison of the names would put the capital S first.
  EXPECT_EQ(order, (std::vector<std::int32_t>{1, 2, 4, 3, 5}));

  EXPECT_EQ(CollectionItem::Compare(nullptr, &list[0]), -1);
  EXPECT_EQ(CollectionItem::Compare(&list[0], nullptr), 1);
  EXPECT_EQ(list[0].CompareToObject(&list[0]), 0);
  // A null sorts before an item. The template argument is spelled out because nullptr gives
  // nothing to deduce it from.
  EXPECT_EQ(list[0].CompareToObject<CollectionItem>(nullptr), 1);
  int notAnItem = 0;
  EXPECT_THROW(list[0].CompareToObject(&notAnItem), std::invalid_argument);
  EXPECT_EQ(CollectionItem(potion), CollectionItem(potion));
}

TEST(ItemDataTest, ListingsAreIdentifiedByTheirKey) {
  const auto seller = Guid::Parse("0f8fad5b-d9cb-469f-a165-70867728950e");
  MarketplaceItem a, b;
  // Each listing holds its own copy of the key, so the slot change further down leaves the other
  // one untouched. Equal listings must share a hash code, or hashed containers could not find
  // them.
  a.Identifier = b.Identifier = MarketplaceItemIdentifier{seller, MarketplaceItemSlotType::Sixth};
  a.PricePerItem = 10;
  b.PricePerItem = 99;
  b.State = MarketplaceItemState::Sold;
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  EXPECT_EQ(a.GetHashCode(), HashCombine(seller.GetHashCode(), 6));
  b.Identifier->SlotType = MarketplaceItemSlotType::Seventh;
  EXPECT_FALSE(a == b);
  EXPECT_EQ(MarketplaceItem{}.GetHashCode(), 0);
}

}  // namespace
}  // namespace varnhold
