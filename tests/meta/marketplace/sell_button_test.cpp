/*
 * Drives the marketplace list button from a selected stack to the outgoing packet. The fixture
 * builds a screen whose form supplies price, quantity, NPC and slot state, and places the button
 * beneath it. A test hands over a stack with Set, calls PerformAction, pumps the world and, where
 * a dialog opens, confirms it. Results are read back from the world's record of sent packets or
 * from the popup manager's info texts.
 */
#include "inventory/actionpanel/sell_marketplace_action_button.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/item.h"
#include "inventory/actionpanel/marketplace_listing_form.h"
#include "meta/membership/membership_world.h"
#include "shared/packets/client/marketplace_packets.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {
namespace {

// The screen the list action sits in, as the button reads it.
class FixedListingForm : public engine::Component, public IMarketplaceListingForm {
 public:
  std::int32_t ListingPricePerItem() const override { return price; }
  std::int32_t ListingQuantity() const override { return quantity; }
  Guid ListingNpcGuid() const override { return npc; }
  bool HasFreeListingSlot() const override { return freeSlot; }
  // The listing test expects this price as a literal 7, so a new default has to be changed there
  // too.
  std::int32_t price = 7;
  std::int32_t quantity = 4;
  Guid npc = Guid::NewGuid();
  bool freeSlot = true;
};

// The defaults give an unbound stack at full durability, which the button accepts when tradable is
// set; each flag spoils one condition. Slot 3 reappears in the listing test as the expected slot
// id.
std::shared_ptr<InventorySlot> ListingStack(bool tradable, std::int32_t count, bool boundToAccount = false,
                                            bool damaged = false) {
  auto item = std::make_shared<EquipableItem>();
  item->ServerData().ServerId = 31;
  item->ItemData().Name = "Net";
  item->ItemData().Tradable = tradable;
  item->EquipableItemDataValue.HasDurability = true;
  item->EquipableItemDataValue.MaxDurability = 10;
  auto stack = std::make_shared<InventorySlot>();
  stack->ItemId = 31;
  stack->SlotId = 3;
  stack->ItemCount = count;
  stack->Durability = damaged ? 4 : 10;
  stack->Item = std::shared_ptr<Item>(item);
  // A failed enhancement binds the stack to the account.
  if (boundToAccount) stack->FailedEnhanceCount = 1;
  return stack;
}

class SellButtonTest : public MetaWorld {
 protected:
  // The button's view is wired by hand before the pump, and the visibility test reads the button's
  // state through that pointer.
  SellButtonTest() {
    auto& popupRoot = world.Engine().CreateObject("Popups");
    dialog = &CommonPopupBuilders::BuildPopupDialogView(popupRoot);
    popups->AddPopups({engine::Ref<PopupWindow>(dialog)}, {});
    engine::SceneObject& screen = world.Engine().CreateObject("Screen");
    form = &screen.AddComponent<FixedListingForm>();
    engine::SceneObject& holder = UiBuilder::Rect(screen, "List", {0, 0}, {200, 60});
    button = &holder.AddComponent<SellMarketPlaceActionButton>();
    engine::Button& widget = UiBuilder::Button(holder, "Button", {0, 0}, {200, 60}, "List");
    auto& view = widget.object().AddComponent<ButtonView>();
    view.Button = &widget;
    button->ButtonView = &view;
    world.Pump();
  }
  std::shared_ptr<InventoryActionButtonData> Selection(std::shared_ptr<InventorySlot> stack, bool equipped = false) {
    auto data = std::make_shared<InventoryActionButtonData>();
    data->InventorySlot = std::move(stack);
    data->Equipped = equipped;
    return data;
  }
  // Filters everything sent so far, so earlier listings stay in the result and a test has to
  // compare the size before and after its action.
  std::vector<std::shared_ptr<ClientListMarketplaceItemPacket>> Listings() const {
    std::vector<std::shared_ptr<ClientListMarketplaceItemPacket>> found;
    for (const auto& sent : world.Sent())
      if (auto list = std::dynamic_pointer_cast<ClientListMarketplaceItemPacket>(sent)) found.push_back(list);
    return found;
  }

  PopupDialogView* dialog = nullptr;
  FixedListingForm* form = nullptr;
  SellMarketPlaceActionButton* button = nullptr;
};

// Each refused row differs from the first in one respect: untradable, equipped, bound, or
// durability 4 of 10. Set has to return the verdict and also switch the view's object, and the one
// button serves all rows, so no state may carry over.
TEST_F(SellButtonTest, ShownForTradableWholeUnwornStacksOnly) {
  struct Case {
    std::shared_ptr<InventorySlot> stack;
    bool equipped, shown;
  };
  const Case cases[] = {{ListingStack(true, 5), false, true},
                        {ListingStack(false, 5), false, false},
                        {ListingStack(true, 5), true, false},
                        {ListingStack(true, 5, true), false, false},
                        {ListingStack(true, 5, false, true), false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(button->Set(Selection(c.stack, c.equipped)), c.shown);
    EXPECT_EQ(button->ButtonView->object().activeSelf(), c.shown);
  }
}

TEST_F(SellButtonTest, TheConfirmedListingCarriesTheFormsPriceAndQuantity) {
  struct Case {
    std::int32_t stackCount, quantity;
    std::int16_t slotId;
  };
  // A stack of 5 that covers the quantity keeps its slot id 3. A stack of 2 with 4 requested still
  // lists 4, but under slot id 0.
  const Case cases[] = {{5, 4, 3}, {5, 5, 3}, {2, 4, 0}};
  for (const Case& c : cases) {
    form->quantity = c.quantity;
    button->Set(Selection(ListingStack(true, c.stackCount)));
    const std::size_t before = Listings().size();
    button->PerformAction();
    world.Pump();
    // The assertion ends the test on another title, so Ok is pressed on the listing's confirmation
    // and on no other dialog.
    ASSERT_EQ(dialog->_title->text, "Confirm Item Listing");
    dialog->Ok();
    world.Pump();
    ASSERT_EQ(Listings().size(), before + 1);
    const auto sent = Listings().back();
    EXPECT_EQ(sent->NpcGuid, form->npc);
    EXPECT_EQ(sent->PricePerItem, 7);
    EXPECT_EQ(sent->InventorySlot.Get()->ItemCount, c.quantity);
    EXPECT_EQ(sent->InventorySlot.Get()->SlotId, c.slotId);
  }
  // The total is 1,000 times 3,000,000. That exceeds the 2,147,483,647 of a signed 32-bit integer,
  // so the product needs a wider type.
  EXPECT_EQ(SellMarketPlaceActionButton::ConfirmMessage("Net", 1'000, 3'000'000),
            "Are you sure you want to List \nNet <color=#00FFFFFF>x1,000</color> \nfor sale at \n"
            "<color=yellow>3,000,000,000 Credits</color>");
}

TEST_F(SellButtonTest, WithoutAFreeSlotAMemberIsToldAndNothingIsSent) {
  MakeLocal([](PlayerEntity& p) {
    auto membership = std::make_shared<FakeMembership>();
    membership->active = true;
    p.AddController<FakeMembership>(membership);
  });
  form->freeSlot = false;
  button->Set(Selection(ListingStack(true, 5)));
  button->PerformAction();
  world.Pump();
  EXPECT_TRUE(Listings().empty());
  // Asserted first because back() on an empty vector is undefined.
  ASSERT_FALSE(InfoTexts().empty());
  EXPECT_EQ(InfoTexts().back(), "You have no more Marketplace Slots available");
}

}  // namespace
}  // namespace varnhold
