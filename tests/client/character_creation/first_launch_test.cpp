// A new player's first launch over the real client, the real scenes and the sandbox servers on loopback:
// from the character creator to the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/character_creation/character_creation_scene.h"
#include "client/client_host.h"
#include "client/client_scenes.h"
#include "client/console_view.h"
#include "client/loading_game.h"
#include "client/sample_pack_client.h"
#include "core/events/packet_observer.h"
#include "engine/engine.h"
#include "net/network_manager.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/sandbox_crypto.h"
#include "shared/packets/server/character_packets.h"
#include "support/game_harness.h"
#include "support/sandbox_harness.h"
#include "ui/character_creation/character_name_validator_view.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

// The sandbox account is looked up by this device id, so the client must be prepared with the same
// one.
constexpr const char* kFirstLaunchDevice = "device-first-launch";
// Not the realm the list suggests, so the choice shows.
constexpr std::int32_t kChosenRealm = 2;

bool Has(const std::vector<std::string>& lines, const std::string& fragment) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

// Null when there is no popup manager, no such popup, or the popup is not active in the hierarchy,
// so callers need a single check.
PopupDialogView* ShownDialog() {
  auto* popups = PopupManager::Instance();
  auto* dialog = popups ? popups->GetPopup<PopupDialogView>() : nullptr;
  return dialog && dialog->object().activeInHierarchy() ? dialog : nullptr;
}

// The player at the creation screen: past the reveal to the name step, a generated name, once the server
// has found it free the second realm from the list, then Create and Confirm.
struct Player {
  // A small state machine polled once per pass of the test loop. The usual path is Body, name
  // step, realm list, back to the name step, then confirm; what to do next is worked out from the
  // screen itself, so a step that has not taken effect yet is simply tried again in a later frame.
  std::string Name;
  std::shared_ptr<CharacterData> Created;  // what was confirmed, copied
  // Starts at -1 so that no real frame number counts as already used.
  long ActedInFrame = -1;

  // True once the creation is confirmed. Acts at most once a frame, so what a step shows has started.
  bool Create(CharacterCustomisationView& screen) {
    if (Created) return true;
    const long frame = screen.engine().time().frameCount;
    if (frame == ActedInFrame) return false;
    ActedInFrame = frame;
    switch (screen.State()) {
      case CustomizationViewState::Start:
        return false;
      case CustomizationViewState::Body:
        screen.OnRandomizeAppearanceButtonPressed();
        screen.ChangeState(2);
        return false;
      case CustomizationViewState::FactionSelect:
        for (const auto& row : screen.ServerListView->ScrollRect->VisibleRows()) {
          auto* item = row.object->GetComponent<ServerListItemView>();
          // A row may have no realm bound to it, hence the null check. If the wanted realm is not
          // among the visible rows, the name step sends the player back here in a later frame.
          if (item->Faction() && item->Faction()->FactionId == kChosenRealm) item->Select();
        }
        screen.ChangeState(2);
        return false;
      case CustomizationViewState::NameFaction:
        break;
    }
    auto* field = screen._customizeNameView->GetComponentInChildren<CharacterNameValidatorView>();
    if (field->_nameInput->text().empty()) {
      field->OnGenerateNameButtonPressed();
      return false;
    }
    if (!screen.AcceptButton->interactable) return false;  // the server has not found it free yet
    // Checked after the name has been accepted, so the trip to the realm list happens with a name
    // already in the field.
    if (screen.ServerListView->SelectedFactionId() != kChosenRealm) {
      screen.ChangeState(3);
      return false;
    }
    Name = field->_nameInput->text();
    screen.AcceptButton->OnPointerClick();
    PopupDialogView* dialog = ShownDialog();
    if (!dialog) return false;
    // Copied before Ok, because confirming can lead to a restart that takes the screen and its
    // record away. The realm is set on the copy by hand, since the screen fills it in on
    // confirmation.
    Created = std::make_shared<CharacterData>(*screen.CreationRecord());
    Created->FactionId = kChosenRealm;
    dialog->Ok();
    return true;
  }
};

