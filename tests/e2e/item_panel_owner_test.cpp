// An item panel changes only what the player holds, end to end: on the profile of another player in view
// the sockets and the skin of her sabre show, but a finger's presses on those rows open nothing and send
// nothing, and neither her sabre nor the player's own sabre of the same item in the same bag slot changes;
// the same rows of the player's own sabre pick a gem that the sandbox sockets and open the wardrobe.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "client/profile_equipment_panels.h"
#include "client/sample_pack_world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "hud/actions/screen_actions.h"
#include "inventory/actionpanel/action_panel_lists.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/actionpanel/information_view.h"
#include "inventory/actionpanel/item_action_buttons.h"
#include "inventory/actionpanel/preview_window.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/equipmentscreen/equipment_slots_view.h"
#include "inventory/equipmentscreen/wardrobe_view.h"
#include "inventory/views/bag_inventory_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/sandbox_crypto.h"
#include "social/profile/player_info_view.h"
#include "social/profile/player_info_window.h"
#include "support/finger_tap.h"
#include "support/map_player.h"
#include "support/scene_lookup.h"
#include "ui/framework/button_view.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

constexpr const char* kOwnerDevice = "device-panel-owner";
constexpr const char* kOwnerNeighbour = "device-panel-owner-neighbour";
// The Fenwarden Sabre (two sockets, skinnable), a socket gem and a sword skin the player owns.
constexpr std::int32_t kOwnerSabre = 482, kOwnerGem = 190, kOwnerSkin = 720;
constexpr std::int16_t kOwnerSabreSlot = 1;

InventorySlot OwnerStack(std::int32_t itemId, std::int16_t slotId) {
  InventorySlot slot;
  slot.ItemId = itemId;
  slot.ItemCount = 1;
  slot.SlotId = slotId;
  slot.Durability = 140;
  return slot;
}

class ItemPanelOwnerEndToEnd : public SamplePackWorldTest {
 protected:
  ItemPanelOwnerEndToEnd() : SamplePackWorldTest(kOwnerDevice, "Tamsin") {}

  void PrepareAccount() override {
    SandboxAccount account = Account();
    account.StarterBagDue = false;
    account.Bag = {OwnerStack(kOwnerSabre, kOwnerSabreSlot), OwnerStack(kOwnerGem, 2)};
    servers.Accounts()->Accounts().Update(account);
    servers.Social().GrantSkins(account.PlayerGuid, {kOwnerSkin});
    // Oriel wears a sabre of the same item from the same bag slot.
    SamplePackClient::AddNamedPlayer(servers, AuthType::Device, kOwnerNeighbour, "Oriel");
    SandboxAccount oriel = Neighbour();
    oriel.StarterBagDue = false;
    oriel.Bag = {OwnerStack(kOwnerSabre, kOwnerSabreSlot)};
    auto worn = std::make_shared<EquipmentInventorySlot>();
    worn->ItemId = kOwnerSabre;
    worn->SlotId = kOwnerSabreSlot;
    oriel.EquipmentBodies.push_back(SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(worn)));
    servers.Accounts()->Accounts().Update(oriel);
  }
  SandboxAccount Neighbour() {
    return *servers.Accounts()->Accounts().FindByLogin(AuthType::Device, kOwnerNeighbour);
  }
  BagInventoryController* Bag() const { return Local()->GetController<BagInventoryController>(); }
  // The sabre in a stored bag: whether any gem or skin went onto it.
  static bool Untouched(const SandboxAccount& account) {
    const auto sabre = std::find_if(account.Bag.begin(), account.Bag.end(),
                                    [](const InventorySlot& s) { return s.ItemId == kOwnerSabre; });
    return sabre != account.Bag.end() && !sabre->Skin &&
           (!sabre->Sockets || std::all_of(sabre->Sockets->begin(), sabre->Sockets->end(),
                                           [](const SocketSlot& s) { return s.ItemId == 0; }));
  }
  int Sent(ClientPacketType type) {
    const auto received = servers.Game(0).Received();
    return static_cast<int>(std::count_if(received.begin(), received.end(),
                                          [type](const GameServerRecord& r) { return r.Type == type; }));
  }
  // A few frames for a tap to be delivered and its answer, if any, to come.
  bool Frames(int count = 5) {
    int frames = 0;
    return Run([&] { return ++frames > count; });
  }
  // A finger's tap once the control can take one (the world's fade-in may still cover the HUD).
  ::testing::AssertionResult Tap(const engine::Component& control) {
    Run([&] { return vhtest::WhatTakesTapAt(e, control.object()).empty(); });
    return vhtest::TapCentre(e, control);
  }
  // A finger's press at the centre of a control that takes no taps, to show that nothing answers it.
  void PressAtCentre(const engine::Component& control) {
    e.input().InjectMouseDown(
        engine::UiSystem::CenterOnScreen(*control.object().GetComponent<engine::RectTransform>()));
  }
  bool ScreenShown(const std::string& key) { return MenuManager::Instance()->IsScreenOpen(key); }
  // Every screen closed, and gone.
  bool CloseScreens() {
    MenuManager::Instance()->CloseScreens();
    return Run([&] { return !MenuManager::Instance()->IsScreenOpen() && !BagInventoryWindow::Find(e); });
  }
  // The bag from the HUD's button, unfiltered.
  BagInventoryView* OpenBag() {
    auto* open = testing::InScene<OpenBagInventory>(e, "HUD");
    if (!open) return nullptr;
    EXPECT_TRUE(Tap(*open));
    BagInventoryView* view = nullptr;
    const bool shown = Run([&] {
      view = BagInventoryWindow::Find(e);
      return view && view->IsShown() && !view->currentFilter();
    });
    return shown ? view : nullptr;
  }
  // The bag's panel describing that item once a finger has tapped its cell.
  ActionPanelContentView* Describe(BagInventoryView& view, std::int32_t itemId) {
    InventorySlotView* cell = view._inventorySlotsView->FindView(itemId);
    if (!cell || !Tap(*cell)) return nullptr;
    ActionPanelContentView* panel = nullptr;
    Run([&] {
      panel = dynamic_cast<ActionPanelContentView*>(view._inventoryActionPanelView->ActionContent.get());
      return panel && view._inventoryActionPanelView->showsContent() && panel->item() &&
             panel->item()->ServerData().ServerId == itemId;
    });
    return panel && panel->item() && panel->item()->ServerData().ServerId == itemId ? panel : nullptr;
  }
};

