/*
 * Exercises the inventory container: adding, merging, splitting and removing stacks, slot id
 * assignment, space queries, sorting and use from several threads. A fixture registers four item
 * definitions and builds containers on them, and a table of scenarios compares the content, the
 * returned stacks and the logged errors after one operation. The engine log is global, so tests
 * that count errors clear it just before the part they measure. The concurrency tests rely on
 * totals that must hold however the threads interleave.
 */
#include "shared/inventory/inventory_data.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <tuple>
#include <vector>

#include "shared/util/logger.h"
#include "engine/log.h"
#include "shared/test_items.h"

namespace varnhold {
namespace {

constexpr std::int32_t kPotion = 1;    // consumable, stacks to 100
constexpr std::int32_t kOre = 2;       // material, stacks to 100
constexpr std::int32_t kSword = 3;     // durable equipment, does not stack
constexpr std::int32_t kBagCharm = 4;  // special bag item, takes no slot

// Plain picture of a stack, so that content can be written as a literal and compared as a whole.
// Durability may be left out and is then 0.
struct SlotState {
  std::int32_t itemId;
  std::int32_t count;
  std::int16_t slotId;
  std::int32_t durability = 0;
};

// Comparing two vectors of SlotState in EXPECT_EQ needs this operator, and it has to be in the
// type's namespace to be found.
bool operator==(const SlotState& a, const SlotState& b) {
  return std::tie(a.itemId, a.count, a.slotId, a.durability) ==
         std::tie(b.itemId, b.count, b.slotId, b.durability);
}

// GoogleTest finds this by argument-dependent lookup and prints a mismatch as, for example, (2
// x100 #5 d0) instead of raw bytes.
void PrintTo(const SlotState& s, std::ostream* os) {
  *os << "(" << s.itemId << " x" << s.count << " #" << s.slotId << " d" << s.durability << ")";
}

enum class Op { Add, AddIgnoringLimit, Destroy };

// The count is the number of error entries that contain the fragment. The counts of a scenario
// must also add up to its total number of errors, so no two fragments of a scenario may match the
// same entry.
struct LogExpectation {
  const char* fragment;
  int count;
};

// One operation on a prepared container. The expected stacks are listed in container order, so a
// right set of stacks in a wrong order fails too.
struct ContainerScenario {
  const char* name;
  // Takes effect after the stored stacks are in, so it bounds just the operation under test.
  std::int32_t limit;
  bool allItemsStackable;
  std::vector<SlotState> stored;
  Op op;
  SlotState argument;
  std::vector<SlotState> expected;
  // Item counts of the stacks AddItem returns, which are the amounts added and not the resulting
  // stack sizes: 30 ore onto a stack of 90 returns 10 and 20. Empty for Destroy, which collects no
  // result.
  std::vector<std::int32_t> resultCounts;
  std::vector<LogExpectation> logs;
};

class InventoryDataTest : public ::testing::Test {
 protected:
  // Runs before each test, so every test starts with fresh definitions and an empty log.
  void SetUp() override {
    _items.Add(kPotion, ItemTypes::Consumable, 100, "Potion");
    _items.Add(kOre, ItemTypes::CraftItem, 100, "Ore");
    auto sword = _items.AddEquipment(kSword, ItemTypes::MainHand, 1);
    // Durability is switched on after registration, through the definition that AddEquipment
    // returns; the scenarios that tell two swords apart by durability depend on it.
    sword->Equipable().HasDurability = true;
    _items.Add(kBagCharm, ItemTypes::EventItem, 1, "Charm")->Data().SpecialBagItem = true;
    engine::CurrentLog().Clear();
  }

  // The defaults give an unsorted container that respects each item's own stack size, so the
  // content order follows the operations.
  std::unique_ptr<InventoryData<InventorySlot>> Make(std::int32_t limit, bool allItemsStackable = false,
                                                     bool sorted = false) {
    return std::make_unique<InventoryData<InventorySlot>>(_items, Logger::Instance(), sorted, limit,
                                                          allItemsStackable);
  }

  // Stores the stacks as they stand, bypassing the slot-id rules, so a scenario can start anywhere.
  static void Store(InventoryData<InventorySlot>& inventory, const std::vector<SlotState>& stacks) {
    for (const auto& s : stacks)
      inventory.AddItemInternal(MakeSlot(s.itemId, s.count, s.slotId, s.durability), false, true);
  }

