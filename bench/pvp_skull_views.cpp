// Two hundred remote player bodies in view, each with its PvP skull view: a guild change (the guild
// members' event on every player, so every view refreshes), a PvP update of the local player with a
// 20-entry revenge list (the fan-out refreshes the listed players' views), and every view refreshed by
// hand. Reports the time per operation and the heap allocations per view refresh, which should be none.
// Baseline: one view's refresh.

#include "hud/pvp/pvp_skull_views.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../tests/core/service_fakes.h"
#include "allocation_counter.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/pvp_skull_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/packet_observer.h"
#include "core/services/network_entity_component.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_pvp_controller.h"
#include "entities/players/player_social_sources.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/quest_packets.h"

namespace varnhold {
namespace {

// Builds a world of 200 remote players and one local player, then times what makes their skull
// views refresh. World sets up the singletons, loads the skull levels and spawns the players;
// BenchPlayers::SpawnPlayer gives a body its controllers and hands the remote views to the
// benchmarks. The benchmarks then change the local player's guild or PvP data, or call Refresh
// directly, and read g_allocations before and after the loop, so the building of the world is left
// out of the counts. The local player has to be spawned first, because SpawnPlayer tells it apart
// by its place in the order.
constexpr int kRemote = 200;

// Holds the guild in a public field, so a benchmark can swap it between iterations. The assignment
// announces nothing by itself; whoever changes it must send the guild event too.
class BenchGuild : public Controller, public IPlayerGuildSource {
 public:
  void Activate() override {}
  void Deactivate() override {}
  std::shared_ptr<varnhold::Guild> Guild() const override { return guild; }
  std::shared_ptr<varnhold::Guild> guild;
};

// Serves the character data of the spawn packet itself, so the name and faction given to Spawn are
// what this source returns.
class BenchCharacter : public Controller, public ICharacterDataSource {
 public:
  explicit BenchCharacter(std::shared_ptr<varnhold::CharacterData> data) : data(std::move(data)) {}
  void Activate() override {}
  void Deactivate() override {}
  std::shared_ptr<varnhold::CharacterData> CharacterData() const override { return data; }
  std::shared_ptr<varnhold::CharacterData> data;
};

// Each call makes a fresh GuildGuid, so two players share a guild only when they are given the
// same pointer.
std::shared_ptr<Guild> MakeGuild() {
  auto guild = std::make_shared<Guild>();
  guild->GuildData = std::make_shared<GuildData>();
  guild->GuildData->GuildGuid = Guid::NewGuid();
  return guild;
}

// Every player gets a body with the entity link and, under its plate, the skull view.
class BenchPlayers : public PlayerManager {
 public:
  std::shared_ptr<Guild> guild;
  std::vector<CharacterPvpSkullUiView*> views;
  // Counts spawned players, the local one included. It is 0 for the local player, so remote i is
  // spawned with next equal to i + 1.
  int next = 0;

