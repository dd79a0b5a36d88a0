// The running client's HUD channel entry and its popup set: a returning player in the world opens the
// channel popup from the HUD and the faction change popup by its name, against the sandbox servers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/loading_game.h"
#include "hud/actions/screen_actions.h"
#include "hud/channels/channel_select_builder.h"
#include "sample_pack_client.h"
#include "ui/realms/faction_change_view.h"
#include "ui/framework/popup_manager.h"
#include "support/scene_lookup.h"

namespace varnhold {
namespace {

// Given both to AddNamedPlayer and to Prepare, so that the client signs in as the player already
// stored on the sandbox servers.
constexpr const char* kChannelEntryDevice = "device-channel-entry";

using Client = SamplePackClient;

template <class T>
T* FindInScene(engine::Engine& e, const std::string& sceneName) {
  return testing::InScene<T>(e, sceneName);
}

// Holds one engine, the sandbox servers and the client options for a test. The engine is declared
// first and therefore destroyed last, after the servers and options.
class ChannelEntry : public ::testing::Test {
 protected:
  ChannelEntry() : e(SamplePackClient::EngineOptions()) {}
  void SetUp() override {
    SamplePackClient::AddNamedPlayer(servers, AuthType::Device, kChannelEntryDevice, "Wren");
    e.prefs().SetInt(LoadingGame::kGameLoadedBeforeKey, 1);
    options = SamplePackClient::Prepare(e, servers, kChannelEntryDevice, view);
    // A skip raised in SetUp keeps the test body from running, so the body may rely on options
    // being set.
    if (!options) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
  }
  void TearDown() override { SamplePackClient::TearDown(); }
  // Runs frames until the predicate holds; a false result means the time ran out, which the
  // assertions turn into a failure.
  bool Run(const std::function<bool()>& pred, double seconds = 30) { return vhtest::RunFramesUntil(e, pred, seconds); }
  // Appended to failed assertions as diagnostic text. It dereferences view, which is null until
  // SetUp has run.
  std::string Seen() { return Client::Seen(e, *view); }

  engine::Engine e;
  vhtest::SandboxServers servers;
  ConsoleView* view = nullptr;
  std::shared_ptr<ClientOptions> options;
};

TEST_F(ChannelEntry, TheHudButtonOpensTheChannelPopupAndTheFactionChangeOpensByName) {
  ClientScenes::Start(e);
  // The predicate also drives the login: it is evaluated repeatedly, presses Login once the menu
  // is shown and its line has been printed, and succeeds only when the map has been entered.
  ASSERT_TRUE(Run([&] {
    auto* game = ConsoleView::FindLoadingGame(e);
    if (game && game->_loginMenuView && game->_loginMenuView->Shown() && Has(view->Lines, "screen: login menu"))
      game->Login();
    return Has(view->Lines, "map: entered");
  })) << Seen();

  // On the shared map the entry shows its button; a press opens the popup, which lists the realm's channels.
  auto* holder = FindInScene<ChannelSelectUi>(e, "HUD");
  ASSERT_TRUE(holder) << Seen();
  // Passing true includes inactive children, so the button is found even while hidden; the wait
  // below then covers its appearance.
  auto* button = holder->object().GetComponentInChildren<engine::Button>(true);
  ASSERT_TRUE(button);
  ASSERT_TRUE(Run([&] { return button->object().activeInHierarchy(); })) << Seen();
  button->onClick.Invoke();
  auto* popups = PopupManager::Instance();
  ASSERT_TRUE(popups);
  auto* channels = popups->GetPopup<ChannelSelectView>();
  ASSERT_TRUE(channels);
  // Having a popup object does not prove that it is open, so its visibility is asserted
  // separately.
  EXPECT_TRUE(popups->IsShowingPopup(channels));
  // The rows may arrive some frames after the popup opens. Waiting for at least two leaves the
  // exact number of channels open.
  ASSERT_TRUE(Run([&] { return channels->ChannelListView->ScrollRect->VisibleRows().size() >= 2; })) << Seen();
  EXPECT_NE(channels->CurrentChannelName->VisibleText().find("Channel 1-1"), std::string::npos)
      << channels->CurrentChannelName->VisibleText();
  channels->Close();

  auto data = std::make_shared<FactionChangeViewData>();
  // The item id is a marker: the same 200 is read back from the popup's scroll slot below, which
  // shows that the data reached the view.
  data->InventorySlot.ItemId = 200;
  data->InventorySlot.SlotId = 1;
  // Opened by its string name but fetched by type on the next line, so the test fails if the two
  // do not lead to the same popup.
  ButtonActions::ShowPopup("FactionChangeView", data);
  auto* factionChange = popups->GetPopup<FactionChangeView>();
  ASSERT_TRUE(factionChange);
  EXPECT_TRUE(popups->IsShowingPopup(factionChange));
  EXPECT_EQ(factionChange->ScrollSlot().ItemId, 200);
  EXPECT_EQ(factionChange->_currentFactionText->VisibleText(), "Varnhold");
}

}  // namespace
}  // namespace varnhold
