/*
 * Tests how inventory cells draw a stack and how the grids, loot lists and strips that hold them
 * filter, order, hide and select. The fixture builds bare cells or whole grids on a shared canvas,
 * and each test spawns a player, fills cells with stacks and reads back the visible texts,
 * overlays and raised events. Short text codes sum up a cell or a grid, so that a whole layout is
 * compared in one line. Grids are often refilled within a test, because a refill has to replace
 * what the last fill left behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hud/actions/screen_actions.h"
#include "hud/bag/quest_item_drops.h"
#include "hud/hud_services.h"
#include "inventory/views/inventory_slots_view.h"
#include "inventory/views/loot_inventory_slots_view.h"
#include "item_views_world.h"

namespace varnhold {
namespace {

using namespace views_items;
using ViewStacks = std::vector<std::shared_ptr<IInventorySlot>>;

class ItemCellsTest : public ItemViewsWorld {
 protected:
  InventorySlotView& Cell(InventorySlotDisplayType type) {
    InventorySlotView& cell = InventorySlotView::Build(*canvas, "Cell", {0, 0}, {100, 100});
    cell.InventorySlotDisplayType = type;
    return cell;
  }
  // The cells are built under the root before the grid component is added, so they are already its
  // children when it is created. The template parameter lets the loot test use the same layout.
  template <class Grid = InventorySlotsView>
  Grid& MakeGrid(int cells) {
    engine::SceneObject& root = UiBuilder::Rect(*canvas, "Grid", {0, 0}, {400, 400});
    for (int i = 0; i < cells; ++i) InventorySlotView::Build(root, "Cell" + std::to_string(i), {0, 0}, {90, 90});
    return root.AddComponent<Grid>();
  }
  // A hidden count area gives "-", which keeps it apart from a visible one with an empty text.
  static std::string Count(const InventorySlotView& cell) {
    if (!cell.ItemCount->object().activeSelf()) return "-";
    return cell.ItemCount->Text->text;
  }
  // Gives one character per cell in grid order: 'x' is visible with a stack, 'o' visible but
  // empty, '.' hidden.
  static std::string Visible(InventorySlotsView& grid) {
    std::string out;
    for (const auto& cell : grid.slotViews()) out += cell->object().activeSelf() ? (cell->ItemSlot ? 'x' : 'o') : '.';
    return out;
  }
  // Makes n stacks of two units each with slot ids from 1 to n, so no two share a slot.
  static ViewStacks Many(int n, std::int32_t itemId = kViewEel) {
    ViewStacks out;
    for (int i = 0; i < n; ++i) out.push_back(ViewStack(itemId, 2, static_cast<std::int16_t>(i + 1)));
    return out;
  }
};

// One unit is hidden in the bag, chest and recipe displays but written out for equipment and
// ShowCount. A shop purchase shows the price in place of the count: 10 for the eel, 50 for the
// sword.
TEST_F(ItemCellsTest, TheCountAreaFollowsTheDisplayType) {
  Spawn({ViewStack(kViewCoins, 15, 1)});
  using T = InventorySlotDisplayType;
  // The expected text comes from the manager's own formatter, so the case checks that the cell
  // uses it without fixing the format itself.
  const std::string big = InventoryManager::ToItemCountText(1234567);
  struct Case {
    T type;
    std::int32_t item, count;
    std::string shown;  // "-" hidden
  } cases[] = {
      {T::Inventory, kViewEel, 1, "-"},      {T::Inventory, kViewEel, 5, "5"},     {T::Inventory, kViewEel, 1234567, big},
      {T::Chest, kViewEel, 1, "-"},          {T::Recipe, kViewEel, 1, "-"},        {T::Recipe, kViewEel, 3, "x3"},
      {T::Equipment, kViewEel, 1, "1"},      {T::ShowCount, kViewEel, 1, "1"},     {T::None, kViewEel, 5, "-"},
      {T::ShopBuy, kViewEel, 1, "10"},       {T::ShopBuy, kViewSword, 1, "50"},
      {T::ShopSell, kViewEel, 5, "<color=#00FF00FF>+8</color> <color=white>x5</color>"},
      // An item that cannot be destroyed shows only its count, in any display but the shop's and loot's.
      {T::None, kViewKeepsake, 3, "3"},      {T::ShopSell, kViewKeepsake, 1, "-"}, {T::Recipe, kViewCoins, 4, "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + std::to_string(c.item));
    InventorySlotView& cell = Cell(c.type);
    cell.SetInventorySlot(ViewStack(c.item, c.count, 2), false, false, true, true, false);
    EXPECT_EQ(Count(cell), c.shown);
  }
  // The price is coloured by whether the player can pay one unit: 15 coins pay an eel, not a sword.
  InventorySlotView& eel = Cell(T::ShopBuy);
  eel.SetInventorySlot(ViewStack(kViewEel, 1), false, false, true, true, false);
  EXPECT_EQ(eel.ItemCount->Text->color, InventorySlotView::kAffordableColor);
  InventorySlotView& sword = Cell(T::ShopBuy);
  sword.SetInventorySlot(ViewStack(kViewSword, 1), false, false, true, true, false);
  EXPECT_EQ(sword.ItemCount->Text->color, InventorySlotView::kUnaffordableColor);
}

// The colour steps are tested at their edge: 0 is red, 25 of 100 is still orange and 26 is already
// yellow. An item on sale is drawn as full, 100 of 100, even when its stack says 0, and an eel has
// no durability line at all.
TEST_F(ItemCellsTest, DurabilityLinesAndTheEquippedMarker) {
  Spawn({});
  struct Case {
    InventorySlotDisplayType type;
    std::int32_t item, durability;
    std::string line;  // "-" hidden
  } cases[] = {
      {InventorySlotDisplayType::Inventory, kViewSword, 0, "<color=red>0</color>/100"},
      {InventorySlotDisplayType::Inventory, kViewSword, 25, "<color=orange>25</color>/100"},
      {InventorySlotDisplayType::Inventory, kViewSword, 26, "<color=yellow>26</color>/100"},
      {InventorySlotDisplayType::ShopBuy, kViewSword, 0, "<color=yellow>100</color>/100"},
      {InventorySlotDisplayType::Inventory, kViewEel, 0, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.durability);
    InventorySlotView& cell = Cell(c.type);
    auto stack = ViewStack(c.item, 1, 3, c.durability);
    cell.SetInventorySlot(stack, false, false, true, true, false);
    EXPECT_EQ(cell.Durability->object().activeSelf() ? cell.Durability->Label->text : "-", c.line);
    EXPECT_EQ(stack->Durability, c.durability);  // the shop's full look leaves the stack as it is
  }
  using T = InventorySlotDisplayType;
  // The cell remembers the equipped flag in each of these displays, but the label appears just in
  // the bag and when selling.
  for (T type : {T::Inventory, T::ShopBuy, T::ShopSell, T::ShowCount, T::None, T::Recipe, T::Equipment, T::Chest}) {
    SCOPED_TRACE(static_cast<int>(type));
    InventorySlotView& cell = Cell(type);
    cell.SetInventorySlot(ViewStack(kViewSword, 1, 3, 50), true, false, true, true, false);
    EXPECT_TRUE(cell.IsEquiped);
    EXPECT_EQ(cell.EquipedLabel->activeSelf(), type == T::Inventory || type == T::ShopSell);
  }
}

// The sword carries one gem: the first pip shows it with an icon, the second is an open socket
// without an icon, and the third stays hidden. The second half checks that a cooldown dims the
// potion but not the sword or the keepsake, and not even the potion when labels are off.
TEST_F(ItemCellsTest, SocketPipsAndCoolDownDimming) {
  Spawn({});
  InventorySlotView& cell = Cell(InventorySlotDisplayType::Inventory);
  auto sword = ViewStack(kViewSword, 1, 3, 50);
  sword->Sockets = std::vector<SocketSlot>{{kViewFreeGem}};
  cell.SetInventorySlot(sword, false, false, true, true, false);
  ASSERT_TRUE(cell.MiniSocketsView->object().activeSelf());
  const auto& pips = cell.MiniSocketsView->MiniSocketItems;
  EXPECT_TRUE(pips[0]->object().activeSelf());
  EXPECT_TRUE(pips[0]->Icon->object().activeSelf());
  EXPECT_TRUE(pips[1]->object().activeSelf());
  EXPECT_FALSE(pips[1]->Icon->object().activeSelf());
  EXPECT_FALSE(pips[2]->object().activeSelf());

  struct Case {
    std::int32_t item;
    bool showLabels, dimmed;
  } cases[] = {{kViewPotion, true, true}, {kViewPotion, false, false}, {kViewSword, true, false}, {kViewKeepsake, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + (c.showLabels ? " labels" : ""));
    InventorySlotView& dim = Cell(InventorySlotDisplayType::Inventory);
    dim.SetInventorySlot(ViewStack(c.item, 2, 4), false, true, c.showLabels, true, false);
    EXPECT_EQ(dim.IsOnCooldown, c.dimmed);
    const float target = c.dimmed ? 0.5f : 1.f;
    // The icon's alpha may take several frames to arrive, so the world is pumped until it matches.
    // The exact comparison works because 0.5 and 1 have exact float values; a fade that stops just
    // short of its target would fail here.
    EXPECT_TRUE(world.PumpUntil([&] { return dim.ItemIconImage->color.a == target; }))
        << dim.ItemIconImage->color.a;
  }
}

// No types, or None alone, means no filter, and a sub-category without types is ignored. With
// MainHand the sword's recipe stays beside the sword, and so does the empty stack with id 0. With
// types and a sub-category together only the shield is left: the sword matches MainHand but not
// Shield, and the empty stack goes too.
TEST_F(ItemCellsTest, GridFiltersKeepTheirStacks) {
  Spawn({});
  auto& grid = MakeGrid(8);
  const ViewStacks stacks = {ViewStack(kViewSword, 1, 1), ViewStack(0, 0, 2), ViewStack(kViewSwordRecipe, 1, 3),
                         ViewStack(kViewShield, 1, 4), ViewStack(kViewEel, 2, 5), ViewStack(kViewRing, 1, 6)};
  struct Case {
    const char* name;
    std::vector<ItemTypes> types;
    std::vector<ItemSubCategory> subs;
    std::vector<std::int32_t> ids;
  } cases[] = {
      {"none", {ItemTypes::None}, {}, {kViewSword, 0, kViewSwordRecipe, kViewShield, kViewEel, kViewRing}},
      {"empty", {}, {}, {kViewSword, 0, kViewSwordRecipe, kViewShield, kViewEel, kViewRing}},
      {"main hand", {ItemTypes::MainHand}, {}, {kViewSword, 0, kViewSwordRecipe}},
      {"sub-category alone", {}, {ItemSubCategory::Ring}, {kViewSword, 0, kViewSwordRecipe, kViewShield, kViewEel, kViewRing}},
      {"hands, shields", {ItemTypes::MainHand, ItemTypes::OffHand}, {ItemSubCategory::Shield}, {kViewShield}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same grid serves all the cases, so each call must also bring back stacks that the
    // previous filter took out.
    grid.UpdateItemSlots(stacks, false, &c.types, false, &c.subs);
    std::vector<std::int32_t> shown;
    // The test is for a slot object and not for an item, which is why the empty stack counts as
    // shown, with id 0.
    for (const auto& cell : grid.slotViews())
      if (cell->ItemSlot) shown.push_back(cell->ItemSlot->GetItemId());
    EXPECT_EQ(shown, c.ids);
  }
}

// Rows count four cells. With ShowCount, 18 stacks end inside the fifth row, so cells 19 and 20
// stay visible but empty and the other 12 of 32 are hidden.
TEST_F(ItemCellsTest, EmptyRowsHideAndOverflowCellsShowOnlyTheirRow) {
  Spawn({});
  auto& counts = MakeGrid(32);
  counts.SetInventorySlotDisplayType(InventorySlotDisplayType::ShowCount);
  counts.UpdateItemSlots(Many(18), false, nullptr, false, nullptr);
  EXPECT_EQ(Visible(counts), std::string(18, 'x') + "oo" + std::string(12, '.'));
  // Without ShowCount set, the same 18 stacks leave all 14 spare cells visible.
  auto& bag = MakeGrid(32);
  bag.UpdateItemSlots(Many(18), false, nullptr, false, nullptr);
  EXPECT_EQ(Visible(bag), std::string(18, 'x') + std::string(14, 'o'));

  // Of 50 stacks, 48 fill the regular cells and two spill over. Only the row they start is opened,
  // indexes 48 to 51, and its two empty cells carry the overlay as well; index 47 is the last
  // regular cell and has none.
  auto& overflow = MakeGrid(64);
  overflow.CanOverflow = true;
  overflow.SlotsUntilOverflow = 48;
  overflow.UpdateItemSlots(Many(50), false, nullptr, false, nullptr);
  EXPECT_EQ(Visible(overflow), std::string(50, 'x') + "oo" + std::string(12, '.'));
  const auto& cells = overflow.slotViews();
  EXPECT_FALSE(cells[47]->OverflowOverlay->activeSelf());
  for (int i : {48, 49, 50, 51}) EXPECT_TRUE(cells[static_cast<std::size_t>(i)]->OverflowOverlay->activeSelf()) << i;

  // A list longer than the grid shows what fits.
  auto& small = MakeGrid(4);
  small.UpdateItemSlots(Many(6), false, nullptr, false, nullptr);
  EXPECT_EQ(Visible(small), "xxxx");
}

// Follows one selection through refills: it belongs to the cell and not to the stack, so it
// survives a change of stack and ends when the cell is left empty. Each change is seen through the
// grid's event, where a null pointer means that nothing is selected.
TEST_F(ItemCellsTest, TheSelectionStaysOnItsCellAcrossRefills) {
  Spawn({});
  auto& grid = MakeGrid(4);
  std::vector<InventorySlotView*> raised;
  grid.OnItemSelected += [&raised](InventorySlotView* cell) { raised.push_back(cell); };
  grid.UpdateItemSlots({ViewStack(kViewEel, 2, 1), ViewStack(kViewSword, 1, 2), ViewStack(kViewRing, 1, 3)}, false, nullptr,
                       false, nullptr);
  InventorySlotView* third = grid.slotViews()[2].get();
  third->SetSelected(true);
  // Comparing the whole list proves that one tap raises the event exactly once, and that the first
  // fill raised nothing.
  ASSERT_EQ(raised, std::vector<InventorySlotView*>{third});
  EXPECT_TRUE(third->ActiveOverlay->activeSelf());

  // Another stack moved into the cell: the cell stays selected and is raised again.
  grid.UpdateItemSlots({ViewStack(kViewEel, 2, 1), ViewStack(kViewSword, 1, 2), ViewStack(kViewShield, 1, 4)}, false, nullptr,
                       false, nullptr);
  EXPECT_EQ(raised.back(), third);
  EXPECT_TRUE(third->Selected);
  EXPECT_EQ(third->ItemSlot->GetItemId(), kViewShield);

  // Another cell takes the selection from it.
  grid.slotViews()[0]->SetSelected(true);
  EXPECT_FALSE(third->Selected);
  EXPECT_EQ(grid.selected(), grid.slotViews()[0].get());

  // With DisallowToggleSelect, a tap on the selected cell changes nothing.
  InventorySlotView* first = grid.slotViews()[0].get();
  first->DisallowToggleSelect = true;
  // The number of events is compared, because a needless second event would carry the same cell
  // and leave the last entry looking unchanged.
  const std::size_t before = raised.size();
  first->SetSelected(true);
  EXPECT_TRUE(first->Selected);
  EXPECT_EQ(raised.size(), before);

  // The cell is empty after the refill: the event is raised with none.
  grid.UpdateItemSlots({}, false, nullptr, false, nullptr);
  EXPECT_EQ(raised.back(), nullptr);
  EXPECT_FALSE(first->Selected);
}

// Answers from the flag alone and ignores the item, so a case can allow or refuse quest items
// without a quest. It refuses until the flag is set.
class FixedQuestDrops : public IQuestItemDrops {
 public:
  bool CanDropQuestItem(const IItem&) const override { return allowed; }
  bool allowed = false;
};

// Plain entries go into the loot list, and a non-empty group becomes one selector group. An empty
// group adds none, so the pack then has no groups at all.
std::shared_ptr<PackItem> LootPack(std::vector<ItemStackDefinition> loot, std::vector<ItemStackDefinition> group) {
  auto pack = std::make_shared<PackItem>();
  pack->PackData.ItemsAsLoot = std::move(loot);
  if (!group.empty()) {
    SelectorGroupData selector;
    selector.SelectorGroup = std::move(group);
    pack->PackData.SelectorGroups.push_back(std::move(selector));
  }
  return pack;
}

// Without a chance the entry counts as certain: no drop chance flag and 100 percent. A group entry
// keeps its percentage but not the flag, so an eel with 5 in a group stores 5, HasDropChance false
// and InSelectorGroup true.
ItemStackDefinition LootEntry(std::int32_t itemId, std::optional<double> chance = std::nullopt, bool inGroup = false) {
  ItemStackDefinition entry(itemId);
  entry.HasDropChance = chance.has_value() && !inGroup;
  entry.InSelectorGroup = inGroup;
  entry.ChanceOfDropPercent = chance.value_or(100);
  return entry;
}

// Entries for the same item become one cell with the best chance, whichever comes first: 2 and 30
// give "Very High" in both orders. Cells are then ordered by band and, within a band, by
// sub-category, so the amulet with 26 stands before the ring with 30. With bands off the
// sub-category decides alone.
TEST_F(ItemCellsTest, TheLootGridMergesEntriesAndOrdersThem) {
  Spawn({});
  auto drops = std::make_shared<FixedQuestDrops>();
  // The lambda holds its own share of the stub, so the service stays valid while it is registered.
  // ResetAll at the end takes it out again, since services are shared beyond this fixture.
  HudServices::SetService<IQuestItemDrops>([drops]() -> IQuestItemDrops* { return drops.get(); });
  struct Case {
    const char* name;
    std::shared_ptr<PackItem> pack;
    bool bands, questAllowed;
    std::vector<std::string> cells;  // "<id> <band>"
  } cases[] = {
      {"merged, certain", LootPack({LootEntry(kViewEel)}, {LootEntry(kViewEel, 5, true)}), true, false, {"11 Certain"}},
      {"highest chance", LootPack({LootEntry(kViewRing, 2), LootEntry(kViewRing, 30)}, {}), true, false, {"17 Very High"}},
      {"stored band", LootPack({LootEntry(kViewRing, 30), LootEntry(kViewRing, 2)}, {}), true, false, {"17 Very High"}},
      {"by band, then sub-category", LootPack({LootEntry(kViewRing, 30), LootEntry(kViewSword), LootEntry(kViewAmulet, 26)}, {}), true, false,
       {"12 Certain", "18 Very High", "17 Very High"}},
      {"no bands", LootPack({LootEntry(kViewSword, 30), LootEntry(kViewSword, 2), LootEntry(kViewAmulet), LootEntry(kViewRing)}, {}), false, false,
       {"18 -", "17 -", "12 -"}},
      {"quest item kept out", LootPack({LootEntry(kViewLetter), LootEntry(kViewEel)}, {}), false, false, {"11 -"}},
      {"quest item allowed", LootPack({LootEntry(kViewLetter), LootEntry(kViewEel)}, {}), false, true, {"21 -", "11 -"}},
      {"empty", LootPack({}, {}), true, false, {}},
  };
  auto& grid = MakeGrid<LootInventorySlotsView>(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag has to be set before UpdateLoot, because the quest item is kept or dropped while
    // the grid is being filled.
    drops->allowed = c.questAllowed;
    grid.UpdateLoot(*c.pack, false, c.bands, nullptr, false);
    std::vector<std::string> shown;
    for (const auto& cell : grid.slotViews())
      if (cell->ItemSlot) shown.push_back(std::to_string(cell->ItemSlot->GetItemId()) + " " + Count(*cell));
    EXPECT_EQ(shown, c.cells);
  }
  grid.UpdateLoot(*LootPack({LootEntry(kViewEel)}, {LootEntry(kViewEel, 5, true)}), false, true, nullptr, false);
  const auto* merged = dynamic_cast<const LootInventorySlot*>(grid.lootSlots().at(0).get());
  // The merged entry carries 99.9, neither the 100 of the certain entry nor the 5 of the group.
  EXPECT_DOUBLE_EQ(merged->DropChance, 99.9);
  // No durability is given for the loot sword, so its slot must come out with the full 100 and not
  // 0.
  grid.UpdateLoot(*LootPack({LootEntry(kViewSword)}, {}), false, false, nullptr, false);
  EXPECT_EQ(dynamic_cast<const InventorySlot*>(grid.lootSlots().at(0).get())->Durability, 100);
  HudServices::ResetAll();
}

// The cell holds a real sword, yet its filter still puts it in filter mode, so the tap neither
// selects it nor fails for want of a screen to open.
TEST_F(ItemCellsTest, FilterCellsDoNothingWithoutTheMenus) {
  Spawn({});
  // Without a menu manager a filter cell does nothing; the screens' own tests open them.
  InventorySlotView& cell = Cell(InventorySlotDisplayType::Equipment);
  auto& filter = cell.object().AddComponent<ItemTypesData>();
  filter.ItemTypes = {ItemTypes::MainHand};
  cell._filteredItemTypes = &filter;
  cell.SetInventorySlot(ViewStack(kViewSword, 1, 3, 50), false, false, true, true, false);
  EXPECT_TRUE(cell.InFilterMode());
  cell.SetSelected(true);
  EXPECT_FALSE(cell.Selected);
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

// The strip half gives three bars two stacks, so the last bar must hide, and a tapped bar must
// pass its own stack to the callback. Unlike a bag cell, a bar writes "x1" for a single unit. The
// generic half checks the toggling of a lone slot.
TEST_F(ItemCellsTest, StripCellsCallBackAndGenericCellsFollowTheSelectionRules) {
  Spawn({});
  engine::SceneObject& strip = UiBuilder::Rect(*canvas, "Strip", {0, 0}, {400, 100});
  std::vector<InventorySlotBarView*> bars;
  for (int i = 0; i < 3; ++i) {
    engine::SceneObject& cell = UiBuilder::Rect(strip, "Bar" + std::to_string(i), {0, 0}, {90, 90});
    auto& bar = cell.AddComponent<InventorySlotBarView>();
    bar.ItemIconImage = &UiBuilder::Image(cell, "Icon", {0, 0}, {80, 80});
    bar.RarityImage = &UiBuilder::Image(cell, "Rarity", {0, 0}, {90, 90});
    bar.ItemCount = &UiBuilder::Label(cell, "Count", {0, -30}, {90, 30});
    bar.ItemName = &UiBuilder::Label(cell, "Name", {0, 30}, {90, 30}, "", engine::TextKind::Rich);
    bars.push_back(&bar);
  }
  auto& view = strip.AddComponent<InventoryBarSlotsView>();
  std::vector<std::int32_t> picked;
  // An empty slot would be noted as -1, which cannot be mistaken for an item id.
  view.SetItemSlots([&picked](std::shared_ptr<IInventorySlot> s) { picked.push_back(s ? s->GetItemId() : -1); },
                    {ViewStack(kViewSword, 1, 1), ViewStack(kViewEel, 1234567, 2)}, true);
  EXPECT_EQ(bars[0]->ItemCount->text, "x1");
  EXPECT_EQ(bars[1]->ItemCount->text, "x" + InventoryManager::ToItemCountText(1234567));
  EXPECT_NE(bars[1]->ItemName->text.find("Item 11"), std::string::npos);
  EXPECT_FALSE(bars[2]->object().activeSelf());
  bars[1]->OnSelected();
  EXPECT_EQ(picked, std::vector<std::int32_t>{kViewEel});

  engine::SceneObject& generic = UiBuilder::Rect(*canvas, "Generic", {0, 0}, {90, 90});
  auto& cell = generic.AddComponent<ItemSlotView>();
  cell.ItemIconImage = &UiBuilder::Image(generic, "Icon", {0, 0}, {80, 80});
  cell.ActiveOverlay = &UiBuilder::Rect(generic, "Selected", {0, 0}, {90, 90});
  std::vector<bool> selections;  // true: the cell, false: none
  auto onSelected = [&selections](ISlot<std::shared_ptr<IItemSlot>>* s) { selections.push_back(s != nullptr); };
  cell.InitializeSlot(std::shared_ptr<IItemSlot>(ViewStack(kViewRing, 1, 3)), onSelected, true, false);
  EXPECT_TRUE(cell.ItemIconImage->object().activeSelf());
  // Each call flips the selection although it passes false: on, off, on. Emptying the slot then
  // adds the fourth entry.
  cell.SetSelected(false);
  cell.SetSelected(false);
  cell.SetSelected(false);
  // Emptied while selected: the callback hears none.
  cell.InitializeSlot(std::nullopt, onSelected, true, false);
  EXPECT_EQ(selections, (std::vector<bool>{true, false, true, false}));
  EXPECT_FALSE(cell.Selected);
  EXPECT_FALSE(cell.ItemIconImage->object().activeSelf());
}

}  // namespace
}  // namespace varnhold
