// The sandbox's world at play: 500 wandering enemies and 20 players each fighting one of them on a
// 128 x 128 map, ticked ten times a second on a manual clock. Reports the processor time per tick (mean,
// p99, largest) and per move request, with the wander walks and messages a tick makes.
#include "sandbox/game_world.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/time/clock.h"
#include "world/walkability_grid.h"

namespace varnhold {
namespace {

constexpr std::int32_t kSize = 128;
constexpr std::int32_t kMapId = 1;
constexpr std::int32_t kEnemyId = 100;
constexpr int kNpcs = 500;
constexpr int kFighters = 20;
constexpr int kWarmUpTicks = 100;
const TimeSpan kTick = TimeSpan::FromMilliseconds(100);

// Open ground with short walls every few tiles, so that searches turn corners.
std::shared_ptr<SandboxMaps> BenchMaps() {
  JpsMapData file;
  file.Width = kSize;
  file.Height = kSize;
  file.Data.emplace();
  for (std::int32_t z = 0; z < kSize; ++z) {
    for (std::int32_t x = 0; x < kSize; ++x) {
      const bool wall = (x % 9 == 4 && z % 7 < 4) || (z % 11 == 6 && x % 13 < 5);
      file.Data->push_back(wall ? 0 : 128);
    }
  }
  auto maps = std::make_shared<SandboxMaps>();
  SandboxMaps::Map& map = maps->Maps[kMapId];
  map.Name = "Bench";
  MapConfigData config;
  config.MapId = kMapId;
  map.Config = config;
  map.Grid = std::make_shared<NativeJpsMapData>(file.ToNative());
  map.Walk = WalkabilityGrid::Build(*map.Grid);
  map.Configurations.emplace_back();
  return maps;
}

WorldNpcDefinition Enemy() {
  WorldNpcDefinition enemy;
  enemy.Npc.Type = NpcTypes::Enemy;
  enemy.Npc.RandomWalkRadius = 5;
  enemy.Enemy.emplace();
  enemy.Enemy->Stats.Stats = {StatValue(StatType::Health, 500), StatValue(StatType::Attack, 10),
                              StatValue(StatType::Accuracy, 10), StatValue(StatType::Defence, 5)};
  return enemy;
}

// The world, its NPCs placed at random walkable tiles and the fighters each attacking one from beside.
struct BenchWorld {
  BenchWorld() : world(maps, clock, [this](std::uint32_t, ServerPacket& m) { Count(m); }) {
    world.DefineNpc(kEnemyId, Enemy());
    FightSettings settings;
    // Blows land and are sent, but nobody dies: the fights last the whole run.
    settings.PlayerDamageScale = 0;
    settings.NpcDamageScale = 0;
    world.SetFightSettings(settings);
    const SandboxMaps::Map& map = maps->Maps.at(kMapId);
    std::uniform_int_distribution<std::int32_t> coordinate(1, kSize - 2);
    while (static_cast<int>(npcs.size()) < kNpcs) {
      const TilePosition tile{coordinate(random), coordinate(random)};
      if (map.IsWalkable(tile) && map.IsWalkable(tile + TilePosition{1, 0}))
        npcs.push_back({world.SpawnNpc(kMapId, 0, kEnemyId, tile), tile});
    }
    for (int i = 0; i < kFighters; ++i) {
      const auto peer = static_cast<std::uint32_t>(i + 1);
      auto seen = std::make_shared<ServerSpawnPlayerPacket>();
      seen->ServerInstanceId = Guid::NewGuid();
      seen->MapId = kMapId;
      seen->Position = npcs[static_cast<std::size_t>(i)].second + TilePosition{1, 0};
      seen->Health = 100;
      seen->MoveSpeed = 4;
      world.Enter(peer, seen);
      ClientAttackEntityPacket attack;
      attack.TargetGuid = npcs[static_cast<std::size_t>(i)].first;
      world.Handle(peer, attack);
    }
    for (int tick = 0; tick < kWarmUpTicks; ++tick) Step();
  }

  void Count(ServerPacket& message) {
    ++messages;
    if (message.ClassPacketType() == ServerPacketType::ServerMoveEntityPacket) ++moves;
    if (message.ClassPacketType() == ServerPacketType::ServerInfoPacket) ++refusals;
  }
  void Step() {
    clock.Advance(kTick);
    world.Tick();
  }

  std::shared_ptr<SandboxMaps> maps = BenchMaps();
  ManualClock clock;
  GameWorld world;
  std::mt19937 random{7};
  std::vector<std::pair<Guid, TilePosition>> npcs;
  std::int64_t messages = 0, moves = 0, refusals = 0;
};

void BM_WorldTick(benchmark::State& state) {
  BenchWorld bench;
  std::vector<double> samples;
  const std::int64_t messagesBefore = bench.messages, movesBefore = bench.moves;
  for (auto _ : state) {
    bench.clock.Advance(kTick);
    const double start = bench::ThreadCpuNs();
    bench.world.Tick();
    samples.push_back(bench::ThreadCpuNs() - start);
  }
  const double ticks = static_cast<double>(samples.size());
  state.counters["tick_us_mean"] = bench::Mean(samples) / 1e3;
  state.counters["tick_us_p99"] = bench::Percentile99(samples) / 1e3;
  state.counters["tick_us_max"] = *std::max_element(samples.begin(), samples.end()) / 1e3;
  // Each wander or chase walk is sent once per player in view.
  state.counters["walks_per_tick"] = static_cast<double>(bench.moves - movesBefore) / kFighters / ticks;
  state.counters["messages_per_tick"] = static_cast<double>(bench.messages - messagesBefore) / ticks;
}
// A minute of play at ten ticks a second.
BENCHMARK(BM_WorldTick)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_MoveRequest(benchmark::State& state) {
  BenchWorld bench;
  const std::uint32_t walker = kFighters + 1;
  auto seen = std::make_shared<ServerSpawnPlayerPacket>();
  seen->ServerInstanceId = Guid::NewGuid();
  seen->MapId = kMapId;
  seen->Position = {kSize / 2, kSize / 2};
  seen->MoveSpeed = 4;
  while (!bench.maps->Maps.at(kMapId).IsWalkable(seen->Position)) seen->Position.X += 1;
  bench.world.Enter(walker, seen);
  // Wishes up to 24 tiles off in any direction, as taps on a phone's screen reach.
  std::uniform_int_distribution<std::int32_t> offset(-24, 24);
  std::vector<double> samples;
  const std::int64_t refusalsBefore = bench.refusals;
  for (auto _ : state) {
    const TilePosition from = *bench.world.PlayerTile(walker);
    ClientMoveEntityPacket move;
    move.Path = {from, from + TilePosition{offset(bench.random), offset(bench.random)}};
    const double start = bench::ThreadCpuNs();
    bench.world.Handle(walker, move);
    samples.push_back(bench::ThreadCpuNs() - start);
    // The walk is over before the next wish.
    bench.clock.Advance(TimeSpan::FromSeconds(10));
    bench.world.Tick();
  }
  state.counters["move_us_mean"] = bench::Mean(samples) / 1e3;
  state.counters["move_us_p99"] = bench::Percentile99(samples) / 1e3;
  // Wishes onto walls are refused before any search; the rest are searched and walked.
  state.counters["refused_share"] =
      static_cast<double>(bench.refusals - refusalsBefore) / static_cast<double>(samples.size());
}
BENCHMARK(BM_MoveRequest)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();
