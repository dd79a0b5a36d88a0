// The teleport scroll's question end to end: read from the bag's panel by a finger, it asks before the
// player is moved; answered Yes after the player has gone (taken off as a reconnect does, the question
// still open), it sends nothing, leaves walking allowed and says why in the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "client/sample_pack_world.h"
#include "entities/input/input_manager.h"
#include "entities/players/player_manager.h"
#include "hud/actions/screen_actions.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/actionpanel/item_action_buttons.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/views/bag_inventory_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "net/session_world.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "ui/framework/button_view.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

constexpr const char* kScrollDevice = "device-teleport-scroll";
constexpr std::int32_t kScrollEastern = 196;

class TeleportScrollEndToEnd : public SamplePackWorldTest {
 protected:
  TeleportScrollEndToEnd() : SamplePackWorldTest(kScrollDevice, "Brannoc") {}

  void PrepareAccount() override {
    SandboxAccount account = Account();
    account.StarterBagDue = false;
    InventorySlot scroll;
    scroll.ItemId = kScrollEastern;
    scroll.ItemCount = 1;
    scroll.SlotId = 1;
    account.Bag = {scroll};
    servers.Accounts()->Accounts().Update(account);
  }
  int Sent(ClientPacketType type) {
    const auto received = servers.Game(0).Received();
    return static_cast<int>(std::count_if(received.begin(), received.end(),
                                          [type](const GameServerRecord& r) { return r.Type == type; }));
  }
  // A finger's tap once the control can take one (the world's fade-in may still cover the HUD).
  ::testing::AssertionResult Tap(const engine::Component& control) {
    Run([&] { return vhtest::WhatTakesTapAt(e, control.object()).empty(); });
    return vhtest::TapCentre(e, control);
  }
  bool Logged(const std::string& fragment) {
    const auto entries = e.log().Entries();
    return std::any_of(entries.begin(), entries.end(),
                       [&](const auto& entry) { return entry.message.find(fragment) != std::string::npos; });
  }
};

TEST_F(TeleportScrollEndToEnd, TheQuestionAnsweredAfterThePlayerHasGoneSendsNothing) {
  EnterWorld();
  ASSERT_NE(Local(), nullptr);
  auto* open = testing::InScene<OpenBagInventory>(e, "HUD");
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(Tap(*open));
  BagInventoryView* bag = nullptr;
  InventorySlotView* cell = nullptr;
  ASSERT_TRUE(Run([&] {
    bag = BagInventoryWindow::Find(e);
    cell = bag && bag->IsShown() ? bag->_inventorySlotsView->FindView(kScrollEastern) : nullptr;
    return cell != nullptr;
  })) << Seen();
  ASSERT_TRUE(Tap(*cell));
  ItemActionButton* use = nullptr;
  ASSERT_TRUE(Run([&] {
    use = bag->_inventoryActionPanelView->ActionContent->object().GetComponentInChildren<ItemActionButton>(
        true);
    return use && use->IsVisible() && use->label() == "Use";
  })) << Seen();
  ASSERT_TRUE(Tap(*use->ButtonView->Button));
  auto* question = PopupManager::Instance()->GetPopup<PopupDialogView>();
  ASSERT_TRUE(Run([&] { return question && question->object().activeInHierarchy(); })) << Seen();

  // The player goes while the question is open; the question stays.
  ISessionWorld::Instance()->ResetEntityManagers();
  ASSERT_TRUE(Run([&] { return PlayerManager::LocalPlayer() == nullptr; })) << Seen();
  ASSERT_TRUE(question->object().activeInHierarchy());

  ASSERT_TRUE(Tap(*question->_okButton));
  ASSERT_TRUE(Run([&] {
    return Logged("The player who read the teleport scroll has gone; nothing is sent");
  })) << Seen();
  EXPECT_EQ(Sent(ClientPacketType::ClientTeleportPlayerPacket), 0);
  ASSERT_NE(InputManager::Instance(), nullptr);
  EXPECT_TRUE(InputManager::Instance()->AllowMovement);
}

}  // namespace
}  // namespace varnhold