  // Copies the fields out in the container's order, so the picture taken stays fixed when the
  // container changes later.
  static std::vector<SlotState> Content(const InventoryData<InventorySlot>& inventory) {
    std::vector<SlotState> out;
    for (const auto& s : inventory.GetEnumerator())
      out.push_back({s->ItemId, s->ItemCount, s->SlotId, s->Durability});
    return out;
  }

  TestItemDefinitions _items;
};

TEST_F(InventoryDataTest, ScenariosFollowTheServersRulesAndLogEveryDeviation) {
  // The first row traces a split: 250 ore at 100 per stack needs three stacks. The first keeps the
  // incoming id 5, the other two take the free ids 1 and 2. That logs two forced new stacks and
  // two re-assigned ids, four errors in all. For removal, 15 from stacks of 10 and 8 empties the
  // first and leaves 3 in the second, while 20 exceeds the 18 held and must leave both untouched.
  const std::vector<ContainerScenario> scenarios = {
      {"250 into an empty bag splits into three stacks with fresh ids",
       48,
       false,
       {},
       Op::Add,
       {kOre, 250, 5},
       {{kOre, 100, 5}, {kOre, 100, 1}, {kOre, 50, 2}},
       {100, 100, 50},
       {{"The client is being force to create a new stack for item: ItemId: 2, Name: Ore, Count: 250 SlotId: "
         "5",
         2},
        {"Slot ID would have been re-assigned on the client for item: ItemId: 2, Name: Ore, Count: 250 "
         "SlotId: 5 - "
         "client SlotId: 1",
         1},
        {"- client SlotId: 2", 1}}},
      {"merges first, then opens a stack under the incoming id",
       48,
       false,
       {{kOre, 90, 1}},
       Op::Add,
       {kOre, 30, 9},
       {{kOre, 100, 1}, {kOre, 20, 9}},
       {10, 20},
       {}},
      {"without a free slot the rest is dropped, and logged",
       1,
       false,
       {{kOre, 90, 1}},
       Op::Add,
       {kOre, 30, 7},
       {{kOre, 100, 1}},
       {10},
       {{"Inventory is full, 20 items were not added", 1}}},
      {"ignoring the limit opens a stack anyway",
       1,
       false,
       {{kOre, 100, 1}},
       Op::AddIgnoringLimit,
       {kOre, 5, 2},
       {{kOre, 100, 1}, {kOre, 5, 2}},
       {5},
       {}},
      {"a special bag item needs no free slot",
       0,
       false,
       {},
       Op::Add,
       {kBagCharm, 1, 3},
       {{kBagCharm, 1, 3}},
       {1},
       {}},
      {"all items stackable merges beyond the item's own stack size",
       48,
       true,
       {{kPotion, 100, 1}},
       Op::Add,
       {kPotion, 5000, 2},
       {{kPotion, 5100, 1}},
       {5000},
       {}},
      {"32767 is kept when another item uses it",
       48,
       false,
       {{kPotion, 10, 32767}},
       Op::Add,
       {kOre, 10, 32767},
       {{kPotion, 10, 32767}, {kOre, 10, 32767}},
       {10},
       {}},
      {"32767 is replaced when the same item uses it",
       48,
       false,
       {{kSword, 1, 32767}},
       Op::Add,
       {kSword, 1, 32767},
       {{kSword, 1, 32767}, {kSword, 1, 1}},
       {1},
       {{"Slot ID would have been re-assigned", 1}}},
      {"an unassigned incoming id takes the next free one",
       48,
       false,
       {{kOre, 100, 1}},
       Op::Add,
       {kOre, 10, 0},
       {{kOre, 100, 1}, {kOre, 10, 2}},
       {10},
       {{"Slot ID has not been sent to the client for item", 1}}},
      {"an id used by another item is re-assigned",
       48,
       false,
       {{kPotion, 10, 3}},
       Op::Add,
       {kOre, 10, 3},
       {{kPotion, 10, 3}, {kOre, 10, 1}},
       {10},
       {{"Slot ID would have been re-assigned", 1}}},
      {"a free id that is still in use is kept and logged",
       48,
       false,
       {{kSword, 1, -1}, {kSword, 1, 1}},
       Op::Add,
       {kOre, 5, 0},
       {{kSword, 1, -1}, {kSword, 1, 1}, {kOre, 5, 1}},
       {5},
       {{"Slot ID has not been sent", 1}, {"the slotId already is in use: ItemId: 2", 1}}},
      {"adding item id 0 does nothing", 48, false, {}, Op::Add, {0, 5, 1}, {}, {}, {}},
      {"destroy 15 over stacks of 10 and 8",
       48,
       false,
       {{kOre, 10, 1}, {kOre, 8, 2}},
       Op::Destroy,
       {kOre, 15, 0},
       {{kOre, 3, 2}},
       {},
       {}},
      {"destroy 20 over 18 changes nothing",
       48,
       false,
       {{kOre, 10, 1}, {kOre, 8, 2}},
       Op::Destroy,
       {kOre, 20, 0},
       {{kOre, 10, 1}, {kOre, 8, 2}},
       {},
       {{"Unable to find Inventory ItemId '2' with required amount to remove: '20'", 1}}},
      {"destroy by slot id takes that stack",
       48,
       false,
       {{kOre, 10, 1}, {kOre, 8, 2}},
       Op::Destroy,
       {kOre, 8, 2},
       {{kOre, 10, 1}},
       {},
       {}},
      {"destroy of an item not held",
       48,
       false,
       {{kOre, 10, 1}},
       Op::Destroy,
       {kPotion, 1, 0},
       {{kOre, 10, 1}},
       {},
       {{"Unable to find Inventory ItemId '1' with required amount to remove: '1'", 1}}},
      {"destroy of 0 changes nothing",
       48,
       false,
       {{kOre, 10, 1}},
       Op::Destroy,
       {kOre, 0, 1},
       {{kOre, 10, 1}},
       {},
       {{"Invalid amount to remove for Inventory ItemId '2': '0'", 1}}},
      {"destroy of a negative count does not grow the stack",
       48,
       false,
       {{kOre, 10, 1}},
       Op::Destroy,
       {kOre, -3, 1},
       {{kOre, 10, 1}},
       {},
       {{"Invalid amount to remove for Inventory ItemId '2': '-3'", 1}}},
      {"an unassigned id matches the stack with the same durability",
       48,
       false,
       {{kSword, 1, 1, 50}, {kSword, 1, 2, 100}},
       Op::Destroy,
       {kSword, 1, 0, 100},
       {{kSword, 1, 1, 50}},
       {},
       {}},
  };

  for (const auto& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    // Starts with a limit of 48 whatever the scenario asks for, so storing the initial stacks
    // doesn't depend on the limit being tested, which may be 0.
    auto inventory = Make(48, scenario.allItemsStackable);
    Store(*inventory, scenario.stored);
    inventory->SetInventoryLimit(scenario.limit);
    // Drops anything logged while the stacks were stored, so the errors counted below come from
    // the operation alone.
    engine::CurrentLog().Clear();

    // Stays empty for Destroy, which matches the empty resultCounts of those rows.
    std::vector<std::shared_ptr<InventorySlot>> result;
    auto argument = MakeSlot(scenario.argument.itemId, scenario.argument.count, scenario.argument.slotId,
                             scenario.argument.durability);
    switch (scenario.op) {
      case Op::Add:
        result = inventory->AddItem(argument);
        break;
      case Op::AddIgnoringLimit:
        // The second argument lifts the slot limit: with one full stack and a limit of 1, 5 more
        // ore still open a second stack.
        result = inventory->AddItem(argument, true);
        break;
      case Op::Destroy:
        inventory->DestroyItem(argument);
        break;
    }

    EXPECT_EQ(Content(*inventory), scenario.expected);
    std::vector<std::int32_t> resultCounts;
    for (const auto& r : result) resultCounts.push_back(r->ItemCount);
    EXPECT_EQ(resultCounts, scenario.resultCounts);
    // Summed over the expected fragments and compared with the log's total, so an error that no
    // row mentions fails the scenario.
    int expectedErrors = 0;
    for (const auto& log : scenario.logs) {
      int seen = 0;
      for (const auto& entry : engine::CurrentLog().Entries()) {
        // Fragments are matched as substrings of error entries; other log types are not counted.
        if (entry.type == engine::LogType::Error && entry.message.find(log.fragment) != std::string::npos)
          ++seen;
      }
      EXPECT_EQ(seen, log.count) << log.fragment;
      expectedErrors += log.count;
    }
    EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), expectedErrors);
  }
}

