// The bank end to end over the running client and the sandbox on loopback: the player asks a banker for the
// bank, walks over, and the bank screen opens empty; part of the eel stack goes in with the amount dialog and
// part of it comes back out, the account keeping both sides; a request the server refuses shows its info and
// ends the wait; and a full bank stops a deposit on the client with the membership offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/sample_pack_client.h"
#include "client/sample_pack_world.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "entities/npcs/npc_manager.h"
#include "entities/npcs/npc_service_controllers.h"
#include "hud/membership_offer.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/bank_inventory_controller.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "inventory/views/item_amount_dialog_view.h"
#include "inventory/views/npc_bank_inventory_view.h"
#include "sandbox/sandbox_maps.h"
#include "support/finger_tap.h"
#include "ui/framework/page_view.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/tab_group.h"

namespace varnhold {
namespace {

constexpr const char* kBankDevice = "device-bank";
constexpr std::int32_t kBankKeeper = 1012;  // the pack's Strongbox Keeper, so the client has his body
constexpr std::int32_t kBankEelItem = 141, kBankBladeItem = 120;

InventorySlot BankE2eStack(std::int32_t itemId, std::int32_t count, std::int16_t slotId, std::int32_t durability = 0) {
  InventorySlot slot;
  slot.ItemId = itemId;
  slot.ItemCount = count;
  slot.SlotId = slotId;
  slot.Durability = durability;
  return slot;
}

class BankEndToEnd : public SamplePackWorldTest {
 protected:
  BankEndToEnd() : SamplePackWorldTest(kBankDevice, "Hoarder") {}

  void PrepareAccount() override {
    SandboxAccount account = *servers.Accounts()->Accounts().FindByLogin(AuthType::Device, kBankDevice);
    account.StarterBagDue = false;
    account.Bag = {BankE2eStack(kBankEelItem, 5, 1)};
    account.Bank = bankBefore;
    servers.Accounts()->Accounts().Update(account);
    accountId = account.AccountId;
  }
  void SetUp() override {
    SamplePackWorldTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    maps = SandboxMaps::Load(SamplePackClient::Pack());
    WorldNpcDefinition keeper = maps.Npcs.at(kBankKeeper);
    keeper.Npc.AllowRandomWalk = false;
    Game().DefineNpc(kBankKeeper, keeper);
  }
  GameServer& Game() { return servers.Game(0); }

