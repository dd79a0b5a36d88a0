// Repairing and dismantling from the bag screen end to end: the panel's repair button offers as many rivets
// as the worn greaves need, the sandbox restores a fifth of the maximum per rivet, and whole greaves are
// dismantled into their rivets after the plain confirmation; a refused repair tells its text and ends the wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "client/sample_pack_world.h"
#include "core/services/inetwork_manager.h"
#include "entities/characters/player_entity.h"
#include "hud/actions/screen_actions.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/actionpanel/item_action_buttons.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/views/bag_inventory_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "inventory/views/item_amount_dialog_view.h"
#include "shared/packets/client/bag_packets.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

constexpr const char* kRepairDevice = "device-bag-repair";
constexpr std::int32_t kRepairRivets = 700, kRepairGreaves = 701;

InventorySlot RepairE2eStack(std::int32_t itemId, std::int16_t slotId, std::int32_t count, std::int32_t durability) {
  InventorySlot slot;
  slot.ItemId = itemId;
  slot.ItemCount = count;
  slot.SlotId = slotId;
  slot.Durability = durability;
  return slot;
}

class BagRepairEndToEnd : public SamplePackWorldTest {
 protected:
  BagRepairEndToEnd() : SamplePackWorldTest(kRepairDevice, "Mender") {}

  // The lookup result is copied, changed and written back with Update; without that call the
  // server would keep its old bag. The counts in the test rely on exactly these three stacks.
  void PrepareAccount() override {
    SandboxAccount account = *servers.Accounts()->Accounts().FindByLogin(AuthType::Device, kRepairDevice);
    account.StarterBagDue = false;
    // One worn piece to repair, one whole piece to dismantle, and five rivets: the repair uses
    // three and leaves two, and dismantling brings them to four.
    account.Bag = {RepairE2eStack(kRepairGreaves, 1, 1, 40), RepairE2eStack(kRepairGreaves, 2, 1, 100),
                   RepairE2eStack(kRepairRivets, 3, 5, 0)};
    servers.Accounts()->Accounts().Update(account);
    accountId = account.AccountId;
  }
  BagInventoryController* Bag() const { return Local()->GetController<BagInventoryController>(); }
  template <class T>
  static T* PanelButton(BagInventoryView& view) {
    // The true argument includes inactive objects, so a hidden button is still returned and a test
    // can ask whether it is visible.
    return view._inventoryActionPanelView->ActionContent->object().GetComponentInChildren<T>(true);
  }
  bool Settled() { return !PopupManager::Instance()->IsLoadingShown(); }
  // Reads the bag stored on the server, while Bag() reads the client's copy. A missing account and
  // a missing stack both give an empty result.
  std::optional<InventorySlot> KeptStack(std::int32_t itemId, std::int16_t slotId) {
    const auto account = servers.Accounts()->Accounts().FindById(accountId);
    if (!account) return std::nullopt;
    for (const InventorySlot& s : account->Bag)
      if (s.ItemId == itemId && s.SlotId == slotId) return s;
    return std::nullopt;
  }
  // Adds up all stacks of the item, so it does not matter which slot the returned rivets land in.
  std::int64_t KeptCount(std::int32_t itemId) {
    const auto account = servers.Accounts()->Accounts().FindById(accountId);
    std::int64_t total = 0;
    if (account)
      for (const InventorySlot& s : account->Bag)
        if (s.ItemId == itemId) total += s.ItemCount;
    return total;
  }
  // Taps the stack's cell until it is the selection (a tap on the cell already chosen unselects it).
  ::testing::AssertionResult Select(BagInventoryView& view, std::int32_t itemId, std::int16_t slotId) {
    // Only the item id and slot are filled in, which is all that the cell lookup is given here.
    InventorySlot named;
    named.ItemId = itemId;
    named.SlotId = slotId;
    InventorySlotView* cell = view._inventorySlotsView ? view._inventorySlotsView->FindView(named) : nullptr;
    if (!cell)
      return ::testing::AssertionFailure() << "no cell holds item " << itemId << " in slot " << slotId;
    // A cell that is already selected gets no tap at all. If the first tap unselects it or does
    // not take, one more is tried before the helper reports failure.
    for (int taps = 0; taps < 2 && !cell->Selected; ++taps) {
      if (auto tapped = vhtest::TapWhenReachable(e, *cell->GetComponent<engine::Button>()); !tapped)
        return tapped;
    }
    return cell->Selected ? ::testing::AssertionSuccess()
                          : ::testing::AssertionFailure() << "the cell stays unselected";
  }
  BagInventoryView* OpenBag() {
    auto* open = testing::InScene<OpenBagInventory>(e, "HUD");
    if (!open) return nullptr;
    if (!vhtest::Tapped(vhtest::TapWhenReachable(e, *open->object().GetComponent<engine::Button>())))
      return nullptr;
    BagInventoryView* view = nullptr;
    // The result of Run is ignored because the same condition is tested again on return, which
    // gives null on a timeout.
    Run([&] {
      view = BagInventoryWindow::Find(e);
      return view && view->IsShown();
    });
    return view && view->IsShown() ? view : nullptr;
  }
  // Set in PrepareAccount; the Kept helpers look the account up by it on each call, so they see
  // the current bag and not a stale copy.
  std::int32_t accountId = 0;
};

