// Taking and returning bodies of warmed pools: 1,000 (and 5,000, for the growth) bodies across 50
// templates, taken and then returned, twice, through the NPC pool (per-map, keyed by template) and through a
// keyed pool (by model id). The second round must make no body and load no template; reported are the time
// per take and per return, the heap allocations per take, and what the second round made and loaded.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "bench_support.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/static_object_definition_manager.h"
#include "engine/engine.h"
#include "entities/bodies/object_pool.h"
#include "entities/npcs/npc_pool.h"
#include "world/imap_entity_source.h"

namespace varnhold {
namespace {

// Bodies are spread evenly: 1,000 make 20 per template and 5,000 make 100.
constexpr int kTemplates = 50;

// Has no behaviour of its own; it is the component that routines are started on.
class Host : public engine::Component {};

class Model : public engine::Component {};
// Names no templates up front, so LoadPool() has none to prepare and a template is first needed
// when a body of its key is taken.
class ModelPool : public ObjectPool<int, Model, ModelPool> {
 public:
  bool LazyLoad() const override { return true; }
  TemplateKeys GetTemplatesToPool() override { return {}; }
  void OnAddToPool(Model*) override {}
  void OnTakeFromPool(Model*, const int&) override {}
  std::string GetTemplatePath(const int& key) override { return Path(key); }
  std::string PooledTypes() const override { return "Models"; }
  // Static so that World can register its assets under exactly the paths the pool will ask for.
  static std::string Path(int key) { return "Assets/Prefabs/Bench/Model" + std::to_string(key) + ".prefab"; }
};

std::string NpcPath(int t) { return "Assets/Prefabs/Bench/Npc" + std::to_string(t) + ".prefab"; }

// Times and allocations are averages per body; made and loads are totals for the round, taken as
// differences of the counters in World.
struct Round {
  double takeNs = 0;
  double returnNs = 0;
  double allocationsPerTake = 0;
  int made = 0;
  int loads = 0;
};

// One world: the definitions, the map with one placement per template, the warmed pools.
struct World {
  engine::Engine e;
  Host* host = nullptr;
  NpcPool* npcs = nullptr;
  ModelPool* models = nullptr;
  int made = 0;
  int loads = 0;

  World() {
    engine::SceneObject& root = e.CreateObject("Managers");
    host = &root.AddComponent<Host>();
    auto& npcDefinitions = root.AddComponent<NpcDefinitionManager>();
    root.AddComponent<StaticObjectDefinitionManager>();
    auto& map = root.AddComponent<bench::ListedMapEntities>();
    BundleGroupData_Npcs group;
    for (int t = 0; t < kTemplates; ++t) {
      auto npc = std::make_shared<EnemyNpc>();
      // The same number, 1000 + t, appears in the map placement below and as the key in
      // NpcRound(), and ties the three together.
      npc->ServerData().ServerId = 1000 + t;
      npc->TemplatePath = NpcPath(t);
      npc->PoolAmount = 3;
      group.Objects.push_back(npc);
      map.entities.push_back(
          std::make_shared<MapEntityDefinition>(TilePosition{t, 0}, EntityType::Npc, Guid(), 1000 + t, 5));
      for (const std::string& path : {NpcPath(t), ModelPool::Path(t)}) {
        // The lambdas capture this to raise the counters, so a World must not be copied or moved
        // once built. loads rises when an asset is loaded, made when a body is created from it.
        e.assets().RegisterAsset(path, [this, path] {
          ++loads;
          return std::make_shared<engine::PrefabAsset>(
              "Bench", [this](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
                ++made;
                engine::SceneObject& o = scene.CreateObject("Body", parent);
                o.AddComponent<Model>();
                return o;
              });
        });
      }
    }
    // The tables and the map entries are filled before LoadPool() runs, which gets the same 5 as
    // the placements.
    npcDefinitions.BuildTables(group);
    npcs = &e.CreateObject("NpcPool").AddComponent<NpcPool>();
    models = &e.CreateObject("ModelPool").AddComponent<ModelPool>();
    Run(npcs->LoadPool(5, 0, false, {0, 0}));
    Run(models->LoadPool());
    // Every model template loaded once, as play would have done.
    for (int t = 0; t < kTemplates; ++t) {
      Model* m = nullptr;
      // The callback writes to a local through a reference. That works because Run() waits for the
      // routine, so m is set before it is returned on the next line.
      Run(models->TakeFromPool(t, [&m](Model* v) -> engine::Routine {
        m = v;
        return engine::Routine();
      }));
      models->ReturnToPool(m, t);
    }
  }
  // Drives the engine until the routine has finished, with a limit of 1000.
  void Run(engine::Routine r) {
    auto handle = host->StartRoutine(std::move(r));
    e.RunUntil([&] { return !handle.IsRunning(); }, 1000);
  }

