// One recomputation of the tracked quest's map highlights over 20,000 map entities on four maps, the
// quest asking for three highlight records of 50 targets each: the walk over the shown map's entities
// for the targets on it, the look-up of the targets elsewhere (the entrances and the filtered map), the grouping into areas, and the highlighter's refresh with data equal to what
// it drew, which must create no element. Goal: under 2 ms on one core. The map entities are indexed by
// kind and server id once per map-list load. Baseline: the same work walking every entity of every map
// (converted afresh) and asking every record about each.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "../tests/core/service_fakes.h"
#include "bench_support.h"
#include "core/definitions/constant_definitions.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/map_collection_definition.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/packet_observer.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/markers/minimap_icon_element.h"
#include "entities/zones/map_collection.h"
#include "hud/minimap/marker_canvas.h"
#include "hud/minimap/marker_system.h"
#include "quests/highlights/highlight_data.h"
#include "quests/highlights/map_entity_highlighter.h"
#include "shared/map/map_data_definition.h"
#include "ui/framework/menu_manager.h"

namespace varnhold {
namespace {

// Measures how fast the highlighted map entities can be found again and handed to the highlighter.
// HighlightWorld builds the enemy definitions, the four maps, the three records and a running
// marker system. Recompute collects the matches on map 0 and counts those on the other maps,
// either through the index or by the full walk. The benchmarks pass its result to
// RefreshHighlights, unforced after a first untimed draw, or forced on every iteration.
constexpr int kHighlightMaps = 4;
constexpr int kHighlightEntities = 20000;
constexpr int kRecords = 3;
constexpr int kTargetsPerRecord = 50;
// Far above the filler ids 1 to 200, so a filler entity cannot match a record by its id. Targets
// take 5000 to 5149.
constexpr int kTargetIdBase = 5000;

// Keeps a plain pointer to a body that the engine owns, so the entity must not be used after the
// engine is gone.
class HighlightBenchEntity : public StubNetworkEntity {
 public:
  HighlightBenchEntity(const Guid& id, engine::SceneObject& body) : StubNetworkEntity(id), body(&body) {}
  engine::SceneObject* Body() const override { return body; }
  engine::SceneObject* body;
};

// Registers itself as the player manager when it awakes. Subscribers are dropped, so no spawn
// callback is ever made; the local player is found through LocalPlayerEntity, which gives null
// until local is assigned.
class HighlightBenchPlayers : public engine::Component, public IPlayerManager {
 public:
  void Awake() override { engine().singletons().Set(typeid(IPlayerManager), engine::Ref<engine::Component>(this)); }
  void SubscribeLocalPlayerSpawnedAndDestroyed(LocalPlayerCallback, LocalPlayerCallback) override {}
  void UnsubscribeLocalPlayerSpawnedAndDestroyed(const LocalPlayerCallback&, const LocalPlayerCallback&) override {}
  INetworkEntity* LocalPlayerEntity() const override { return local.get(); }
  ICombatSettingsController* CombatSettingsControllerOf(INetworkEntity&) const override { return nullptr; }
  std::unique_ptr<HighlightBenchEntity> local;
};

struct HighlightWorld {
  HighlightWorld() {
    PacketObserver::Instance().Initialize<DispatchingPacketObserver>();
    auto& cam = e.CreateObject("Main Camera");
    cam.tag = engine::Camera::kMainCameraTag;
    cam.AddComponent<engine::Camera>();
    auto& managers = e.CreateObject("Managers");
    managers.AddComponent<EntityEventSystem>();
    managers.AddComponent<MenuManager>();
    auto& npcs = managers.AddComponent<NpcDefinitionManager>();
    managers.AddComponent<HighlightBenchPlayers>().local =
        std::make_unique<HighlightBenchEntity>(Guid::NewGuid(), e.CreateObject("Body"));

    // 200 kinds of enemy fill the maps; each target is one more enemy kind placed once.
    BundleGroupData_Npcs group;
    // Indexed by server id and mostly null; the highest slot filled is 5149.
    std::vector<std::shared_ptr<Npc>> byId(kTargetIdBase + kRecords * kTargetsPerRecord + 1);
    // Puts the same object in the group and in byId, so the records made later refer to the very
    // definitions the manager's tables were built from.
    auto add = [&](int id) {
      auto npc = std::make_shared<Npc>();
      npc->ServerData().ServerId = id;
      NpcData data;
      data.Type = NpcTypes::Enemy;
      npc->SetNpcData(data);
      group.Objects.push_back(npc);
      byId[id] = npc;
    };
    for (int id = 1; id <= 200; ++id) add(id);
    for (int t = 0; t < kRecords * kTargetsPerRecord; ++t) add(kTargetIdBase + t);
    npcs.BuildTables(group);

    // The fixed seed gives the same positions on every run with a given standard library, so the
    // area count can be compared between runs.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> tile(0, 2000);
    auto list = std::make_shared<MapCollectionDefinition>();
    // MapItems is optional and has to hold a list before a map can be added.
    list->MapItems.emplace();
    for (int m = 0; m < kHighlightMaps; ++m) {
      auto map = std::make_shared<MapDefinition>();
      map->MapDataDefinition = std::make_shared<MapDataDefinition>();
      // The id equals the map's index in MapItems, which lets the placing loop below use m for
      // both.
      map->MapDataDefinition->MapId = m;
      auto config = std::make_shared<InstanceMapConfigData>();
      map->MapDataDefinition->InstanceMapConfigData.push_back(config);
      list->MapItems->push_back(map);
    }
    int targetsPlaced = 0;
    for (int i = 0; i < kHighlightEntities; ++i) {
      int m = i % kHighlightMaps;
      MapEntityAsset asset;
      asset.Position = {tile(random), tile(random)};
      asset.Type = EntityType::Npc;
      // Every 100th entity is a target, until all are placed, over the four maps in turn; the targets of
      // a record stand in a few clusters.
      if (i % 100 == 0 && targetsPlaced < kRecords * kTargetsPerRecord) {
        const int record = targetsPlaced / kTargetsPerRecord;
        // The map must be chosen again here: i is a multiple of 100, so i % 4 is 0 and every
        // target would land on map 0. Going by the target's number puts 38 on map 0, 38 on map 1
        // and 37 on each of the others.
        m = targetsPlaced % kHighlightMaps;
        // Record and map are worked out from the count before this increment, the cluster from the
        // count after it.
        asset.ServerId = kTargetIdBase + targetsPlaced++;
        // The clusters of a record start 200 tiles apart in x, with up to 39 tiles of scatter both
        // ways. The first target has record 0 and a count of 1, so x is 500 to 539 and z is 400 to
        // 439.
        asset.Position = {300 + 500 * record + 200 * (targetsPlaced % 3) + tile(random) % 40, 400 + tile(random) % 40};
      } else {
        // Since 200 is a multiple of 4, a filler kind stays on one map: id 6 comes from i = 5,
        // 205, 405 and so on, all on map 1.
        asset.ServerId = 1 + i % 200;
      }
      asset.AccuratePosition = TilePositionF(static_cast<float>(asset.Position.X) + 0.5f,
                                             static_cast<float>(asset.Position.Z) + 0.5f);
      asset.MapId = m;
      asset.InstanceIdGuid = Guid::NewGuid().ToString();
      (*list->MapItems)[m]->MapDataDefinition->InstanceMapConfigData[0]->MapEntities->push_back(asset);
    }
    e.assets().RegisterAsset(MapCollectionDefinition::kAddress, [list] { return list; });
    maps = &e.CreateObject("Maps").AddComponent<MapCollection>();
    e.Frame();
    bool done = false;
    // The wrapper raises the flag once LoadMap has finished. It captures nothing and takes the
    // routine and the pointer as parameters, so both live in the coroutine's own frame.
    auto run = [](engine::Routine r, bool* flag) -> engine::Routine {
      co_yield r;
      *flag = true;
    };
    maps->StartRoutine(run(maps->LoadMap({0, 0, 0}, 0, 0), &done));
    e.RunUntil([&] { return done; }, 200);

    // Splits the ids just as the placing loop does: record 1 holds 5050 to 5099, the targets
    // placed with record == 1.
    for (int r = 0; r < kRecords; ++r) {
      HighlightsData record;
      for (int t = 0; t < kTargetsPerRecord; ++t)
        record.EntityHighlightData.push_back({byId[kTargetIdBase + r * kTargetsPerRecord + t], ""});
      records.push_back(record);
    }

    auto& icons = e.CreateObject("Icons");
    // The circle icon is built under an inactive parent, so it serves as a reference for the
    // highlight data without being active in the scene itself.
    icons.SetActive(false);
    auto& circleObject = e.CreateObject("Circle", &icons);
    circle = &circleObject.AddComponent<engine::MinimapIconElement>();
    circle->Icon = &e.CreateObject("Icon", &circleObject).AddComponent<engine::Image>();

    auto& root = e.CreateObject("Minimap");
    auto& canvas = root.AddComponent<MarkerCanvas>();
    canvas.MarkerContainer = &e.CreateObject("MarkerContainer", &root);
    canvas.ElementContainer = &e.CreateObject("ElementContainer", &root);
    view = &root.AddComponent<MarkerSystem>();
    // The canvas, with both its containers, is assigned before StartMarkerSystem runs.
    view->Canvas = &canvas;
    view->MinimapEnabled = false;
    view->StartMarkerSystem(0, 0, nullptr);
  }

