// The marketplace screen as the running client composes it, against the sandbox over loopback: a scripted
// player's listing is found by category and bought, and the bag and credits change; an unaffordable one is
// refused; the client lists part of a stack from the Sell tab, a scripted player buys it and the client
// collects the proceeds from the Manage tab.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/sample_pack_world.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/packet_action.h"
#include "core/events/packet_observer.h"
#include "entities/npcs/npc_manager.h"
#include "entities/npcs/npc_service_controllers.h"
#include "inventory/actionpanel/sell_marketplace_action_button.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "meta/marketplace/marketplace_window.h"
#include "meta/marketplace/player_marketplace_controller.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/marketplace_packets.h"
#include "shared/text/attributes.h"
#include "support/finger_tap.h"
#include "support/scripted_player.h"
#include "support/tab_tap.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

constexpr const char* kMarketDevice = "device-marketplace";
constexpr std::int32_t kMarketCredits = 5, kMarketEel = 141;

// Fills in just id, count and slot; everything else in the slot keeps its default.
InventorySlot MarketAccountStack(std::int32_t itemId, std::int32_t count, std::int16_t slotId) {
  InventorySlot slot;
  slot.ItemId = itemId;
  slot.ItemCount = count;
  slot.SlotId = slotId;
  return slot;
}

// Both tests start from the same known bag, so each expected balance below can be worked out by
// hand. The helpers look up live objects or counts on each call, and most of them are meant to be
// polled through Run, since the world, the screen and the server's answers arrive over several
// frames.
class MarketplaceEndToEnd : public SamplePackWorldTest {
 protected:
  MarketplaceEndToEnd() : SamplePackWorldTest(kMarketDevice, "Tamsin") {}

  // Replaces the bag with 500 credits in slot 1 and five eels in slot 2. StarterBagDue is cleared
  // so that no starter items are due on top, which would upset the exact counts the tests compare.
  void PrepareAccount() override {
    SandboxAccount account = Account();
    account.StarterBagDue = false;
    account.Bag = {MarketAccountStack(kMarketCredits, 500, 1), MarketAccountStack(kMarketEel, 5, 2)};
    servers.Accounts()->Accounts().Update(account);
  }

  // A missing item counts as zero, so a wait on a count can be polled before the item is in the
  // bag.
  std::int64_t Held(std::int32_t itemId) const {
    auto held = Local()->GetController<BagInventoryController>()->GetAllItemsOfId(itemId);
    return held ? held->GetItemCount() : 0;
  }
  // Read from the item's definition, so the scripted listings and the search use the same
  // subcategory. The definitions must be loaded; the test calls this after EnterWorld.
  ItemSubCategory EelSubCategory() const {
    return ItemDefinitionManager::Instance()->GetItem(kMarketEel)->ItemData().ItemSubCategory;
  }
  // Null until some spawned NPC has a body with the marketplace controller on it. An NPC can be
  // listed before its body exists, hence the check on Body.
  NpcMarketPlaceController* Clerk() const {
    if (!NpcManager::Instance()) return nullptr;
    for (const auto& npc : NpcManager::Instance()->Spawned()) {
      if (npc && npc->Body())
        if (auto* clerk = npc->Body()->GetComponent<NpcMarketPlaceController>()) return clerk;
    }
    return nullptr;
  }
  // Asks the clerk and waits for the screen.
  MarketplaceView* OpenMarketplace() {
    NpcMarketPlaceController* clerk = nullptr;
    if (!Run([&] { return (clerk = Clerk()) != nullptr; })) return nullptr;
    clerk->OpenMarketplace();
    MarketplaceView* view = nullptr;
    // The result of this wait is not used: on a timeout view may be null or found but still
    // hidden, so the return below tests both again.
    Run([&] {
      view = MarketplaceWindow::Find(e);
      return view && view->IsShown();
    });
    return view && view->IsShown() ? view : nullptr;
  }
  // Waits for an active dialog with this title, then taps its OK button. False means that the
  // dialog never came or the tap failed.
  bool Confirm(const std::string& title) {
    PopupDialogView* dialog = nullptr;
    if (!Run([&] {
          // Cleared on every poll, so a dialog that has closed since the last pass is not kept.
          // With several active dialogs the last in the stack is the one whose title is compared.
          dialog = nullptr;
          for (PopupWindow* w : PopupManager::Instance()->ActivePopupStack())
            if (auto* typed = dynamic_cast<PopupDialogView*>(w); typed && typed->object().activeSelf()) dialog = typed;
          return dialog && dialog->_title->text == title;
        }))
      return false;
    return vhtest::Tapped(vhtest::TapWhenReachable(e, *dialog->_okButton));
  }
  // Looks through the rows now visible, so a listing scrolled out of view gives null. Rows are
  // matched by listing identifier because a recycling list may show another listing in the same
  // view later; look the row up again after the list changes.
  template <class Row>
  Row* RowShowing(engine::RecyclingScrollList& list, const MarketplaceItemIdentifier& id) {
    for (const auto& row : list.VisibleRows()) {
      auto* view = row.object ? row.object->GetComponent<Row>() : nullptr;
      if (view && view->Listing() && view->Listing()->Identifier == id) return view;
    }
    return nullptr;
  }
};