  // Takes count bodies (20 per template) and gives them back.
  Round NpcRound(int count) {
    Round round;
    const int made0 = made, loads0 = loads;
    std::vector<engine::SceneObject*> bodies;
    // Reserved before the first reading, so storing the bodies adds no allocation to the takes.
    bodies.reserve(count);
    auto keep = [&bodies](std::shared_ptr<Npc>, engine::SceneObject* b) -> engine::Routine {
      bodies.push_back(b);
      return engine::Routine();
    };
    const long long a0 = g_allocations.load();
    const double t0 = bench::ThreadCpuNs();
    // No frame runs between taking and returning, so each take has to finish inside StartRoutine.
    // Bodies arrive in order, which lets the loop below pair them by index: body 53 was taken with
    // key 1003 and goes back under 1003.
    for (int i = 0; i < count; ++i) host->StartRoutine(npcs->TakeFromPool(1000 + i % kTemplates, keep));
    const double t1 = bench::ThreadCpuNs();
    const long long a1 = g_allocations.load();
    for (int i = 0; i < count; ++i)
      npcs->ReturnToPool(bodies[static_cast<std::size_t>(i)], 1000 + i % kTemplates);
    const double t2 = bench::ThreadCpuNs();
    round.takeNs = (t1 - t0) / count;
    round.returnNs = (t2 - t1) / count;
    // Counts the takes only, including what starting their routines allocates; the reading was
    // made before the first return.
    round.allocationsPerTake = static_cast<double>(a1 - a0) / count;
    round.made = made - made0;
    round.loads = loads - loads0;
    return round;
  }
  // The same measurement on the keyed pool, whose keys are the plain numbers 0 to 49. The steps
  // match NpcRound() so that the two results can be compared.
  Round ModelRound(int count) {
    Round round;
    const int made0 = made, loads0 = loads;
    std::vector<Model*> got;
    got.reserve(count);
    auto keep = [&got](Model* m) -> engine::Routine {
      got.push_back(m);
      return engine::Routine();
    };
    const long long a0 = g_allocations.load();
    const double t0 = bench::ThreadCpuNs();
    for (int i = 0; i < count; ++i) host->StartRoutine(models->TakeFromPool(i % kTemplates, keep));
    const double t1 = bench::ThreadCpuNs();
    const long long a1 = g_allocations.load();
    for (int i = 0; i < count; ++i) models->ReturnToPool(got[static_cast<std::size_t>(i)], i % kTemplates);
    const double t2 = bench::ThreadCpuNs();
    round.takeNs = (t1 - t0) / count;
    round.returnNs = (t2 - t1) / count;
    round.allocationsPerTake = static_cast<double>(a1 - a0) / count;
    round.made = made - made0;
    round.loads = loads - loads0;
    return round;
  }
};

// Time and allocations come from the second round alone; of the first only the number of bodies
// made is shown, for contrast.
void Report(benchmark::State& state, const Round& first, const Round& second) {
  state.counters["take_ns"] = second.takeNs;
  state.counters["return_ns"] = second.returnNs;
  state.counters["allocs_per_take"] = second.allocationsPerTake;
  state.counters["first_round_made"] = first.made;
  state.counters["second_round_made"] = second.made;
  state.counters["second_round_loads"] = second.loads;
}

// Takes the round as a member pointer, so both pools go through one driver.
template <Round (World::*Take)(int)>
void BM_TakeAndReturn(benchmark::State& state) {
  // Built once, outside the timed loop, and kept for all passes. Only the very first round can
  // meet a pool that has not yet grown, so first is kept from that pass, while second ends up
  // holding the last pass.
  World world;
  Round first, second;
  bool firstRun = true;
  for (auto _ : state) {
    Round one = (world.*Take)(static_cast<int>(state.range(0)));
    if (firstRun) first = one;  // the bodies beyond the pre-made ones are made here
    firstRun = false;
    second = (world.*Take)(static_cast<int>(state.range(0)));
  }
  Report(state, first, second);
}
// The library's own time covers both rounds of a pass; the per-body figures are in the counters.
BENCHMARK(BM_TakeAndReturn<&World::NpcRound>)
    ->Name("NpcPoolTakeAndReturn")
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_TakeAndReturn<&World::ModelRound>)
    ->Name("KeyedPoolTakeAndReturn")
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();
