/*
 * Covers a single inventory slot: which stacks may merge, equality and hashing, sort order,
 * durability and binding checks, cloning and text forms. Slots are mostly built through a fixture
 * helper that attaches the item definition, since the rules for durability, sockets and stacking
 * depend on it. Bag slots and equipment slots are tested against each other where their behaviour
 * differs, for example when one is offered to the other for stacking.
 */
#include "shared/inventory/inventory_slot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

#include "shared/items/item_links.h"
#include "shared/test_items.h"

namespace varnhold {
namespace {

constexpr std::int32_t kOreId = 2;
constexpr std::int32_t kSwordId = 3;      // durable, no sockets
constexpr std::int32_t kGemmedAxe = 6;  // two sockets, no durability

class InventorySlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _items.Add(kOreId, ItemTypes::CraftItem, 100, "Ore");
    auto sword = _items.AddEquipment(kSwordId, ItemTypes::MainHand, 10);
    sword->Equipable().HasDurability = true;
    sword->Equipable().MaxDurability = 100;
    _items.AddEquipment(kGemmedAxe, ItemTypes::MainHand, 10)->Equipable().NumberOfSockets = 2;
  }

  // The definition is attached by hand because no container does it here. Every slot gets slot id
  // 1 unless a test changes it.
  std::shared_ptr<InventorySlot> Resolved(std::int32_t itemId, std::int32_t count,
                                          std::int32_t durability = 0) {
    auto slot = MakeSlot(itemId, count, 1, durability);
    slot->Item = _items.GetItemDefinition(itemId);
    return slot;
  }

  TestItemDefinitions _items;
};

// Both slots start out alike except for their counts; the optional tweak then introduces the one
// difference the row is about. The expected value is the number of items that may move over.
struct StackCase {
  const char* name;
  std::int32_t itemId;
  std::int32_t storedCount;
  std::int32_t addingCount;
  std::function<void(InventorySlot& stored, InventorySlot& adding)> tweak;
  std::int32_t expected;
};

