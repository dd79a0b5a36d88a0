// The drop chance of each rarity in a pack, over packs of the views' small item table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "inventory/views/rarity_drop_chances_view.h"
#include "item_views_world.h"
#include "ui/framework/name_value_item_view.h"

namespace varnhold {
namespace {

using namespace views_items;

class RarityDropChancesTest : public ItemViewsWorld {
 protected:
  // The view is wired by hand: it gets a parent for its rows and a template function which builds
  // one row under the parent it is given. The two labels must be set on the item before it is
  // returned, as Rows reads the text through them.
  RarityDropChancesTest() {
    engine::SceneObject& holder = UiBuilder::Rect(*canvas, "DropChances", {0, 0}, {400, 400});
    view = &holder.AddComponent<RarityDropChancesView>();
    view->_dropChanceParent = &UiBuilder::Rect(holder, "Rows", {0, 0}, {400, 400});
    view->_rowTemplate = [](engine::SceneObject& parent) -> NameValueItemView& {
      engine::SceneObject& row = UiBuilder::Rect(parent, "Row", {0, 0}, {400, 40});
      auto& item = row.AddComponent<NameValueItemView>();
      item.Name = &UiBuilder::Label(row, "Name", {-100, 0}, {200, 40});
      item.Value = &UiBuilder::Label(row, "Value", {100, 0}, {200, 40});
      return item;
    };
  }

  // Chances are raw weights and need not add up to 100. An id may also repeat, since each pair
  // becomes a stack of its own.
  static std::shared_ptr<PackItem> Pack(std::vector<std::pair<std::int32_t, double>> stacks) {
    auto pack = std::make_shared<PackItem>();
    for (auto [id, chance] : stacks) {
      ItemStackDefinition stack(id);
      stack.HasDropChance = true;
      stack.ChanceOfDropPercent = chance;
      pack->PackData.Items.push_back(stack);
    }
    return pack;
  }
  // Joins name and value with a space, so a row reads "Common 80.0%" and one comparison checks
  // text, order and count together.
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    for (NameValueItemView* row : view->rows()) out.push_back(row->Name->text + " " + row->Value->text);
    return out;
  }

  RarityDropChancesView* view = nullptr;
};

// A rarity's share is the sum of its stacks' chances over the sum for the pack. Eel 50 and coins
// 30 are both common, giving 80 of 100; in the second pack the total is 4, so the amulet's 2 is
// 50% and the boots' 1 is 25%. A total of 0 must give 0.0% and not a division by zero.
TEST_F(RarityDropChancesTest, EachRarityInOrderWithItsShareOfThePacksChances) {
  struct Case {
    const char* what;
    std::shared_ptr<PackItem> pack;
    std::vector<std::string> rows;
  } cases[] = {
      {"two commons and a rare", Pack({{kViewEel, 50}, {kViewCoins, 30}, {kViewSword, 20}}),
       {"Common 80.0%", "Rare 20.0%"}},
      {"rarities in ascending order whatever the pack's order",
       Pack({{kViewBoots, 1}, {kViewSword, 1}, {kViewAmulet, 2}}), {"Garbage 50.0%", "Rare 25.0%", "Mythical 25.0%"}},
      {"every chance 0", Pack({{kViewEel, 0}, {kViewSword, 0}}), {"Common 0.0%", "Rare 0.0%"}},
      {"one rarity takes all", Pack({{kViewEel, 5}}), {"Common 100.0%"}},
      {"an empty pack", Pack({}), {}},
  };
  for (Case& c : cases) {
    // The same view is shown again for each pack, so rows left from a longer list would be caught
    // by the child count, down to no rows for the empty pack.
    view->Show(*c.pack, true);
    EXPECT_EQ(Rows(), c.rows) << c.what;
    // The previous showing's rows are gone.
    EXPECT_EQ(view->_dropChanceParent->children().size(), c.rows.size()) << c.what;
  }
}

TEST_F(RarityDropChancesTest, WithoutPercentagesEachRowNamesItsBandInTheRaritysColour) {
  // Entry 3 is the one for Rare, the sword's rarity. The other entries stay white, so the colour
  // on the second row can only come from here.
  InventoryManager::Instance()->RarityColorTable[3] = engine::Color{0, 0.44f, 0.87f, 1};
  view->Show(*Pack({{kViewEel, 0}, {kViewSword, 0}}), false);
  ASSERT_EQ(view->rows().size(), 2u);
  // With chances of 0, each row is expected to carry the same band name that a chance of -1 gets.
  const std::string lastBand = InventoryManager::Instance()->GetGroupDropRarityData(-1).Name;
  for (NameValueItemView* row : view->rows()) EXPECT_EQ(row->Value->text, lastBand);
  EXPECT_EQ(view->rows()[1]->Name->color, (engine::Color{0, 0.44f, 0.87f, 1}));
  EXPECT_EQ(view->rows()[1]->Value->color, (engine::Color{0, 0.44f, 0.87f, 1}));
}

}  // namespace
}  // namespace varnhold
