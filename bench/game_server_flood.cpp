// The sandbox game server as a small real server: 20,000 stored accounts, 100 clients walking on one map
// over loopback, one of them flooding moves at 1,000 a second. Reported: the honest clients' move answers
// (the 99th percentile of send to arrival, beside the server's tick), the server thread's processor time
// per tick, and the process's resident memory at the start and the end of a minute.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "net/rsa_utils.h"
#include "sandbox/account_store.h"
#include "sandbox/bare_game_client.h"
#include "sandbox/game_server.h"
#include "sandbox/sandbox_crypto.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/packet_type_util.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "support/small_world_map.h"

namespace {

using namespace varnhold;
using Clock = std::chrono::steady_clock;

constexpr int kStoredAccounts = 20000;
constexpr int kClients = 100;
constexpr auto kRun = std::chrono::seconds(60);
constexpr double kTickMs = 15;

long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::string Device(int i) { return "bench-device-" + std::to_string(i); }

ClientMoveEntityPacket MoveTo(TilePosition tile) {
  ClientMoveEntityPacket move;
  move.ClientPacketType = ClientPacketType::ClientMoveEntityPacket;
  move.Path = {tile - TilePosition{-2, -1}};
  return move;
}

// One walker: its own moves' answers are timed from the send; everyone else's are let go.
struct Walker {
  std::unique_ptr<BareClient> Client;
  Guid Self;
  std::size_t Seen = 0;
  std::optional<Clock::time_point> Waiting;
  Clock::time_point NextMove;
  int Step = 0;
};

void FloodedServer(benchmark::State& state) {
  ClientIncludePacketTypes::Include(PacketTypeUtil::Instance());
  ServerIncludePacketTypes::Include(PacketTypeUtil::Instance());
  const auto folder = std::filesystem::temp_directory_path() / ("vh-bench-flood-" + SandboxCrypto::RandomToken(6));
  std::filesystem::create_directories(folder);
  {
    std::ofstream out(folder / AccountStore::kImportFile);
    out << R"({"accounts": [)";
    for (int i = 0; i < kStoredAccounts; ++i) {
      out << (i ? "," : "") << R"({"id": )" << i + 1 << R"(, "factionId": 1, "logins": [")"
          << AccountStore::LoginKey(AuthType::Device, Device(i)) << R"("], "hasCharacter": true, "characterName": "B)"
          << i << R"("})";
    }
    out << "]}";
  }
  const PemKeyPair keys = SandboxCrypto::GenerateRsaKeyPair(4096);
  RSAUtils::SetPublicKeyPem(keys.PublicKeyPem);
  AccountStore store(folder / AccountStore::kDatabaseFile, folder / AccountStore::kImportFile);
  GameServerOptions options;
  options.RsaPrivateKeyPem = keys.PrivateKeyPem;
  options.Channel.ChannelId = 1;
  options.Channel.FactionId = 1;
  options.LogSink = [](const std::string&) {};
  options.Maps = testing::SmallWorldMaps();
  GameServer server(options, store);
  server.PlaceNextSpawn({3, 0, TilePosition::NullValue});
  server.Start();

  std::vector<Walker> walkers(kClients);
  for (int i = 0; i < kClients; ++i) {
    walkers[i].Client = std::make_unique<BareClient>(server.Port());
    walkers[i].Client->PumpUntil([&] { return walkers[i].Client->Connected; });
    walkers[i].Client->Login(Device(i * 199));
  }
  for (auto& w : walkers) {
    if (!w.Client->PumpUntil([&] { return !w.Client->Of<ServerSpawnPlayerPacket>().empty(); }, 60)) {
      state.SkipWithError("a client did not enter");
      return;
    }
    w.Self = w.Client->Of<ServerSpawnPlayerPacket>()[0]->ServerInstanceId;
    const int completes = server.LoadingCompletes();
    ClientLoadingCompletePacket loaded;
    loaded.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
    w.Client->Send(loaded);
    w.Client->PumpUntil([&] { return server.LoadingCompletes() > completes; }, 60);
    w.Client->Messages.clear();
  }
  Walker& flooder = walkers[0];
  const std::vector<TilePosition> tiles = {{1, 0}, {2, 1}, {3, 2}, {1, 3}, {0, 1}};
  std::vector<double> answerMs;
  int lost = 0;
  long startKb = 0, endKb = 0;
  double cpuPerTickUs = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const double cpuStart = server.ProcessorSeconds();
    const std::uint64_t ticksStart = server.Ticks();
    auto nextFlood = start;
    for (std::size_t i = 1; i < walkers.size(); ++i) walkers[i].NextMove = start + std::chrono::milliseconds(10 * i);
    bool settled = false;
    while (Clock::now() - start < kRun) {
      const auto now = Clock::now();
      if (!settled && now - start > std::chrono::seconds(5)) {
        settled = true;
        startKb = ResidentKilobytes();
      }
      for (; nextFlood <= now; nextFlood += std::chrono::milliseconds(1))
        flooder.Client->Send(MoveTo(tiles[static_cast<std::size_t>(flooder.Step++) % tiles.size()]));
      for (std::size_t i = 1; i < walkers.size(); ++i) {
        Walker& w = walkers[i];
        if (w.Waiting && now - *w.Waiting > std::chrono::seconds(5)) {
          ++lost;  // no answer at all: counted apart, and the walker goes on
          w.Waiting.reset();
        }
        if (!w.Waiting && now >= w.NextMove) {
          w.Client->Send(MoveTo(tiles[static_cast<std::size_t>(w.Step++) % tiles.size()]));
          w.Waiting = now;
          w.NextMove = now + std::chrono::milliseconds(500);
        }
      }
      for (auto& w : walkers) {
        w.Client->Poll();
        for (const auto& m : w.Client->Messages) {
          auto move = std::dynamic_pointer_cast<ServerMoveEntityPacket>(m);
          if (move && move->ServerInstanceId == w.Self && w.Waiting && &w != &flooder) {
            answerMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - *w.Waiting).count());
            w.Waiting.reset();
          }
        }
        w.Client->Messages.clear();
      }
    }
    endKb = ResidentKilobytes();
    const std::uint64_t ticks = server.Ticks() - ticksStart;
    cpuPerTickUs = ticks ? (server.ProcessorSeconds() - cpuStart) * 1e6 / static_cast<double>(ticks) : 0;
  }
  state.counters["answer_p99_ms"] = bench::Percentile99(answerMs);
  state.counters["answer_mean_ms"] = bench::Mean(answerMs);
  state.counters["tick_ms"] = kTickMs;
  state.counters["answers"] = static_cast<double>(answerMs.size());
  state.counters["unanswered"] = lost;
  state.counters["server_cpu_per_tick_us"] = cpuPerTickUs;
  state.counters["rss_start_kb"] = static_cast<double>(startKb);
  state.counters["rss_end_kb"] = static_cast<double>(endKb);
  state.counters["flood_dropped"] = static_cast<double>(server.Drops().OverBudget);
  server.Stop();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace

BENCHMARK(FloodedServer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
