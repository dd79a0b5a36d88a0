#pragma once

// The account service and one game channel in this process, with an account of the given device that has
// a character: what the benchmarks that play the real client against the sandbox start from.
#include <time.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "client/client_scenes.h"
#include "engine/asset_system.h"
#include "engine/engine.h"
#include "meta/collections/collections_controllers.h"
#include "net/rsa_utils.h"
#include "protocol/client/general_serializer.h"
#include "quests/tracking/new_player_introduction.h"
#include "sandbox/account_service.h"
#include "sandbox/game_server.h"
#include "sandbox/sandbox_crypto.h"

namespace varnhold::bench {

inline double WallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Servers {
  std::filesystem::path Folder;
  std::unique_ptr<AccountService> Accounts;
  std::unique_ptr<GameServer> Game;

  Servers(const std::string& folderPrefix, const std::string& device) {
    Folder = std::filesystem::temp_directory_path() / (folderPrefix + SandboxCrypto::RandomToken(6));
    std::filesystem::create_directories(Folder);
    const PemKeyPair keys = SandboxCrypto::GenerateRsaKeyPair(4096);
    RSAUtils::SetPublicKeyPem(keys.PublicKeyPem);
    AccountServiceOptions options;
    options.DataFolder = Folder;
    options.RsaPrivateKeyPem = keys.PrivateKeyPem;
    options.LogSink = [](const std::string&) {};
    Accounts = std::make_unique<AccountService>(options);
    Accounts->Start();
    GameServerOptions game;
    game.RsaPrivateKeyPem = keys.PrivateKeyPem;
    game.Channel.ChannelId = 1;
    game.Channel.FactionId = Accounts->World().DefaultFactionId();
    game.LogSink = [](const std::string&) {};
    Game = std::make_unique<GameServer>(game, Accounts->Accounts());
    Game->Start();
    Accounts->UpdateWorld([&](SandboxWorld& w) {
      w.Channels = {Game->Channel()};
      for (auto& [platform, version] : w.AssetVersions) version = "1.0.0";
    });
    auto account =
        Accounts->Accounts().Create(AuthType::Device, device, Accounts->World().DefaultFactionId());
    account.HasCharacter = true;
    account.PlayerGuid = Guid::NewGuid();
    account.CharacterName = "Bench";
    CharacterData character;
    character.PlayerGuid = account.PlayerGuid;
    character.Name = "Bench";
    account.CharacterBody = SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(character));
    Accounts->Accounts().Update(account);
  }
  ~Servers() {
    Game->Stop();
    Accounts->Stop();
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
  }
};

// The client's scenes on the sample pack, to sign in at the servers as the device (its start-up is the
// caller's ClientScenes::Start); onEntered runs when it enters a map. The device has been through the
// new-player introduction and the collection book's helper, so that the world is the player's at once.
inline void RegisterClient(engine::Engine& e, const Servers& servers, const std::string& device,
                           std::function<void()> onEntered) {
  e.prefs().SetInt(NewPlayerIntroduction::IntroductionShownKey, 1);
  e.prefs().SetInt(PlayerCollectionsController::CollectionsHelperPlayerPref, 1);
  e.assets().Configure({std::filesystem::path(VH_SOURCE_DIR) / "data", {}, {}, nullptr});
  auto init = e.assets().InitializeAsync();
  init.WaitForCompletion();
  auto options = std::make_shared<ClientOptions>();
  options->AuthUrl = servers.Accounts->HttpBaseUrl();
  options->DeviceIdProvider = [device] { return device; };
  options->OnEnteredMap = [onEntered](const std::string&) { onEntered(); };
  ClientScenes::Register(e, options);
}

}  // namespace varnhold::bench
