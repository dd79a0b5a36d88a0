// Two hundred remote players in view, each with a name plate, PvP state and stats: a guild change of the
// local player (every name line rebuilt), a PvP update with a 20-entry revenge list (the fan-out to the
// listed players), and the PvP target test over every body. Reports the time per operation and the heap
// allocations per call of the target test, which should be none. Baseline: one name line built alone.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../tests/core/service_fakes.h"
#include "allocation_counter.h"
#include "core/events/entity_event_system.h"
#include "core/events/packet_observer.h"
#include "core/services/network_entity_component.h"
#include "core/settings/remote_config_data.h"
#include "core/settings/remote_config_manager.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/stats_controller.h"
#include "entities/players/name_controller.h"
#include "entities/players/name_plate_view.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_pvp_controller.h"
#include "entities/players/player_social_sources.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/quest_packets.h"
#include "shared/social/chat_helpers.h"

namespace varnhold {
namespace {

// The revenge lists built in World reach remote 78 (40 + 19 * 2), so this count must stay at 79 or
// more. It is also the divisor of the per-test counters, because one pass of the target test calls
// it once per remote body.
constexpr int kRemote = 200;

// Keeps the character name and drops the other arguments, so the measured time covers composing a
// line and handing it to the view, not drawing it.
class BenchPlate : public engine::Component, public INamePlateView {
 public:
  void SetName(const std::string& characterName, const std::string&, bool, bool) override {
    name = characterName;
  }
  void FadeOut() override {}
  std::string name;
};

class BenchGuild : public Controller, public IPlayerGuildSource {
 public:
  void Activate() override {}
  void Deactivate() override {}
  // The return type needs its namespace: inside this class the plain word Guild means the method
  // and hides the type.
  std::shared_ptr<varnhold::Guild> Guild() const override { return guild; }
  std::shared_ptr<varnhold::Guild> guild;
};

// Writes one fixed combat level and leaves the rest of the table as it was handed in.
class BenchLevel : public IEntityStatsCalculator {
 public:
  explicit BenchLevel(std::int32_t level) : level(level) {}
  void CalculateStats(const varnhold::NetworkEntity&, StatTable& table) const override {
    table[StatType::CombatLevel] = level;
  }
  std::int32_t level;
};

// A new GuildGuid is drawn on each call, so two guilds made with the same prefix are still
// different. Players are put in one guild by giving them the pointer from a single call.
std::shared_ptr<Guild> MakeGuild(const std::string& prefix) {
  auto guild = std::make_shared<Guild>();
  guild->GuildData = std::make_shared<GuildData>();
  guild->GuildData->GuildGuid = Guid::NewGuid();
  guild->GuildData->Prefix = prefix;
  return guild;
}

// Composes every player with a body (entity link, character actions, plate) and the controllers read.
class BenchPlayers : public PlayerManager {
 public:
  // Must be set before the first spawn: SpawnPlayer hands the pointer to the controllers, and a
  // later change here does not reach players already built.
  std::shared_ptr<Guild> guild;
  // Index of the player being built, the local player included. The local player is spawned first
  // and takes 0, so remote i is built with i + 1: remote 2 has 3 and joins the guild, remote 0 has
  // 1 and does not. That puts 66 of the 200 remotes in the local player's guild.
  int next = 0;