TEST_F(MarketplaceEndToEnd, AScriptedPlayersListingIsFoundByCategoryAndBought) {
  EnterWorld();
  vhtest::ScriptedPlayer mira(servers.Social(), "Mira", Account().FactionId);
  MarketplaceItem cheap, dear;
  // List answers nullopt on success and fills in the listing, whose identifier is used later to
  // find its row.
  ASSERT_EQ(mira.List(kMarketEel, 3, 20, EelSubCategory(), &cheap), std::nullopt);
  ASSERT_EQ(mira.List(kMarketEel, 1, 9'000, EelSubCategory(), &dear), std::nullopt);

  MarketplaceView* view = OpenMarketplace();
  ASSERT_NE(view, nullptr) << Seen();
  MarketplaceSearchView* search = view->MarketplaceSearchView.get();
  ASSERT_TRUE(search->object().activeInHierarchy());
  ASSERT_GT(search->CategoryCount(), 0);
  search->SelectCategory(Attributes::GetCategory(EelSubCategory()), {EelSubCategory()});
  // Waiting for the fetch to end as well as for the count keeps the check from reading results
  // halfway through. Two results means exactly the two listings above.
  ASSERT_TRUE(Run([&] { return !search->IsFetching() && search->FilteredResults().size() == 2; })) << Seen();

  MarketplaceItemView* row = nullptr;
  ASSERT_TRUE(Run([&] { return (row = RowShowing<MarketplaceItemView>(*search->ItemsScrollRect, *cheap.Identifier)); }));
  EXPECT_EQ(row->SellerName->text, "Mira");
  // The row shows the price of the whole stack: 3 eels at 20 each make 60.
  EXPECT_EQ(row->Cost->text, "60");
  EXPECT_TRUE(row->BuyButton->enabled());
  row->BuyItem();
  ASSERT_TRUE(Confirm("Confirm Purchase")) << Seen();
  // 500 - 60 = 440 credits, and 5 + 3 = 8 eels.
  ASSERT_TRUE(Run([&] { return Held(kMarketCredits) == 440 && Held(kMarketEel) == 8; })) << Seen();
  ASSERT_TRUE(Run([&] { return search->FilteredResults().size() == 1; })) << Seen();
  EXPECT_TRUE(mira.Received<ServerUpdateMarketplaceItemPacket>([](const ServerUpdateMarketplaceItemPacket& m) {
    return m.MarketplaceItem && m.MarketplaceItem->State == MarketplaceItemState::Sold;
  }));

  // The dearer one costs more than the bag holds: refused, nothing changes.
  auto infos = std::make_shared<std::vector<InfoTypes>>();
  // The list of answers is shared with the lambda, so it lives as long as the subscription does.
  // Subscribing after the first purchase has settled keeps that purchase's messages out of it.
  const PacketAction collect = PacketAction::Lambda([infos](const std::shared_ptr<ServerPacket>& p) {
    if (auto info = std::dynamic_pointer_cast<ServerInfoPacket>(p); info && info->Information)
      infos->push_back(*info->Information);
  });
  PacketObserver::Instance().GenericObserver().Subscribe<ServerInfoPacket>(collect);
  ASSERT_TRUE(Run([&] { return (row = RowShowing<MarketplaceItemView>(*search->ItemsScrollRect, *dear.Identifier)); }));
  row->BuyItem();
  // The outcomes are kept in flags and asserted after Unsubscribe: a failed ASSERT returns from
  // the test at once and would leave the action subscribed on the shared observer.
  const bool confirmed = Confirm("Confirm Purchase");
  const bool refused = confirmed && Run([&] { return !infos->empty(); });
  PacketObserver::Instance().GenericObserver().Unsubscribe<ServerInfoPacket>(collect);
  ASSERT_TRUE(refused) << Seen();
  EXPECT_EQ(infos->back(), InfoTypes::InsufficientFunds);
  EXPECT_EQ(Held(kMarketCredits), 440);
  EXPECT_EQ(servers.Social().FindListing(*dear.Identifier)->State, MarketplaceItemState::Listed);
}

TEST_F(MarketplaceEndToEnd, TheClientListsAScriptedPlayerBuysAndTheClientCollects) {
  EnterWorld();
  vhtest::ScriptedPlayer bryn(servers.Social(), "Bryn", Account().FactionId);
  MarketplaceView* view = OpenMarketplace();
  ASSERT_NE(view, nullptr) << Seen();
  ASSERT_TRUE(vhtest::TapTab(e, *view->Tabs, static_cast<int>(MarketplaceViews::Sell)));
  MarketplaceSellView* sell = view->MarketplaceSellView.get();
  InventorySlotView* eels = nullptr;
  // The bag holds one eel stack, so one cell can match.
  for (InventorySlotView* cell : sell->InventorySlotsView->object().GetComponentsInChildren<InventorySlotView>(true))
    if (cell->ItemSlot && cell->ItemSlot->GetItemId() == kMarketEel) eels = cell;
  ASSERT_NE(eels, nullptr) << "the eels are sellable";
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *eels->GetComponent<engine::Button>()));
  ASSERT_EQ(sell->SelectedSlotView(), eels);
  // Typed as a player types: a tap selects the field's text, the digits replace it.
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *sell->PerItemCostInput));
  sell->PerItemCostInput->Type("25");
  sell->PerItemCostInput->EndEdit();
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *sell->QuantityInput));
  sell->QuantityInput->Type("2");
  sell->QuantityInput->EndEdit();
  // Both fields have ended their edit by now, so the values are the parsed ones: 25 each for 2
  // eels gives the total of 50.
  ASSERT_EQ(sell->PerItemCostValue, 25);
  ASSERT_EQ(sell->Quantity, 2);
  EXPECT_EQ(sell->TotalAmount->text, "50");

  auto* list = sell->InventoryActionPanelView->object().GetComponentsInChildren<SellMarketPlaceActionButton>(true).front();
  ASSERT_TRUE(list->ButtonView->object().activeSelf());
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *list->ButtonView->Button));
  ASSERT_TRUE(Confirm("Confirm Item Listing")) << Seen();
  auto* own = Local()->GetController<PlayerMarketplaceController>();
  // Listing takes the stack's part out of the bag: 5 - 2 = 3 eels remain.
  ASSERT_TRUE(Run([&] { return own->HasItemsOnMarketplace() && Held(kMarketEel) == 3; })) << Seen();
  const auto listing = own->Items().front();
  EXPECT_EQ(listing->PricePerItem, 25);
  EXPECT_EQ(listing->Item->ItemCount, 2);

  ASSERT_EQ(bryn.Buy(*listing->Identifier), std::nullopt);
  // Reads the controller's list afresh instead of the saved listing, so it holds whether the
  // update changes the entry or replaces it.
  ASSERT_TRUE(Run([&] { return own->Items().front()->State == MarketplaceItemState::Sold; })) << Seen();
  ASSERT_TRUE(Run([&] { return view->NotificationIcon->activeSelf(); }));

  ASSERT_TRUE(vhtest::TapTab(e, *view->Tabs, static_cast<int>(MarketplaceViews::Manage)));
  MarketplaceManageView* manage = view->MarketplaceManageView.get();
  MarketplaceItemManageView* row = nullptr;
  ASSERT_TRUE(Run([&] { return (row = RowShowing<MarketplaceItemManageView>(*manage->ItemsScrollRect, *listing->Identifier)); }));
  // A sold listing offers its proceeds and can no longer be taken back.
  EXPECT_TRUE(row->CollectReward->activeSelf());
  EXPECT_FALSE(row->Unlist->activeSelf());
  // The seller gets less than the buyer paid: 47 of the 50.
  EXPECT_EQ(row->CollectButtonText->text, "47");
  row->CollectItemReward();
  // 500 + 47 = 547, and the collected listing leaves the player's own list.
  ASSERT_TRUE(Run([&] { return !own->HasItemsOnMarketplace() && Held(kMarketCredits) == 547; })) << Seen();
  // Checked without a wait, so the icon has to be off by the time the list is empty and the
  // credits are in.
  EXPECT_FALSE(view->NotificationIcon->activeSelf());
}

}  // namespace
}  // namespace varnhold
