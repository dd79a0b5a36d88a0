// A new player's first sign-in at the social hub (its spawn's Online) with 0, 5,000 and 50,000 players
// seen before, each with a friend: the time the game server's thread spends in it, and the bytes the
// process writes for it until it is on the disk. The goal is flat: the same whatever the players seen.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sandbox/sandbox_social.h"

namespace {

using namespace varnhold;
using Clock = std::chrono::steady_clock;

std::filesystem::path Fresh(const std::string& name) {
  auto path =
      std::filesystem::temp_directory_path() / ("vh_bench_social_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

// What this process has written so far (every write call, to any file), from the kernel's count.
std::int64_t BytesWritten() {
  std::ifstream in("/proc/self/io");
  std::string key;
  std::int64_t value = 0;
  while (in >> key >> value) {
    if (key == "wchar:") return value;
  }
  return 0;
}

// The social records of an older build: `players` players in pairs of friends.
void WriteSeenPlayers(const std::filesystem::path& file, int players) {
  std::ostringstream out;
  out << R"({"players": {)";
  std::string previous;
  for (int i = 0; i < players; ++i) {
    const std::string guid = Guid::NewGuid().ToString();
    if (i > 0) out << ",";
    out << '"' << guid << R"(": {"name": "Seen)" << i
        << R"(", "faction": 1, "membership": {"type": 0}, "points": 10, "guildFund": 0, "friends": {)";
    // Each odd player and the one before it are friends; the even one learns it below.
    if (i % 2 == 1) out << '"' << previous << R"(": 2)";
    out << "}}";
    previous = guid;
  }
  out << R"(}, "guilds": [], "collections": {}, "skins": {}, "lent": {}})";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << out.str();
}

void FirstSignIn(benchmark::State& state) {
  const int seen = static_cast<int>(state.range(0));
  const auto folder = Fresh(std::to_string(seen));
  SandboxSocial::Options options;
  options.File = folder / "social.json";
  WriteSeenPlayers(options.File, seen);
  SandboxSocial hub(options, [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  double bytes = 0;
  int signIns = 0;
  for (auto _ : state) {
    SandboxSocial::PlayerCard card;
    card.PlayerGuid = Guid::NewGuid();
    card.Name = "Newcomer" + std::to_string(signIns);
    card.FactionId = 1;
    const std::int64_t before = BytesWritten();
    const auto start = Clock::now();
    auto records = hub.Online(card, {});
    const auto took = Clock::now() - start;
    benchmark::DoNotOptimize(records);
    bytes += static_cast<double>(BytesWritten() - before);
    ++signIns;
    hub.Offline(card.PlayerGuid);
    state.SetIterationTime(std::chrono::duration<double>(took).count());
  }
  state.counters["bytes_written"] = benchmark::Counter(bytes / std::max(signIns, 1));
  std::filesystem::remove_all(folder);
}
// A few sign-ins each, so that the newcomers add little to the players seen.
BENCHMARK(FirstSignIn)
    ->Arg(0)
    ->Arg(5000)
    ->Arg(50000)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
