// The sandbox game server under a burst of arrivals: 256 players walk on one map over loopback (each asks
// for a walk every 2 s) while 256 more sign in at once from 60 other loopback addresses (each login an RSA
// frame the server opens with its private key). Reported: the walkers' move answers sent during the burst
// (99th percentile and maximum of send to arrival, in the server's ticks of 15 ms) beside those before it,
// how long the arrivals took to be spawned, and how many were turned away or never answered.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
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

constexpr int kWalkers = 256;
constexpr int kArrivals = 256;
constexpr int kAddresses = 60;
constexpr double kTickMs = 15;
// The clients are served by threads of their own, a few dozen each, so that reading what the server sends
// (every walk on the map reaches every player) never delays a walker's clock.
constexpr int kClientThreads = 6;
constexpr auto kSettle = std::chrono::seconds(3);
constexpr auto kSteadyBefore = std::chrono::seconds(5);
// The client threads keep polling this long after the burst, so that answers to walks sent near
// its end can still arrive and be counted.
constexpr auto kAfterBurst = std::chrono::seconds(2);
constexpr auto kBurstLimit = std::chrono::seconds(60);

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

ClientMoveEntityPacket MoveTo(TilePosition tile) {
  ClientMoveEntityPacket move;
  move.ClientPacketType = ClientPacketType::ClientMoveEntityPacket;
  // Subtracting the negative offset adds 2 and 1: tile {1, 0} is asked for as {3, 1}.
  move.Path = {tile - TilePosition{-2, -1}};
  return move;
}

// One player: logs in once its connection stands and reports its loading complete once spawned; a walker
// then asks for a walk every so often and times the answer.
struct Player {
  // Null until the serving thread makes it: at thread start for a walker, at the burst for an
  // arrival.
  std::unique_ptr<BareClient> Client;
  std::string Device;
  bool LoggedIn = false;
  Guid Self;
  std::optional<Clock::time_point> Spawned;
  bool TurnedAway = false;
  // When the walk still unanswered was sent; empty while none is out. A walker has at most one
  // walk out, so an answer needs no number to be matched to its request.
  std::optional<Clock::time_point> Waiting;
  Clock::time_point NextMove;
  int Step = 0;

  // True when the player has just been spawned or turned away.
  bool Enter() {
    // A player that is already in or turned away gives false from then on, so callers that count
    // the true results count each player once.
    if (Spawned || TurnedAway) return false;
    if (Client->Connected && !LoggedIn) {
      LoggedIn = true;
      Client->Login(Device);
    }
    // The first spawn message is taken as the player's own. Enter must run after Poll and before
    // the caller clears Messages, or the spawn would be missed.
    if (const auto spawns = Client->Of<ServerSpawnPlayerPacket>(); !spawns.empty()) {
      Self = spawns.front()->ServerInstanceId;
      Spawned = Clock::now();
      ClientLoadingCompletePacket loaded;
      loaded.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
      Client->Send(loaded);
      return true;
    }
    // Reached only before the spawn, so a connection lost later does not count as turned away.
    TurnedAway = Client->Disconnect.has_value();
    return TurnedAway;
  }
};

struct Answer {
  Clock::time_point Sent;
  double Ms = 0;
};

