// The world as the client composes it: the real client on the sample pack, logged in against the sandbox
// servers in this process, in its game scene; then N bodies come in as server messages through the real
// managers, pools and templates: remote players (half of them riding, each with its name plate and rig),
// enemies and villagers, static objects and loot chests. Frames with everything standing still, then with
// every player and NPC walking server paths (a new path each second). Reported are the client thread's
// processor time per frame and per body (the same world without the added bodies is N = 0), the heap
// allocations per frame and the frames that allocate at all. One client serves every count, growing from
// one to the next.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "allocation_counter.h"
#include "bench_servers.h"
#include "bench_support.h"
#include "client/client_scenes.h"
#include "client/console_view.h"
#include "client/loading_game.h"
#include "core/events/packet_observer.h"
#include "engine/asset_system.h"
#include "engine/engine.h"
#include "entities/bodies/spawn_rules.h"
#include "entities/chests/chest_object_manager.h"
#include "entities/npcs/npc_manager.h"
#include "entities/players/player_manager.h"
#include "entities/statics/static_entity_manager.h"
#include "net/rsa_utils.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/account_service.h"
#include "sandbox/game_server.h"
#include "sandbox/sandbox_crypto.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/chest_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/merchant_packets.h"
#include "shared/packets/server/work_packets.h"

namespace varnhold {
namespace {

namespace fs = std::filesystem;
constexpr const char* kDevice = "device-bench-world";
// Sample pack definitions: enemies, a ranged enemy and a villager; a tree, a plant and an ore seam; the
// loot chest's item; the strider's saddle.
constexpr std::int32_t kNpcIds[] = {1001, 1002, 1003, 1014};
constexpr std::int32_t kStaticIds[] = {2002, 2003, 2001};
constexpr std::int32_t kChestItem = 500;
constexpr std::int32_t kMount = 130;
constexpr int kFrames = 300;
constexpr int kSettleFrames = 240;
constexpr int kFramesPerPath = 60;
// The paths are walked in wall-clock time, as on a device; a path of two tiles ends well within this.
constexpr double kPathSeconds = 2;

enum class Kind { Player, Npc, Static, Chest };

struct Body {
  Kind kind;
  Guid id;
  TilePosition home;
  bool out = false;  // walked to the tile beside home
};

// The client in the world, with the bodies added so far.
struct World {
  bench::Servers servers{"vh-bench-world-", kDevice};
  engine::Engine e{Options()};
  std::vector<Body> bodies;
  TilePosition centre;
  std::int32_t mapId = 0;
  bool entered = false;
  double lastPathsAt = -kPathSeconds;

  static engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.device.appVersion = "0.1.0";
    return o;
  }

  World() {
    bench::RegisterClient(e, servers, kDevice, [this] { entered = true; });
    ClientScenes::Start(e);
    bool pressed = false;
    const double start = bench::WallSeconds();
    while (!(entered && PlayerManager::LocalPlayer()) && bench::WallSeconds() - start < 60) {
      // Paced like frames on a device until the servers have answered: the client's time-outs count frames.
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      e.Frame();
      auto* game = ConsoleView::FindLoadingGame(e);
      if (!pressed && game && game->_loginMenuView && game->_loginMenuView->Shown()) {
        pressed = true;
        game->Login();
      }
    }
    if (!entered || !PlayerManager::LocalPlayer()) return;
    centre = PlayerManager::LocalPlayer()->Position();
    mapId = PlayerManager::LocalPlayer()->MapId();
    e.RunFrames(kSettleFrames);
  }

  bool Ready() const { return entered && PlayerManager::LocalPlayer(); }

  static void Send(std::shared_ptr<ServerPacket> message) {
    PacketObserver::Instance().HandleServerPacket(std::move(message));
  }

  // Bodies on a square around the local player, two tiles apart; of every nine, three players, three
  // NPCs, two static objects and a chest.
  void Grow(int count) {
    while (static_cast<int>(bodies.size()) < count) {
      const int i = static_cast<int>(bodies.size());
      const int side = 32;
      const TilePosition at{centre.X - side + 2 * (i % side), centre.Z - side + 2 * (i / side % side)};
      Body body{Kind::Player, Guid::NewGuid(), at};
      switch (i % 9) {
        case 0:
        case 1:
        case 2: {
          auto m = std::make_shared<ServerSpawnPlayerPacket>();
          m->ServerInstanceId = body.id;
          m->PlayerGuid = Guid::NewGuid();
          m->CharacterData = std::make_shared<CharacterData>();
          m->CharacterData->PlayerGuid = m->PlayerGuid;
          m->CharacterData->Name = "Walker" + std::to_string(i);
          m->Position = at;
          m->MapId = mapId;
          m->Health = 100;
          m->MoveSpeed = 3;
          m->RidingMountId = i % 2 ? kMount : 0;
          Send(m);
          break;
        }
        case 3:
        case 4:
        case 5: {
          body.kind = Kind::Npc;
          auto m = std::make_shared<ServerSpawnNpcPacket>();
          m->ServerInstanceId = body.id;
          m->NpcId = kNpcIds[static_cast<std::size_t>(i / 9) % std::size(kNpcIds)];
          m->Position = at;
          m->MapId = mapId;
          m->Health = 100;
          m->MaxHealth = 100;
          m->CurrentCharacterAction = std::make_shared<CharacterAction>();
          m->SpawnImmediately = true;
          Send(m);
          break;
        }
        case 6:
        case 7: {
          body.kind = Kind::Static;
          auto m = std::make_shared<ServerSpawnStaticEntityPacket>();
          m->ServerInstanceId = body.id;
          m->StaticObjectId = kStaticIds[static_cast<std::size_t>(i / 9) % std::size(kStaticIds)];
          m->Position = at;
          m->MapId = mapId;
          m->EntityInstanceId = Guid::NewGuid();
          Send(m);
          break;
        }
        default: {
          body.kind = Kind::Chest;
          auto m = std::make_shared<ServerSpawnChestObjectPacket>();
          m->ServerInstanceId = body.id;
          m->ItemId = kChestItem;
          m->Position = at;
          m->MapId = mapId;
          Send(m);
          break;
        }
      }
      bodies.push_back(body);
    }
    e.RunFrames(kSettleFrames);
  }

