// The whole start-up over the real client, the real scenes and the sandbox servers on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "client/client_host.h"
#include "client/client_scenes.h"
#include "client/console_view.h"
#include "client/loading_game.h"
#include "client/sample_pack_client.h"
#include "core/definitions/definition_hooks.h"
#include "core/threading/main_thread_dispatcher.h"
#include "core/scenes/scene_manager.h"
#include "engine/asset_system.h"
#include "engine/content_pack.h"
#include "engine/engine.h"
#include "entities/input/input_manager.h"
#include "net/rest_utils.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/sandbox_crypto.h"
#include "support/game_harness.h"
#include "support/sandbox_harness.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/ui_hooks.h"

namespace varnhold {
namespace {

namespace fs = std::filesystem;
// Prepare hands this id to the client and AddPlayer stores the account under it, so the two must
// stay the same for the login to find the player.
constexpr const char* kStartupDevice = "device-startup";

// What the device and the account service hold before the client starts. PlaysTheRoad turns each
// value into accounts and preferences.
enum class Start { Fresh, ReturningPlayer, PlayerWithoutCharacter, SkipToLogin };

// One road through the start-up. Launch sets the stored state, Prepare adjusts it before the
// client starts, Until drives the client and says when to stop, the lists say what must have been
// seen by then, and Check looks at the end state while the client is still up.
struct Row {
  const char* Name;
  Start Launch;
  // What happens and what must be seen.
  std::function<void(engine::Engine&, vhtest::SandboxServers&, ClientOptions&)> Prepare;
  // Polled again and again while frames run, so a predicate that also presses a button has to make
  // sure itself that it presses once. Several rows do this by adding a "press: ..." line to the
  // console's lines and looking for it on the next poll, which also gives the press a place in the
  // expected order.
  std::function<bool(engine::Engine&, ConsoleView&)> Until;
  // In order, each somewhere after the one before it.
  std::vector<std::string> Lines;
  // Message types that either game server must have received, in no particular order.
  std::vector<ClientPacketType> Received;
  // Fragments of request paths at the account service; other requests may occur as well.
  std::vector<std::string> Requests;
  // Error-level log lines the row expects (fragments); nothing else at that level.
  std::vector<std::string> Errors;
  // Runs after the lists are checked and may drive the client further, for example to sign out.
  // Errors it causes are still held against the Errors list.
  std::function<void(engine::Engine&, vhtest::SandboxServers&, ConsoleView&)> Check;
};

// Counts lines, not occurrences: a line that holds the fragment twice counts once.
int CountOf(const std::vector<std::string>& lines, const std::string& fragment) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(fragment) != std::string::npos;
  }));
}

