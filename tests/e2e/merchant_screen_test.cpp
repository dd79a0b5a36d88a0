// The merchant screen as the running client composes it, against the sandbox over loopback: the stock in
// price order, a buy with the credits for it through the screen's panel and the amount dialog, then the
// same item out of reach (the button not pressable, its price red), and the Sell tab offering the bag's
// stacks with the merchant's price.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/sample_pack_client.h"
#include "client/sample_pack_world.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "entities/characters/npc_entity.h"
#include "entities/npcs/npc_manager.h"
#include "entities/npcs/npc_service_controllers.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "inventory/views/item_amount_dialog_view.h"
#include "meta/merchant/npc_merchant_window.h"
#include "sandbox/sandbox_maps.h"
#include "support/finger_tap.h"
#include "support/tab_tap.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

constexpr const char* kMerchantScreenDevice = "device-merchant-screen";
constexpr std::int32_t kShopTrader = 1011, kShopCredits = 5, kShopEel = 141;

class MerchantScreenEndToEnd : public SamplePackWorldTest {
 protected:
  MerchantScreenEndToEnd() : SamplePackWorldTest(kMerchantScreenDevice, "Odo") {}

  void PrepareAccount() override {
    SandboxAccount account = Account();
    account.StarterBagDue = false;
    InventorySlot credits;
    credits.ItemId = kShopCredits;
    credits.ItemCount = 15;
    credits.SlotId = 1;
    account.Bag = {credits};
    servers.Accounts()->Accounts().Update(account);
  }
  std::int64_t ShopHeld(std::int32_t itemId) const {
    auto held = Local()->GetController<BagInventoryController>()->GetAllItemsOfId(itemId);
    return held ? held->GetItemCount() : 0;
  }
  InventorySlotView* ShopCell(NpcMerchantInventoryView& view, std::int32_t itemId) {
    for (InventorySlotView* cell : view._inventorySlotsView->object().GetComponentsInChildren<InventorySlotView>(true))
      if (cell->ItemSlot && cell->ItemSlot->GetItemId() == itemId) return cell;
    return nullptr;
  }
  bool ShopAmount(int amount) {
    ItemAmountDialogView* dialog = nullptr;
    if (!Run([&] {
          for (PopupWindow* w : PopupManager::Instance()->ActivePopupStack())
            if (auto* d = dynamic_cast<ItemAmountDialogView*>(w); d && d->object().activeSelf()) dialog = d;
          return dialog != nullptr;
        }))
      return false;
    for (int i = 1; i < amount; ++i)
      if (!vhtest::Tapped(vhtest::TapNamedWhenReachable(e, dialog->object(), "Increase"))) return false;
    return vhtest::Tapped(vhtest::TapWhenReachable(e, *dialog->_okButton));
  }
};

TEST_F(MerchantScreenEndToEnd, TheScreenBuysWithTheCreditsAndRefusesWithout) {
  EnterWorld();
  SandboxMaps maps = SandboxMaps::Load(SamplePackClient::Pack());
  WorldNpcDefinition trader = maps.Npcs.at(kShopTrader);
  trader.Npc.AllowRandomWalk = false;
  servers.Game(0).DefineNpc(kShopTrader, trader);
  const Guid traderId = servers.Game(0).SpawnNpc(0, 0, kShopTrader, TilePosition{6, 5});
  NpcMerchantController* merchant = nullptr;
  ASSERT_TRUE(Run([&] {
    NpcEntity* npc = NpcManager::Instance()->GetNpc(traderId);
    merchant = npc && npc->Body() ? npc->Body()->GetComponent<NpcMerchantController>() : nullptr;
    return merchant != nullptr;
  })) << Seen();
  merchant->OpenShop();
  NpcMerchantInventoryView* view = nullptr;
  ASSERT_TRUE(Run([&] { return (view = NpcMerchantWindow::Find(e)) && view->IsShown() && !view->Shown().empty(); }))
      << Seen();
  EXPECT_EQ(view->ActiveTab(), NpcMerchantInventoryView::BuyTab);
  EXPECT_EQ(view->Shown(), NpcMerchantInventoryView::OrderedStock(merchant->Data()->ToList()));

  InventorySlotView* eel = ShopCell(*view, kShopEel);
  ASSERT_NE(eel, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *eel->GetComponent<engine::Button>()));
  EXPECT_TRUE(view->_buyButton->interactable);
  EXPECT_EQ(view->_buyButtonItem->Text->text, "10");
  ASSERT_TRUE(vhtest::TapWhenReachable(
      e, *view->_inventoryActionPanelBuyView->ActionContent->PrimaryAction->ButtonView->Button));
  ASSERT_TRUE(ShopAmount(1)) << Seen();
  ASSERT_TRUE(Run([&] { return ShopHeld(kShopCredits) == 5 && ShopHeld(kShopEel) == 1; })) << Seen();

  // Five credits left: the same eel is out of reach.
  ASSERT_TRUE(Run([&] { return (eel = ShopCell(*view, kShopEel)) != nullptr; }));
  ASSERT_TRUE(SamplePackClient::CloseMessage(e));
  // Still the selection, the cell is unselected by the first tap and chosen again by a second.
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *eel->GetComponent<engine::Button>()));
  if (!view->_inventoryActionPanelBuyView->showsContent()) {
    ASSERT_TRUE(vhtest::TapWhenReachable(e, *eel->GetComponent<engine::Button>()));
  }
  EXPECT_FALSE(view->_buyButton->interactable);
  EXPECT_EQ(view->_buyButtonItem->Text->color, (engine::Color{1, 0, 0, 1}));

  // The Sell tab offers the bought eel at the merchant's price of one.
  ASSERT_TRUE(vhtest::TapTab(e, *view->_tabGroup, 1));
  EXPECT_EQ(view->ActiveTab(), NpcMerchantInventoryView::SellTab);
  ASSERT_EQ(view->Shown().size(), 1u);  // the credits are not for sale
  InventorySlotView* bagEel = ShopCell(*view, kShopEel);
  ASSERT_NE(bagEel, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *bagEel->GetComponent<engine::Button>()));
  EXPECT_EQ(view->_sellButtonItem->Text->text, "+8");
}

}  // namespace
}  // namespace varnhold
