// The fight's HUD and shots per frame.
// - Quick-target ordering of 300 enemies standing on few distance rings (many ties), each tie settled by a
//   line of sight walked tile by tile over a 50-tile line; baseline: the distance sort alone.
// - 50 projectiles in flight, one engine frame per iteration: the heap allocations per frame, and the
//   bodies the item pool made for 200 shots fired one after another (one is the goal).

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/services/network_entity_component.h"
#include "engine/engine.h"
#include "engine/fx/trail_renderer.h"
#include "entities/bodies/item_object_pool.h"
#include "entities/bodies/projectile.h"
#include "hud/combat/quick_target_hud_view.h"
#include "shared/map/bresenham_utils.h"

namespace varnhold {
namespace {

constexpr int kEnemies = 300;
constexpr int kLine = 50;

// Enemies on five rings around the player, 50 tiles out at most.
std::vector<QuickTargetHudView::Candidate> Ringed() {
  std::vector<QuickTargetHudView::Candidate> out;
  for (int i = 0; i < kEnemies; ++i) {
    const int radius = 10 * (1 + i % 5);
    const int quarter = i / 5 % 4;
    TilePosition t{quarter % 2 ? radius : -radius, quarter / 2 ? radius : 0};
    if (quarter >= 2) t = {0, quarter == 2 ? radius : -radius};
    out.push_back({t, static_cast<std::size_t>(i)});
  }
  return out;
}

// A 101 x 101 grid with a wall every seventh column: about half the lines are blocked.
bool Walkable(TilePosition t) { return (t.X + 50) % 7 != 3 || t.Z % 5 == 0; }

bool Sight(TilePosition from, TilePosition to) {
  BresenHam line;
  line.Init(from, to);
  TilePosition next;
  while (line.TryGetNext(next))
    if (!Walkable(next)) return false;
  return true;
}

void BM_QuickTargetOrder(benchmark::State& state) {
  const auto enemies = Ringed();
  std::vector<QuickTargetHudView::Candidate> work;
  for (auto _ : state) {
    work = enemies;
    QuickTargetHudView::Order(work, {0, 0}, [](TilePosition t) { return Sight(t, {0, 0}); });
    benchmark::DoNotOptimize(work.data());
  }
  state.counters["enemies"] = kEnemies;
  state.counters["line_tiles"] = kLine;
}
BENCHMARK(BM_QuickTargetOrder)->Unit(benchmark::kMicrosecond);

void BM_DistanceSortOnly(benchmark::State& state) {
  const auto enemies = Ringed();
  std::vector<QuickTargetHudView::Candidate> work;
  for (auto _ : state) {
    work = enemies;
    QuickTargetHudView::Order(work, {0, 0}, nullptr);
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(BM_DistanceSortOnly)->Unit(benchmark::kMicrosecond);

constexpr const char* kArrow = "Assets/Prefabs/Items/Arrow.prefab";

struct Range {
  Range() : e(engine::EngineOptions{}) {
    auto& defs = e.CreateObject("Definitions").AddComponent<ItemDefinitionManager>();
    BundleGroupData_Items group;
    auto item = std::make_shared<Item>();
    item->ServerData().ServerId = 501;
    item->TemplatePath = kArrow;
    group.Objects.push_back(item);
    defs.BuildTables(group);
    e.assets().RegisterPrefab(kArrow, [this](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
      engine::SceneObject& o = scene.CreateObject(kArrow, parent);
      o.AddComponent<NetworkEntityComponent>();
      o.AddComponent<Projectile>();
      scene.CreateObject("Trail", &o).AddComponent<engine::TrailRenderer>();
      ++made;
      return o;
    });
    pool = &e.CreateObject("Pools").AddComponent<ItemObjectPool>();
    auto load = pool->StartRoutine(pool->LoadPool());
    e.RunUntil([&] { return !load.IsRunning(); }, 50);
    launch = &e.CreateObject("Launch");
  }
  // One shot as the firer makes it: a body from the pool, flying to the point.
  void Shoot(engine::Vector3 target) {
    pool->StartRoutine(pool->TakeFromPool(kArrow, [this, target](NetworkEntityComponent* body) {
      return Fly(launch, body, target);
    }));
  }
  static engine::Routine Fly(engine::SceneObject* launch, NetworkEntityComponent* body, engine::Vector3 target) {
    if (body) body->GetComponent<Projectile>()->Fire(launch->transform(), target, kArrow);
    co_return;
  }
  engine::Engine e;
  ItemObjectPool* pool = nullptr;
  engine::SceneObject* launch = nullptr;
  int made = 0;
};

void BM_ProjectilesInFlight(benchmark::State& state) {
  Range range;
  // Sequential shots: each lands before the next leaves.
  for (int i = 0; i < 200; ++i) {
    range.Shoot({5, 0, 0});
    range.e.RunFrames(10);
  }
  const int madeForSequentialShots = range.made;
  // 50 long flights at once.
  for (int i = 0; i < 50; ++i) range.Shoot({1.0e6f, 0, static_cast<float>(i)});
  range.e.RunFrames(30);  // bodies made, tweens and trails grown
  const long long before = g_allocations.load();
  for (auto _ : state) range.e.Frame();
  const long long allocations = g_allocations.load() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["bodies_for_200_sequential_shots"] = madeForSequentialShots;
  state.counters["in_flight"] = static_cast<double>(range.pool->HandedOutCount(kArrow));
}
BENCHMARK(BM_ProjectilesInFlight)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();
