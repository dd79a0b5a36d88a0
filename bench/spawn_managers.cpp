// The spawn managers over warm pools: 300 NPC, 300 static-object and 50 chest spawns in one frame, then
// all destroyed, twice (and three times as many, for the growth); the second round must make no body and
// load no template. Then a map load's release: 200 NPCs, 600 static objects and 30 remote players held
// back, released in the load order, with the frames until every manager has finished (the step before
// the loading-complete message). Reported are the time per spawn and per destroy, what each round made
// and loaded, and the release's frames.

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/definitions/character_data_manager.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/packet_observer.h"
#include "core/services/network_entity_component.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "entities/bodies/item_object_pool.h"
#include "entities/chests/chest_object_manager.h"
#include "entities/npcs/npc_manager.h"
#include "entities/npcs/npc_pool.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_pool.h"
#include "entities/statics/static_entity_manager.h"
#include "entities/statics/static_object_pool.h"
#include "net/client_packet_observer.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/chest_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/merchant_packets.h"
#include "shared/packets/server/work_packets.h"
#include "support/standing_body.h"
#include "world/imap_entity_source.h"

namespace varnhold {
namespace {

// NPC and static object messages cycle through these ten templates, so a round of 300 spawns asks
// for each of them 30 times. The same count sizes the definitions built in World, and the ids in
// the messages must stay inside it.
constexpr int kTemplates = 10;
constexpr int kMap = 1;
constexpr const char* kPlayer = "Assets/Prefabs/Bench/Player.prefab";
constexpr const char* kBag = "Assets/Prefabs/Bench/Bag.prefab";

std::string NpcPath(int t) { return "Assets/Prefabs/Bench/Npc" + std::to_string(t) + ".prefab"; }
std::string StaticPath(int t) { return "Assets/Prefabs/Bench/Static" + std::to_string(t) + ".prefab"; }

using vhtest::StandingBody;

// The cost of one spawn-and-destroy round. The times are averages per entity in nanoseconds, while
// made and loads are differences taken from World's running totals.
struct Round {
  double spawnNs = 0;
  double destroyNs = 0;
  int made = 0;
  int loads = 0;
};

// A complete client scene with warmed pools. The raw pointers refer to components on scene objects
// of e, so they hold only while e lives. The asset factories registered in e capture this World's
// address, so it must not be copied or moved.
struct World {
  engine::Engine e;
  MainThreadDispatcher* host = nullptr;
  NpcManager* npcs = nullptr;
  StaticEntityManager* statics = nullptr;
  ChestObjectManager* chests = nullptr;
  PlayerManager* players = nullptr;
  // Running total of bodies created, including those the constructor makes while warming the
  // pools. Readers have to compare two readings.
  int made = 0;
  int loads = 0;

  World() {
    // The observer is reached through a process-wide instance, while a new World is built for each
    // benchmark iteration. It is therefore initialised each time, and its queue is handled before
    // the managers below exist.
    PacketObserver::Instance().Initialize<ClientPacketObserver>();
    PacketObserver::Instance().HandlePacketQueue();
    engine::SceneObject& common = e.CreateObject("Common");
    host = &common.AddComponent<MainThreadDispatcher>();
    common.AddComponent<EntityEventSystem>();
    auto& npcDefinitions = common.AddComponent<NpcDefinitionManager>();
    auto& staticDefinitions = common.AddComponent<StaticObjectDefinitionManager>();
    auto& items = common.AddComponent<ItemDefinitionManager>();
    auto& map = common.AddComponent<bench::ListedMapEntities>();
    common.AddComponent<CharacterCreationData>().PlayerTemplate = kPlayer;
    BundleGroupData_Npcs npcGroup;
    BundleGroupData_StaticObjects staticGroup;
    // The index t ties definition, map entity and prefab together. For t = 3 these are NPC 1003
    // with Npc3.prefab on tile {3, 0}, and static object 2003 with Static3.prefab on tile {3, 1}.
    // Npc() and Static() rely on the same 1000 and 2000 bases.
    for (int t = 0; t < kTemplates; ++t) {
      auto npc = std::make_shared<EnemyNpc>();
      npc->ServerData().ServerId = 1000 + t;
      npc->TemplatePath = NpcPath(t);
      // Keeps random walking out of the frames being measured.
      npc->NpcData().AllowRandomWalk = false;
      npcGroup.Objects.push_back(npc);
      auto object = std::make_shared<StaticObject>();
      object->ServerData().ServerId = 2000 + t;
      object->TemplatePath = StaticPath(t);
      staticGroup.Objects.push_back(object);
      map.entities.push_back(
          std::make_shared<MapEntityDefinition>(TilePosition{t, 0}, EntityType::Npc, Guid(), 1000 + t, kMap));
      map.entities.push_back(std::make_shared<MapEntityDefinition>(
          TilePosition{t, 1}, EntityType::StaticEntity, Guid(), 2000 + t, kMap));
      Register(NpcPath(t), true);
      Register(StaticPath(t), false);
    }
    Register(kBag, false);
    Register(kPlayer, true);
    npcDefinitions.BuildTables(npcGroup);
    staticDefinitions.BuildTables(staticGroup);
    BundleGroupData_Items itemGroup;
    auto bag = std::make_shared<Item>();
    // Chest() puts this id in its messages, so the two values must change together.
    bag->ServerData().ServerId = 3000;
    bag->TemplatePath = kBag;
    itemGroup.Objects.push_back(bag);
    items.BuildTables(itemGroup);

    engine::SceneObject& pools = e.CreateObject("Pools");
    auto& npcPool = pools.AddComponent<NpcPool>();
    auto& staticPool = pools.AddComponent<StaticObjectPool>();
    auto& itemPool = pools.AddComponent<ItemObjectPool>();
    auto& playerPool = pools.AddComponent<PlayerPool>();
    engine::SceneObject& managers = e.CreateObject("Managers");
    players = &managers.AddComponent<PlayerManager>();
    npcs = &managers.AddComponent<NpcManager>();
    statics = &managers.AddComponent<StaticEntityManager>();
    chests = &managers.AddComponent<ChestObjectManager>();
    // One frame passes with every component in place before the first pool routine starts.
    e.RunFrames(1);
    // Each Run returns only when its routine has ended or hit the frame limit, so the pools are
    // filled one after another and before any message is sent.
    Run(npcPool.LoadPool(kMap, 0, false, {0, 0}));
    Run(staticPool.LoadPool(kMap, 0, false, {0, 0}));
    Run(itemPool.LoadPool());
    Run(playerPool.LoadPool());
    // Leaves the managers released, so that SpawnAndDestroy does not start with its spawns held
    // back. MapLoadRelease passes true to hold them.
    Run(ISpawnManager::EnablePendingAll(false));
  }

