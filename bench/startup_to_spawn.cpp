// The whole start-up, from the start-up scene to the spawn on the sample map, against the account service
// and the game server in this process. The client's own work is the main thread's CPU time; the servers
// run on their own threads and their share of the wall time is reported apart.

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"
#include "client/client_scenes.h"
#include "client/console_view.h"
#include "client/loading_game.h"
#include "engine/asset_system.h"
#include "engine/engine.h"
#include "net/rest_utils.h"
#include "net/rsa_utils.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/account_service.h"
#include "sandbox/game_server.h"
#include "sandbox/sandbox_crypto.h"

namespace {

using namespace varnhold;
namespace fs = std::filesystem;
constexpr const char* kDevice = "device-bench";

double WallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The servers with a player of this device, made once per process.
struct Servers {
  fs::path Folder;
  std::unique_ptr<AccountService> Accounts;
  std::unique_ptr<GameServer> Game;

  Servers() {
    Folder = fs::temp_directory_path() / ("vh-bench-startup-" + SandboxCrypto::RandomToken(6));
    fs::create_directories(Folder);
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
        Accounts->Accounts().Create(AuthType::Device, kDevice, Accounts->World().DefaultFactionId());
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
    fs::remove_all(Folder, ec);
  }
};

void BM_StartupToSpawn(benchmark::State& state) {
  static Servers servers;
  double clientCpu = 0;
  double wall = 0;
  int runs = 0;
  for (auto _ : state) {
    engine::EngineOptions o;
    o.device.appVersion = "0.1.0";
    engine::Engine e(o);
    e.assets().Configure({fs::path(VH_SOURCE_DIR) / "data", {}, {}, nullptr});
    auto init = e.assets().InitializeAsync();
    init.WaitForCompletion();
    auto options = std::make_shared<ClientOptions>();
    options->AuthUrl = servers.Accounts->HttpBaseUrl();
    options->DeviceIdProvider = [] { return std::string(kDevice); };
    bool entered = false;
    options->OnEnteredMap = [&entered](const std::string&) { entered = true; };
    ClientScenes::Register(e, options);
    const double cpu0 = bench::ThreadCpuNs() / 1e9;
    const double wall0 = WallSeconds();
    ClientScenes::Start(e);
    bool pressed = false;
    for (int frame = 0; frame < 20000 && !entered; ++frame) {
      e.Frame();
      auto* game = ConsoleView::FindLoadingGame(e);
      if (!pressed && game && game->_loginMenuView && game->_loginMenuView->Shown()) {
        pressed = true;
        game->Login();
      }
      if (WallSeconds() - wall0 > 20) break;
    }
    clientCpu += bench::ThreadCpuNs() / 1e9 - cpu0;
    wall += WallSeconds() - wall0;
    ++runs;
    if (!entered) state.SkipWithError("the start-up did not reach the world");
  }
  if (runs > 0) {
    state.counters["client_cpu_s"] = clientCpu / runs;
    state.counters["wall_s"] = wall / runs;
    state.counters["servers_and_waits_s"] = (wall - clientCpu) / runs;
  }
}
BENCHMARK(BM_StartupToSpawn)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
