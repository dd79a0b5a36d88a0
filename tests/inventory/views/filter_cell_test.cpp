/*
 * Checks that selecting a cell with an item type filter opens a screen and leaves the cell itself
 * unselected. FilterCell builds the cell with its filter data and click kind; the test then fills
 * it with a stack, selects it, runs a few frames and reads the last data handed to the recorded
 * screen. The click kind and the stack's slot id decide between the bag and the collections, and
 * both screens must receive the filter's types.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hud/actions/screen_actions.h"
#include "hud/bag/bag_screen_data.h"
#include "inventory/views/inventory_slot_view.h"
#include "ui/screen_fixture.h"

namespace varnhold {
namespace {

// A cell that stands for a kind of item (an equipment place) opens a screen instead of selecting itself.
class FilterCellTest : public ScreenTest {
 protected:
  InventorySlotView& FilterCell(FilterClickEvent click) {
    engine::SceneObject& holder = e.CreateObject("Holder");
    auto& filter = holder.AddComponent<ItemTypesData>();
    filter.ItemTypes = {ItemTypes::Head, ItemTypes::Ring};
    filter.ItemSubCategories = {ItemSubCategory::Ring};
    filter.Secondary = false;
    InventorySlotView& cell = InventorySlotView::Build(holder, "Cell", {0, 0}, {100, 100});
    cell._filteredItemTypes = &filter;
    cell.OnFilterClickEvent = click;
    return cell;
  }
};

TEST_F(FilterCellTest, ATapOpensTheFilteredBagOrTheCollections) {
  auto shownStack = std::make_shared<InventorySlot>();
  shownStack->ItemId = 1;
  shownStack->ItemCount = 1;
  shownStack->SlotId = 4;
  // Both stacks hold the same item and differ only in the slot id, so this pair of cases shows
  // that the id alone sends the tap to the collections.
  auto collectionStack = std::make_shared<InventorySlot>(*shownStack);
  collectionStack->SlotId = kSlotIdExemptFromUniqueness;
  struct Case {
    FilterClickEvent click;
    std::shared_ptr<InventorySlot> stack;
    const char* screen;
  } cases[] = {
      {FilterClickEvent::FilterBag, nullptr, ScreenKeys::BagInventory},
      {FilterClickEvent::FilterCollections, shownStack, ScreenKeys::BagInventory},
      {FilterClickEvent::FilterCollections, collectionStack, ScreenKeys::CollectionsWindow},
      {FilterClickEvent::FilterCollections, nullptr, ScreenKeys::CollectionsWindow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    menu->CloseScreens();
    e.RunFrames(2);
    InventorySlotView& cell = FilterCell(c.click);
    cell.SetInventorySlot(c.stack, false, false, true, true, false);
    cell.SetSelected(true);
    e.RunFrames(3);
    RecordingScreenView* view = View(c.screen);
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->shown.empty());
    EXPECT_FALSE(cell.Selected);
    // The type of the data tells which screen was opened: the bag also gets the sub-categories and
    // the secondary flag, the collections get the Equippable category and the owned filter.
    if (auto* bag = dynamic_cast<BagScreenData*>(view->shown.back().get())) {
      EXPECT_EQ(bag->FilterItemTypes, (std::vector<ItemTypes>{ItemTypes::Head, ItemTypes::Ring}));
      EXPECT_EQ(bag->FilterItemSubCategories, std::vector<ItemSubCategory>{ItemSubCategory::Ring});
      EXPECT_FALSE(bag->Secondary);
    } else {
      auto* book = dynamic_cast<CollectionScreenData*>(view->shown.back().get());
      ASSERT_NE(book, nullptr);
      EXPECT_EQ(book->ActiveSubCategories, (std::vector<ItemTypes>{ItemTypes::Head, ItemTypes::Ring}));
      EXPECT_TRUE(book->FilterOwned);
      EXPECT_EQ(book->ActiveCategory, CollectionCategory::Equippable);
    }
  }
}

}  // namespace
}  // namespace varnhold