  // Enters, places a banker a few tiles away and opens his bank; the screen shown, or none.
  NpcBankInventoryView* OpenBank() {
    EnterWorld(nullptr, [this] { return Game().LoadingCompletes() >= 1 && Has("appear: npc"); });
    const SandboxMaps::Map* map = maps.Find(0);
    TilePosition away{9, 2};
    for (TilePosition t : {TilePosition{9, 2}, TilePosition{4, 7}, TilePosition{9, 3}, TilePosition{8, 5}}) {
      if (map && map->IsWalkable(t)) {
        away = t;
        break;
      }
    }
    const Guid keeperId = Game().SpawnNpc(0, 0, kBankKeeper, away);
    NpcBankController* banker = nullptr;
    if (!Run([&] {
          NpcEntity* npc = NpcManager::Instance()->GetNpc(keeperId);
          banker = npc && npc->Body() ? npc->Body()->GetComponent<NpcBankController>() : nullptr;
          return banker != nullptr;
        }))
      return nullptr;
    banker->OpenBank();
    NpcBankInventoryView* view = nullptr;
    Run([&] {
      view = NpcBankInventoryWindow::Find(e);
      return view && view->IsShown();
    });
    return view && view->IsShown() ? view : nullptr;
  }
  BankInventoryController* Bank() const { return Local()->GetController<BankInventoryController>(); }
  BagInventoryController* Bag() const { return Local()->GetController<BagInventoryController>(); }
  std::int64_t Kept(bool bank, std::int32_t itemId) {
    const auto account = servers.Accounts()->Accounts().FindById(accountId);
    if (!account) return -1;
    std::int64_t total = 0;
    for (const InventorySlot& s : bank ? account->Bank : account->Bag)
      if (s.ItemId == itemId) total += s.ItemCount;
    return total;
  }
  int SentOf(ClientPacketType type) {
    const auto received = Game().Received();
    return static_cast<int>(std::count_if(received.begin(), received.end(),
                                          [type](const GameServerRecord& r) { return r.Type == type; }));
  }
  // Selects the grid's cell of the item and presses the active panel's main button.
  bool Press(NpcBankInventoryView& view, std::int32_t itemId, bool withdraw) {
    InventorySlotView* cell = view._inventorySlotsView->FindView(itemId);
    if (!cell) return false;
    // A tab change keeps the grid's selected cell; pressing it again would take the selection away.
    view._inventorySlotsView->ClearSelection();
    cell->SetSelected(true);
    auto& panel = withdraw ? view._inventoryActionPanelWithdrawView : view._inventoryActionPanelDepositView;
    if (!panel->showsContent()) return false;
    return vhtest::Tapped(
        vhtest::TapWhenReachable(e, *panel->ActionContent->PrimaryAction->ButtonView->Button));
  }
  bool ChooseAmount(int amount) {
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
  bool Settled() { return !PopupManager::Instance()->IsLoadingShown(); }
  bool Told(const std::string& text) {
    const auto& queued = PopupManager::Instance()->InfoMessages();
    return Has(text) || std::any_of(queued.begin(), queued.end(),
                                    [&](const std::string& m) { return m.find(text) != std::string::npos; });
  }

  SandboxMaps maps;
  std::vector<InventorySlot> bankBefore;
  std::int32_t accountId = 0;
};

TEST_F(BankEndToEnd, PartOfAStackGoesInWithTheAmountDialogAndComesBackOut) {
  NpcBankInventoryView* view = OpenBank();
  ASSERT_NE(view, nullptr) << Seen();
  EXPECT_TRUE(Has("walk: to")) << Seen();
  EXPECT_EQ(view->_bankSlotsInfoText->text, "0/96");
  EXPECT_TRUE(view->_gotoStoreButton->activeSelf()) << "no membership: the store is offered";

  view->ShowDepositItems();
  ASSERT_TRUE(Press(*view, kBankEelItem, false)) << Seen();
  ASSERT_TRUE(ChooseAmount(3)) << Seen();
  ASSERT_TRUE(Run([&] { return Kept(true, kBankEelItem) == 3 && Bank()->Data().Count() == 1 && Settled(); }))
      << Seen();
  EXPECT_EQ(Kept(false, kBankEelItem), 2);
  EXPECT_TRUE(Run([&] { return Told("Deposited"); }, 10)) << Seen();
  EXPECT_EQ(view->_bankSlotsInfoText->text, "1/96");
  // The deposit tab follows the bag: two eels left in their cell.
  ASSERT_TRUE(Run([&] {
    InventorySlotView* cell = view->_inventorySlotsView->FindView(kBankEelItem);
    return cell && cell->ItemSlot && cell->ItemSlot->GetItemCount() == 2;
  })) << Seen();

  view->ShowWithdrawItems();
  EXPECT_EQ(view->_tabGroup->ActiveTabIndex, 0);
  ASSERT_TRUE(Press(*view, kBankEelItem, true)) << Seen();
  ASSERT_TRUE(ChooseAmount(2)) << Seen();
  ASSERT_TRUE(Run([&] { return Kept(true, kBankEelItem) == 1 && Settled(); })) << Seen();
  EXPECT_EQ(Kept(false, kBankEelItem), 4);
  EXPECT_TRUE(Run([&] {
    auto eels = Bag()->GetAllItemsOfId(kBankEelItem);
    return eels && eels->ItemCount == 4 && Told("Withdrawn");
  }, 10)) << Seen();
  EXPECT_EQ(SentOf(ClientPacketType::ClientDepositItemToNpcBankPacket), 1);
  EXPECT_EQ(SentOf(ClientPacketType::ClientWithdrawNpcBankItemPacket), 1);

  // The last eel back, then one more from the empty bank: the server's refusal is told and ends the wait.
  view->npcBankController()->WithdrawItem(BankE2eStack(kBankEelItem, 1, 0));  // one unit: no amount asked
  ASSERT_TRUE(Run([&] { return Kept(true, kBankEelItem) == 0 && Settled(); })) << Seen();
  view->npcBankController()->WithdrawItem(BankE2eStack(kBankEelItem, 1, 0));  // one unit: no amount asked
  ASSERT_TRUE(Run([&] { return SentOf(ClientPacketType::ClientWithdrawNpcBankItemPacket) == 3 && Settled(); }))
      << SentOf(ClientPacketType::ClientWithdrawNpcBankItemPacket) << Seen();
  EXPECT_TRUE(Run([&] { return Told("The item is no longer available"); }, 10)) << Seen();
  EXPECT_EQ(Kept(false, kBankEelItem), 5);
}

// A bank of a non-member filled: blades that differ in durability do not stack, one bank slot each.
class FullBankEndToEnd : public BankEndToEnd {
 protected:
  FullBankEndToEnd() {
    for (std::int16_t i = 1; i <= 96; ++i) bankBefore.push_back(BankE2eStack(kBankBladeItem, 1, i, i));
  }
};

TEST_F(FullBankEndToEnd, AFullBankStopsADepositWithTheMembershipOffer) {
  NpcBankInventoryView* view = OpenBank();
  ASSERT_NE(view, nullptr) << Seen();
  EXPECT_EQ(view->_bankSlotsInfoText->text, "96/96");
  EXPECT_EQ(view->_pageView->pageCount(), 2);
  view->ShowDepositItems();
  ASSERT_TRUE(Press(*view, kBankEelItem, false)) << Seen();
  const auto offerClass = PopupClasses::Resolve(StoreMembershipOfferPopupClass);
  ASSERT_TRUE(offerClass);
  PopupWindow* offer = PopupManager::Instance()->GetPopup(*offerClass);
  ASSERT_TRUE(offer && offer->object().activeSelf()) << Seen();
  auto* amount = PopupManager::Instance()->GetPopup<ItemAmountDialogView>();
  EXPECT_FALSE(amount && amount->object().activeSelf()) << "nothing is asked, nothing sent";
  EXPECT_EQ(SentOf(ClientPacketType::ClientDepositItemToNpcBankPacket), 0);
}

}  // namespace
}  // namespace varnhold
