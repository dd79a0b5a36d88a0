// Spawned enemy NPCs walking the paths the server sends them, through their packet observers, NPC
// controllers and character actions, while the local player chases one of them that walks away (the
// server answering each of its moves 200 ms later, and a new chase starting whenever one has caught up):
// the frame time, the allocations a frame makes after warm-up, and how many paths the chases ask for.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "allocation_counter.h"
#include "bench_support.h"
#include "core/events/entity_event_system.h"
#include "core/events/packet_observer.h"
#include "core/services/iplayer_manager.h"
#include "core/services/network_entity_component.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/anim/animator.h"
#include "engine/box_collider.h"
#include "engine/engine.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_animation_controller.h"
#include "entities/characters/character_services.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "entities/npcs/npc_enemy_controller.h"
#include "entities/players/player_actions_controller.h"
#include "net/client_packet_observer.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/time/clock.h"
#include "support/recording_network.h"
#include "world/grid_system_runtime.h"
#include "world/memory_grid_assets.h"
#include "world/path_manager.h"

namespace varnhold {
namespace {

using bench::Mean;
using bench::Percentile99;
using bench::ThreadCpuMs;

constexpr int kFrames = 600;
// The first 60 frames run in full but stay out of the time and allocation figures, so 540 of the
// 600 frames are sampled. The chase counters still include them.
constexpr int kWarmUpFrames = 60;
constexpr int kSize = 512;
// The server's answer to a move of the local player comes this many frames later.
constexpr int kAnswerFrames = 12;

// Answers lookups with bare pointers to entities that the benchmark body owns, so those entities
// have to stay alive as long as anything may ask for them. An id that was never entered gives
// null.
class Directory : public engine::Component, public IEntityDirectory, public IPlayerManager {
 public:
  void Awake() override {
    // The same component is registered under both interfaces, so a lookup by either type ends at
    // this one object and its one set of entities.
    engine().singletons().Set(typeid(IEntityDirectory), engine::Ref<engine::Component>(this));
    engine().singletons().Set(typeid(IPlayerManager), engine::Ref<engine::Component>(this));
  }
  // The null test comes first because the NPCs are built before there is a local player, and
  // ServerGuid() must not be called through a null pointer.
  INetworkEntity* GetPlayerData(const Guid& id) const override {
    return local && id == local->ServerGuid() ? local : nullptr;
  }
  INetworkEntity* GetNpc(const Guid& id) const override {
    auto it = npcs.find(id);
    return it == npcs.end() ? nullptr : it->second;
  }
  INetworkEntity* GetEntity(const Guid&) const override { return nullptr; }
  void SubscribeLocalPlayerSpawnedAndDestroyed(LocalPlayerCallback, LocalPlayerCallback) override {}
  void UnsubscribeLocalPlayerSpawnedAndDestroyed(const LocalPlayerCallback&,
                                                 const LocalPlayerCallback&) override {}
  INetworkEntity* LocalPlayerEntity() const override { return local; }
  ICombatSettingsController* CombatSettingsControllerOf(INetworkEntity&) const override { return nullptr; }

