// The faction change scroll used from the bag screen of the running client: a player who has just joined
// a scripted player's party, or who has a listing on the marketplace, is told why the scroll cannot be
// read and nothing is sent; a newcomer with
// nothing but the scroll opens the faction change popup from the bag, picks another realm, and the
// sandbox moves the character there.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "client/sample_pack_world.h"
#include "entities/characters/player_entity.h"
#include "entities/npcs/npc_manager.h"
#include "entities/npcs/npc_service_controllers.h"
#include "hud/actions/screen_actions.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/actionpanel/item_action_buttons.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/views/bag_inventory_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "meta/marketplace/marketplace_views.h"
#include "meta/marketplace/marketplace_window.h"
#include "meta/marketplace/player_marketplace_controller.h"
#include "social/party/party_hud_views.h"
#include "social/party/player_party_controller.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "support/scripted_player.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/popup_manager.h"
#include "ui/realms/faction_change_view.h"
#include "ui/realms/server_list_view.h"

namespace varnhold {
namespace {

// Every test here starts from an account whose bag was replaced by a single scroll, enters the
// world, sets up the state under test and then goes through ReadScrollFromTheBag, which opens the
// bag and presses the scroll's item button. Results are checked on both sides: the messages and
// popups the client holds, and the packets the first game server recorded. A blocking state must
// have reached the client before the scroll is read, so the tests wait for it with Run first.
constexpr std::int32_t kBagFactionScroll = 200;

class FactionScrollBagEndToEnd : public SamplePackWorldTest {
 protected:
  FactionScrollBagEndToEnd() : SamplePackWorldTest("device-faction-scroll-bag", "Orrin") {}

  void PrepareAccount() override {
    servers.UsePackFactions(SamplePackClient::Pack());
    SandboxAccount account = Account();
    account.StarterBagDue = false;
    InventorySlot scroll;
    scroll.ItemId = kBagFactionScroll;
    scroll.ItemCount = 1;
    scroll.SlotId = 1;
    // This replaces the whole bag, so the scroll in slot 1 is all it holds. The last test relies
    // on that slot id, and on the count of one when it waits for no scroll to be left.
    account.Bag = {scroll};
    // The edits above were made on a local copy; the sandbox has them only after this call.
    servers.Accounts()->Accounts().Update(account);
  }
  // Counts within everything Received() returns, with no starting mark, so an expected zero also
  // covers the login and set-up steps.
  int SentOf(ClientPacketType type) {
    const auto received = servers.Game(0).Received();
    return static_cast<int>(std::count_if(received.begin(), received.end(),
                                          [type](const GameServerRecord& r) { return r.Type == type; }));
  }
  // Either place is enough: the text is found by Has, or it is among the popup manager's info
  // messages, where the whole string must match.
  bool Told(const std::string& text) {
    const auto& queued = PopupManager::Instance()->InfoMessages();
    return Has(text) ||
           std::any_of(queued.begin(), queued.end(), [&](const std::string& m) { return m == text; });
  }
  // The result may be null or a popup that is not active, so callers test both.
  FactionChangeView* FactionPopup() { return PopupManager::Instance()->GetPopup<FactionChangeView>(); }