 protected:
  bool SpawnPlayer(const std::shared_ptr<PlayerEntity>& player) override {
    engine::SceneObject& body = engine().CreateObject("Player");
    body.AddComponent<NetworkEntityComponent>();
    auto& actions = body.AddComponent<CharacterActionsController>();
    engine::SceneObject& plate = engine().CreateObject("NamePlate", &body);
    engine::SceneObject& root = engine().CreateObject("PvpSkull", &plate);
    // The root stays inactive while the view is added and its four references are filled in, and
    // is switched on at line's end of that setup, so the view is first active with nothing left
    // null.
    root.SetActive(false);
    auto& view = root.AddComponent<CharacterPvpSkullUiView>();
    view._skull = &engine().CreateObject("Skull", &root).AddComponent<engine::Image>();
    view._retaliationIcon = &engine().CreateObject("Retaliation", &root);
    view._attackerIcon = &engine().CreateObject("Attacker", &root);
    view._friendlyIcon = &engine().CreateObject("Friendly", &root);
    root.SetActive(true);
    // The body and the actions controller are set first, then the three data controllers are
    // added, and only then is anything activated, so activation finds the complete player.
    player->SetBody(&body);
    player->CharacterActionsController = &actions;
    player->AddController(std::make_shared<BenchCharacter>(player->SpawnPlayerData->CharacterData));
    // Every third player shares the local player's guild.
    player->AddController(std::make_shared<BenchGuild>())->guild = next % 3 == 0 ? guild : MakeGuild();
    player->AddController(std::make_shared<PlayerPvpController>(player->SpawnPlayerData->PlayerPvpData));
    player->ActivateControllers();
    player->Activate();
    // Leaves out the local player, whose next is 0. The pointers are not owned; the views belong
    // to their scene objects.
    if (next > 0) views.push_back(&view);
    ++next;
    return true;
  }
  // Bodies are left in the scene, which keeps the pointers in views usable until the engine goes.
  void ReleasePlayerBody(engine::SceneObject&) override {}
};

// Writes one new PlayerGuid into both the packet and the character data, so the two agree and no
// two players share it. The revenge lists in World name their targets by this id.
std::shared_ptr<ServerSpawnPlayerPacket> Spawn(const std::string& name, std::int32_t factionId,
                                               std::int32_t threat) {
  auto message = std::make_shared<ServerSpawnPlayerPacket>();
  message->ServerInstanceId = Guid::NewGuid();
  message->PlayerGuid = Guid::NewGuid();
  message->CharacterData = std::make_shared<CharacterData>();
  message->CharacterData->Name = name;
  message->CharacterData->FactionId = factionId;
  message->CharacterData->PlayerGuid = message->PlayerGuid;
  message->PlayerPvpData = std::make_shared<PlayerPvpData>();
  message->PlayerPvpData->Threat = threat;
  return message;
}

struct World {
  World() {
    // The observer is reached through a singleton rather than owned by World, so each World
    // initialises it again before adding the components.
    PacketObserver::Instance().Initialize<DispatchingPacketObserver>();
    auto& common = e.CreateObject("Common");
    auto& dispatcher = common.AddComponent<MainThreadDispatcher>();
    common.AddComponent<EntityEventSystem>();
    RegisterDefinitionAssets(e.dataAssets());
    auto& skulls = common.AddComponent<PvpSkullDefinitionManager>();
    nlohmann::json objects = nlohmann::json::array();
    int id = 1;
    // Thresholds rise with the server ids, which start at 1: Grey gets id 2 and threat 100,
    // Invader id 5 and threat 1000.
    for (const auto& [threshold, zone] : std::vector<std::pair<int, const char*>>{
             {0, "None"}, {100, "Grey"}, {300, "Orange"}, {600, "Red"}, {1000, "Invader"}}) {
      objects.push_back(
          {{"$type", "PvpSkullLevelDefinitionObject"},
           {"ServerData", {{"ServerId", id++}}},
           {"Icon", {{"Name", "Skull"}, {"Atlas", "Icons"}}},
           {"PvpSkullLevelDefinitionData", {{"PvpZoneType", zone}, {"ThreatAmountForLevel", threshold}}}});
    }
    const nlohmann::json group{{"$type", "BundleGroupData_PvpSkullLevelTypes"}, {"Objects", objects}};
    // The asset has to be registered before LoadItems starts. The callback holds its own copy of
    // group but reaches the engine through this, so it must not outlive the World.
    e.assets().RegisterAsset(PvpSkullDefinitionManager::DataAssetPath,
                             [this, group] { return e.dataAssets().Read(group); });
    engine::RoutineHandle load = dispatcher.StartRoutine(skulls.LoadItems());
    e.RunUntil([&] { return !load.IsRunning(); }, 100);

    players = &common.AddComponent<BenchPlayers>();
    players->guild = MakeGuild();
    e.Frame();
    players->AddLocalPlayer(Spawn("Me", 1, 0));
    players->SpawnLocalPlayer();
    // Factions run 1, 2, 3 and threats 0, 150, 300, 450, 600. Remote 4, for example, gets faction
    // 2 and threat 600, which is exactly the Red threshold. The local player has faction 1 and
    // threat 0.
    for (int i = 0; i < kRemote; ++i) {
      auto player =
          std::make_shared<PlayerEntity>(Spawn("Player " + std::to_string(i), 1 + i % 3, 150 * (i % 5)));
      players->SpawnRemotePlayer(player);
      // The loop's own shared_ptr ends with each pass, so this raw pointer relies on the manager
      // keeping the player alive.
      remote.push_back(player.get());
    }
    // The two lists do not overlap: list 0 names remotes 0, 2, ... 38 and list 1 names 40, 42, ...
    // 78. Switching between them therefore both drops twenty targets and adds twenty.
    for (int list = 0; list < 2; ++list) {
      auto data = std::make_shared<PlayerPvpData>();
      data->Threat = 100 * list;
      for (int i = 0; i < 20; ++i)
        data->RevengeTargets.push_back({remote[static_cast<std::size_t>(list * 40 + i * 2)]->PlayerGuid, {}});
      updates[list] = std::make_shared<ServerUpdatePlayerPvpDataPacket>();
      updates[list]->PlayerPvpData = data;
    }
  }

