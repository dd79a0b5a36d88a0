// The faction change scroll end to end: the real client's faction change popup uses the scroll from the
// spawned bag against the sandbox, and the next sign-in lands in the chosen realm without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "support/finger_tap.h"
#include "support/game_harness.h"
#include "support/spawned_local_player.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/popup_manager.h"
#include "ui/realms/faction_change_builder.h"

namespace varnhold {
namespace {

using vhtest::GameClient;
using vhtest::SandboxServers;

// Runs two client launches, one after the other, against the same sandbox servers and the same
// device id. The first opens the faction change popup on the scroll from its bag, picks a realm
// other than its own and confirms by typing; the test then waits for the server's account store to
// show the new realm. The second signs in afresh, so what it sees comes from the stored account
// and not from state left in the first client.
constexpr const char* kFactionChangeDevice = "device-faction-e2e";
constexpr std::int32_t kScroll = 200;

// A client on the sandbox with the popups the faction change needs.
class FactionChangeLaunch {
 public:
  // The client is built before local, which takes it as an argument; the order of the member
  // declarations below guarantees this and must be kept.
  explicit FactionChangeLaunch(SandboxServers& servers) : client(servers, Options()), local(client) {
    scene = CommonPopupBuilders::BuildPopupManagerScene(client.Engine().activeScene());
    input = &CommonPopupBuilders::BuildInputFieldPopupSmallView(*scene.popupParent);
    factionChange = FactionChangeBuilder::Build(*scene.popupParent);
    // Both popups are registered with the manager, since joining a realm brings up the input popup
    // on top of the faction change view.
    scene.manager->PopupWindows = {engine::Ref<PopupWindow>(input), engine::Ref<PopupWindow>(factionChange.view)};
  }
  // Static because the constructor calls it in its initializer list, before any member exists.
  static GameClient::Options Options() {
    GameClient::Options options;
    options.DeviceId = kFactionChangeDevice;
    return options;
  }
  std::shared_ptr<InventorySlot> Scroll() const { return local.BagItem(kScroll); }

  GameClient client;
  vhtest::SpawnedLocalPlayer local;
  PopupManagerScene scene;
  InputFieldPopupSmallView* input = nullptr;
  FactionChange factionChange;
};

TEST(FactionChangeEndToEndTest, TheScrollMovesTheCharacterAndTheNextSignInLandsInTheNewRealmWithoutIt) {
  const char* source = std::getenv("VH_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "the sample pack's items are needed (VH_SOURCE_DIR)";
  SandboxServers servers;
  servers.UsePackFactions(std::filesystem::path(source) / "data");
  const auto account = servers.Accounts().AddAccountWithCharacter(AuthType::Device, kFactionChangeDevice, "Aldric");
  const std::int32_t realm = account.FactionId;
  // Declared outside the block, as the second launch is checked against it.
  std::int32_t target = 0;
  {
    // The block ends the first client before the second signs in with the same device.
    FactionChangeLaunch run(servers);
    ASSERT_TRUE(run.local.PlayOn());
    ASSERT_EQ(run.client.Manager().FactionId(), realm);
    const auto scroll = run.Scroll();
    ASSERT_TRUE(scroll);
    auto data = std::make_shared<FactionChangeViewData>();
    data->InventorySlot = *scroll;
    run.factionChange.view->Initialize(data)->Show();
    // Gives the list a moment to build its rows before they are read.
    run.client.RunFor(0.05);
    // A tap on another realm's row, Join, and the typed word.
    ServerListItemView* own = nullptr;
    ServerListItemView* other = nullptr;
    for (const auto& row : run.factionChange.list.scroll->VisibleRows()) {
      auto* view = row.object->GetComponent<ServerListItemView>();
      // Sorts the rows by realm; the last foreign one wins. With own realm 1 and rows 1, 2 and 3,
      // own is row 1 and other ends as row 3.
      if (view && view->Faction()) (view->Faction()->FactionId == realm ? own : other) = view;
    }
    ASSERT_TRUE(own && other);
    target = other->Faction()->FactionId;
    engine::Engine& e = run.client.Engine();
    ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, own->object(), "Select"));
    // Choosing the realm the character is already in must not enable Join.
    EXPECT_FALSE(run.factionChange.join->interactable);
    ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, other->object(), "Select"));
    ASSERT_TRUE(run.factionChange.join->interactable);
    ASSERT_TRUE(vhtest::TapWhenReachable(e, *run.factionChange.join));
    ASSERT_TRUE(run.input->object().activeSelf());
    run.input->_inputField->Type("Confirm");
    ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, run.input->object(), "Accept"));
    EXPECT_FALSE(run.factionChange.view->object().activeSelf());
    auto& store = servers.Accounts()->Accounts();
    // The popup closes at once, but the move happens on the server, so the store is queried again
    // until it shows the target.
    ASSERT_TRUE(run.client.RunUntil([&] { return store.FindById(account.AccountId)->FactionId == target; }));
  }

  FactionChangeLaunch next(servers);
  ASSERT_TRUE(next.local.PlayOn());
  EXPECT_EQ(next.client.Manager().FactionId(), target);
  EXPECT_EQ(next.local.spawn->CharacterData->FactionId, target);
  // The scroll was used up by the change, so it must be missing from the new spawn's bag.
  EXPECT_FALSE(next.Scroll());
  EXPECT_FALSE(next.local.spawn->BagInventory.empty());  // the appearance item is still there
}

}  // namespace
}  // namespace varnhold
