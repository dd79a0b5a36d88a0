// Opening a chest from the bag end to end: its contents and rarity chances can be looked at first; the
// sandbox opens it, the HUD's reveal plays to its continue button, and the bag screen comes back with the
// rest of the stack selected and the rewards in the bag.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/sample_pack_world.h"
#include "entities/characters/player_entity.h"
#include "hud/actions/screen_actions.h"
#include "inventory/actionpanel/action_panel_lists.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/actionpanel/item_action_buttons.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/rewards/open_reward_result_view.h"
#include "inventory/rewards/reward_info_view.h"
#include "inventory/rewards/use_horn_result_view.h"
#include "inventory/views/bag_inventory_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "inventory/views/rarity_drop_chances_view.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

// Opens reward items from the bag screen and follows each one from the tap to the changed bag.
// PrepareAccount stocks the sandbox account with two chests and a horn; each test then enters the
// world, opens the bag through the HUD, selects a slot and taps the action button that the panel
// offers for it. The reveal views already sit hidden in the HUD, so a test finds its view first
// and waits for it to become active, play out and offer its continue button. Bag counts are waited
// for rather than read once.
constexpr const char* kRevealDevice = "device-chest-reveal";
constexpr std::int32_t kRevealHoard = 151;   // a chest shown by rarity
constexpr std::int32_t kRevealCredits = 5;   // its sure drop
constexpr std::int32_t kRevealHorn = 501;    // a horn whose herd gives the strider
constexpr std::int32_t kRevealStrider = 130;

class ChestRevealEndToEnd : public SamplePackWorldTest {
 protected:
  ChestRevealEndToEnd() : SamplePackWorldTest(kRevealDevice, "Ysolde") {}

  // Edits a copy of the stored account, so nothing takes effect until Update writes it back. The
  // account must already exist, since the lookup result is dereferenced unchecked. The bag is
  // replaced whole, which fixes the starting counts the tests rely on.
  void PrepareAccount() override {
    SandboxAccount account = *servers.Accounts()->Accounts().FindByLogin(AuthType::Device, kRevealDevice);
    account.StarterBagDue = false;
    InventorySlot hoards;
    hoards.ItemId = kRevealHoard;
    // Two, so that opening one leaves a stack of one to be selected again.
    hoards.ItemCount = 2;
    hoards.SlotId = 1;
    InventorySlot horn;
    horn.ItemId = kRevealHorn;
    horn.ItemCount = 1;
    horn.SlotId = 2;
    account.Bag = {hoards, horn};
    servers.Accounts()->Accounts().Update(account);
  }
  BagInventoryController* Bag() const { return Local()->GetController<BagInventoryController>(); }
  // Gives null when the HUD button is missing, the tap fails or the window never shows. The shown
  // flag decides the result, because view may already point at a window that was found but not yet
  // shown.
  BagInventoryView* OpenBag() {
    auto* open = testing::InScene<OpenBagInventory>(e, "HUD");
    if (!open || !vhtest::Tapped(vhtest::TapWhenReachable(e, *open->GetComponent<engine::Button>())))
      return nullptr;
    BagInventoryView* view = nullptr;
    const bool shown = Run([&] {
      view = BagInventoryWindow::Find(e);
      return view && view->IsShown();
    });
    return shown ? view : nullptr;
  }
  // Callers select a slot first, since the panel's action button belongs to the selected item.
  static ItemActionButton* ItemButton(BagInventoryView& view) {
    return view._inventoryActionPanelView->ActionContent->object().GetComponentInChildren<ItemActionButton>(true);
  }
};