// Each walker asks for a walk every state.range(0) milliseconds.
void CrowdArrivals(benchmark::State& state) {
  const auto moveEvery = std::chrono::milliseconds(state.range(0));
  ClientIncludePacketTypes::Include(PacketTypeUtil::Instance());
  ServerIncludePacketTypes::Include(PacketTypeUtil::Instance());
  const auto folder =
      std::filesystem::temp_directory_path() / ("vh-bench-crowd-" + SandboxCrypto::RandomToken(6));
  std::filesystem::create_directories(folder);
  auto device = [](int i) { return "crowd-device-" + std::to_string(i); };
  {
    // Account i + 1 belongs to device i: the first 256 are the walkers, the other 256 the
    // arrivals. The enclosing block closes the stream, so the file is fully written before
    // AccountStore is given its path.
    std::ofstream out(folder / AccountStore::kImportFile);
    out << R"({"accounts": [)";
    for (int i = 0; i < kWalkers + kArrivals; ++i) {
      out << (i ? "," : "") << R"({"id": )" << i + 1 << R"(, "factionId": 1, "logins": [")"
          << AccountStore::LoginKey(AuthType::Device, device(i))
          << R"("], "hasCharacter": true, "characterName": "C)" << i << R"("})";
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

  // Both lists keep their size while the threads run. Each player is touched by one thread alone,
  // and this thread reads the results after the joins, so no lock is needed.
  std::vector<Player> walkers(kWalkers), arrivals(kArrivals);
  for (int i = 0; i < kWalkers; ++i) walkers[static_cast<std::size_t>(i)].Device = device(i);
  for (int i = 0; i < kArrivals; ++i) arrivals[static_cast<std::size_t>(i)].Device = device(kWalkers + i);
  const std::vector<TilePosition> tiles = {{1, 0}, {2, 1}, {3, 2}, {1, 3}, {0, 1}};
  // One list and one count per client thread, added up after the joins.
  std::vector<std::vector<Answer>> answers(kClientThreads);
  std::vector<int> unanswered(kClientThreads, 0);
  std::atomic<int> walkersIn{0}, arrivalsDone{0};
  std::atomic<bool> walking{false}, burst{false}, stop{false};
  // Plain values guarded by the atomic flags: walkFrom is written before walking is set, and the
  // client threads read it only after seeing that flag. Setting the flag first would let them read
  // an unset time.
  Clock::time_point walkFrom, burstAt, burstEnd;
  double serverCpuShare = 0;
  std::atomic<double> clientCpuSeconds{0};

  auto serve = [&](int shard) {
    const double cpu = bench::ThreadCpuMs();
    // Player 7 goes to thread 7 % 6 = 1. With 256 players, threads 0 to 3 serve 43 each and
    // threads 4 and 5 serve 42.
    auto mine = [shard](std::size_t i) { return static_cast<int>(i % kClientThreads) == shard; };
    for (std::size_t i = 0; i < walkers.size(); ++i)
      if (mine(i))
        walkers[i].Client =
            std::make_unique<BareClient>(server.Port(), ConnectionKeySettings::ConnectionKey(),
                                         "127.0.1." + std::to_string(1 + i % kAddresses));
    bool walkStarted = false, arrived = false;
    while (!stop) {
      const auto now = Clock::now();
      if (walking && !walkStarted) {
        walkStarted = true;
        // Spreads the first walks evenly over one interval: at 2,000 ms, walker 128 starts 2000 *
        // 128 / 256 = 1000 ms in. Without this all 256 would ask at the same moment, and the
        // steady figures would show a burst of their own.
        for (std::size_t i = 0; i < walkers.size(); ++i)
          if (mine(i))
            walkers[i].NextMove =
                walkFrom + moveEvery * static_cast<long>(i) / static_cast<long>(walkers.size());
      }
      if (burst && !arrived) {
        arrived = true;
        for (std::size_t i = 0; i < arrivals.size(); ++i) {
          if (!mine(i)) continue;
          // The last part runs from 2 to 61, in a different range from the walkers', so no arrival
          // shares an address with a walker.
          const std::string from = "127.0.0." + std::to_string(2 + i % kAddresses);
          arrivals[i].Client =
              std::make_unique<BareClient>(server.Port(), ConnectionKeySettings::ConnectionKey(), from);
        }
      }
      for (std::size_t i = 0; i < walkers.size(); ++i) {
        if (!mine(i)) continue;
        Player& w = walkers[i];
        if (walkStarted && w.Waiting && now - *w.Waiting > std::chrono::seconds(10)) {
          ++unanswered[static_cast<std::size_t>(shard)];  // no answer at all: counted apart
          w.Waiting.reset();
        }
        // A walk that falls due while another is unanswered waits for that answer. The next time
        // is set from the actual send, so a delayed walker does not catch up with several walks at
        // once.
        if (walkStarted && !w.Waiting && now >= w.NextMove) {
          w.Client->Send(MoveTo(tiles[static_cast<std::size_t>(w.Step++) % tiles.size()]));
          w.Waiting = now;
          w.NextMove = now + moveEvery;
        }
        w.Client->Poll();
        // Enter is also true for a player turned away; only spawned walkers may count, since the
        // run starts once all 256 are in.
        if (w.Enter() && w.Spawned) ++walkersIn;
        for (const auto& m : w.Client->Messages) {
          auto move = std::dynamic_pointer_cast<ServerMoveEntityPacket>(m);
          // Moves of other players arrive here too, so the instance id picks out the walker's own.
          if (move && move->ServerInstanceId == w.Self && w.Waiting) {
            answers[static_cast<std::size_t>(shard)].push_back({*w.Waiting, Ms(Clock::now() - *w.Waiting)});
            w.Waiting.reset();
          }
        }
        w.Client->Messages.clear();
      }
      // The arrivals have no client before the burst, hence the check of arrived in the loop's
      // condition.
      for (std::size_t i = 0; arrived && i < arrivals.size(); ++i) {
        if (!mine(i)) continue;
        Player& a = arrivals[i];
        a.Client->Poll();
        // Counts spawned and turned away alike, so refused logins do not hold the burst open until
        // its limit.
        if (a.Enter()) ++arrivalsDone;
        a.Client->Messages.clear();
      }
      // Adds about 0.2 ms to the grain of the timings, a small part of a 15 ms tick, and keeps the
      // threads from spinning.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    clientCpuSeconds = clientCpuSeconds + (bench::ThreadCpuMs() - cpu) / 1000;
  };

  // The flags and counts are never reset, so this body works for one iteration, as the
  // registration below asks.
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int shard = 0; shard < kClientThreads; ++shard) threads.emplace_back(serve, shard);
    const auto entering = Clock::now();
    while (walkersIn < kWalkers && Clock::now() - entering < std::chrono::seconds(120))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (walkersIn < kWalkers) {
      stop = true;
      // The threads must be joined before the vector goes: destroying a joinable std::thread ends
      // the program.
      for (auto& t : threads) t.join();
      state.SkipWithError("the walkers did not all enter");
      break;
    }
    std::this_thread::sleep_for(kSettle);
    // Read after the settling time, so the walkers' own logins stay out of the server's share.
    const double serverCpu = server.ProcessorSeconds();
    walkFrom = Clock::now();
    walking = true;
    std::this_thread::sleep_until(walkFrom + kSteadyBefore);
    burstAt = Clock::now();
    burst = true;
    while (arrivalsDone < kArrivals && Clock::now() - burstAt < kBurstLimit)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    burstEnd = Clock::now();
    std::this_thread::sleep_for(kAfterBurst);
    stop = true;
    for (auto& t : threads) t.join();
    // Processor time over wall time since the walks began: 3 s of work in 12 s gives 0.25.
    serverCpuShare = (server.ProcessorSeconds() - serverCpu) /
                     std::chrono::duration<double>(Clock::now() - walkFrom).count();
  }
  std::vector<double> before, during;
  for (const auto& shard : answers) {
    for (const Answer& a : shard) {
      // Sorted by when the walk was sent, not answered: one sent just before the burst counts as
      // steady even if its answer comes during it. Walks sent after burstEnd are in neither group.
      // An answer after 45 ms is 3 ticks.
      if (a.Sent < burstAt) before.push_back(a.Ms / kTickMs);
      if (a.Sent >= burstAt && a.Sent <= burstEnd) during.push_back(a.Ms / kTickMs);
    }
  }
  std::vector<double> enter;
  int turnedAway = 0;
  for (const Player& a : arrivals) {
    // Measured from the start of the burst, so it includes connecting and logging in.
    if (a.Spawned) enter.push_back(std::chrono::duration<double>(*a.Spawned - burstAt).count());
    turnedAway += a.TurnedAway ? 1 : 0;
  }
  std::sort(enter.begin(), enter.end());
  int lost = 0;
  for (int n : unanswered) lost += n;
  auto most = [](const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
  };
  state.counters["burst_answer_p99_ticks"] = bench::Percentile99(during);
  state.counters["burst_answer_max_ticks"] = most(during);
  state.counters["burst_answers"] = static_cast<double>(during.size());
  state.counters["steady_answer_p99_ticks"] = bench::Percentile99(before);
  state.counters["steady_answer_max_ticks"] = most(before);
  state.counters["unanswered"] = lost;
  state.counters["arrivals_spawned"] = static_cast<double>(enter.size());
  state.counters["arrivals_turned_away"] = turnedAway;
  // With 256 values this is index 128, the upper of the two middle ones.
  state.counters["spawn_median_s"] = enter.empty() ? 0 : enter[enter.size() / 2];
  state.counters["spawn_max_s"] = enter.empty() ? 0 : enter.back();
  state.counters["server_thread_cpu_share"] = serverCpuShare;
  state.counters["client_threads_cpu_s"] = clientCpuSeconds.load();
  server.Stop();
  std::error_code ignored;
  // The error_code form does not throw, so a folder that cannot be removed does not spoil the
  // results.
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace

// The argument is the walk interval in milliseconds. Real time is used because the work is done on
// other threads; it also includes the fixed waits, so the counters are the figures to read.
BENCHMARK(CrowdArrivals)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