// Writing 999 into the returned stack must leave the held count at 10, so callers can change a
// result without altering the inventory.
TEST_F(InventoryDataTest, AddResultHoldsCopiesNotTheStoredStacks) {
  auto inventory = Make(48);
  auto result = inventory->AddItem(MakeSlot(kOre, 10, 1));
  ASSERT_EQ(result.size(), 1u);
  result[0]->ItemCount = 999;
  EXPECT_EQ((*inventory)[0]->ItemCount, 10);
}

TEST_F(InventoryDataTest, IndexerAnswersNoneOutsideTheList) {
  auto inventory = Make(48);
  inventory->AddItem(MakeSlot(kOre, 10, 1));
  EXPECT_NE((*inventory)[0], nullptr);
  EXPECT_EQ((*inventory)[1], nullptr);
  // Negative indexes give null just like those past the end, so a caller can test the pointer
  // without checking the range first.
  EXPECT_EQ((*inventory)[-1], nullptr);
}

TEST_F(InventoryDataTest, GetNextFreeIdWalksTheSortedIds) {
  using Inv = InventoryData<InventorySlot>;
  struct Case {
    std::vector<std::int16_t> ids;
    std::int16_t expected;
  };
  // The results fit a walk over the sorted ids that counts up from 1 and stops at the first id
  // that differs from the count. {1, 2, 4} stops at 4 and gives 3. A zero, negative or repeated id
  // stops it too: {0, 1, 2} gives 1 and {1, 1, 2} gives 2, so the answer can be an id that is
  // already held. The scenario with sword ids -1 and 1 depends on this.
  const std::vector<Case> cases = {
      {{}, 1}, {{1, 2, 4}, 3}, {{4, 2, 1}, 3}, {{0, 1, 2}, 1}, {{-5, 1}, 1}, {{1, 1, 2}, 2}, {{2, 3}, 1},
  };
  for (const auto& c : cases) {
    Inv::SlotList slots;
    for (auto id : c.ids) slots.push_back(MakeSlot(kOre, 1, id));
    EXPECT_EQ(Inv::GetNextFreeId(slots), c.expected);
  }
}