  std::unordered_map<Guid, INetworkEntity*> npcs;
  INetworkEntity* local = nullptr;
};

// Gives an entity its scene object and makes it active. It is a template so that NPC and player
// entities share one sequence: all components are added first, then the entity gets its position,
// its body and its actions controller, and Activate() comes last, when everything is in place.
template <class E>
engine::SceneObject& Body(engine::Engine& e, E& entity, TilePosition at, bool enemy) {
  auto& body = e.CreateObject("Body");
  body.AddComponent<NetworkEntityComponent>();
  body.AddComponent<engine::Animator>();
  auto& animation = body.AddComponent<CharacterAnimationController>();
  auto& actions = body.AddComponent<CharacterActionsController>();
  if (enemy) {
    body.AddComponent<NpcEnemyController>();
  } else {
    body.AddComponent<PlayerActionsController>();
  }
  animation.Reset();
  entity.SetPosition(at);
  entity.SetBody(&body);
  // The benchmark later reads this field back and casts it to the concrete controller to ask about
  // movement and chases.
  entity.CharacterActionsController = &actions;
  entity.Activate();
  return body;
}

// Builds the packet for both uses: the paths NPCs are told to walk and the answers to the player.
// The path is taken by value so that a caller can move its vector in.
std::shared_ptr<ServerMoveEntityPacket> Move(std::vector<TilePosition> path, float speed) {
  auto move = std::make_shared<ServerMoveEntityPacket>();
  move->Path = std::move(path);
  move->Speed = speed;
  return move;
}

// The argument is the number of NPCs and must be at least 1, because the first NPC is the chased
// one. With 1 there are no other walkers; with 500 there are 499 around the chase.
void BM_NpcsWalkingAndAChase(benchmark::State& state) {
  const int npcCount = static_cast<int>(state.range(0));
  for (auto _ : state) {
    ManualClock clock;
    ScopedClock scoped(clock);
    // The engine is declared before the entities, so on leaving the iteration the entities are
    // destructed first, while the engine still exists.
    engine::Engine e;
    PacketObserver::Instance().Initialize<ClientPacketObserver>();
    auto& common = e.CreateObject("Common");
    common.AddComponent<MainThreadDispatcher>();
    common.AddComponent<EntityEventSystem>();
    auto& directory = common.AddComponent<Directory>();
    auto& paths = common.AddComponent<PathManager>();
    auto& network = common.AddComponent<NetworkManager>();
    // client->Sent collects what the game sends. The loop below reads it to answer moves, to
    // recognise quiet frames and to count the moves at the end.
    auto client = vhtest::ConnectRecordingClient(network);

    auto& gridObject = e.CreateObject("Grid");
    auto& grid = gridObject.AddComponent<GridSystemRuntime>();
    grid.SetAssetSource(MemoryGridAssets::Flat(kSize));
    grid.WalkableLayers = 1 << 8;
    auto load = grid.StartRoutine(grid.Load());
    // Loading runs as a routine that advances with the engine's frames, so frames are run by hand
    // here, at most 100 for each of the two loads.
    for (int i = 0; i < 100 && load.IsRunning(); ++i) e.Frame();
    auto bundle = grid.StartRoutine(grid.LoadBundle(0, true));
    for (int i = 0; i < 100 && bundle.IsRunning(); ++i) e.Frame();
    auto& ground = e.CreateObject("Ground");
    // Layer 8 is the bit set in WalkableLayers above (1 << 8); the two have to change together.
    ground.layer = 8;
    ground.transform().SetPosition({256, 9.45f, 256});
    ground.AddComponent<engine::BoxCollider>().SetSize({1024, 1, 1024});

    // The fixed seed gives the same sequence of steps on every run, which keeps results
    // comparable.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> step(-2, 2);
    std::vector<std::unique_ptr<NpcEntity>> npcs;
    for (int i = 0; i < npcCount; ++i) {
      auto spawn = std::make_shared<ServerSpawnNpcPacket>();
      spawn->ServerInstanceId = Guid::NewGuid();
      npcs.push_back(std::make_unique<NpcEntity>(spawn));
      directory.npcs[spawn->ServerInstanceId] = npcs.back().get();
      // NPCs stand in rows of 25, 18 tiles apart: number 0 at (40, 40), number 26 at (58, 58), and
      // number 499 at (472, 382), still inside the 512 grid.
      Body(e, *npcs.back(), TilePosition(40 + (i % 25) * 18, 40 + (i / 25) * 18), true);
    }
    auto playerSpawn = std::make_shared<ServerSpawnPlayerPacket>();
    playerSpawn->ServerInstanceId = Guid::NewGuid();
    playerSpawn->CharacterData = std::make_shared<CharacterData>();
    PlayerEntity local(playerSpawn);
    directory.local = &local;
    Body(e, local, {20, 20}, false);
    auto* chaser = dynamic_cast<CharacterActionsController*>(local.CharacterActionsController);

    // Every NPC walks a server path, and a new one when it ends; the chased one walks away in steps.
    auto walk = [&](NpcEntity& npc, float speed) {
      std::vector<TilePosition> path{npc.Position()};
      // Up to 12 steps of at most two tiles per axis. A step that stays put or leaves the range 3
      // to 508 is dropped and not redrawn, so a path has between 1 and 13 points.
      for (int k = 0; k < 12; ++k) {
        const TilePosition next = path.back() + TilePosition(step(random), step(random));
        if (next.X > 2 && next.Z > 2 && next.X < kSize - 3 && next.Z < kSize - 3 && next != path.back())
          path.push_back(next);
      }
      npc.PacketInstanceObserver()->Invoke(Move(std::move(path), speed));
    };
    NpcEntity& chased = *npcs.front();
    auto* chasedActions = dynamic_cast<CharacterActionsController*>(chased.CharacterActionsController);
    int chases = 0;

    std::vector<double> frameMs, frameCpuMs;
    long long allocations = 0;
    // Frames in which no path search runs and no move is sent: the goal is that these allocate nothing.
    long long quietAllocations = 0, quietFrames = 0;
    std::size_t answered = 0;
    std::vector<int> sentAt;
    for (int frame = 0; frame < kFrames; ++frame) {
      // The player taps the target again once it has walked away from the last catch.
      if (!chaser->IsChasing() && !chaser->InProximity(chased.Position(), 6)) {
        chaser->MoveToTargetEntity(&chased, nullptr, 2);
        ++chases;
      }
      for (auto& npc : npcs) {
        auto* actions = dynamic_cast<CharacterActionsController*>(npc->CharacterActionsController);
        // The chased NPC is left out because it gets its own straight legs below.
        if (!actions->IsMoving() && npc.get() != &chased) walk(*npc, 3);
      }
      if (!chasedActions->IsMoving()) {
        // Each leg has just two points, for example (40, 40) to (46, 41). At speed 2 against the 5
        // given to the player's moves, the target can be caught and then gets away again.
        const TilePosition at = chased.Position();
        chased.PacketInstanceObserver()->Invoke(Move({at, at + TilePosition(6, 1)}, 2));
      }
      // The server's answer to each move request of the chaser, a round trip later.
      while (sentAt.size() < client->Sent.size()) sentAt.push_back(frame);
      // sentAt runs parallel to client->Sent. A packet stamped at frame 30 is answered at frame
      // 42, 12 frames of 1/60 s later, which is 200 ms. A packet sent inside e.Frame() gets its
      // stamp on the next pass. The index only moves forward, so no packet is answered twice, and
      // packets that are not moves are passed over.
      for (; answered < client->Sent.size() && sentAt[answered] + kAnswerFrames <= frame; ++answered) {
        if (auto m = std::dynamic_pointer_cast<ClientMoveEntityPacket>(client->Sent[answered]))
          local.PacketInstanceObserver()->Invoke(Move(m->Path, 5));
      }
      clock.Advance(TimeSpan::FromTicks(TimeSpan::TicksPerSecond / 60));
      const bool searching = paths.RunningSearches() > 0;
      const std::size_t sentBefore = client->Sent.size();
      // Only e.Frame() is measured; issuing paths and answers happens before this point. The wall
      // clock is read innermost, so its figure does not include the cost of the other readings.
      const long long before = g_allocations.load(std::memory_order_relaxed);
      const double cpuStart = ThreadCpuMs();
      const auto start = std::chrono::steady_clock::now();
      e.Frame();
      const auto end = std::chrono::steady_clock::now();
      const double cpuEnd = ThreadCpuMs();
      if (frame >= kWarmUpFrames) {
        // Read before the push_back calls below, so growth of the sample vectors is not charged to
        // the frame.
        const long long made = g_allocations.load(std::memory_order_relaxed) - before;
        allocations += made;
        // A search still running on either side of the frame, or a packet of any kind sent during
        // it, keeps the frame out of the quiet figures.
        if (!searching && paths.RunningSearches() == 0 && client->Sent.size() == sentBefore) {
          quietAllocations += made;
          ++quietFrames;
        }
        frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        frameCpuMs.push_back(cpuEnd - cpuStart);
      }
    }
    std::size_t moves = 0;
    for (const auto& m : client->Sent) moves += std::dynamic_pointer_cast<ClientMoveEntityPacket>(m) != nullptr;

    // The mean times the count is the sum of the measured frames, turned into seconds: 540 frames
    // of 2 ms give 1.08 s.
    state.SetIterationTime(Mean(frameMs) * static_cast<double>(frameMs.size()) / 1000.0);
    state.counters["mean_frame_ms"] = Mean(frameMs);
    state.counters["p99_frame_ms"] = Percentile99(frameMs);
    state.counters["mean_frame_cpu_ms"] = Mean(frameCpuMs);
    state.counters["p99_frame_cpu_ms"] = Percentile99(frameCpuMs);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frameMs.size());
    state.counters["quiet_frames"] = static_cast<double>(quietFrames);
    state.counters["allocs_in_quiet_frames"] = static_cast<double>(quietAllocations);
    state.counters["chase_path_requests"] = static_cast<double>(chaser->PathRequestCount());
    state.counters["chase_moves_sent"] = static_cast<double>(moves);
    state.counters["chases"] = chases;
    // The entities are destroyed explicitly while the engine and the directory that points to them
    // are still there.
    for (auto& npc : npcs) npc->Destroy();
    local.Destroy();
  }
}

// Counters are assigned, not added up, so the single iteration is what they describe. Manual time
// makes the reported time the sum of measured frames, without the world setup.
BENCHMARK(BM_NpcsWalkingAndAChase)->Arg(1)->Arg(500)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();