TEST_F(InventorySlotTest, StackingRules) {
  using Sockets = std::vector<SocketSlot>;
  const std::vector<StackCase> cases = {
      {"takes exactly the room left", kOreId, 95, 6, nullptr, 5},
      {"takes all when there is room", kOreId, 10, 6, nullptr, 6},
      {"a full stack takes nothing", kOreId, 100, 1, nullptr, 0},
      {"another item never stacks", kOreId, 1, 1, [](auto&, auto& a) { a.ItemId = kSwordId; }, 0},
      {"a material ignores durability", kOreId, 1, 1,
       [](auto& s, auto& a) { s.Durability = 5, a.Durability = 9; }, 1},
      {"a material ignores skins", kOreId, 1, 1, [](auto& s, auto&) { s.Skin = SkinSlot{4}; }, 1},
      {"a durable item needs equal durability", kSwordId, 1, 1,
       [](auto& s, auto& a) { s.Durability = 50, a.Durability = 60; }, 0},
      {"a durable item with equal durability", kSwordId, 1, 2,
       [](auto& s, auto& a) { s.Durability = a.Durability = 60; }, 2},
      {"skins must match", kSwordId, 1, 1, [](auto& s, auto& a) { s.Skin = SkinSlot{4}, a.Skin = SkinSlot{5}; },
       0},
      {"skin against none", kSwordId, 1, 1, [](auto& s, auto&) { s.Skin = SkinSlot{4}; }, 0},
      {"equal skins", kSwordId, 1, 1, [](auto& s, auto& a) { s.Skin = a.Skin = SkinSlot{4}; }, 1},
      {"augments are never compared", kSwordId, 1, 1, [](auto& s, auto&) { s.Augment = SkinSlot{4}; }, 1},
      {"failed enhancements must match", kSwordId, 1, 1, [](auto& s, auto&) { s.FailedEnhanceCount = 1; }, 0},
      {"sockets in another order", kGemmedAxe, 1, 1,
       [](auto& s, auto& a) {
         // The same two values in swapped positions: socket lists are compared position by
         // position, not as sets.
         s.Sockets = Sockets{{7}, {0}}, a.Sockets = Sockets{{0}, {7}};
       },
       0},
      {"sockets alike", kGemmedAxe, 1, 1,
       [](auto& s, auto& a) {
         s.Sockets = a.Sockets = Sockets{{7}, {0}};
       },
       1},
      {"no socket list against an empty one", kGemmedAxe, 1, 1, [](auto&, auto& a) { a.Sockets = Sockets{}; },
       0},
      {"an item without sockets ignores the lists", kSwordId, 1, 1,
       [](auto& s, auto& a) { s.Sockets = Sockets{{7}}, a.Sockets = Sockets{{8}}; }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto stored = Resolved(c.itemId, c.storedCount);
    auto adding = Resolved(c.itemId, c.addingCount);
    if (c.tweak) c.tweak(*stored, *adding);
    // The limit is passed in by the caller and matches what the fixture registers: 100 for ore and
    // 10 for the equipment.
    const std::int32_t maxStack = c.itemId == kOreId ? 100 : 10;
    // The answer is the smaller of the room left and the amount offered: 95 of 100 with 6 offered
    // gives 5.
    EXPECT_EQ(stored->HowManyCanStackOn(*adding, maxStack), c.expected);
    // CanStackOn judges whether the items match and ignores the room. A full ore stack takes 0
    // more but still answers true, hence the second half of the condition.
    EXPECT_EQ(stored->CanStackOn(*adding), c.expected > 0 || c.storedCount >= maxStack);
  }
}

TEST_F(InventorySlotTest, StackingOnAnotherSlotKindIsACastFailure) {
  EquipmentInventorySlot equipped;
  // Both sides have the same item id, so the result comes from the kind of slot and not from
  // differing items.
  equipped.ItemId = kOreId;
  EXPECT_THROW(Resolved(kOreId, 1)->HowManyCanStackOn(equipped, 100), std::bad_cast);
  // The other direction doesn't throw: an equipment slot takes nothing, whatever it is offered.
  EXPECT_EQ(equipped.HowManyCanStackOn(*Resolved(kOreId, 1), 100), 0);
  EXPECT_FALSE(equipped.CanStackOn(*Resolved(kOreId, 1)));
}

TEST_F(InventorySlotTest, Equality) {
  struct Case {
    const char* name;
    InventorySlot a, b;
    bool equal;
  };
  auto slot = [](std::int32_t item, std::int16_t id, std::int32_t durability = 0, std::int32_t failed = 0) {
    InventorySlot s;
    s.ItemId = item;
    s.SlotId = id;
    s.Durability = durability;
    s.FailedEnhanceCount = failed;
    // Ties the count to the slot id, so the rows that match id 0 with id 9 compare counts of 3 and
    // 12 and still expect equality.
    s.ItemCount = id + 3;  // the count never matters
    return s;
  };
  // With two assigned ids, item and slot id decide and durability is ignored. If one id is 0, it
  // matches any id, but durability and failed count must then agree.
  const std::vector<Case> cases = {
      {"same item and slot id", slot(1, 4, 10), slot(1, 4, 20), true},
      {"different slot ids", slot(1, 4), slot(1, 5), false},
      {"zero slot id matches any", slot(1, 0, 10, 2), slot(1, 9, 10, 2), true},
      {"zero slot id on the other side", slot(1, 9, 10, 2), slot(1, 0, 10, 2), true},
      {"zero slot id, other durability", slot(1, 0, 10), slot(1, 9, 11), false},
      {"zero slot id, other failed count", slot(1, 0, 10, 1), slot(1, 9, 10, 2), false},
      {"different items", slot(1, 4), slot(2, 4), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a == c.b, c.equal);
    if (c.equal) {
      // Equal slots must hash alike. Since ids 0 and 9 can be equal, as can durabilities 10 and
      // 20, neither value may influence the hash.
      EXPECT_EQ(c.a.GetHashCode(), c.b.GetHashCode());
    }
  }
  EquipmentInventorySlot e1, e2;
  e1.ItemId = e2.ItemId = 3;
  e1.SlotId = 0;
  e2.SlotId = 5;
  EXPECT_EQ(e1, e2);
  EXPECT_EQ(e1.GetHashCode(), e2.GetHashCode());
  // Both ids are assigned now, so the wildcard no longer applies and 4 differs from 5.
  e1.SlotId = 4;
  EXPECT_NE(e1, e2);
}

TEST_F(InventorySlotTest, MixedBagSortsConsumablesThenCurrencyThenTheRest) {
  _items.Add(10, ItemTypes::Consumable, 10, "Small potion")->WithSortValue(5);
  _items.Add(11, ItemTypes::Consumable, 10, "Big potion")->WithSortValue(9);
  _items.Add(12, ItemTypes::Currency, 10, "Credits");
  _items.Add(13, ItemTypes::MainHand, 1, "b sword")->Data().Rarity = ItemRarity::Rare;
  _items.Add(14, ItemTypes::MainHand, 1, "A sword")->Data().Rarity = ItemRarity::Rare;
  _items.Add(15, ItemTypes::MainHand, 1, "z sword")->Data().Rarity = ItemRarity::Common;
  _items.Add(16, ItemTypes::Head, 1, "Helmet");
  std::vector<std::shared_ptr<InventorySlot>> bag;
  // The order here differs from the expected one, so a comparison that returned 0 throughout would
  // fail.
  for (std::int32_t id : {16, 13, 12, 10, 15, 14, 11}) bag.push_back(Resolved(id, 1));
  std::stable_sort(bag.begin(), bag.end(),
                   [](const auto& a, const auto& b) { return a->CompareTo(b.get()) < 0; });
  std::vector<std::int32_t> order;
  for (const auto& s : bag) order.push_back(s->ItemId);
  // The higher sort value puts 11 before 10, and currency follows. Among the weapons rarity counts
  // before name, so the common z sword precedes both rare ones, and the helmet comes last.
  EXPECT_EQ(order, (std::vector<std::int32_t>{11, 10, 12, 15, 14, 13, 16}));

  auto second = Resolved(10, 1);
  // bag[1] holds item 10 under slot id 1, so an id of 0 sorts ahead of it.
  second->SlotId = 0;
  EXPECT_LT(second->CompareTo(bag[1].get()), 0);  // same item: by slot id
  EXPECT_EQ(ItemExtensions::ItemCompareTo(bag[0]->Item.get(), nullptr), 1);
}

TEST_F(InventorySlotTest, ValidatedInventorySlotRaisesTheCountToOne) {
  for (auto [count, expected] : {std::pair{-4, 1}, {0, 1}, {1, 1}, {5, 5}}) {
    // Zero and negative counts are raised to 1, and larger counts pass through unchanged.
    InventorySlot s;
    s.ItemCount = count;
    EXPECT_EQ(s.ValidatedInventorySlot().ItemCount, expected);
  }
}

TEST_F(InventorySlotTest, DurabilityAndBinding) {
  struct Case {
    std::int32_t itemId;
    std::int32_t durability;
    bool damaged, broken, atMax;
  };
  // With a maximum of 100, 25 is damaged and 26 is not. At 0 the item is broken but no longer
  // reported as damaged. Ore has no durability and therefore counts as being at its maximum.
  const std::vector<Case> cases = {
      {kSwordId, 25, true, false, false},  {kSwordId, 26, false, false, false}, {kSwordId, 0, false, true, false},
      {kSwordId, 100, false, false, true}, {kOreId, 0, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.durability);
    auto s = Resolved(c.itemId, 1, c.durability);
    EXPECT_EQ(s->IsDamaged(), c.damaged);
    EXPECT_EQ(s->IsBroken(), c.broken);
    EXPECT_EQ(s->IsAtMaxDurability(), c.atMax);
  }

  auto plain = Resolved(kSwordId, 1, 100);
  EXPECT_FALSE(plain->IsAccountBound());
  auto socketed = Resolved(kSwordId, 1, 100);
  // Having a socket entry is enough to bind the item, even when its value is 0.
  socketed->Sockets = std::vector<SocketSlot>{{0}};
  auto worn = Resolved(kSwordId, 1, 99);
  auto failed = Resolved(kSwordId, 1, 100);
  failed->FailedEnhanceCount = 1;
  auto augmented = Resolved(kSwordId, 1, 100);
  augmented->Augment = SkinSlot{3};
  // Each of these differs from the plain sword in one respect, so each condition must bind the
  // item by itself.
  for (const auto& bound : {socketed, worn, failed, augmented}) EXPECT_TRUE(bound->IsAccountBound());

  InventorySlot unresolved;
  try {
    (void)unresolved.IsDamaged();
    // Reached if nothing was thrown; without it a call that returned normally would pass the test.
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "item has not been initialized on InventorySlot");
  }
}

