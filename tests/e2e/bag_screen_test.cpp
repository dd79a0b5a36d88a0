// The bag screen end to end: the HUD's bag button opens it over the running client's bag; equipping the
// blade from the panel takes it out of the main grid once the sandbox answers (a double press sends once),
// and destroying the Mythical circlet asks for the typed word before the sandbox removes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "client/sample_pack_world.h"
#include "entities/characters/player_entity.h"
#include "hud/actions/screen_actions.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/actionpanel/item_action_buttons.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/views/bag_inventory_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "inventory/views/item_amount_dialog_view.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

// The same id logs the client in and finds the account in PrepareAccount, so both must use this
// constant.
constexpr const char* kBagScreenDevice = "device-bag-screen";
constexpr std::int32_t kBagScreenBlade = 120, kBagScreenCirclet = 127;

// One unit per stack, which is what lets the destroy step go straight to the confirmation without
// an amount dialog.
InventorySlot BagScreenStack(std::int32_t itemId, std::int16_t slotId) {
  InventorySlot slot;
  slot.ItemId = itemId;
  slot.ItemCount = 1;
  slot.SlotId = slotId;
  slot.Durability = 100;
  return slot;
}

class BagScreenEndToEnd : public SamplePackWorldTest {
 protected:
  BagScreenEndToEnd() : SamplePackWorldTest(kBagScreenDevice, "Brannoc") {}

  // FindByLogin's result is dereferenced at once, so the device's account must already exist when
  // this runs. The edits are made on a local copy and reach the sandbox only through Update.
  void PrepareAccount() override {
    SandboxAccount account = *servers.Accounts()->Accounts().FindByLogin(AuthType::Device, kBagScreenDevice);
    account.StarterBagDue = false;
    account.Bag = {BagScreenStack(kBagScreenBlade, 1), BagScreenStack(kBagScreenCirclet, 2)};
    servers.Accounts()->Accounts().Update(account);
  }
  BagInventoryController* Bag() const { return Local()->GetController<BagInventoryController>(); }
  EquipmentInventoryController* Worn() const { return Local()->GetController<EquipmentInventoryController>(); }
  // Counts over everything game server 0 has received so far, not since the last call, so an
  // expected 1 means one packet in the whole test. The records are copied into a local first,
  // which keeps begin and end on the same container.
  int SentOf(ClientPacketType type) {
    const auto received = servers.Game(0).Received();
    return static_cast<int>(std::count_if(received.begin(), received.end(),
                                          [type](const GameServerRecord& r) { return r.Type == type; }));
  }
  // Reads the slots the view lists, not the controller's data, so it can still be true for a
  // moment after the bag itself has changed.
  static bool Lists(const BagInventoryView& view, std::int32_t itemId) {
    const auto& slots = view.filteredSlots();
    return std::any_of(slots.begin(), slots.end(), [itemId](const auto& s) { return s->GetItemId() == itemId; });
  }
  template <class T>
  static T* PanelButton(BagInventoryView& view) {
    // A button that is found need not be on show, which is why the destroy step also checks
    // IsVisible before tapping.
    return view._inventoryActionPanelView->ActionContent->object().GetComponentInChildren<T>(true);
  }
  // Also true before a request has begun, so the waits pair it with a change that only the
  // sandbox's answer brings.
  bool Settled() { return !PopupManager::Instance()->IsLoadingShown(); }
};

TEST_F(BagScreenEndToEnd, TheHudOpensTheBagWhoseButtonsEquipAndDestroy) {
  EnterWorld();
  ASSERT_NE(Local(), nullptr);
  auto* open = testing::InScene<OpenBagInventory>(e, "HUD");
  ASSERT_NE(open, nullptr) << "the HUD's bag button opens the bag";
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *open->object().GetComponent<engine::Button>()));
  BagInventoryView* view = nullptr;
  // The window may not exist yet, so each pass looks it up again and tests for null first. The
  // lambda writes to the outer view, which the rest of the test uses.
  ASSERT_TRUE(Run([&] {
    view = BagInventoryWindow::Find(e);
    return view && view->IsShown();
  })) << Seen();
  ASSERT_TRUE(Lists(*view, kBagScreenBlade));
  ASSERT_TRUE(Lists(*view, kBagScreenCirclet));

  InventorySlotView* blade = view->_inventorySlotsView->FindView(kBagScreenBlade);
  ASSERT_NE(blade, nullptr);
  // Selecting the cell is what fills the action panel, so the panel's button is looked up only
  // afterwards.
  blade->SetSelected(true);
  auto* item = PanelButton<ItemActionButton>(*view);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(view->_inventoryActionPanelView->showsContent());
  EXPECT_EQ(item->label(), "Equip");
  ASSERT_TRUE(vhtest::DoubleTapWhenReachable(e, *item->ButtonView->Button));
  // Fetched before the wait, because the wait needs the stack to compare with the worn items while
  // the blade leaves the grid.
  auto stack = Bag()->GetItem(kBagScreenBlade, 1, false);
  // Being worn is not enough: the loading must have ended and the grid must have dropped the
  // blade, or the circlet steps would start on a list that is still changing.
  ASSERT_TRUE(Run([&] { return Worn()->IsEquipped(*stack) && Settled() && !Lists(*view, kBagScreenBlade); }))
      << Seen();
  EXPECT_EQ(SentOf(ClientPacketType::ClientEquipBagItemPacket), 1) << "the second press fell in the lock";

  InventorySlotView* circlet = view->_inventorySlotsView->FindView(kBagScreenCirclet);
  ASSERT_NE(circlet, nullptr);
  // Tapping a cell that is already selected would take the selection away and leave the panel
  // without its destroy button.
  if (!circlet->Selected) {
    ASSERT_TRUE(vhtest::TapWhenReachable(e, *circlet->GetComponent<engine::Button>()));
  }
  auto* destroy = PanelButton<DestroyActionButton>(*view);
  ASSERT_TRUE(destroy && destroy->IsVisible());
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *destroy->ButtonView->Button));
  // One unit needs no amount: the confirmation comes at once.
  auto* amount = PopupManager::Instance()->GetPopup<ItemAmountDialogView>();
  // The dialog may never have been created or may exist but be inactive; both count as not asked.
  EXPECT_FALSE(amount && amount->object().activeSelf());
  const auto shown = PopupManager::Instance()->ActivePopupStack();
  // The newest popup is at the back of the stack. The empty check matters because back() on an
  // empty container is undefined.
  auto* typed = shown.empty() ? nullptr : dynamic_cast<InputFieldPopupSmallView*>(shown.back());
  ASSERT_NE(typed, nullptr) << "a Mythical item asks for the typed word" << Seen();
  EXPECT_NE(typed->_content->text.find("type <color=orange>CONFIRM</color>"), std::string::npos);
  // Mixed case on purpose: the wait below passes only if the prompt accepts the word whatever its
  // case.
  typed->_inputField->SetText("CoNfIrM");
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, typed->object(), "Accept"));
  ASSERT_TRUE(Run([&] { return !Bag()->GetAllItemsOfId(kBagScreenCirclet) && Settled() && !Lists(*view, kBagScreenCirclet); }))
      << Seen();
  EXPECT_EQ(SentOf(ClientPacketType::ClientDestroyBagItemPacket), 1);
}

}  // namespace
}  // namespace varnhold