TEST_F(ItemPanelOwnerEndToEnd, AnotherPlayersSabreShowsItsRowsWithoutPressesAndTheOwnSabresRowsWork) {
  EnterWorld();
  ASSERT_NE(Local(), nullptr);
  vhtest::MapPlayer oriel(servers.Game(0).Port(),
                          [&](const std::function<bool()>& pred) { return Run(pred); });
  ASSERT_TRUE(oriel.Enter(kOwnerNeighbour));
  const Guid orielGuid = oriel.Self().PlayerGuid;
  const auto pumped = [&](const std::function<bool()>& pred) { return oriel.Until(pred); };
  ASSERT_TRUE(pumped([&] {
    for (const auto& [id, p] : PlayerManager::Instance()->RemotePlayers())
      if (p && p->PlayerGuid == orielGuid && p->Body()) return true;
    return false;
  })) << Seen();

  // Her profile; a tap on her worn sabre opens its description beside the cell.
  PlayerManager::Instance()->GetPlayerInformation(orielGuid);
  PlayerInfoView* view = nullptr;
  ASSERT_TRUE(pumped([&] {
    view = PlayerInfoWindow::Find(e);
    return view && view->IsShown();
  })) << Seen();
  auto* panels = dynamic_cast<ProfileEquipmentPanels*>(view->_panels.get());
  ASSERT_NE(panels, nullptr);
  InventorySlotView& cell = *panels->Slots->LeftHandSlot;
  ASSERT_TRUE(pumped([&] { return cell.ItemSlot && cell.ItemSlot->GetItemId() == kOwnerSabre; })) << Seen();
  ASSERT_TRUE(Frames(3));
  ASSERT_TRUE(Tap(cell));
  ASSERT_TRUE(pumped([&] { return panels->Preview->object().activeSelf() && panels->Preview->item(); }))
      << Seen();
  ASSERT_EQ(panels->Preview->item()->ServerData().ServerId, kOwnerSabre);
  InformationView& information = *panels->Preview->InformationView;
  ASSERT_TRUE(information.SocketsView->object().activeInHierarchy()) << "her sabre's sockets show";
  panel::SocketItemView& socket = *information.SocketsView->SocketItems[0];
  ASSERT_TRUE(socket.object().activeInHierarchy());
  ASSERT_EQ(socket.socketItem(), nullptr) << "her first socket is empty";
  panel::SkinItemView& skin = *information.SkinItemView;
  ASSERT_TRUE(skin.object().activeInHierarchy()) << "her sabre's skin row shows";
  EXPECT_FALSE(socket.SelectButton->interactable);
  EXPECT_FALSE(skin.SelectButton->interactable);

  // A finger on either row presses nothing: neither opens the player's bag or wardrobe, nor sends anything.
  EXPECT_FALSE(vhtest::TapCentre(e, *socket.SelectButton));
  PressAtCentre(*socket.SelectButton);
  ASSERT_TRUE(Frames());
  EXPECT_FALSE(ScreenShown(ScreenKeys::BagInventory)) << Seen();
  ASSERT_TRUE(panels->Preview->object().activeSelf()) << "a press on the description keeps it open";
  EXPECT_FALSE(vhtest::TapCentre(e, *skin.SelectButton));
  PressAtCentre(*skin.SelectButton);
  ASSERT_TRUE(Frames());
  EXPECT_FALSE(ScreenShown(panel::SkinItemView::kWardrobeScreen)) << Seen();
  EXPECT_EQ(Sent(ClientPacketType::ClientSocketItemPacket), 0);
  EXPECT_EQ(Sent(ClientPacketType::ClientUpdateItemSkinPacket), 0);
  const auto own = Bag()->GetItem(kOwnerSabre, kOwnerSabreSlot, false);
  ASSERT_NE(own, nullptr);
  EXPECT_FALSE(own->Skin.has_value());
  EXPECT_TRUE(Untouched(Account())) << "the player's own sabre";
  EXPECT_TRUE(Untouched(Neighbour())) << "her sabre";

  // The player's own sabre: its empty socket's row picks the gem, whose button sockets it.
  ASSERT_TRUE(CloseScreens()) << Seen();
  BagInventoryView* bag = OpenBag();
  ASSERT_NE(bag, nullptr) << Seen();
  ActionPanelContentView* panel = Describe(*bag, kOwnerSabre);
  ASSERT_NE(panel, nullptr) << Seen();
  panel::SocketItemView& ownSocket = *panel->InformationView->SocketsView->SocketItems[0];
  ASSERT_TRUE(ownSocket.SelectButton->interactable);
  ASSERT_TRUE(Tap(*ownSocket.SelectButton));
  ASSERT_TRUE(Run([&] {
    bag = BagInventoryWindow::Find(e);
    return bag && bag->IsShown() && bag->currentFilter() && bag->_inventorySlotsView->FindView(kOwnerGem);
  })) << Seen();
  ASSERT_NE(Describe(*bag, kOwnerGem), nullptr) << Seen();
  auto* action =
      bag->_inventoryActionPanelView->ActionContent->object().GetComponentInChildren<ItemActionButton>(true);
  ASSERT_NE(action, nullptr);
  ASSERT_EQ(action->label(), "Socket");
  ASSERT_TRUE(Tap(*action->ButtonView->Button));
  ASSERT_TRUE(Run([&] {
    const auto sabre = Bag()->GetItem(kOwnerSabre, kOwnerSabreSlot, false);
    return sabre && sabre->Sockets && !sabre->Sockets->empty() && (*sabre->Sockets)[0].ItemId == kOwnerGem &&
           !PopupManager::Instance()->IsLoadingShown();
  })) << Seen();
  EXPECT_EQ(Sent(ClientPacketType::ClientSocketItemPacket), 1);
  EXPECT_TRUE(Untouched(Neighbour())) << "her sabre";

  // Its skin row opens the wardrobe for it.
  ASSERT_TRUE(CloseScreens()) << Seen();
  bag = OpenBag();
  ASSERT_NE(bag, nullptr) << Seen();
  panel = Describe(*bag, kOwnerSabre);
  ASSERT_NE(panel, nullptr) << Seen();
  panel::SkinItemView& ownSkin = *panel->InformationView->SkinItemView;
  ASSERT_TRUE(ownSkin.SelectButton->interactable);
  ASSERT_TRUE(Tap(*ownSkin.SelectButton));
  ASSERT_TRUE(Run([&] {
    WardrobeView* wardrobe = WardrobeWindow::Find(e);
    return wardrobe && wardrobe->IsShown() && wardrobe->_inventorySlotsView->FindView(kOwnerSkin);
  })) << Seen();
}

}  // namespace
}  // namespace varnhold
