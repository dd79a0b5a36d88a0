#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/client_scenes.h"
#include "client/console_view.h"
#include "client/loading_game.h"
#include "client/login_menu_view.h"
#include "core/definitions/definition_hooks.h"
#include "engine/asset_system.h"
#include "engine/async_op.h"
#include "engine/engine.h"
#include "engine/scenes.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "meta/collections/collections_controllers.h"
#include "net/rest_utils.h"
#include "protocol/client/general_serializer.h"
#include "quests/tracking/new_player_introduction.h"
#include "sandbox/sandbox_crypto.h"
#include "support/finger_tap.h"
#include "support/game_harness.h"
#include "support/sandbox_harness.h"

namespace varnhold {

// The real client on the sample content pack against the sandbox servers: the pack installed, the
// client's scenes registered for one device, and the console view kept across loads. Empty options when
// VH_SOURCE_DIR (where the pack is) is not set: the caller skips.
// Whether a line of the console (or any list of texts) holds the fragment.
inline bool Has(const std::vector<std::string>& lines, const std::string& fragment) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

struct SamplePackClient {
  // The message box over the top of the screen (what a server's answer told the player), closed by its X as
  // a player closes it before tapping what lies under it; true when none is shown or it closed.
  static bool CloseMessage(engine::Engine& e) {
    for (engine::Canvas* canvas : e.ui().RootCanvases())
      for (engine::SceneObject* child : canvas->object().children())
        if (child->name == "InfoPopup" && child->activeInHierarchy()) {
          if (!vhtest::Tapped(vhtest::TapNamedWhenReachable(e, *child, "Close"))) return false;
          const engine::Ref<engine::SceneObject> box(child);
          return vhtest::RunFramesUntil(
              e, [&] { return !box || !box->activeInHierarchy(); }, 5);
        }
    return true;
  }

  // Taps the login menu's Play as a player starts the game, once the menu shows and the button takes a tap
  // at its centre; true once the tap is made (the next frame delivers it).
  static bool TapPlay(engine::Engine& e, const ConsoleView& view) {
    LoadingGame* game = ConsoleView::FindLoadingGame(e);
    if (!game || !game->_loginMenuView || !game->_loginMenuView->Shown() ||
        !Has(view.Lines, "screen: login menu"))
      return false;
    const engine::Selectable* play = vhtest::ControlNamed(game->_loginMenuView->object(), "Play");
    return play && vhtest::ReachOf(e, *play).miss == vhtest::TapMiss::None && vhtest::TapCentre(e, *play);
  }

  // What the console and the log showed, for a failure's message.
  static std::string Seen(engine::Engine& e, const ConsoleView& view) {
    std::string seen;
    for (const auto& l : view.Lines) seen += "  " + l + "\n";
    for (const auto& entry : e.log().Entries()) seen += "  log: " + entry.message + "\n";
    return seen;
  }

  static engine::EngineOptions EngineOptions() {
    engine::EngineOptions o;
    o.device.appVersion = "0.1.0";
    return o;
  }

  static std::filesystem::path Pack() {
    const char* source = std::getenv("VH_SOURCE_DIR");
    return source ? std::filesystem::path(source) / "data" : std::filesystem::path();
  }

  static std::shared_ptr<ClientOptions> Prepare(engine::Engine& e, vhtest::SandboxServers& servers,
                                                const std::string& device, ConsoleView*& view) {
    if (Pack().empty()) return nullptr;
    DefinitionHooks::Reset();
    vhtest::TrustTestKeys(e);
    RestUtils::SetSettings({.MaxAttempts = 2});
    MarkNewPlayerHelpersShown(e);
    servers.Accounts()->UpdateWorld([](SandboxWorld& w) {
      for (auto& [platform, version] : w.AssetVersions) version = "1.0.0";
    });
    e.assets().Configure({Pack(), {}, {}, nullptr});
    auto init = e.assets().InitializeAsync();
    init.WaitForCompletion();
    EXPECT_EQ(init.Status(), engine::OpStatus::Succeeded);
    auto options = std::make_shared<ClientOptions>();
    options->AuthUrl = servers.AuthUrl();
    options->DeviceIdProvider = [device] { return device; };
    options->IssueIdentityToken = vhtest::IdentityToken;
    ClientScenes::Register(e, options);
    engine::SceneObject& kept = e.CreateObject("Console");
    e.scenes().KeepAcrossLoads(kept);
    view = &kept.AddComponent<ConsoleView>();
    return options;
  }

  // The device has been through the new-player introduction and the collection book's helper, as a test's
  // player that is new to its own road but not to the game; a test of those helpers deletes the keys.
  static void MarkNewPlayerHelpersShown(engine::Engine& e) {
    e.prefs().SetInt(NewPlayerIntroduction::IntroductionShownKey, 1);
    e.prefs().SetInt(PlayerCollectionsController::CollectionsHelperPlayerPref, 1);
  }

  // An account whose character is named.
  static void AddNamedPlayer(vhtest::SandboxServers& servers, AuthType type, const std::string& credential,
                             const std::string& name) {
    auto account = servers.Accounts().AddAccountWithCharacter(type, credential, name);
    CharacterData character;
    character.PlayerGuid = account.PlayerGuid;
    character.Name = name;
    account.CharacterBody = SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(character));
    servers.Accounts()->Accounts().Update(account);
  }

  static void TearDown() {
    RestUtils::SetSettings({});
    DefinitionHooks::Reset();
  }
};

}  // namespace varnhold