// The sample pack served by the account service under content/, its core bundle announced with a hash
// the served file does not have: the download of the pre-load bundles fails.
void ServeBrokenPack(engine::Engine& e, vhtest::SandboxServers& servers, ClientOptions& options) {
  // The variable is set here: without it SetUp has already skipped the test, and building a path
  // from a null pointer would be undefined.
  const fs::path source = fs::path(std::getenv("VH_SOURCE_DIR")) / "data";
  const fs::path served = servers.Accounts().DataFolder() / "content";
  fs::create_directories(served);
  // The catalog is changed in this copy, so the source pack that other tests read stays as it is.
  fs::copy(source, served, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::string error;
  auto text = engine::ReadFileText(served / "catalog.json", error);
  ASSERT_TRUE(text) << error;
  auto catalog = nlohmann::json::parse(*text);
  catalog["version"] = "served-2";
  for (auto& bundle : catalog["bundles"]) {
    if (bundle["name"] == "core") bundle["hash"] = std::string(64, '0');
  }
  // The stream is a temporary that is closed at the end of this statement, so the file is complete
  // on disk before the service starts again.
  std::ofstream(served / "catalog.json") << catalog.dump();
  // The service mounts its content folder when it starts.
  servers.Accounts()->Stop();
  servers.Accounts()->Start();
  // Read again after the restart, because the address Prepare stored belongs to the service's
  // earlier run.
  options.AuthUrl = servers.AuthUrl();
  // Replaces the configuration that Prepare made from the pack alone with one that also has a
  // remote address and a cache folder, then initializes the assets a second time on it.
  e.assets().Configure(
      {source, servers.AuthUrl() + "content/", servers.Accounts().DataFolder() / "cache", nullptr});
  auto init = e.assets().InitializeAsync();
  init.WaitForCompletion();
}

// Null before the popup manager exists and while the dialog is not active, so a predicate can ask
// on any frame. The rows ask after a "popup:" line has appeared.
PopupDialogView* Dialog() {
  auto* popups = PopupManager::Instance();
  auto* dialog = popups ? popups->GetPopup<PopupDialogView>() : nullptr;
  return dialog && dialog->object().activeInHierarchy() ? dialog : nullptr;
}

// A tap is handled inside a frame, as the input system delivers it.
void Press(std::function<void()> tap) { MainThreadDispatcher::EnqueueOnInstance(std::move(tap)); }

LoadingGame* Game(engine::Engine& e) { return ConsoleView::FindLoadingGame(e); }

// Predicates call this from the first frames on, when the loading game or its menu may not exist
// yet; both cases count as not shown.
bool MenuShown(engine::Engine& e) {
  auto* game = Game(e);
  return game && game->_loginMenuView && game->_loginMenuView->Shown();
}

// Has the signature of Row::Until so that a row can name it directly, hence the unused engine.
bool InWorld(engine::Engine&, ConsoleView& view) { return Has(view.Lines, "map: entered"); }

// Presses Play once the login menu is up; done in the world.
bool PlayToWorld(engine::Engine& e, ConsoleView& view) {
  // The console line stays in the list once written, so it is MenuShown that stops further Login
  // calls when the menu goes away. Requiring the line too makes sure the console has recorded the
  // menu before the client leaves it.
  if (MenuShown(e) && Has(view.Lines, "screen: login menu")) Game(e)->Login();
  return InWorld(e, view);
}

// A device-bound player at the login menu first presses Sign Out, which is refused with a notice, then plays.
bool SignOutRefusedThenPlay(engine::Engine& e, ConsoleView& view) {
  // The refusal's own notice is the memory of the press: until it shows, Sign Out is pressed, and
  // from then on the predicate goes on to Play.
  if (MenuShown(e) && !Has(view.Lines, std::string("info: ") + LoadingGame::kDeviceBoundSignOut)) {
    Game(e)->SignOut();
    // Ends this poll without looking for Play, so the refusal and the login are handled on
    // different polls.
    return false;
  }
  return PlayToWorld(e, view);
}

// Gives each row a fresh engine, fresh sandbox servers and a prepared but not yet started client.
// The engine is declared before the servers, so it is destroyed after them.
class Startup : public ::testing::TestWithParam<Row> {
 protected:
  Startup() : e(SamplePackClient::EngineOptions()) {}

  void SetUp() override {
    // Null means that no pack was found. On success view points at the console object that is kept
    // across scene loads, so the lines of the whole run collect in one place.
    options = SamplePackClient::Prepare(e, servers, kStartupDevice, view);
    if (!options) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
  }

  void TearDown() override { SamplePackClient::TearDown(); }

  // The rows expect this name in the menu's text, as in: player "Wren" (device).
  void AddPlayer() { SamplePackClient::AddNamedPlayer(servers, AuthType::Device, kStartupDevice, "Wren"); }

  // Joins what the two game servers received, server 0 first and then server 1. The result is
  // therefore not in order of arrival and serves just to ask whether a type is present.
  std::vector<ClientPacketType> ReceivedTypes() {
    std::vector<ClientPacketType> types;
    for (int i = 0; i < 2; ++i) {
      for (const auto& r : servers.Game(i).Received()) types.push_back(r.Type);
    }
    return types;
  }

  // False when the condition did not hold within the given seconds, which the caller has to
  // report.
  bool Run(const std::function<bool()>& pred, double seconds = 20) {
    return vhtest::RunFramesUntil(e, pred, seconds);
  }

  engine::Engine e;
  vhtest::SandboxServers servers;
  ConsoleView* view = nullptr;
  std::shared_ptr<ClientOptions> options;
};

// Looks for the expected fragments as a subsequence: other lines may lie between them, but each
// search starts after the previous match. With the lines A, B, A, the list {A, A} matches at 0 and
// 2, while {B, B} fails because nothing after index 1 holds B.
void ExpectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
  std::size_t at = 0;
  for (const auto& want : expected) {
    auto it = std::find_if(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.end(),
                           [&](const std::string& l) { return l.find(want) != std::string::npos; });
    if (it == lines.end()) {
      std::string all;
      for (const auto& l : lines) all += "  " + l + "\n";
      ADD_FAILURE() << "missing (in order) \"" << want << "\" in:\n" << all;
      // Stops at the first missing fragment, as there is no position from which to look for the
      // later ones.
      return;
    }
    // One past the match, so that a single line cannot satisfy two entries.
    at = static_cast<std::size_t>(it - lines.begin()) + 1;
  }
}