  // What the quest calculators do for one recomputation: the shown map's targets, and the targets on
  // the other maps (the entrances toward them).
  std::vector<MapEntitiesHighlightData> Recompute(bool indexed) {
    MapEntitiesHighlightData onMap;
    onMap.MapEntities.emplace();
    std::size_t elsewhere = 0;
    if (indexed) {
      const HighlightKeys keys(records);
      for (const auto& entity : HighlightMapIndex::Current().EntitiesForMap(0, 0)) {
        // MayContain is a cheap first test whose yes is confirmed by ContainsMapEntity below. Its
        // no is final, so it must not reject an entity that some record contains.
        if (entity->ServerId == 0 || !keys.MayContain(*entity)) continue;
        for (const auto& record : records)
          if (HighlightRecords::ContainsMapEntity(record, *entity)) {
            onMap.MapEntities->push_back(entity);
            // Stops at the first matching record, so an entity wanted by two records is listed
            // once.
            break;
          }
      }
      for (const auto& [mapId, entities] : MarkerSystemHelpers::GetMapsWithEntities(records))
        if (mapId != 0) elsewhere += entities.size();
    } else {
      for (const auto& entity : maps->GetEntitiesForMap(0, 0)) {
        if (entity->ServerId == 0) continue;
        for (const auto& record : records)
          if (HighlightRecords::ContainsMapEntity(record, *entity)) {
            onMap.MapEntities->push_back(entity);
            break;
          }
      }
      // Goes over the entities of all four maps, so map 0 is visited a second time and skipped one
      // entity at a time.
      for (const auto& entity : maps->GetAllMapEntities()) {
        if (entity->ServerId == 0 || entity->MapId == 0) continue;
        for (const auto& record : records)
          if (HighlightRecords::ContainsMapEntity(record, *entity)) {
            ++elsewhere;
            break;
          }
      }
    }
    // The count is not part of the result; without this the compiler could drop the work that
    // produced it.
    benchmark::DoNotOptimize(elsewhere);
    onMap.ShowAnyIndividuals = true;
    onMap.Proximity = 100;
    onMap.DrawArrow = true;
    onMap.ShowPathTo = true;
    onMap.CircleMinimapIcon = circle;
    // Building the vector from braces copies onMap, entity list included. Both paths pay for that
    // copy.
    return {onMap};
  }

