// The popup of what a pack can hold: its loot grid, its rarity chances, and the item-stats preview
// beside it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/item.h"
#include "engine/ui/ui_system.h"
#include "inventory/actionpanel/action_panel_lists.h"
#include "inventory/actionpanel/preview_window.h"
#include "inventory/rewards/reward_info_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/loot_inventory_slots_view.h"
#include "inventory/views/rarity_drop_chances_view.h"
#include "ui/framework/name_value_item_view.h"
#include "../views/item_views_world.h"

namespace varnhold {
namespace {

using namespace views_items;

// Puts the popup and the preview under one parent and registers both with the popup manager, so
// that opening, tapping and closing run through the same paths for the two together.
class RewardInfoViewTest : public ItemViewsWorld {
 protected:
  RewardInfoViewTest() {
    view = &RewardInfoView::Build(*popups.popupParent);
    popups.manager->PopupWindows.push_back(engine::Ref<PopupWindow>(view));
    stats = &ItemStatsPreviewPanel::Build(*popups.popupParent);
    // Moves the preview to the side, so that a tap at its centre is aimed at it and not at the
    // popup.
    stats->transform().SetPosition({700, 0, 0});
    popups.manager->ItemStatsPopup = stats;
    Spawn({});
  }

  // Each pair is an item id and its drop chance in percent. The stack goes into both Items and
  // ItemsAsLoot, so the two lists of the pack agree.
  static std::shared_ptr<PackItem> Pack(const std::string& name, bool byRarity,
                                        std::vector<std::pair<std::int32_t, double>> stacks) {
    auto pack = std::make_shared<PackItem>();
    pack->ItemData().Name = name;
    pack->DisplayByRarity = byRarity;
    for (auto [id, chance] : stacks) {
      ItemStackDefinition stack(id);
      stack.HasDropChance = true;
      stack.ChanceOfDropPercent = chance;
      pack->PackData.Items.push_back(stack);
      pack->PackData.ItemsAsLoot.push_back(stack);
    }
    return pack;
  }
  // Can be called again on the open popup, which is how the tests replace one pack by another.
  void Open(const std::shared_ptr<PackItem>& pack) {
    view->Initialize(std::make_shared<panel::RewardInfoViewPopupData>(pack))->Show();
    world.Pump();
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    for (NameValueItemView* row : view->_rarityDropChancesView->rows()) out.push_back(row->Name->text + " " + row->Value->text);
    return out;
  }
  // Sends a real mouse press at the centre of the object's rectangle, so the closing logic sees a
  // screen position just as it would from a player.
  void TapAt(engine::SceneObject& o) {
    world.Engine().input().InjectMouseDown(engine::UiSystem::CenterOnScreen(engine::RectOf(o)));
    world.Pump();
  }
  // The index is not checked, so a pack has to be opened first to fill the grid. The view keeps
  // ownership of the cell.
  InventorySlotView* Cell(int i) const { return view->InventorySlotsView->slotViews()[i].get(); }

  RewardInfoView* view = nullptr;
  ItemStatsPreviewPanel* stats = nullptr;
};

TEST_F(RewardInfoViewTest, APackByRarityListsItsChancesAndReopeningReplacesThem) {
  Open(Pack("Reed Cache", true, {{kViewEel, 50}, {kViewCoins, 30}, {kViewSword, 20}}));
  ASSERT_TRUE(view->object().activeSelf());
  EXPECT_EQ(view->RewardName->text, "Reed Cache");
  EXPECT_EQ(view->_lootHeadingText->text, "Possible Loot");
  EXPECT_TRUE(view->_rarityDropChancesView->object().activeSelf());
  // Chances are summed by rarity: eel 50 and coins 30 are both Common and make 80, and the sword's
  // 20 stands alone as Rare.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Common 80.0%", "Rare 20.0%"}));
  EXPECT_EQ(view->InventorySlotsView->lootSlots().size(), 3u);
  EXPECT_EQ(view->InventorySlotsView->OnItemSelected.ListenerCount(), 1u);

  // Another pack, not by rarity: the rows go, the grid shows its bands, still one listener.
  Open(Pack("Bittern Chest", false, {{kViewBoots, 10}}));
  EXPECT_EQ(view->_lootHeadingText->text, "Loot Drop Chance");
  EXPECT_FALSE(view->_rarityDropChancesView->object().activeSelf());
  EXPECT_EQ(view->InventorySlotsView->lootSlots().size(), 1u);
  // A second listener left by reopening would handle one selection twice.
  EXPECT_EQ(view->InventorySlotsView->OnItemSelected.ListenerCount(), 1u);
  // The popup is listed once among the rectangles that keep the preview open.
  EXPECT_EQ(stats->IgnoreCloseTransforms.size(), 1u);
}

// Show is still called on a popup without a pack, and it has to stay inactive.
TEST_F(RewardInfoViewTest, WithoutAPackNothingOpens) {
  view->Initialize(std::make_shared<panel::RewardInfoViewPopupData>(nullptr))->Show();
  world.Pump();
  EXPECT_FALSE(view->object().activeSelf());
}

TEST_F(RewardInfoViewTest, ATappedItemOpensThePreviewAndTapsInEitherKeepBothOpen) {
  Open(Pack("Reed Cache", true, {{kViewEel, 50}, {kViewSword, 50}}));
  // Selects the cell through its event, without a mouse press; the presses that follow test which
  // areas keep the windows open.
  Cell(0)->OnSelected.Invoke(Cell(0));
  world.Pump();
  ASSERT_TRUE(stats->object().activeSelf());
  ASSERT_NE(stats->Window->item(), nullptr);
  EXPECT_FLOAT_EQ(stats->transform().localScale().x, 0.8f);

  TapAt(stats->object());
  EXPECT_TRUE(view->object().activeSelf());
  EXPECT_TRUE(stats->object().activeSelf());
  // The title's parent is used as a spot inside the popup, so this press lands in the other of the
  // two windows.
  TapAt(*view->RewardName->object().parent());
  EXPECT_TRUE(view->object().activeSelf());
  EXPECT_TRUE(stats->object().activeSelf());

  // Outside both: the popup closes and takes the preview with it.
  world.Engine().input().InjectMouseDown({5, 5});
  world.Pump();
  EXPECT_FALSE(view->object().activeSelf());
  EXPECT_FALSE(stats->object().activeSelf());
  // Closing must also drop the selection listener, or the hidden popup would go on reacting to its
  // cells.
  EXPECT_EQ(view->selectionListeners(), 0);
}

}  // namespace
}  // namespace varnhold