  // Declared first, so it is destroyed last, after the packets and the pointer lists that refer to
  // its world.
  engine::Engine e;
  BenchPlayers* players = nullptr;
  std::vector<PlayerEntity*> remote;
  std::shared_ptr<ServerUpdatePlayerPvpDataPacket> updates[2];
};

void BM_GuildChangeRefreshesEveryBody(benchmark::State& state) {
  World w;
  auto* source = w.players->LocalPlayerEntity()->GetController<BenchGuild>();
  // The first iteration moves the local player to a guild nobody else is in, the next one back to
  // the guild that 66 remotes share (next = 3, 6, ... 198). The relation of those 66 thus flips
  // every time.
  const std::shared_ptr<Guild> guilds[2] = {MakeGuild(), w.players->guild};
  int i = 0;
  const long long start = g_allocations.load();
  for (auto _ : state) {
    source->guild = guilds[i++ % 2];
    for (PlayerEntity* p : w.remote) EntityEventSystem::SendEvent(EventType::GlobalGuildMembersModified, p);
  }
  state.counters["views_per_call"] = kRemote;
  state.counters["allocs_per_call"] = benchmark::Counter(static_cast<double>(g_allocations.load() - start) /
                                                         static_cast<double>(state.iterations()));
}

void BM_PvpUpdateWithTwentyRevengeTargets(benchmark::State& state) {
  World w;
  PlayerPvpController* pvp = w.players->LocalPlayerEntity()->GetController<PlayerPvpController>();
  int i = 0;
  const long long start = g_allocations.load();
  // Alternates the two packets, so the threat goes 0, 100, 0 and the revenge list changes with it;
  // sending one packet repeatedly would leave the data unchanged after the first.
  for (auto _ : state) pvp->OnUpdatePlayerPvpDataPacket(w.updates[i++ % 2]);
  // The controller's own work (its snapshot of the players) is counted with the views'.
  state.counters["allocs_per_call"] = benchmark::Counter(static_cast<double>(g_allocations.load() - start) /
                                                         static_cast<double>(state.iterations()));
}

void BM_EveryViewRefreshed(benchmark::State& state) {
  World w;
  auto& views = w.players->views;
  // One pass by hand after a warm-up: what the refreshes themselves allocate, without the harness.
  for (auto* view : views) view->Refresh();
  const long long before = g_allocations.load();
  for (auto* view : views) view->Refresh();
  state.counters["allocs_one_pass"] = static_cast<double>(g_allocations.load() - before);
  const long long start = g_allocations.load();
  for (auto _ : state) {
    for (auto* view : views) view->Refresh();
  }
  // Divides by iterations times the 200 views, which gives a figure for one refresh rather than
  // one pass.
  state.counters["allocs_per_refresh"] =
      benchmark::Counter(static_cast<double>(g_allocations.load() - start) /
                         static_cast<double>(state.iterations() * views.size()));
  // Counts the skulls left switched on after the timed loop. Zero would mean that the refreshes
  // had hidden them all.
  int shown = 0;
  for (auto* view : views) shown += view->_skull->object().activeSelf() ? 1 : 0;
  state.counters["shown_skulls"] = shown;
}

void BM_OneViewBaseline(benchmark::State& state) {
  World w;
  // This is remote 0: threat 0, the local player's faction, and a guild of its own, since its next
  // was 1.
  CharacterPvpSkullUiView* view = w.players->views.front();
  for (auto _ : state) view->Refresh();
}

BENCHMARK(BM_GuildChangeRefreshesEveryBody)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PvpUpdateWithTwentyRevengeTargets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EveryViewRefreshed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneViewBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();