  engine::Engine e;
  MapCollection* maps = nullptr;
  MarkerSystem* view = nullptr;
  engine::MinimapIconElement* circle = nullptr;
  std::vector<HighlightsData> records;
};

void RunHighlightRecomputation(benchmark::State& state, bool prefilter) {
  HighlightWorld world;
  // Declared after world and so destroyed before it, while the marker system still exists.
  MapEntityHighlighter highlighter;
  // Draws the areas once, untimed. The timed calls then use the same path with the same flag, so
  // they bring equal data and measure the case where nothing needs drawing.
  highlighter.RefreshHighlights(world.Recompute(prefilter), false);
  const std::size_t placed = highlighter.PlacedCount();
  const std::size_t elementsBefore = world.view->MarkerCount();
  std::vector<double> cpu;
  for (auto _ : state) {
    const double start = bench::ThreadCpuMs();
    highlighter.RefreshHighlights(world.Recompute(prefilter), false);
    cpu.push_back(bench::ThreadCpuMs() - start);
  }
  state.counters["cpu_ms"] = bench::Mean(cpu);
  state.counters["cpu_ms_p99"] = bench::Percentile99(cpu);
  state.counters["areas"] = static_cast<double>(placed);
  // Both counts become doubles before the subtraction, so a drop in markers shows as a negative
  // number instead of wrapping round.
  state.counters["elements_created"] = static_cast<double>(world.view->MarkerCount()) - static_cast<double>(elementsBefore);
  // Compares the number of placed areas with the number after the first draw.
  state.counters["same_elements"] = highlighter.PlacedCount() == placed ? 1 : 0;
}

void BM_QuestHighlightRecomputation(benchmark::State& state) { RunHighlightRecomputation(state, true); }
BENCHMARK(BM_QuestHighlightRecomputation)->Unit(benchmark::kMillisecond);

void BM_QuestHighlightRecomputationUnfiltered(benchmark::State& state) { RunHighlightRecomputation(state, false); }
BENCHMARK(BM_QuestHighlightRecomputationUnfiltered)->Unit(benchmark::kMillisecond);

// A forced recomputation redraws every circle: the cost the equality check saves.
void BM_QuestHighlightForcedRedraw(benchmark::State& state) {
  HighlightWorld world;
  MapEntityHighlighter highlighter;
  // Without a first untimed draw, the first iteration starts from an empty map and the later ones
  // replace what is there.
  for (auto _ : state) {
    highlighter.RefreshHighlights(world.Recompute(true), true);
    state.PauseTiming();
    // The frame between two redraws runs with the clock stopped, so engine work is not charged to
    // the redraw.
    world.e.Frame();
    state.ResumeTiming();
  }
  state.counters["areas"] = static_cast<double>(highlighter.PlacedCount());
}
BENCHMARK(BM_QuestHighlightForcedRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();
