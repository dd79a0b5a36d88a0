/*
 * Walks through changing realm with a bag item, from the realm list to the packet that is sent.
 * The fixture offers two realms, makes the first the player's own, and connects a client that
 * records outgoing packets. Joining another realm opens an input popup, and only the right typed
 * word sends the packet, with the item's slot and the chosen realm, and closes both windows.
 */
#include "ui/realms/faction_change_view.h"

#include <memory>
#include <string>
#include <vector>

#include "net/faction_tables.h"
#include "net/network_manager.h"
#include "shared/packets/client/bag_packets.h"
#include "support/recording_network.h"
#include "ui/realms/server_list_builder.h"
#include "ui/framework/ui_builder.h"
#include "ui/ui_fixture.h"

namespace varnhold {
namespace {

class FactionChangeTest : public UiTest {
 protected:
  FactionChangeTest() {
    // Built first because the view asks for the typed word through this popup, which is listed
    // with the popup manager at the end of the constructor.
    input = &CommonPopupBuilders::BuildInputFieldPopupSmallView(PopupParent());
    network = &e.CreateObject("Network").AddComponent<NetworkManager>();
    client = vhtest::ConnectRecordingClient(*network);
    FactionList realms;
    for (auto [id, name] : std::vector<std::pair<int, std::string>>{{1, "Varnhold"}, {2, "Emberfall"}}) {
      auto f = std::make_shared<FactionInformation>();
      f->FactionId = id;
      f->FactionName = name;
      f->LaunchDate = id == 1 ? "01/01/2020" : "01/01/2021";
      f->ActiveFactionCount = id;
      realms.push_back(f);
    }
    network->Factions = FactionTables::GroupByType(realms);
    network->SetFactionId(1);
    auto& root = UiBuilder::Panel(PopupParent(), "FactionChangeView", {0, 0}, {900, 900});
    // Kept inactive until its label, list and button are assigned; Open shows it later.
    root.SetActive(false);
    view = &root.AddComponent<FactionChangeView>();
    view->_currentFactionText =
        engine::Ref<engine::Label>(&UiBuilder::Label(root, "Current", {0, 400}, {400, 60}));
    view->_serverListView = engine::Ref<ServerListView>(ServerListBuilder::Build(root).view);
    view->_joinButton =
        engine::Ref<engine::Button>(&UiBuilder::Button(root, "Join", {0, -400}, {200, 60}, "Join"));
    manager->PopupWindows = {engine::Ref<PopupWindow>(view), engine::Ref<PopupWindow>(input)};
    e.Frame();
  }

  void Open(std::int32_t slotId) {
    auto data = std::make_shared<FactionChangeViewData>();
    data->InventorySlot.ItemId = 77;
    // The slot number is stored in 16 bits, so an argument has to fit that range to come back
    // unchanged in the packet.
    data->InventorySlot.SlotId = static_cast<std::int16_t>(slotId);
    data->InventorySlot.ItemCount = 3;
    view->Initialize(data)->Show();
    e.Frame();
  }
  // Picks the realm change packets out of everything the client recorded, in the order sent, so
  // other traffic does not disturb the counts.
  std::vector<std::shared_ptr<ClientUseFactionChangeBagItemPacket>> Sent() const {
    std::vector<std::shared_ptr<ClientUseFactionChangeBagItemPacket>> found;
    for (const auto& m : client->Sent)
      if (auto p = std::dynamic_pointer_cast<ClientUseFactionChangeBagItemPacket>(m)) found.push_back(p);
    return found;
  }

  InputFieldPopupSmallView* input = nullptr;
  NetworkManager* network = nullptr;
  std::shared_ptr<vhtest::RecordingSessionClient> client;
  FactionChangeView* view = nullptr;
};

TEST_F(FactionChangeTest, TheJoinButtonFollowsTheSelectionAndTheTypedWordSendsTheSlotAndRealm) {
  view->_serverListView->Initialize();
  // Selected by hand so that the test does not depend on which realm the list would suggest by
  // itself.
  view->_serverListView->SetSelectedFactionId(1);
  Open(5);
  EXPECT_EQ(view->_currentFactionText->VisibleText(), "Varnhold");
  EXPECT_FALSE(view->_joinButton->interactable);  // the player's own realm
  // Calling the handler directly bypasses the disabled button, so the view itself has to refuse
  // the player's own realm.
  view->OnJoinButtonPressed();
  EXPECT_FALSE(input->object().activeSelf());

  view->_serverListView->SetSelectedFactionId(2);
  EXPECT_TRUE(view->_joinButton->interactable);
  view->OnJoinButtonPressed();
  ASSERT_TRUE(input->object().activeSelf());
  EXPECT_EQ(input->_title->VisibleText(), "Change Faction");
  EXPECT_EQ(input->_content->VisibleText(),
            "Changing your faction to Emberfall will consume your Faction Change Scroll.\n\nAre you sure you "
            "want to continue?");
  // One wrong letter is refused, but the popup stays open and nothing is sent, so the player can
  // correct the word and accept again.
  TypeInto(*input->_inputField, "confirn");
  Tap(*input->_acceptButtonText);
  EXPECT_EQ(InfoShown(), "Incorrect input");
  EXPECT_TRUE(input->object().activeSelf());
  EXPECT_TRUE(Sent().empty());
  TypeInto(*input->_inputField, "CONFIRM");
  Tap(*input->_acceptButtonText);
  ASSERT_EQ(Sent().size(), 1u);
  const auto slot = Sent()[0]->InventorySlot.Get();
  // Checked before the slot is dereferenced below, as a failed ASSERT ends the test here instead
  // of reading through null.
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->SlotId, 5);
  EXPECT_EQ(slot->ItemId, 77);
  EXPECT_EQ(Sent()[0]->FactionId, 2);
  EXPECT_FALSE(view->object().activeSelf());
  EXPECT_FALSE(input->object().activeSelf());
}

}  // namespace
}  // namespace varnhold