  // The bodies that have a body in the scene.
  int Shown() const {
    int shown = 0;
    for (const Body& b : bodies) {
      engine::SceneObject* object = nullptr;
      switch (b.kind) {
        case Kind::Player: {
          auto* players = PlayerManager::Instance();
          auto* p = players ? players->GetPlayerData(b.id) : nullptr;
          object = p ? p->Body() : nullptr;
          break;
        }
        case Kind::Npc: {
          auto* npcs = NpcManager::Instance();
          auto* n = npcs ? npcs->GetNpc(b.id) : nullptr;
          object = n ? n->Body() : nullptr;
          break;
        }
        case Kind::Static: {
          auto* statics = StaticEntityManager::Instance();
          auto* s = statics ? statics->GetEntity(b.id) : nullptr;
          object = s ? s->Body() : nullptr;
          break;
        }
        case Kind::Chest: {
          auto* chests = ChestObjectManager::Instance();
          auto* c = chests ? chests->GetChest(b.id) : nullptr;
          object = c ? c->Body() : nullptr;
          break;
        }
      }
      if (object && object->activeInHierarchy()) ++shown;
    }
    return shown;
  }

  // Every player and NPC walks two tiles out from home or back.
  void NewPaths() {
    lastPathsAt = bench::WallSeconds();
    for (Body& b : bodies) {
      if (b.kind != Kind::Player && b.kind != Kind::Npc) continue;
      const TilePosition out{b.home.X + 2, b.home.Z};
      auto m = std::make_shared<ServerMoveEntityPacket>();
      m->ServerInstanceId = b.id;
      m->Path = b.out ? std::vector<TilePosition>{out, {out.X - 1, out.Z}, b.home}
                      : std::vector<TilePosition>{b.home, {b.home.X + 1, b.home.Z}, out};
      m->Speed = 3;
      b.out = !b.out;
      Send(m);
    }
  }
};

// Made on first use and destroyed before the program's exit, while the client thread's own state still
// stands.
std::unique_ptr<World>& WorldSlot() {
  static std::unique_ptr<World> world;
  return world;
}

World& TheWorld() {
  auto& world = WorldSlot();
  if (!world) world = std::make_unique<World>();
  return *world;
}

void BM_ComposedWorld(benchmark::State& state) {
  World& world = TheWorld();
  if (!world.Ready()) {
    std::fprintf(stderr, "entered %d, local player %d, map %d\n", world.entered,
                 PlayerManager::LocalPlayer() != nullptr, world.mapId);
    for (const auto& entry : world.e.log().Entries())
      std::fprintf(stderr, "  log: %s\n", entry.message.c_str());
    state.SkipWithError("the client did not reach the world");
    return;
  }
  const int count = static_cast<int>(state.range(0));
  const bool walking = state.range(1) != 0;
  if (static_cast<int>(world.bodies.size()) > count) {
    state.SkipWithError("the world only grows: run the counts in rising order");
    return;
  }
  world.Grow(count);
  // Walks of the previous run end first: frames paced as on a device until the last path has run out,
  // since frames run at full speed would measure bodies still walking.
  if (!walking) {
    while (bench::WallSeconds() - world.lastPathsAt < kPathSeconds) {
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      world.e.Frame();
    }
    world.e.RunFrames(kSettleFrames);
  }
  for (auto _ : state) {
    std::vector<double> frameUs;
    frameUs.reserve(kFrames);
    long long allocations = 0;
    int framesAllocating = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
      // The paths arrive as they would from the network, before the frame that handles them.
      if (walking && frame % kFramesPerPath == 0) world.NewPaths();
      const long long before = g_allocations.load(std::memory_order_relaxed);
      const double start = bench::ThreadCpuNs();
      world.e.Frame();
      frameUs.push_back((bench::ThreadCpuNs() - start) / 1e3);
      const long long made = g_allocations.load(std::memory_order_relaxed) - before;
      allocations += made;
      if (made > 0) ++framesAllocating;
    }
    std::vector<double> sorted = frameUs;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    state.SetIterationTime(bench::Mean(frameUs) * static_cast<double>(kFrames) / 1e6);
    state.counters["frame_us_mean"] = bench::Mean(frameUs);
    state.counters["frame_us_median"] = median;
    state.counters["frame_us_min"] = sorted.front();
    state.counters["frame_us_p99"] = bench::Percentile99(frameUs);
    state.counters["us_per_body"] = count > 0 ? median / count : 0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / kFrames;
    // A ship reaching the end of its lane is destroyed and another made, and lists grow the first time a
    // crowd that large walks: those frames allocate, steady ones do not.
    state.counters["frames_allocating"] = framesAllocating;
    state.counters["bodies_shown"] = world.Shown();
  }
}

BENCHMARK(BM_ComposedWorld)
    ->ArgNames({"bodies", "walking"})
    ->Args({0, 0})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({300, 0})
    ->Args({300, 1})
    ->Args({900, 0})
    ->Args({900, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnhold

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  varnhold::WorldSlot().reset();
  return 0;
}