class FirstLaunch : public ::testing::Test {
 protected:
  FirstLaunch() : e(SamplePackClient::EngineOptions()) {}

  void SetUp() override {
    // Prepare yields no options when the source directory is not configured. The skip returns from
    // SetUp at once, so the client scenes are not started.
    options = SamplePackClient::Prepare(e, servers, kFirstLaunchDevice, view);
    if (!options) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
    servers.UsePackFactions(SamplePackClient::Pack());
    ClientScenes::Start(e);
  }
  // googletest calls this after a skipped SetUp as well, so it has to cope with a client that was
  // never started.
  void TearDown() override { SamplePackClient::TearDown(); }

  CharacterCustomisationView* Screen() { return CharacterCreationScene::Find(e); }
  // Runs frames until the predicate holds or the time is up. On a timeout it adds the console
  // lines and engine log to the failure, but it does not stop the test, so callers wrap it in
  // ASSERT_TRUE.
  bool Run(const std::function<bool()>& pred, double seconds = 30) {
    const bool reached = vhtest::RunFramesUntil(e, pred, seconds);
    if (!reached) {
      std::string seen;
      for (const auto& l : view->Lines) seen += "  " + l + "\n";
      for (const auto& entry : e.log().Entries()) seen += "  log: " + entry.message + "\n";
      ADD_FAILURE() << "did not get there; seen:\n" << seen;
    }
    return reached;
  }
  // Reads the server's own store rather than the client's view of it; empty while no account
  // exists for the device.
  std::optional<SandboxAccount> Account() {
    return servers.Accounts()->Accounts().FindByLogin(AuthType::Device, kFirstLaunchDevice);
  }

  // Declared first and therefore destroyed last, after the servers and the player's data.
  engine::Engine e;
  vhtest::SandboxServers servers;
  ConsoleView* view = nullptr;
  std::shared_ptr<ClientOptions> options;
  Player player;
};

// The looks and realm of a record.
std::vector<int> Looks(const CharacterData& c) {
  // The name is left out and compared separately. Widening to int makes a failed comparison print
  // numbers instead of characters.
  return {c.ClassType, c.HairIndex, c.ClothesTopIndex, c.ClothesBottomIndex,
          c.SkinType,  c.BodyType,  c.FactionId};
}

TEST_F(FirstLaunch, CreatesTheCharacterInTheChosenRealmAndEntersTheWorldAsIt) {
  // After the restart the new session's messages are watched for the local player's spawn.
  auto spawned = std::make_shared<std::shared_ptr<CharacterData>>();
  // The manager last subscribed to. The restart can bring a new one, and comparing against this
  // keeps the handler from being added again in each frame.
  NetworkManager* watched = nullptr;
  // The predicate also does the driving: while the creator is up it plays the next step and
  // reports false, and afterwards it waits for the map.
  ASSERT_TRUE(Run([&] {
    if (auto* screen = Screen()) {
      player.Create(*screen);
      return false;
    }
    NetworkManager* network = NetworkManager::Instance();
    if (player.Created && network && network != watched) {
      watched = network;
      // The handler holds the shared pointer by value, so it remains valid even if a packet
      // arrives after the test's locals are gone.
      PacketObserver::Instance().GenericObserver().Subscribe<ServerSpawnPlayerPacket>(
          PacketAction::Lambda([spawned](const std::shared_ptr<ServerPacket>& packet) {
            if (auto spawn = PacketAs<ServerSpawnPlayerPacket>(packet)) *spawned = spawn->CharacterData;
          }));
    }
    return Has(view->Lines, "map: entered");
  }));
  ASSERT_TRUE(player.Created);
  EXPECT_FALSE(player.Name.empty());
  EXPECT_EQ(player.Created->Name, player.Name);
  // The sandbox keeps the character with its realm and looks.
  const auto account = Account();
  ASSERT_TRUE(account);
  EXPECT_TRUE(account->HasCharacter);
  EXPECT_EQ(account->CharacterName, player.Name);
  EXPECT_EQ(account->FactionId, kChosenRealm);
  // The stored body is Base64 text around a serialized record, so it is decoded first and then
  // read back with the client's serializer.
  const auto stored = GeneralSerializer().Deserialize<std::shared_ptr<CharacterData>>(
      SandboxCrypto::Base64Decode(account->CharacterBody));
  EXPECT_EQ(Looks(*stored), Looks(*player.Created));
  // The restart skips the login menu and enters the world as that character.
  EXPECT_TRUE(Has(view->Lines, "screen: character creator"));
  EXPECT_FALSE(Has(view->Lines, "screen: login menu"));
  ASSERT_TRUE(*spawned);
  EXPECT_EQ((*spawned)->Name, player.Name);
  EXPECT_EQ(Looks(**spawned), Looks(*player.Created));
  EXPECT_TRUE(Has(view->Lines, "screen: world"));
  // The key that skips the login menu must be used up by now; left in place, it would still be set
  // at the next launch.
  EXPECT_FALSE(e.prefs().HasKey(LoadingGame::kSkipToLoginKey));
  for (const auto& entry : e.log().Entries()) {
    EXPECT_NE(entry.type, engine::LogType::Error) << entry.message;
  }
}