  // Two nested factories keep the two costs apart: the outer one runs when the template is loaded,
  // the inner one when a body is created from it. One load followed by 30 bodies adds 1 to loads
  // and 30 to made. Characters get a StandingBody as well.
  void Register(const std::string& path, bool character) {
    e.assets().RegisterAsset(path, [this, character] {
      ++loads;
      return std::make_shared<engine::PrefabAsset>(
          "Bench",
          [this, character](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
            ++made;
            engine::SceneObject& o = scene.CreateObject("Body", parent);
            o.AddComponent<NetworkEntityComponent>();
            if (character) o.AddComponent<StandingBody>();
            return o;
          });
    });
  }

  // Steps the engine until the routine ends and returns the frames that took, or 0 if it ended as
  // soon as it was started. The limit stops a stuck routine from hanging the benchmark, so a
  // result of 100000 can mean that it did not finish.
  int Run(engine::Routine r) {
    auto handle = host->StartRoutine(std::move(r));
    int frames = 0;
    while (handle.IsRunning() && frames < 100000) {
      e.RunFrames(1);
      ++frames;
    }
    return frames;
  }

  static void Send(std::shared_ptr<ServerPacket> message) {
    PacketObserver::Instance().HandleServerPacket(std::move(message));
  }
  // The index chooses both template and tile: i = 123 gives NPC 1003 on tile {23, 2}. A new
  // instance id each time keeps the entities of repeated rounds apart.
  static std::shared_ptr<ServerSpawnNpcPacket> Npc(int i) {
    auto m = std::make_shared<ServerSpawnNpcPacket>();
    m->ServerInstanceId = Guid::NewGuid();
    m->NpcId = 1000 + i % kTemplates;
    m->Position = {i % 50, i / 50};
    m->MapId = kMap;
    m->CurrentCharacterAction = std::make_shared<CharacterAction>();
    return m;
  }
  // Uses the same grid as Npc(), so equal indices of the two kinds share a tile.
  static std::shared_ptr<ServerSpawnStaticEntityPacket> Static(int i) {
    auto m = std::make_shared<ServerSpawnStaticEntityPacket>();
    m->ServerInstanceId = Guid::NewGuid();
    m->StaticObjectId = 2000 + i % kTemplates;
    m->Position = {i % 50, i / 50};
    m->MapId = kMap;
    m->EntityInstanceId = Guid::NewGuid();
    return m;
  }
  static std::shared_ptr<ServerSpawnChestObjectPacket> Chest(int i) {
    auto m = std::make_shared<ServerSpawnChestObjectPacket>();
    m->ServerInstanceId = Guid::NewGuid();
    m->ItemId = 3000;
    m->Position = {i % 50, i / 50};
    m->MapId = kMap;
    return m;
  }
  // Players stand in a single row, one tile apart, and carry default character data.
  static std::shared_ptr<ServerSpawnPlayerPacket> Player(int i) {
    auto m = std::make_shared<ServerSpawnPlayerPacket>();
    m->ServerInstanceId = Guid::NewGuid();
    m->PlayerGuid = Guid::NewGuid();
    m->Position = {i, 2};
    m->MapId = kMap;
    m->CharacterData = std::make_shared<CharacterData>();
    return m;
  }