TEST_F(InventorySlotTest, CloneIsDeepAndTextFormsMatch) {
  auto s = Resolved(kSwordId, 3, 80);
  s->SlotId = 9;
  s->Sockets = std::vector<SocketSlot>{{7}};
  s->Skin = SkinSlot{4};
  auto copy = s->CloneSlot();
  // The socket list must be the clone's own: changing it to 8 leaves the original at 7.
  copy->Sockets->front().ItemId = 8;
  EXPECT_EQ(s->Sockets->front().ItemId, 7);
  // The definition is the exception to the deep copy, as both slots point to the same one.
  EXPECT_EQ(copy->Item, s->Item);
  EXPECT_EQ(copy->Skin, s->Skin);
  EXPECT_EQ(s->ToString(), "ItemId: 3, Name: Equipment 3, Count: 3 SlotId: 9");

  EquipmentInventorySlot e;
  e.ItemId = 3;
  e.SlotId = 2;
  e.SetItemCount(7);
  // Setting 7 has no effect, as an equipment slot always reports one item.
  EXPECT_EQ(e.GetItemCount(), 1);
  // Without a definition the name stays empty and nothing is thrown, unlike the durability checks.
  // The text also leaves out the count.
  EXPECT_EQ(e.ToString(), "ItemId: 3, Name: , SlotId: 2");
}

TEST_F(InventorySlotTest, SkinAndSocketOrder) {
  SkinSlot a{3}, b{5};
  EXPECT_LT(a.CompareTo(&b), 0);
  // Null sorts first here too, the same convention as for item definitions.
  EXPECT_EQ(a.CompareTo(nullptr), 1);
  SocketSlot c{5};
  EXPECT_EQ(c.CompareTo(&c), 0);
}

}  // namespace
}  // namespace varnhold
