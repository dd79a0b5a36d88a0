// The whole start-up, from the start-up scene to the spawn on the sample map, against the account service
// and the game server in this process. The client's own work is the main thread's CPU time; the servers
// run on their own threads and their share of the wall time is reported apart.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "bench_servers.h"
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

void BM_StartupToSpawn(benchmark::State& state) {
  static bench::Servers servers{"vh-bench-startup-", kDevice};
  double clientCpu = 0;
  double wall = 0;
  int runs = 0;
  for (auto _ : state) {
    engine::EngineOptions o;
    o.device.appVersion = "0.1.0";
    engine::Engine e(o);
    bool entered = false;
    bench::RegisterClient(e, servers, kDevice, [&entered] { entered = true; });
    const double cpu0 = bench::ThreadCpuNs() / 1e9;
    const double wall0 = bench::WallSeconds();
    ClientScenes::Start(e);
    bool pressed = false;
    for (int frame = 0; frame < 20000 && !entered; ++frame) {
      // Paced like frames on a device: the client's time-outs count frames, which an unpaced loop runs
      // through before the servers have answered.
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      e.Frame();
      auto* game = ConsoleView::FindLoadingGame(e);
      if (!pressed && game && game->_loginMenuView && game->_loginMenuView->Shown()) {
        pressed = true;
        game->Login();
      }
      if (bench::WallSeconds() - wall0 > 20) break;
    }
    clientCpu += bench::ThreadCpuNs() / 1e9 - cpu0;
    wall += bench::WallSeconds() - wall0;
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
