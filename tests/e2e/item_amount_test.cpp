// Item amounts and gain notices end to end: the sandbox hands the running client five bowls of broth with
// a notice, which flies into the HUD's bag button; using the stack asks how many in the item amount
// dialog, and the chosen count is what the server takes from the bag.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/sample_pack_world.h"
#include "entities/characters/player_entity.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/notices/collect_items_view.h"
#include "inventory/views/item_amount_dialog_view.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

constexpr const char* kAmountDevice = "device-amounts";
constexpr std::int32_t kAmountBroth = 143;  // the pack's multi-use Reed Broth

class ItemAmountEndToEnd : public SamplePackWorldTest {
 protected:
  ItemAmountEndToEnd() : SamplePackWorldTest(kAmountDevice, "Tamsin") {}

  BagInventoryController* Bag() const { return Local()->GetController<BagInventoryController>(); }
  std::shared_ptr<InventorySlot> Broth() const {
    for (const auto& slot : Bag()->Data().ToList())
      if (slot->ItemId == kAmountBroth) return slot;
    return nullptr;
  }
  std::int32_t BrothCount() const {
    const auto total = Bag()->GetAllItemsOfId(kAmountBroth);
    return total ? total->ItemCount : 0;
  }
};

TEST_F(ItemAmountEndToEnd, AGainFliesInAsANoticeAndTheChosenAmountIsUsed) {
  EnterWorld();
  ASSERT_NE(Local(), nullptr);
  auto* notices = testing::InScene<CollectItemsView>(e, "HUD");
  ASSERT_NE(notices, nullptr);
  GainItemsPopup* popup = notices->_gainItemsPopup.get();
  ASSERT_NE(popup, nullptr);

  InventorySlot broth;
  broth.ItemId = kAmountBroth;
  broth.ItemCount = 5;
  servers.Game(0).GiveItems(Account().AccountId, {broth}, true);
  ASSERT_TRUE(Run([&] { return BrothCount() == 5 && popup->object().activeSelf(); })) << Seen();
  ImageTextItemView& entry = *popup->Slots[0];
  EXPECT_TRUE(entry.object().activeSelf());
  EXPECT_EQ(entry.Text->text, "5");
  EXPECT_FALSE(popup->Slots[1]->object().activeSelf());
  // The entry lands in the bag button and hides itself.
  ASSERT_TRUE(Run([&] { return !entry.object().activeSelf() && popup->RunningCount() == 0; }, 10)) << Seen();

  Bag()->UseItem(Broth());
  ItemAmountDialogView* dialog = nullptr;
  ASSERT_TRUE(Run(
      [&] {
        for (PopupWindow* w : PopupManager::Instance()->ActivePopupStack())
          if (auto* d = dynamic_cast<ItemAmountDialogView*>(w); d && d->object().activeSelf()) dialog = d;
        return dialog != nullptr;
      },
      10))
      << Seen();
  EXPECT_EQ(dialog->maxAmount(), 5);
  EXPECT_EQ(dialog->_title->text, "Use Items");
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, dialog->object(), "Increase"));
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, dialog->object(), "Increase"));
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *dialog->_okButton));
  // The broth asks once more before it is eaten.
  auto* confirm = PopupManager::Instance()->GetPopup<PopupDialogView>();
  ASSERT_TRUE(Run([&] { return confirm && confirm->object().activeSelf(); }, 10)) << Seen();
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *confirm->_okButton));
  ASSERT_TRUE(Run([&] { return BrothCount() == 2; })) << Seen();
}

}  // namespace
}  // namespace varnhold
