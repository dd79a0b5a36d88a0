#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "client/client_scenes.h"
#include "client/console_view.h"
#include "client/loading_game.h"
#include "client/login_menu_view.h"
#include "engine/engine.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "entities/statics/static_entity.h"
#include "entities/statics/static_entity_manager.h"
#include "inventory/bag_inventory_controller.h"
#include "quests/loaders/quest_pack_export.h"
#include "support/datagram_tap.h"
#include "support/game_harness.h"
#include "support/sandbox_harness.h"
#include "ui/framework/popup_manager.h"
#include "client/sample_pack_client.h"

namespace varnhold {

// While it lives, the sandbox servers made take their quests by the client's export of the sample pack;
// a fixture holds it as a base before the servers, so that it is in place when they are made.
struct SamplePackQuestExport {
  SamplePackQuestExport() {
    vhtest::SandboxServers::QuestExport() = [](const std::filesystem::path& pack) {
      return ExportQuestPack(pack);
    };
  }
  ~SamplePackQuestExport() { vhtest::SandboxServers::QuestExport() = nullptr; }
};

// The real client of the sample pack against the sandbox servers, for a test that plays one named device
// player into the world: the set-up, frames until a condition, the console's lines and the local player.
class SamplePackWorldTest : public ::testing::Test {
 protected:
  SamplePackWorldTest(std::string device, std::string name)
      : e(SamplePackClient::EngineOptions()), _device(std::move(device)), _name(std::move(name)) {}

  void SetUp() override {
    if (SamplePackClient::Pack().empty()) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
    SamplePackClient::AddNamedPlayer(servers, AuthType::Device, _device, _name);
    PrepareAccount();
    e.prefs().SetInt(LoadingGame::kGameLoadedBeforeKey, 1);
    ASSERT_TRUE(SamplePackClient::Prepare(e, servers, _device, view));
  }
  void TearDown() override { SamplePackClient::TearDown(); }

  // Changes the stored account before the client starts.
  virtual void PrepareAccount() {}

  bool Run(const std::function<bool()>& pred, double seconds = 30) {
    return vhtest::RunFramesUntil(e, pred, seconds);
  }
  bool Has(const std::string& fragment) const { return varnhold::Has(view->Lines, fragment); }
  std::string Seen() { return SamplePackClient::Seen(e, *view); }

  // Starts the client and logs in once the login menu shows (beforeLogin runs just before, so the test
  // may still change the account), then runs until the map is entered with the local player ready in it
  // and ready, when given, holds. With tap set, the game-server session runs through it.
  void EnterWorld(const std::function<void()>& beforeLogin = nullptr,
                  const std::function<bool()>& ready = nullptr) {
    ClientScenes::Start(e);
    bool prepared = false;
    bool pressed = false;
    bool tapped = false;
    ASSERT_TRUE(Run([&] {
      if (tap && !tapped) tapped = testing::TapSession(tap);
      auto* game = ConsoleView::FindLoadingGame(e);
      if (!pressed && game && game->_loginMenuView && game->_loginMenuView->Shown() &&
          Has("screen: login menu")) {
        if (beforeLogin && !prepared) beforeLogin();
        prepared = true;
        pressed = SamplePackClient::TapPlay(e, *view);
      }
      return Has("map: entered") && LocalReady() && (!ready || ready());
    })) << PlayReach()
        << Seen();
  }

  // The component of a static object's body, once the body has spawned with it and is ready (as the
  // player's world has it before a tap); null when none came within the bound.
  template <class C>
  C* StaticBodyPart(const Guid& id, double seconds = 30) {
    C* part = nullptr;
    Run([&] {
      StaticEntity* entity = StaticEntityManager::Instance() ? StaticEntityManager::Instance()->GetEntity(id) : nullptr;
      part = entity && entity->Initialized() && entity->Body() ? entity->Body()->GetComponent<C>() : nullptr;
      return part != nullptr;
    }, seconds);
    return part;
  }

  // What takes a tap on the login menu's Play, for a failure's message; empty when it is not shown.
  std::string PlayReach() {
    LoadingGame* game = ConsoleView::FindLoadingGame(e);
    const engine::Selectable* play =
        game && game->_loginMenuView ? vhtest::ControlNamed(game->_loginMenuView->object(), "Play") : nullptr;
    return play && play->object().activeInHierarchy()
               ? "Play: " + vhtest::WhatTakesTapAt(e, play->object()) + "\n"
               : "";
  }

  PlayerEntity* Local() const { return PlayerManager::LocalPlayer(); }
  // The local player spawned with its body and its controllers ready.
  static bool LocalReady() {
    PlayerManager* players = PlayerManager::Instance();
    return players && players->LocalPlayerIsReady() && players->LocalPlayerEntity()->Body();
  }
  // How many of the item the local player's bag holds.
  std::int32_t BagCount(std::int32_t itemId) const {
    auto* bag = Local() ? Local()->GetController<BagInventoryController>() : nullptr;
    const auto total = bag ? bag->GetAllItemsOfId(itemId) : nullptr;
    return total ? total->ItemCount : 0;
  }
  // The shown popup of that class, found in the stack: asking the manager for one would make a copy.
  template <class T>
  static T* ShownPopup() {
    for (PopupWindow* window : PopupManager::Instance()->ActivePopupStack()) {
      if (auto* found = dynamic_cast<T*>(window); found && found->object().activeInHierarchy()) return found;
    }
    return nullptr;
  }
  const std::string& Device() const { return _device; }
  // The player's account as the sandbox keeps it now.
  SandboxAccount Account() { return *servers.Accounts()->Accounts().FindByLogin(AuthType::Device, _device); }

  engine::Engine e;
  vhtest::SandboxServers servers;
  ConsoleView* view = nullptr;
  // Set before EnterWorld to keep every datagram the game server sends.
  std::shared_ptr<testing::DatagramTap> tap;

 private:
  std::string _device;
  std::string _name;
};

}  // namespace varnhold