 protected:
  // The body gets its components first, then the entity its links to them, then the controllers;
  // activation comes last, so it finds everything in place. The same guild goes to the guild
  // source and the name controller, which therefore agree from the start.
  bool SpawnPlayer(const std::shared_ptr<PlayerEntity>& player) override {
    engine::SceneObject& body = engine().CreateObject("Player");
    body.AddComponent<NetworkEntityComponent>();
    auto& actions = body.AddComponent<CharacterActionsController>();
    body.AddComponent<BenchPlate>();
    player->SetBody(&body);
    player->CharacterActionsController = &actions;
    actions.TileType = TileType::OrangeWilderness;
    const CharacterData& data = *player->SpawnPlayerData->CharacterData;
    // Every third player shares the local player's guild.
    const std::shared_ptr<Guild> own = next % 3 == 0 ? guild : nullptr;
    player->AddController(std::make_shared<BenchGuild>())->guild = own;
    player->AddController(std::make_shared<NameController>(data.Name.value_or(""), "Vale",
                                                           UserLevel::Standard, next % 2 == 0, own));
    player->AddController(std::make_shared<PlayerPvpController>(player->SpawnPlayerData->PlayerPvpData));
    // Levels run from 40 to 59 and repeat after 20 players: the local player has 40, remote 18
    // (next is 19) has 59, and remote 19 has 40 again.
    player->AddController(std::make_shared<StatsController>(std::make_shared<BenchLevel>(40 + next % 20)));
    // Stepped after its last use, so the guild, the flag and the level of one player come from the
    // same index.
    ++next;
    player->ActivateControllers();
    player->Activate();
    return true;
  }
  void ReleasePlayerBody(engine::SceneObject&) override {}
};

// The character data repeats the packet's PlayerGuid, so both name one player. The PvP data holds
// defaults but is not null, because SpawnPlayer passes that pointer on to PlayerPvpController.
std::shared_ptr<ServerSpawnPlayerPacket> Spawn(const std::string& name, std::int32_t factionId) {
  auto message = std::make_shared<ServerSpawnPlayerPacket>();
  message->ServerInstanceId = Guid::NewGuid();
  message->PlayerGuid = Guid::NewGuid();
  message->CharacterData = std::make_shared<CharacterData>();
  message->CharacterData->Name = name;
  message->CharacterData->FactionId = factionId;
  message->CharacterData->PlayerGuid = message->PlayerGuid;
  message->PlayerPvpData = std::make_shared<PlayerPvpData>();
  return message;
}

// Each benchmark builds its own World, so guild and revenge changes made by one do not carry over
// to the next.
struct World {
  World() {
    PacketObserver::Instance().Initialize<DispatchingPacketObserver>();
    auto& common = e.CreateObject("Common");
    common.AddComponent<MainThreadDispatcher>();
    common.AddComponent<EntityEventSystem>();
    // Registered before Load is started below. The default for ft_pvp_system is "false"; the
    // server's answer further down switches it to "true".
    e.assets().RegisterAsset(RemoteConfigManager::RemoteConfigDataAssetPath, [] {
      auto data = std::make_shared<RemoteConfigData>();
      data->DefaultValues = {{"ft_pvp_system", "false"}};
      data->RemoteValueKeys = {"ft_pvp_system"};
      return data;
    });
    auto& config = common.AddComponent<RemoteConfigManager>();
    // The handle is kept because the load is finished in two stages: frames run until the service
    // exists, the answer is then handed in by hand as there is no server here, and frames run
    // again until the routine has ended.
    engine::RoutineHandle load = common.GetComponent<MainThreadDispatcher>()->StartRoutine(config.Load());
    e.RunUntil([&] { return config.Service() != nullptr; }, 100);
    auto answer = std::make_shared<ServerRemoteConfigsPacket>();
    answer->Data["ft_pvp_system"] = "true";
    PacketObserver::Instance().HandleServerPacket(answer);
    e.RunUntil([&] { return !load.IsRunning(); }, 100);

    players = &common.AddComponent<BenchPlayers>();
    players->guild = MakeGuild("WOLF");
    e.Frame();
    players->AddLocalPlayer(Spawn("Me", 1));
    players->SpawnLocalPlayer();
    for (int i = 0; i < kRemote; ++i) {
      // Remotes alternate between factions 2 and 3 while the local player has 1, so no remote
      // shares the local player's faction.
      auto player = std::make_shared<PlayerEntity>(Spawn("Player " + std::to_string(i), 2 + i % 2));
      players->SpawnRemotePlayer(player);
      // A plain pointer: this loop's shared_ptr ends here, and the entity lives on through the
      // player manager.
      remote.push_back(player.get());
    }
    // Two packets with no player in common: list 0 names remotes 0, 2, ... 38 with threat 0, list
    // 1 names 40, 42, ... 78 with threat 10. Sending them in turn makes each update replace the
    // whole list.
    for (int list = 0; list < 2; ++list) {
      auto data = std::make_shared<PlayerPvpData>();
      data->Threat = 10 * list;
      for (int i = 0; i < 20; ++i) {
        data->RevengeTargets.push_back({remote[static_cast<std::size_t>(list * 40 + i * 2)]->PlayerGuid, {}});
      }
      updates[list] = std::make_shared<ServerUpdatePlayerPvpDataPacket>();
      updates[list]->PlayerPvpData = data;
    }
  }