TEST_F(ChestRevealEndToEnd, TheChestsContentsThenItsRevealAndTheRestOfTheStackSelectedAgain) {
  EnterWorld();
  ASSERT_NE(Local(), nullptr);
  auto* reveal = testing::InScene<OpenRewardResultView>(e, "HUD");
  ASSERT_NE(reveal, nullptr) << "the HUD holds the reveal";
  EXPECT_FALSE(reveal->object().activeSelf());

  BagInventoryView* view = OpenBag();
  ASSERT_NE(view, nullptr) << Seen();
  InventorySlotView* hoard = view->_inventorySlotsView->FindView(kRevealHoard);
  ASSERT_NE(hoard, nullptr);
  // Selecting the slot fills the panel; the contents row and the Open button looked up below
  // depend on it.
  hoard->SetSelected(true);

  // The description's contents row opens what the chest can hold, with the chance of each rarity.
  auto* contents = view->_inventoryActionPanelView->object().GetComponentInChildren<panel::ChestContentsView>(true);
  ASSERT_NE(contents, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *contents->object().GetComponent<engine::Button>()));
  RewardInfoView* info = nullptr;
  ASSERT_TRUE(Run([&] {
    const auto shown = PopupManager::Instance()->ActivePopupStack();
    // The cast yields null for any other kind of popup, so the wait goes on until the reward info
    // is last in the stack.
    info = shown.empty() ? nullptr : dynamic_cast<RewardInfoView*>(shown.back());
    return info != nullptr;
  })) << Seen();
  EXPECT_EQ(info->RewardName->text, "Hag's Hoard");
  EXPECT_EQ(info->_lootHeadingText->text, "Possible Loot");
  EXPECT_FALSE(info->_rarityDropChancesView->rows().empty());
  info->CheckAndClose(true);

  auto* open = ItemButton(*view);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->label(), "Open");
  // The chest's credits are compared with this count, not with a fixed amount, so the check holds
  // whatever number drops.
  const std::int32_t creditsBefore = BagCount(kRevealCredits);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *open->ButtonView->Button));
  // Waiting for Playing() here matters: otherwise the later wait for it to turn false could pass
  // before the reveal had begun.
  ASSERT_TRUE(Run([&] { return reveal->object().activeSelf() && reveal->Playing(); })) << Seen();
  EXPECT_FALSE(reveal->orderedRewardItems().empty());
  // The reveal plays to its continue button (the first opening ever cannot be skipped).
  EXPECT_FALSE(reveal->_skip->object().activeSelf());
  ASSERT_TRUE(Run([&] { return !reveal->Playing(); }, 1200)) << Seen();
  ASSERT_TRUE(reveal->Continue->object().activeSelf());
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *reveal->Continue));
  EXPECT_FALSE(reveal->object().activeSelf());
  // Of the 2 chests, one was opened, so 2 - 1 = 1 remains.
  ASSERT_TRUE(Run([&] { return BagCount(kRevealHoard) == 1; })) << Seen();
  EXPECT_GT(BagCount(kRevealCredits), creditsBefore);
  // The rest of the stack is selected again in the panel.
  InventorySlotView* rest = view->_inventorySlotsView->FindView(kRevealHoard);
  // The slot is looked up anew by item id instead of trusting the earlier hoard pointer across the
  // bag's change.
  ASSERT_NE(rest, nullptr);
  EXPECT_TRUE(rest->Selected);
  EXPECT_TRUE(view->_inventoryActionPanelView->showsContent());
}

TEST_F(ChestRevealEndToEnd, AUsedHornRevealsTheMountItGaveInItsPreview) {
  EnterWorld();
  ASSERT_NE(Local(), nullptr);
  auto* reveal = testing::InScene<UseHornResultView>(e, "HUD");
  ASSERT_NE(reveal, nullptr);
  BagInventoryView* view = OpenBag();
  ASSERT_NE(view, nullptr) << Seen();
  InventorySlotView* horn = view->_inventorySlotsView->FindView(kRevealHorn);
  ASSERT_NE(horn, nullptr);
  horn->SetSelected(true);
  auto* use = ItemButton(*view);
  ASSERT_NE(use, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *use->ButtonView->Button));
  ASSERT_TRUE(Run([&] { return reveal->object().activeSelf(); })) << Seen();
  // Three stages are awaited in turn: the view active, the result revealed, then the mount model
  // present. Separate waits make a failure show which stage was not reached.
  ASSERT_TRUE(Run([&] { return reveal->revealed(); }, 1200)) << Seen();
  ASSERT_TRUE(Run([&] { return reveal->currentMount() != nullptr; })) << Seen();
  EXPECT_TRUE(reveal->_mount->activeSelf());
  EXPECT_NE(reveal->_resultText->text.find("Marsh Strider Saddle"), std::string::npos);
  EXPECT_TRUE(reveal->_continue->object().activeSelf());
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *reveal->_continue));
  EXPECT_FALSE(reveal->object().activeSelf());
  // Checked straight after the continue tap, with no wait, so the view must drop its model as it
  // hides.
  EXPECT_EQ(reveal->currentMount(), nullptr) << "hidden, the model goes with its load";
  // Both counts sit in one condition, so the test passes only when the horn has gone from 1 to 0
  // and the strider is there at the same moment.
  ASSERT_TRUE(Run([&] { return BagCount(kRevealStrider) == 1 && BagCount(kRevealHorn) == 0; })) << Seen();
}

}  // namespace
}  // namespace varnhold