// Sets up the stored state, starts the client, runs frames until the row is satisfied, and then
// compares console lines, received messages, requests and errors with the row. The step order
// matters: accounts, preferences and options have to be in place before the client starts.
TEST_P(Startup, PlaysTheRoad) {
  const Row& row = GetParam();
  switch (row.Launch) {
    case Start::Fresh:
      // No account and no preference is set; FirstLaunch later expects the client itself to have
      // stored kGameLoadedBeforeKey.
      break;
    case Start::ReturningPlayer:
      AddPlayer();
      e.prefs().SetInt(LoadingGame::kGameLoadedBeforeKey, 1);
      break;
    case Start::PlayerWithoutCharacter:
      // An account with a login and a faction but no character, unlike AddPlayer, which also
      // stores a named character body.
      servers.Accounts()->Accounts().Create(AuthType::Device, kStartupDevice,
                                            servers.Accounts()->World().DefaultFactionId());
      e.prefs().SetInt(LoadingGame::kGameLoadedBeforeKey, 1);
      break;
    case Start::SkipToLogin:
      AddPlayer();
      e.prefs().SetInt(LoadingGame::kGameLoadedBeforeKey, 1);
      e.prefs().SetInt(LoadingGame::kSkipToLoginKey, 1);
      break;
  }
  // Comes after the launch state, so a row can build on it or override it, and before the start,
  // so the client sees the changed options and servers.
  if (row.Prepare) row.Prepare(e, servers, *options);
  ClientScenes::Start(e);
  // Missing the goal is recorded without ending the test, so the checks below still run and show
  // how far the client came.
  if (!Run([&] { return row.Until(e, *view); })) {
    std::string seen;
    for (const auto& l : view->Lines) seen += "  " + l + "\n";
    for (const auto& entry : e.log().Entries()) seen += "  log: " + entry.message + "\n";
    for (const auto& r : servers.Accounts()->Requests())
      seen += "  request: " + r.Path + " " + std::to_string(r.Status) + "\n";
    if (auto* scenes = SceneManager::Instance()) seen += "  text: " + scenes->LoadingText + "\n";
    ADD_FAILURE() << "did not get there; seen:\n" << seen;
  }

  ExpectInOrder(view->Lines, row.Lines);
  // Every percentage on the loading lines, the texts' own and the bar's, reads one way: "59%".
  for (const auto& line : view->Lines) {
    // With a start position of 0, rfind matches just at the beginning of the line, so this skips
    // lines of other kinds.
    if (line.rfind("loading: ", 0) != 0) continue;
    EXPECT_EQ(line.find(" %"), std::string::npos) << line;
    // A loading line has to end in a digit and a percent sign: "59%" passes, "59 %" and a bare
    // text do not. The cast is needed because isdigit is undefined for negative char values.
    EXPECT_TRUE(line.size() > 2 && line.back() == '%' && std::isdigit(static_cast<unsigned char>(line[line.size() - 2])))
        << line;
  }
  // The last messages may still be on their way.
  Run(
      [&] {
        // Waits at most five seconds and ignores the outcome, since the loop below names each type
        // that is still missing. A row with an empty Received list is satisfied at once.
        const auto types = ReceivedTypes();
        return std::all_of(row.Received.begin(), row.Received.end(), [&](ClientPacketType t) {
          return std::find(types.begin(), types.end(), t) != types.end();
        });
      },
      5);
  const auto types = ReceivedTypes();
  for (ClientPacketType want : row.Received) {
    EXPECT_NE(std::find(types.begin(), types.end(), want), types.end())
        << "the game server did not receive message type " << static_cast<int>(want);
  }
  std::vector<std::string> paths;
  for (const auto& r : servers.Accounts()->Requests()) paths.push_back(r.Path);
  for (const auto& want : row.Requests) EXPECT_TRUE(Has(paths, want)) << "no request " << want;
  if (row.Check) row.Check(e, servers, *view);

  // Only the errors the row expects; no handle left unreleased.
  for (const auto& entry : e.log().Entries()) {
    // Warnings and plain messages pass; errors and exceptions must contain one of the row's
    // fragments.
    if (entry.type != engine::LogType::Error && entry.type != engine::LogType::Exception) continue;
    const bool expected = std::any_of(row.Errors.begin(), row.Errors.end(), [&](const std::string& f) {
      return entry.message.find(f) != std::string::npos;
    });
    EXPECT_TRUE(expected) << "unexpected error: " << entry.message;
  }
  // Loading in Single mode replaces the scenes of the run, and the three frames let their objects
  // go away and release what they hold before the log is searched. This has to stay last, because
  // it takes down the client that the checks above look at.
  e.scenes().Load(ClientScenes::kStartupScene, engine::LoadSceneMode::Single);
  e.RunFrames(3);
  EXPECT_FALSE(e.log().Contains("not Released"));
}