  // The bag opened from the HUD's button, the scroll selected and its item button pressed.
  void ReadScrollFromTheBag() {
    auto* open = testing::InScene<OpenBagInventory>(e, "HUD");
    // A fatal assertion in this helper leaves only the helper; the calling test still runs its
    // next check.
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(vhtest::TapWhenReachable(e, *open->object().GetComponent<engine::Button>()));
    BagInventoryView* view = nullptr;
    ASSERT_TRUE(Run([&] {
      view = BagInventoryWindow::Find(e);
      return view && view->IsShown();
    })) << Seen();
    InventorySlotView* scroll = nullptr;
    ASSERT_TRUE(Run([&] {
      // The assignment inside the condition keeps the view that ended the wait for the steps
      // below.
      return (scroll = view->_inventorySlotsView->FindView(kBagFactionScroll)) != nullptr;
    })) << Seen();
    // Selection has to come before the button lookup. No frame is run in between, so the action
    // panel must react to the selection at once.
    scroll->SetSelected(true);
    auto* button =
        view->_inventoryActionPanelView->ActionContent->object().GetComponentInChildren<ItemActionButton>(
            true);
    ASSERT_TRUE(button && button->IsVisible());
    EXPECT_EQ(button->label(), "Use");
    ASSERT_TRUE(vhtest::TapWhenReachable(e, *button->ButtonView->Button));
  }
};

TEST_F(FactionScrollBagEndToEnd, APartyMemberIsToldWhyAndNothingIsSent) {
  EnterWorld();
  ASSERT_NE(Local(), nullptr);
  vhtest::ScriptedPlayer mira(servers.Social(), "Mira", Local()->CharacterData()->FactionId);
  // The invite view is looked up before any invitation exists, so it must already be in the HUD
  // scene; the wait below is for it to show.
  auto* invite = testing::InScene<PartyHudInviteView>(e, "HUD");
  ASSERT_NE(invite, nullptr);
  ASSERT_EQ(mira.Invite(Local()->PlayerGuid), std::nullopt);
  ASSERT_TRUE(Run([&] { return invite->IsShowing(); })) << Seen();
  // If no button has this name the loop passes silently, and the wait for IsInParty is what fails.
  for (engine::Button* b : invite->object().GetComponentsInChildren<engine::Button>(true)) {
    if (b->object().name == "AcceptButton") {
      ASSERT_TRUE(vhtest::TapWhenReachable(e, *b));
    }
  }
  auto* party = Local()->GetController<PlayerPartyController>();
  // The client's own party state is awaited, because accepting the invitation does not by itself
  // prove that the client already counts itself a member.
  ASSERT_TRUE(Run([&] { return party->IsInParty(); })) << Seen();

  ReadScrollFromTheBag();
  ASSERT_TRUE(Run([&] { return Told("Cant change faction while in a party"); })) << Seen();
  EXPECT_FALSE(FactionPopup() && FactionPopup()->object().activeSelf());
  // A zero says something only after the message was seen, since by then the press has been
  // handled.
  EXPECT_EQ(SentOf(ClientPacketType::ClientUseChangeFactionBagItemPacket), 0);
  EXPECT_EQ(SentOf(ClientPacketType::ClientUseBagItemPacket), 0)
      << "the scroll is never used as a consumable";
}

TEST_F(FactionScrollBagEndToEnd, ASellerWithAListingIsToldWhy) {
  EnterWorld([&] {
    MarketplaceItem listed;
    listed.Identifier = MarketplaceItemIdentifier{Account().PlayerGuid, MarketplaceItemSlotType::First};
    listed.State = MarketplaceItemState::Listed;
    listed.PricePerItem = 12;
    listed.Item = std::make_shared<InventorySlot>();
    listed.Item->ItemId = 5;
    listed.Item->ItemCount = 3;
    servers.Social().SetListings(Account().PlayerGuid, {listed});
  });
  ASSERT_NE(Local(), nullptr);
  // The clerk's opening hands the client its listings.
  NpcMarketPlaceController* clerk = nullptr;
  // Bodies may be missing on early passes, so the search repeats; once a clerk is found, the
  // !clerk test keeps it.
  ASSERT_TRUE(Run([&] {
    for (const auto& npc : NpcManager::Instance()->Spawned())
      if (npc && npc->Body() && !clerk) clerk = npc->Body()->GetComponent<NpcMarketPlaceController>();
    return clerk != nullptr;
  })) << Seen();
  clerk->OpenMarketplace();
  auto* own = Local()->GetController<PlayerMarketplaceController>();
  ASSERT_TRUE(Run([&] { return own->HasItemsOnMarketplace(); })) << Seen();
  // The marketplace's screen is closed with its X, and the HUD with the bag's button comes back.
  MarketplaceView* market = nullptr;
  ASSERT_TRUE(Run([&] { return (market = MarketplaceWindow::Find(e)) != nullptr && market->IsShown(); }))
      << Seen();
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, market->object(), "Close"));

  ReadScrollFromTheBag();
  ASSERT_TRUE(Run([&] { return Told("Cant change faction with items on the marketplace"); })) << Seen();
  EXPECT_FALSE(FactionPopup() && FactionPopup()->object().activeSelf());
  EXPECT_EQ(SentOf(ClientPacketType::ClientUseChangeFactionBagItemPacket), 0);
}

TEST_F(FactionScrollBagEndToEnd, ANewcomerOpensTheFactionPopupAndTheSandboxMovesTheCharacter) {
  EnterWorld();
  ASSERT_NE(Local(), nullptr);
  // Kept as a value before the change, because Account() is read again later for the new realm.
  const std::int32_t realm = Account().FactionId;
  ReadScrollFromTheBag();
  FactionChangeView* popup = FactionPopup();
  // There is no wait here: the popup must be active as soon as the helper returns.
  ASSERT_TRUE(popup && popup->object().activeSelf()) << Seen();
  EXPECT_EQ(popup->ScrollSlot().ItemId, kBagFactionScroll);
  EXPECT_EQ(popup->ScrollSlot().SlotId, 1);

  // Zero stands for none found. The loop has no break, so the last match wins: with realm 1 and a
  // list of 1, 2, 3, the target is 3. Faction group entries are skipped.
  std::int32_t target = 0;
  for (const auto& faction : popup->_serverListView->FilteredItems())
    if (faction && faction->FactionId != realm && faction->InstanceType != ChannelInstanceType::FactionGroup)
      target = faction->FactionId;
  ASSERT_NE(target, 0) << "the pack has another realm";
  popup->_serverListView->SetSelectedFactionId(target);
  ASSERT_TRUE(popup->_joinButton->interactable);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *popup->_joinButton));
  InputFieldPopupSmallView* typed = nullptr;
  ASSERT_TRUE(Run([&] {
    const auto shown = PopupManager::Instance()->ActivePopupStack();
    // Only the top of the stack counts; another kind of popup there casts to null and the wait
    // goes on.
    typed = shown.empty() ? nullptr : dynamic_cast<InputFieldPopupSmallView*>(shown.back());
    return typed != nullptr;
  })) << "the typed confirmation is asked"
      << Seen();
  typed->_inputField->SetText("Confirm");
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, typed->object(), "Accept"));
  ASSERT_TRUE(Run([&] { return Account().FactionId == target; })) << Seen();
  // The sandbox's account changes first in this check, then the client's bag must lose the scroll.
  // Local() is asked anew on each pass, so no earlier pointer is relied on.
  ASSERT_TRUE(Run([&] {
    return !Local()->GetController<BagInventoryController>()->GetAllItemsOfId(kBagFactionScroll);
  })) << Seen();
  EXPECT_EQ(Local()->CharacterData()->FactionId, target);
  // Exactly one, so a repeated send would fail as well as a missing one.
  EXPECT_EQ(SentOf(ClientPacketType::ClientUseChangeFactionBagItemPacket), 1);
}

}  // namespace
}  // namespace varnhold