TEST_F(InventoryDataTest, AggregatesAreCappedAndCarryTheSingleStacksId) {
  // With all items stackable, counts far above the item's stack size of 100 fit into one stack,
  // which makes the overflow case reachable with three stacks.
  auto inventory = Make(48, true);
  inventory->AddItem(MakeSlot(kOre, 900'000'000, 4));
  auto single = inventory->GetAllItemsOfId(kOre);
  ASSERT_NE(single, nullptr);
  // With a single stack the aggregate keeps its slot id, so it still points to a real stack. The
  // item definition is not filled in.
  EXPECT_EQ(single->SlotId, 4);
  EXPECT_EQ(single->Item, nullptr);

  // Added through the internal call so the stacks stay separate instead of merging with the one
  // under id 4.
  inventory->AddItemInternal(MakeSlot(kOre, 1'000'000'000, 5), false, true);
  inventory->AddItemInternal(MakeSlot(kOre, 500'000'000, 6), false, true);
  auto total = inventory->GetAllItemsOfId(kOre);
  ASSERT_NE(total, nullptr);
  // 900, 1000 and 500 million make 2.4 billion, more than a 32-bit int holds, so the sum stops at
  // the largest int instead of turning negative.
  EXPECT_EQ(total->ItemCount, 2'147'483'647);
  // Several stacks share no single slot id, so the aggregate carries 0, the unassigned id.
  EXPECT_EQ(total->SlotId, 0);
  EXPECT_EQ(inventory->GetAllItemsOfId(kPotion), nullptr);
  // No stack has id 9. With the flag set the lookup falls back to the capped aggregate; without it
  // the answer is null.
  EXPECT_EQ(inventory->GetItem(kOre, 9, true)->ItemCount, 2'147'483'647);
  EXPECT_EQ(inventory->GetItem(kOre, 9, false), nullptr);
  EXPECT_EQ(inventory->GetItem(6)->ItemCount, 500'000'000);
}

TEST_F(InventoryDataTest, StackableCountOnlyCountsStacksTheSlotCanJoin) {
  using Inv = InventoryData<InventorySlot>;
  Inv::SlotList slots = {MakeSlot(kSword, 1, 1, 100), MakeSlot(kSword, 1, 2, 40),
                         MakeSlot(kSword, 1, 3, 100)};
  // The counting function is called without a container, so the test attaches the definitions to
  // the held slots itself.
  for (auto& s : slots) s->Item = _items.GetItemDefinition(kSword);
  auto probe = MakeSlot(kSword, 1, 0, 100);
  // Two swords of durability 100 match the probe; the one at 40 can't join it and is left out.
  EXPECT_EQ(Inv::GetStackableItemCount(probe, slots), 2);
  EXPECT_EQ(Inv::GetStackableItemCount(MakeSlot(kOre, 1), slots), 0);
  EXPECT_EQ(Inv::GetSafeItemCount({}), 0);
}

TEST_F(InventoryDataTest, SpaceQueries) {
  // A limit of 3 with one ore stack held leaves two free slots, which the numbers below build on.
  auto inventory = Make(3);
  inventory->AddItem(MakeSlot(kOre, 90, 1));
  // 10 fit on the stack, 2 free slots of 100 each.
  EXPECT_EQ(inventory->HowManyItemsCanAdd(MakeSlot(kOre, 500)), 210);
  // The answer never exceeds the amount asked for, even though 210 would fit.
  EXPECT_EQ(inventory->HowManyItemsCanAdd(MakeSlot(kOre, 150)), 150);
  EXPECT_EQ(inventory->HowManyItemsCanAdd(MakeSlot(kOre, 5)), 5);
  EXPECT_EQ(inventory->GetAmountOfBagSlotsRequiredForItem(MakeSlot(kOre, 5)), 0);
  // 10 of the 111 go onto the held stack, and the remaining 101 need two slots at 100 each.
  EXPECT_EQ(inventory->GetAmountOfBagSlotsRequiredForItem(MakeSlot(kOre, 111)), 2);
  // Special bag items take no slot, so 50 charms need none and all of them can be added.
  EXPECT_EQ(inventory->GetAmountOfBagSlotsRequiredForItem(MakeSlot(kBagCharm, 50)), 0);
  EXPECT_EQ(inventory->HowManyItemsCanAdd(MakeSlot(kBagCharm, 50)), 50);
  // Each stack is measured against the current content alone, so two stacks of one item are not combined.
  EXPECT_TRUE(inventory->CanAddItems({MakeSlot(kOre, 110), MakeSlot(kOre, 110)}));
  // The ore needs one slot after topping up the held stack and 101 potions need two. Together that
  // is three slots with two free.
  EXPECT_FALSE(inventory->CanAddItems({MakeSlot(kOre, 110), MakeSlot(kPotion, 101)}));
}

TEST_F(InventoryDataTest, FreeSlotCheckerReplacesTheCount) {
  // Captured by reference in the checker, so it is declared before the container that holds the
  // checker.
  int calls = 0;
  InventoryData<InventorySlot> inventory(
      _items, Logger::Instance(), true, 48, false, true,
      [&calls](const InventoryData<InventorySlot>::SlotList& slots, std::int32_t limit) {
        ++calls;
        return limit - static_cast<std::int32_t>(slots.size()) - 40;
      });
  // The empty container would have 48 free slots by plain counting; the checker's 48 - 0 - 40
  // gives 8, which shows that its answer is the one used.
  EXPECT_EQ(inventory.FreeSlotCount(), 8);
  EXPECT_GT(calls, 0);
}

TEST_F(InventoryDataTest, SetInventoryItemsReplacesSkippingEmptyStacks) {
  // The limit of 2 is below the three stacks set later, and sorting is on, so the result order
  // differs from the order passed in.
  auto inventory = Make(2, false, true);
  inventory->AddItem(MakeSlot(kPotion, 3, 1));
  engine::CurrentLog().Clear();
  // The server's own split is kept: each slot becomes its own stack, beyond the limit too.
  inventory->SetInventoryItems(std::vector{MakeSlot(kOre, 60, 2), MakeSlot(kOre, 0, 3), MakeSlot(kOre, 70, 4),
                                           MakeSlot(kSword, 1, 5)});
  // The potion is gone, the ore stack of 0 is skipped, and 60 and 70 are not merged into 100 and
  // 30. The sword sorts ahead of the ore.
  EXPECT_EQ(Content(*inventory), (std::vector<SlotState>{{kSword, 1, 5}, {kOre, 60, 2}, {kOre, 70, 4}}));
  EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), 0);

  // No list at all empties the container, the same as replacing it with nothing.
  inventory->SetInventoryItems(std::nullopt);
  EXPECT_EQ(inventory->Count(), 0);
}

TEST_F(InventoryDataTest, ReplacementIsNeverSeenHalfDone) {
  auto inventory = Make(48, false, true);
  const std::vector content{MakeSlot(kOre, 50, 1), MakeSlot(kPotion, 50, 2)};
  inventory->SetInventoryItems(content);
  std::atomic<bool> done{false};
  std::thread setter([&] {
    // Each replacement has the same two stacks, so any other count seen by the main thread would
    // be a state between clearing and refilling.
    for (int i = 0; i < 500; ++i) inventory->SetInventoryItems(content);
    // Set after the last replacement, which ends the loop on the main thread; atomic because both
    // threads use it.
    done = true;
  });
  int partial = 0;
  while (!done) {
    if (inventory->Count() != 2) ++partial;
  }
  // Joined before the check and before the locals captured by reference go out of scope.
  setter.join();
  EXPECT_EQ(partial, 0);
}

TEST_F(InventoryDataTest, SortedContainerKeepsTheItemOrder) {
  auto inventory = Make(48, false, true);
  inventory->AddItem(MakeSlot(kSword, 1, 1));
  inventory->AddItem(MakeSlot(kOre, 5, 2));
  inventory->AddItem(MakeSlot(kPotion, 5, 4));
  // Fills the stack of 5 first; the 5 left over open a stack under id 3, which sorts before id 4.
  inventory->AddItem(MakeSlot(kPotion, 100, 3));
  // Consumables come first, then equipment, then material, although the stacks were added in
  // another order. The two potion stacks are ordered by slot id.
  EXPECT_EQ(Content(*inventory),
            (std::vector<SlotState>{{kPotion, 5, 3}, {kPotion, 100, 4}, {kSword, 1, 1}, {kOre, 5, 2}}));
  EXPECT_EQ(inventory->GetItemsOfType(ItemTypes::Consumable).size(), 2u);
}

TEST_F(InventoryDataTest, EquipmentNeverStacksAndCountsOne) {
  InventoryData<EquipmentInventorySlot> equipment(_items, Logger::Instance(), false, 15);
  auto ring = std::make_shared<EquipmentInventorySlot>();
  ring->ItemId = kSword;
  ring->SlotId = 7;
  equipment.AddItem(ring);
  // The same item already uses id 7, so the second entry is stored under id 1, the next free one,
  // rather than merged.
  equipment.AddItem(ring);
  ASSERT_EQ(equipment.Count(), 2);
  EXPECT_EQ(equipment[1]->SlotId, 1);
  // Item and slot id 7 pick the first entry, which leaves the one under id 1.
  equipment.DestroyItem(ring);
  ASSERT_EQ(equipment.Count(), 1);
  EXPECT_EQ(equipment[0]->SlotId, 1);
}

TEST_F(InventoryDataTest, EnumerationWalksASnapshot) {
  auto inventory = Make(48);
  inventory->AddItem(MakeSlot(kOre, 100, 1));
  inventory->AddItem(MakeSlot(kOre, 100, 2));
  int walked = 0;
  // The loop changes the container while walking it. Over a live list it could skip the second ore
  // stack or meet the new potions; over a snapshot it makes exactly two passes.
  for (const auto& slot : inventory->GetEnumerator()) {
    inventory->DestroyItem(slot);
    inventory->AddItem(MakeSlot(kPotion, 1, static_cast<std::int16_t>(10 + walked)));
    ++walked;
  }
  EXPECT_EQ(walked, 2);
  // Both ore stacks are gone, and the second potion joined the first despite its different slot
  // id.
  EXPECT_EQ(inventory->Count(), 1);
}

TEST_F(InventoryDataTest, ConcurrentAddsAndDestroysStayConsistent) {
  // With all items stackable, adds merge into the held stack, so there is at most one stack per
  // item and the totals alone tell whether an update was lost.
  auto inventory = Make(48, true, true);
  inventory->AddItem(MakeSlot(kOre, 50, 1));
  inventory->AddItem(MakeSlot(kPotion, 50, 2));
  // Failed removals are counted through the log afterwards, so it must hold nothing from the
  // setup.
  engine::CurrentLog().Clear();
  constexpr int kRounds = 2000;
  std::thread adder([&] {
    for (int i = 0; i < kRounds; ++i) {
      // The single and the list call are both used, here and in the remover, so the two entry
      // points run against each other.
      inventory->AddItem(MakeSlot(kOre, 1, 1));
      inventory->AddItems({MakeSlot(kPotion, 1, 2)});
    }
  });
  std::thread remover([&] {
    for (int i = 0; i < kRounds; ++i) {
      inventory->DestroyItems({MakeSlot(kOre, 1, 1)});
      inventory->DestroyItem(MakeSlot(kPotion, 1, 2));
    }
  });
  // Nothing is compared here; the reads exist to overlap with the changes.
  std::thread reader([&] {
    for (int i = 0; i < kRounds; ++i) {
      (void)inventory->ToList();
      (void)inventory->FreeSlotCount();
      (void)inventory->GetAllItemsOfId(kOre);
    }
  });
  adder.join();
  remover.join();
  reader.join();
  // A removal that runs ahead of the adds finds nothing, changes nothing and logs, so the total is what
  // was added minus what was really removed.
  const int failedRemovals = engine::CurrentLog().Count(engine::LogType::Error);
  std::int32_t total = 0;
  for (const auto& s : inventory->ToList()) total += s->ItemCount;
  // The start is 50 + 50. The adder puts in 2 * 2000 and the remover takes out 2 * 2000 minus the
  // failures, which leaves 100 plus the failures. A lost update on either side breaks the sum.
  EXPECT_EQ(total, 100 + failedRemovals);
  EXPECT_LE(inventory->Count(), 2);
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

// The sort after each change keeps the held stacks' order and inserts the new ones; the stacks' keys
// (item order, then slot id) are unique, so the result must be the one sorted order of everything held.
TEST(InventoryDataSortTest, EveryChangeLeavesTheWholeListSorted) {
  // A stack size of 1 keeps every added item in its own stack, so the list grows by exactly the
  // batch size.
  TestItemDefinitions items;
  items.Add(1, ItemTypes::CraftItem, 1, "Bravo");
  items.Add(2, ItemTypes::CraftItem, 1, "alpha");
  items.Add(3, ItemTypes::Consumable, 1, "Charlie");
  items.Add(4, ItemTypes::MainHand, 1, "Delta");
  InventoryData<InventorySlot> data(items, Logger::Instance(), true, 400);
  const auto less = [](const auto& a, const auto& b) { return a->CompareTo(b.get()) < 0; };
  std::uint32_t state = 7;
  // A fixed seed makes the sequence the same on each run, and unsigned arithmetic wraps without
  // undefined behaviour. The low two bits advance by one per call, so the item ids come round as
  // 1, 2, 3, 4.
  auto next = [&state] { return state = state * 1103515245u + 12345u; };
  // 8 rounds of 12 and 32 rounds of 1 add 128 stacks, so the ids run from 300 down to 173 and stay
  // positive and unique.
  std::int16_t slotId = 300;
  std::size_t held = 0;
  for (int round = 0; round < 40; ++round) {
    // Now one stack, now a batch larger than the insertion path takes; slot ids fall as rounds go on,
    // so new stacks land before, among and after the held ones.
    const int count = round % 5 == 0 ? 12 : 1;
    std::vector<std::shared_ptr<InventorySlot>> batch;
    for (int i = 0; i < count; ++i)
      batch.push_back(MakeSlot(static_cast<std::int32_t>(1 + next() % 4), 1, slotId--));
    data.AddItems(batch, true);
    held += batch.size();
    const auto list = data.ToList();
    // Checked before the order, because a dropped or merged stack could still leave a sorted list.
    ASSERT_EQ(list.size(), held);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), less)) << round;
  }
  // Takes out a stack from inside the list, named by its own item and slot id; the rest must close
  // up in order.
  data.DestroyItem(MakeSlot(data[3]->ItemId, 1, data[3]->SlotId));
  const auto list = data.ToList();
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), less));
}

}  // namespace
}  // namespace varnhold