// The six texts of a full pre-load in the order they appear. Rows that stop before or during the
// pre-load list their own lines instead.
const std::vector<std::string> kPreload = {"loading: Checking Assets..", "loading: Pre-loading Assets..",
                                           "loading: Loading Items",     "loading: Loading Character Data",
                                           "loading: Loading Hints",     "loading: Loading Weapons"};

// Joins the parts in order, so a row can put kPreload between its own lines. The parts are taken
// by value and kPreload itself is not changed.
std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The lambda at the end makes each row's Name the last part of the test's name, as in
// Rows/Startup.PlaysTheRoad/FirstLaunch. Names must therefore be unique and made of characters
// that googletest accepts, without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Rows, Startup,
    ::testing::Values(
        Row{"ReturningPlayer",
            Start::ReturningPlayer,
            nullptr,
            SignOutRefusedThenPlay,
            Concat({{"screen: splash", "loading: Contacting Server..", "version: v0.1.0"},
                    kPreload,
                    {"version: v0.1.0 b1.0.0", "screen: login menu, player \"Wren\" (device)",
                     // The first loaders of the initial load start in one frame; the last one's text shows.
                     "screen: loading", "loading: Logging in..", "loading: Loading Quest Controllers",
                     "loading: Loaded Player..", "screen: world", "map: entered SaltreedMarsh"}}),
            {ClientPacketType::ClientLoadingCompletePacket},
            {"/api/Auth", "/api/asset/version_android"},
            {},
            [](engine::Engine& e, vhtest::SandboxServers&, ConsoleView& view) {
              // The refused Sign Out shows as an "info:" line and must not open a popup.
              EXPECT_FALSE(Has(view.Lines, "popup:"));
              auto* menu = CharacterMenuScene::Instance();
              ASSERT_NE(menu, nullptr);
              ASSERT_NE(menu->PlayerPreview(), nullptr);
              EXPECT_EQ(menu->PreviewCharacterData()->GetCharacterDataModel()->Name, "Wren");
              EXPECT_TRUE(menu->_cameraAnimator->GetBool("PlayerExists"));
              EXPECT_FALSE(e.prefs().HasKey(LoadingGame::kSkipToLoginKey));
              // Taps move again once the server says anything after a teleport cleared movement.
              auto* input = InputManager::Instance();
              ASSERT_NE(input, nullptr);
              // Puts the input into the blocked state by hand, so that the true value below can
              // come from the hook alone.
              input->AllowMovement = false;
              ASSERT_TRUE(UiHooks::AllowMovement());
              // The first call returns the stored hook, checked to be set on the line before, and
              // the second pair of parentheses runs it.
              UiHooks::AllowMovement()();
              EXPECT_TRUE(input->AllowMovement);
              // A device-bound player could not sign out at the login menu.
              EXPECT_TRUE(Has(view.Lines, std::string("info: ") + LoadingGame::kDeviceBoundSignOut));
            }},
        Row{"FirstLaunch",
            Start::Fresh,
            nullptr,
            [](engine::Engine& e, ConsoleView&) { return e.scenes().IsLoaded("CreateCharacter"); },
            Concat({{"screen: splash"},
                    kPreload,
                    {"screen: loading", "loading: Logging in..", "screen: character creator"}}),
            {ClientPacketType::ClientNewAccountAuthPacket},
            {"/api/Auth"},
            {},
            [](engine::Engine& e, vhtest::SandboxServers&, ConsoleView& view) {
              // The first launch goes from loading to the creator without stopping at the menu;
              // the next row shows that a later launch without a character does stop there.
              EXPECT_FALSE(Has(view.Lines, "screen: login menu"));
              EXPECT_EQ(e.prefs().GetInt(LoadingGame::kGameLoadedBeforeKey), 1);
            }},
        Row{"SecondLaunchWithoutCharacter",
            Start::PlayerWithoutCharacter,
            nullptr,
            [](engine::Engine&, ConsoleView& view) { return Has(view.Lines, "screen: login menu"); },
            Concat({kPreload, {"screen: login menu, new player"}}),
            {},
            {"/api/Auth"},
            {},
            nullptr},
        Row{"SkipToLogin",
            Start::SkipToLogin,
            nullptr,
            InWorld,
            Concat({{"screen: loading"}, kPreload, {"loading: Logging in..", "map: entered SaltreedMarsh"}}),
            {ClientPacketType::ClientLoadingCompletePacket},
            {"/api/Auth"},
            {},
            [](engine::Engine& e, vhtest::SandboxServers&, ConsoleView& view) {
              EXPECT_FALSE(Has(view.Lines, "screen: splash"));
              EXPECT_FALSE(Has(view.Lines, "screen: login menu"));
              // The client removes the key that was set before the launch, so it applies to one
              // start.
              EXPECT_FALSE(e.prefs().HasKey(LoadingGame::kSkipToLoginKey));
            }},
        Row{"SecondSignInSkipsThePreload",
            Start::ReturningPlayer,
            [](engine::Engine&, vhtest::SandboxServers& servers, ClientOptions&) {
              // A second account under another login type, next to the device's own player, so the
              // name in the menu tells which login was used.
              SamplePackClient::AddNamedPlayer(servers, AuthType::Google, "google-player", "Heron");
            },
            [](engine::Engine& e, ConsoleView& view) {
              auto* game = Game(e);
              if (!game || !MenuShown(e) || !Has(view.Lines, "screen: login menu")) return false;
              // The Google button, once.
              if (CountOf(view.Lines, "screen: login menu") == 1 && !Has(view.Lines, "press")) {
                // Noted before the call, so the line stands between the two menu lines even if the
                // login answers quickly.
                view.Lines.push_back("press: Google");
                game->_loginMenuView->object().GetComponent<GoogleAuthMenu>()->LoginToGoogle();
              }
              return Has(view.Lines, "player \"Heron\"");
            },
            Concat({kPreload,
                    {"screen: login menu, player \"Wren\" (device)", "press: Google",
                     "screen: login menu, player \"Heron\" (Google)"}}),
            {},
            {"/api/Auth"},
            {},
            [](engine::Engine& e, vhtest::SandboxServers& servers, ConsoleView& view) {
              // The menu was shown for two players, yet the pre-load texts appear once: the second
              // sign-in reuses what is loaded.
              EXPECT_EQ(CountOf(view.Lines, "loading: Checking Assets.."), 1);
              EXPECT_EQ(CountOf(view.Lines, "loading: Loading Items"), 1);
              // One request for the device at launch and one for the Google login.
              EXPECT_EQ(servers.AuthRequests(), 2);
              // A provider-bound player signs out, once dressed: the menu for no player, the preview
              // dissolved.
              EXPECT_TRUE(vhtest::RunFramesUntil(
                  e,
                  [] {
                    auto* preview = CharacterMenuScene::Instance()->PlayerPreview();
                    auto* dissolve = preview ? preview->GetComponent<Dissolve>() : nullptr;
                    // The preview has to be fully visible with no fade running before Sign Out, so
                    // that its disappearance afterwards comes from the sign-out.
                    return dissolve && !dissolve->IsDissolved() && !dissolve->IsFading();
                  },
                  5));
              Game(e)->SignOut();
              EXPECT_TRUE(vhtest::RunFramesUntil(
                  e, [&] { return CharacterMenuScene::Instance()->PlayerPreview() == nullptr; }, 5));
              EXPECT_TRUE(Has(view.Lines, "screen: login menu, new player"));
              EXPECT_FALSE(CharacterMenuScene::Instance()->_cameraAnimator->GetBool("PlayerExists"));
            }},
        Row{"GoogleSignInCancelledUsesTheDevice",
            Start::ReturningPlayer,
            [](engine::Engine&, vhtest::SandboxServers&, ClientOptions& options) {
              // With no identity to give, the Google login ends as a cancelled one.
              options.GoogleIdentity.clear();
            },
            [](engine::Engine& e, ConsoleView& view) {
              auto* game = Game(e);
              if (!game || !MenuShown(e) || !Has(view.Lines, "screen: login menu")) return false;
              if (!Has(view.Lines, "press")) {
                view.Lines.push_back("press: Google");
                game->_loginMenuView->object().GetComponent<GoogleAuthMenu>()->LoginToGoogle();
              }
              // The same player returns, so the menu's text would not tell the second showing from
              // the first; the count of showings does.
              return game->_loginMenuView->Shows == 2;
            },
            {"screen: login menu, player \"Wren\" (device)", "press: Google"},
            {},
            {"/api/Auth"},
            {},
            [](engine::Engine& e, vhtest::SandboxServers& servers, ConsoleView&) {
              // The second request is the device login again, as the type and the name below
              // confirm.
              EXPECT_EQ(servers.AuthRequests(), 2);
              EXPECT_EQ(Game(e)->_loginMenuView->ShownAuthType, AuthType::Device);
              EXPECT_EQ(Game(e)->_loginMenuView->PlayerName, "Wren");
            }},
        Row{"BindingShowsTheBoundPlayer",
            Start::ReturningPlayer,
            nullptr,
            [](engine::Engine& e, ConsoleView& view) {
              auto* game = Game(e);
              if (!game || !MenuShown(e) || !Has(view.Lines, "screen: login menu")) return false;
              if (!Has(view.Lines, "press")) {
                view.Lines.push_back("press: Bind Apple");
                game->_loginMenuView->object().GetComponent<AppleAuthMenu>()->AppleBind();
              }
              // The parentheses matter: "press: Bind Apple" has none, so this matches just the
              // menu line that follows the binding.
              return Has(view.Lines, "(Apple)");
            },
            {"screen: login menu, player \"Wren\" (device)", "press: Bind Apple",
             "screen: login menu, player \"Wren\" (Apple)"},
            {},
            {},
            {},
            nullptr},
        Row{"DownloadFailureRetryReloads",
            Start::ReturningPlayer,
            [](engine::Engine& e, vhtest::SandboxServers& servers, ClientOptions& options) {
              ServeBrokenPack(e, servers, options);
            },
            [](engine::Engine&, ConsoleView& view) {
              // The served pack stays broken, so the retry fails as well. The first popup gets the
              // press and the second one ends the row.
              if (CountOf(view.Lines, "popup: Download Failure") == 1 && !Has(view.Lines, "press")) {
                if (auto* dialog = Dialog()) {
                  view.Lines.push_back("press: Retry");
                  // Ok is the Retry button of this dialog, and Cancel in the next row is Quit.
                  Press([dialog] { dialog->Ok(); });
                }
              }
              return CountOf(view.Lines, "popup: Download Failure") == 2;
            },
            {"screen: splash", "loading: Checking Assets..", "popup: Download Failure", "press: Retry",
             "loading: Contacting Server..", "version: v0.1.0", "loading: Checking Assets..",
             "popup: Download Failure"},
            {},
            {"/api/asset/version_android"},
            {"does not match the catalog"},
            [](engine::Engine& e, vhtest::SandboxServers&, ConsoleView& view) {
              // The failed download must hold the client back from the pre-load on both attempts.
              EXPECT_FALSE(Has(view.Lines, "Pre-loading Assets"));
              EXPECT_FALSE(SceneManager::Instance()->QuitRequested());
              EXPECT_EQ(e.platform().quitRequests, 0);
            }},
        Row{"DownloadFailureQuitQuits",
            Start::ReturningPlayer,
            [](engine::Engine& e, vhtest::SandboxServers& servers, ClientOptions& options) {
              ServeBrokenPack(e, servers, options);
            },
            [](engine::Engine&, ConsoleView& view) {
              // The popup line is checked first, so the popup manager is not asked for a dialog
              // before one has been announced.
              if (auto* dialog = Has(view.Lines, "popup:") ? Dialog() : nullptr;
                  dialog && !Has(view.Lines, "press")) {
                view.Lines.push_back("press: Quit");
                Press([dialog] { dialog->Cancel(); });
              }
              auto* scenes = SceneManager::Instance();
              return scenes && scenes->QuitRequested();
            },
            {"popup: Download Failure", "press: Quit"},
            {},
            {"/api/asset/version_android"},
            {"does not match the catalog"},
            [](engine::Engine&, vhtest::SandboxServers&, ConsoleView& view) {
              // Quitting does not start the road over, so the splash is seen once.
              EXPECT_EQ(CountOf(view.Lines, "screen: splash"), 1);
            }},
        Row{"VersionFetchFailure",
            Start::ReturningPlayer,
            [](engine::Engine&, vhtest::SandboxServers& servers, ClientOptions&) {
              // Takes away the versions that Prepare had set. The request for the version is then
              // answered with 404, which is why the row allows that text in the error log.
              servers.Accounts()->UpdateWorld([](SandboxWorld& w) { w.AssetVersions.clear(); });
            },
            [](engine::Engine&, ConsoleView& view) { return Has(view.Lines, "popup:"); },
            {"loading: Checking Assets..",
             "popup: Download Failure: Failed to download the required Assets, please check your internet "
             "connection and try again [Retry] [Quit]"},
            {},
            {"/api/asset/version_android"},
            {"could not be fetched", "404 Not Found"},
            [](engine::Engine&, vhtest::SandboxServers&, ConsoleView& view) {
              EXPECT_FALSE(Has(view.Lines, "Pre-loading Assets"));
            }},
        Row{"PermissionAskedThenGranted",
            Start::ReturningPlayer,
            [](engine::Engine& e, vhtest::SandboxServers&, ClientOptions&) {
              e.scenes().SetLoadable("Common", false);
              // ShouldAsk lets the client put the question, while Denied in the next row leads to
              // the panel without an Allow button.
              e.platform().SetPermission(LoadingGame::kStoragePermission, engine::PermissionState::ShouldAsk);
              // The player allows it at the second request, from the panel's button.
              e.platform().onRequest = [&e](const std::string&) {
                // The current request is already counted: at the first the size is 1 and the
                // answer stays ShouldAsk, at the second it is 2 and the permission is granted.
                return e.platform().permissionRequests.size() < 2 ? engine::PermissionState::ShouldAsk
                                                                  : engine::PermissionState::Granted;
              };
            },
            [](engine::Engine& e, ConsoleView& view) {
              // The panel's line stays in the list after the press, so the noted press is what
              // prevents a second request.
              if (Has(view.Lines, "[Allow]") && !Has(view.Lines, "press")) {
                view.Lines.push_back("press: Allow");
                Game(e)->RequestPermission();  // no dispatcher before the common scene
              }
              return Has(view.Lines, "screen: login menu");
            },
            Concat({{"screen: storage permission needed [Allow]", "press: Allow"},
                    kPreload,
                    {"screen: login menu"}}),
            {},
            {"/api/Auth"},
            {},
            [](engine::Engine& e, vhtest::SandboxServers&, ConsoleView&) {
              // One request made by the client itself and one from the button.
              EXPECT_EQ(e.platform().permissionRequests.size(), 2u);
            }},
        Row{"PermissionDenied",
            Start::ReturningPlayer,
            [](engine::Engine& e, vhtest::SandboxServers&, ClientOptions&) {
              e.scenes().SetLoadable("Common", false);
              e.platform().SetPermission(LoadingGame::kStoragePermission, engine::PermissionState::Denied);
            },
            [](engine::Engine& e, ConsoleView& view) {
              // Runs twenty more frames on each poll before looking, so a client that wrongly went
              // on after the denial has time to load the scene or send a request that the checks
              // below would find.
              e.RunFrames(20);
              return Has(view.Lines, "screen: storage permission denied");
            },
            {"screen: storage permission denied"},
            {},
            {},
            {},
            [](engine::Engine& e, vhtest::SandboxServers& servers, ConsoleView&) {
              EXPECT_FALSE(e.scenes().IsLoaded("Common"));
              // Without the permission the client must not have contacted the account service at
              // all.
              EXPECT_TRUE(servers.Accounts()->Requests().empty());
            }}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace varnhold