TEST_F(BagRepairEndToEnd, TheBagRepairsWornGreavesAndDismantlesWholeOnes) {
  EnterWorld();
  ASSERT_NE(Local(), nullptr);
  BagInventoryView* view = OpenBag();
  ASSERT_NE(view, nullptr) << Seen();

  ASSERT_TRUE(Select(*view, kRepairGreaves, 1));
  ASSERT_TRUE(view->_inventoryActionPanelView->showsContent()) << Seen();
  auto* repair = PanelButton<RepairActionButton>(*view);
  ASSERT_TRUE(repair && repair->IsVisible());
  EXPECT_FALSE(PanelButton<DismantleActionButton>(*view)->IsVisible()) << "worn-down greaves are not dismantled";
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *repair->ButtonView->Button));
  // The dialog on top of the popup stack (a template's copy: another GetPopup would make a second one).
  ItemAmountDialogView* amount = nullptr;
  ASSERT_TRUE(Run([&] {
    for (PopupWindow* w : PopupManager::Instance()->ActivePopupStack())
      if (auto* d = dynamic_cast<ItemAmountDialogView*>(w); d && d->object().activeSelf()) amount = d;
    return amount != nullptr;
  }, 10)) << Seen();
  // 60 missing of 100, 20 a rivet: three rivets of the five.
  EXPECT_EQ(amount->maxAmount(), 3);
  // The amount starts at one, so two increases reach the maximum of three: 40 + 3 * 20 = 100.
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, amount->object(), "Increase"));
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, amount->object(), "Increase"));
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *amount->_okButton));
  // Waits until the server's record and the client's bag both show full durability and the loading
  // screen has gone, since these need not happen in the same frame.
  ASSERT_TRUE(Run([&] {
    const auto kept = KeptStack(kRepairGreaves, 1);
    auto held = Bag()->GetItem(kRepairGreaves, 1, false);
    return kept && kept->Durability == 100 && held && held->Durability == 100 && Settled();
  })) << Seen();
  EXPECT_EQ(KeptCount(kRepairRivets), 2);
  // The client's rivet count gets its own wait, because the greaves may be updated before it.
  ASSERT_TRUE(Run([&] {
    auto rivets = Bag()->GetAllItemsOfId(kRepairRivets);
    return rivets && rivets->ItemCount == 2;
  })) << Seen();

  ASSERT_TRUE(Select(*view, kRepairGreaves, 2));
  auto* dismantle = PanelButton<DismantleActionButton>(*view);
  ASSERT_TRUE(dismantle && dismantle->IsVisible()) << Seen();
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *dismantle->ButtonView->Button));
  PopupDialogView* confirm = nullptr;
  // No frames are run between the tap and this search, so the confirmation must already be on the
  // stack. The dialog must also be active, which rules out a hidden one of the same type.
  for (PopupWindow* w : PopupManager::Instance()->ActivePopupStack())
    if (auto* d = dynamic_cast<PopupDialogView*>(w); d && d->object().activeSelf()) confirm = d;
  ASSERT_NE(confirm, nullptr) << "an Uncommon piece asks a plain confirmation" << Seen();
  EXPECT_NE(confirm->_message->text.find("Bog Iron Rivets"), std::string::npos) << confirm->_message->text;
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *confirm->_okButton));
  // Dismantling removes the stack in slot 2 and gives two rivets: 2 + 2 = 4.
  ASSERT_TRUE(Run([&] { return !KeptStack(kRepairGreaves, 2) && KeptCount(kRepairRivets) == 4 && Settled(); }))
      << Seen();
  ASSERT_TRUE(Run([&] {
    auto rivets = Bag()->GetAllItemsOfId(kRepairRivets);
    return !Bag()->GetItem(kRepairGreaves, 2, false) && rivets && rivets->ItemCount == 4;
  })) << Seen();

  // The repaired greaves at full durability: a repair sent all the same is refused, told, and ends the wait.
  auto again = std::make_shared<ClientRepairBagItemPacket>();
  // The packet is sent directly, past the panel, to reach the server's own check for a piece with
  // nothing to repair.
  again->UseRepairItemCount = 1;
  again->InventorySlotToRepair.Set(std::make_shared<InventorySlot>(RepairE2eStack(kRepairGreaves, 1, 1, 100)));
  // The loading screen is raised by hand because no button was pressed. Otherwise Settled() would
  // be true from the start and would not show that the refusal ends the wait.
  PopupManager::Instance()->ShowLoading();
  INetworkManager::Send(again);
  ASSERT_TRUE(Run([&] {
    // The text may already be on screen or still be waiting in the message queue, so either one
    // counts as told.
    const auto& queued = PopupManager::Instance()->InfoMessages();
    const bool told = Has("You cannot Repair this item") ||
                      std::any_of(queued.begin(), queued.end(), [](const std::string& m) {
                        return m.find("You cannot Repair this item") != std::string::npos;
                      });
    return told && Settled();
  })) << Seen();
  // A refused repair uses up no rivets.
  EXPECT_EQ(KeptCount(kRepairRivets), 4);
}

}  // namespace
}  // namespace varnhold