  // Spawns in one frame, lets the frame's routines end, then destroys everything.
  Round SpawnAndDestroy(int npcCount, int staticCount, int chestCount) {
    Round round;
    const int made0 = made, loads0 = loads;
    std::vector<Guid> ids;
    std::vector<std::shared_ptr<ServerPacket>> messages;
    // All spawn messages are built before the clock starts, which keeps their allocation and id
    // generation out of spawnNs.
    for (int i = 0; i < npcCount; ++i) messages.push_back(Npc(i));
    for (int i = 0; i < staticCount; ++i) messages.push_back(Static(i));
    for (int i = 0; i < chestCount; ++i) messages.push_back(Chest(i));
    // The destroy messages below name their targets by these ids, in spawn order.
    for (const auto& m : messages) ids.push_back(m->ServerInstanceId);
    const double t0 = bench::ThreadCpuNs();
    for (const auto& m : messages) Send(m);
    const double t1 = bench::ThreadCpuNs();
    // These frames fall between t1 and t2, so work that the spawns leave to later frames is in
    // neither time, though any bodies or loads it causes are still counted.
    e.RunFrames(3);
    const double t2 = bench::ThreadCpuNs();
    for (const Guid& id : ids) {
      // Unlike the spawn messages, these are created inside the timed span, so destroyNs includes
      // building them.
      auto destroy = std::make_shared<ServerDestroyEntityPacket>();
      destroy->ServerInstanceId = id;
      Send(destroy);
    }
    const double t3 = bench::ThreadCpuNs();
    e.RunFrames(1);
    // The average runs over all three kinds together, 650 messages at scale 1. At least one of the
    // counts must be above zero, or the divisions below have no meaning.
    const auto count = static_cast<double>(messages.size());
    round.spawnNs = (t1 - t0) / count;
    round.destroyNs = (t3 - t2) / count;
    round.made = made - made0;
    round.loads = loads - loads0;
    return round;
  }

  // Holds every manager back, announces what a map load meets, and counts the frames of the release.
  int MapLoadRelease(int npcCount, int staticCount, int playerCount) {
    // The hold must be complete before the first message, otherwise early spawns would not be part
    // of the release that is measured.
    Run(ISpawnManager::EnablePendingAll(true));
    for (int i = 0; i < npcCount; ++i) Send(Npc(i));
    for (int i = 0; i < staticCount; ++i) Send(Static(i));
    for (int i = 0; i < playerCount; ++i) Send(Player(i));
    return Run(ISpawnManager::EnablePendingAll(false));
  }
};

void BM_SpawnAndDestroy(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // A new World for each iteration means the first round meets pools that only the constructor
    // has warmed. Its construction is part of the benchmark's own reported time, but not of the
    // counters.
    World world;
    const Round first = world.SpawnAndDestroy(300 * scale, 300 * scale, 50 * scale);
    const Round second = world.SpawnAndDestroy(300 * scale, 300 * scale, 50 * scale);
    state.counters["spawn_ns"] = second.spawnNs;
    state.counters["destroy_ns"] = second.destroyNs;
    state.counters["first_round_made"] = first.made;
    state.counters["first_round_loads"] = first.loads;
    state.counters["second_round_made"] = second.made;
    state.counters["second_round_loads"] = second.loads;
  }
}
// Scale 3 spawns 900 NPCs, 900 static objects and 150 chests per round. The counters are assigned,
// not summed, so a single iteration is what they describe.
BENCHMARK(BM_SpawnAndDestroy)->Arg(1)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MapLoadRelease(benchmark::State& state) {
  for (auto _ : state) {
    World world;
    // Read after construction, so template_loads leaves out the loads made while warming the
    // pools.
    const int loads0 = world.loads;
    const int frames = world.MapLoadRelease(200, 600, 30);
    state.counters["frames_to_released"] = frames;
    // These sizes can be checked against the 200, 600 and 30 announced above; a lower number means
    // that the release ended without every entity spawned.
    state.counters["npcs"] = static_cast<double>(world.npcs->Spawned().size());
    state.counters["statics"] = static_cast<double>(world.statics->Spawned().size());
    state.counters["players"] = static_cast<double>(world.players->RemotePlayers().size());
    state.counters["template_loads"] = world.loads - loads0;
  }
}
BENCHMARK(BM_MapLoadRelease)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();