TEST_F(FirstLaunch, ARefusedCreationKeepsTheScreenWithTheButtonUsable) {
  servers.RefuseNextCreations(1);
  ASSERT_TRUE(Run([&] {
    CharacterCustomisationView* screen = Screen();
    // Create keeps returning true once confirmed, and the button is disabled while the request is
    // pending, so this holds only after the refusal has come back.
    return screen && player.Create(*screen) && screen->AcceptButton->interactable;
  }));
  CharacterCustomisationView* screen = Screen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->State(), CustomizationViewState::NameFaction);
  EXPECT_EQ(screen->CreationRecord()->Name, player.Name);
  // The account itself may exist from the sign-in; what must be missing is the character.
  EXPECT_FALSE(Account() && Account()->HasCharacter);
  EXPECT_FALSE(Has(view->Lines, "screen: login menu"));
}

TEST_F(FirstLaunch, TheRealmStepListsTheRealmsOfTheSignIn) {
  std::vector<FactionInformation> realms(2);
  realms[0].FactionId = 5;
  realms[0].FactionName = "Wildmoor";
  realms[0].LaunchDate = "01/01/2020";
  realms[0].ActiveFactionCount = 9;
  realms[1].FactionId = 6;
  realms[1].FactionName = "Fenreach";
  realms[1].LaunchDate = "01/01/2020 11:00:00";
  realms[1].ActiveFactionCount = 3;
  // SetUp has started the scenes but run no frame, so the list is replaced before the client can
  // sign in.
  servers.SetFactions(realms);
  ASSERT_TRUE(Run([&] {
    CharacterCustomisationView* screen = Screen();
    return screen && screen->State() == CustomizationViewState::Body;
  }));
  CharacterCustomisationView& screen = *Screen();
  screen.ChangeState(2);
  // Both are old: the quieter one is suggested.
  EXPECT_EQ(screen._selectedFactionText->text, "Fenreach");
  screen.ChangeState(3);
  // Gives the list a frame to fill its rows before they are read.
  e.Frame();
  std::vector<std::string> shown;
  for (const auto& row : screen.ServerListView->ScrollRect->VisibleRows()) {
    shown.push_back(row.object->GetComponent<ServerListItemView>()->_name->text);
  }
  // The quieter realm comes first, 3 active before 9, although it was supplied second. One date
  // has a time of day and the other has none, and both must be understood as old.
  EXPECT_EQ(shown, (std::vector<std::string>{"Fenreach", "Wildmoor"}));
}

}  // namespace
}  // namespace varnhold