  engine::Engine e;
  BenchPlayers* players = nullptr;
  std::vector<PlayerEntity*> remote;
  std::shared_ptr<ServerUpdatePlayerPvpDataPacket> updates[2];
};

void BM_LocalGuildChangeRebuildsEveryLine(benchmark::State& state) {
  World w;
  NameController* local = w.players->LocalPlayerEntity()->GetController<NameController>();
  auto* source = w.players->LocalPlayerEntity()->GetController<BenchGuild>();
  // The first call switches to OWL and the second back to the starting WOLF, so each call is a
  // real change of guild.
  const std::shared_ptr<Guild> guilds[2] = {MakeGuild("OWL"), w.players->guild};
  int i = 0;
  for (auto _ : state) {
    // The source is changed before UpdateGuild, so code that asks it during the rebuild gets the
    // new guild.
    source->guild = guilds[i++ % 2];
    local->UpdateGuild(source->guild);
  }
  // A constant, the 200 remotes plus the local player, and not a count taken during the run.
  state.counters["lines_per_call"] = kRemote + 1;
}

void BM_OneNameLineBaseline(benchmark::State& state) {
  World w;
  // Remote 0 was built with index 1, so its line is one without a guild.
  NameController* names = w.remote.front()->GetController<NameController>();
  for (auto _ : state) names->UpdateName();
}

void BM_PvpUpdateWithTwentyRevengeTargets(benchmark::State& state) {
  World w;
  // The last remote, 199, is in neither revenge list, so the updated player is never its own
  // target.
  PlayerPvpController* pvp = w.remote.back()->GetController<PlayerPvpController>();
  int i = 0;
  for (auto _ : state) pvp->OnUpdatePlayerPvpDataPacket(w.updates[i++ % 2]);
}

void BM_IsValidPvpTargetForEveryBody(benchmark::State& state) {
  World w;
  std::vector<engine::SceneObject*> bodies;
  for (PlayerEntity* p : w.remote) bodies.push_back(p->Body());
  int valid = 0;
  // One pass by hand after a warm-up: what the test itself allocates, without the harness.
  for (engine::SceneObject* body : bodies) PlayerPvpController::IsValidPvpTarget(*body);
  // The pass above has already done any first-use work, so this difference shows the steady cost
  // of 200 tests.
  const long long pass = g_allocations.load();
  for (engine::SceneObject* body : bodies) PlayerPvpController::IsValidPvpTarget(*body);
  state.counters["allocs_one_pass"] = static_cast<double>(g_allocations.load() - pass);
  // Read again right before the timed loop, to leave out the two passes above and the counters
  // just stored.
  const long long before = g_allocations.load();
  for (auto _ : state) {
    for (engine::SceneObject* body : bodies) valid += PlayerPvpController::IsValidPvpTarget(*body) ? 1 : 0;
  }
  const long long allocations = g_allocations.load() - before;
  state.counters["allocs_per_test"] = benchmark::Counter(static_cast<double>(allocations) /
                                                         static_cast<double>(state.iterations() * kRemote));
  // Share of tests that returned true, a check that the loop is not timing one early exit for all
  // bodies. With 50 valid bodies out of 200 it would read 0.25.
  state.counters["valid_share"] =
      benchmark::Counter(static_cast<double>(valid) / static_cast<double>(state.iterations() * kRemote));
}

BENCHMARK(BM_LocalGuildChangeRebuildsEveryLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneNameLineBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PvpUpdateWithTwentyRevengeTargets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IsValidPvpTargetForEveryBody)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();
