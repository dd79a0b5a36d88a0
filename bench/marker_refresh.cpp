// A marker refresh of the HUD minimap over N map entities of mixed types (merchants and banks, statics,
// teleport points, labels) spread over a large map: time per refresh at 1,000 and 5,000 entities. The
// near-duplicate test looks only at the markers of the same type in the buckets around an entity, so the
// refresh should grow about linearly. Baseline: the same test done by scanning every placed marker of the
// type, which grows with the square of the entities.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "../tests/core/service_fakes.h"
#include "bench_support.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/packet_observer.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "hud/minimap/marker_canvas.h"
#include "hud/minimap/marker_system.h"
#include "world/imap_entity_source.h"

namespace varnhold {
namespace {

// Gives the stub a scene body. The pointer does not own the object, which belongs to the engine's
// scene.
class BenchEntity : public StubNetworkEntity {
 public:
  BenchEntity(const Guid& id, engine::SceneObject& body) : StubNetworkEntity(id), body(&body) {}
  engine::SceneObject* Body() const override { return body; }
  engine::SceneObject* body;
};

// Stands in for the player manager with one local player that is set directly and never announced.
class BenchPlayers : public engine::Component, public IPlayerManager {
 public:
  void Awake() override {
    // Registered under the interface type, not the class's own, so that a lookup for
    // IPlayerManager finds this component.
    engine().singletons().Set(typeid(IPlayerManager), engine::Ref<engine::Component>(this));
  }
  // The callbacks are dropped, so nobody is told of a spawn; code that needs the player has to ask
  // LocalPlayerEntity.
  void SubscribeLocalPlayerSpawnedAndDestroyed(LocalPlayerCallback, LocalPlayerCallback) override {}
  void UnsubscribeLocalPlayerSpawnedAndDestroyed(const LocalPlayerCallback&,
                                                 const LocalPlayerCallback&) override {}
  INetworkEntity* LocalPlayerEntity() const override { return local.get(); }
  ICombatSettingsController* CombatSettingsControllerOf(INetworkEntity&) const override { return nullptr; }
  // Empty until World fills it just after adding the component; until then LocalPlayerEntity
  // returns null.
  std::unique_ptr<BenchEntity> local;
};

// Positions and types repeat from call to call because the generator starts from a fixed seed;
// only the Guids differ. Both benchmarks therefore work on the same layout at the same count, and
// the 1,000 entities are the first 1,000 of the 5,000.
std::vector<std::shared_ptr<MapEntityDefinition>> MixedEntities(int count) {
  std::mt19937 random(42);
  std::uniform_int_distribution<int> tile(-1500, 1500);
  const EntityType types[] = {EntityType::Npc, EntityType::StaticEntity, EntityType::TeleportPosition,
                              EntityType::Label};
  std::vector<std::shared_ptr<MapEntityDefinition>> out;
  for (int i = 0; i < count; ++i) {
    // The types take turns, so each gets a quarter of the entities: 250 of 1,000, or 1,250 of
    // 5,000.
    const EntityType type = types[i % 4];
    const int serverId = type == EntityType::Npc ? 1 + i % 2 : 10;
    out.push_back(std::make_shared<MapEntityDefinition>(TilePosition{tile(random), tile(random)}, type,
                                                        Guid::NewGuid(), serverId, 0));
  }
  return out;
}

struct World {
  explicit World(int count) {
    PacketObserver::Instance().Initialize<DispatchingPacketObserver>();
    auto& cam = e.CreateObject("Main Camera");
    cam.tag = engine::Camera::kMainCameraTag;
    cam.AddComponent<engine::Camera>();
    auto& managers = e.CreateObject("Managers");
    managers.AddComponent<EntityEventSystem>();
    auto& npcs = managers.AddComponent<NpcDefinitionManager>();
    auto& statics = managers.AddComponent<StaticObjectDefinitionManager>();
    managers.AddComponent<BenchPlayers>().local =
        std::make_unique<BenchEntity>(Guid::NewGuid(), e.CreateObject("Body"));
    managers.AddComponent<bench::ListedMapEntities>().entities = MixedEntities(count);
    // The path has to equal the MapIcon of the definitions below. The factory builds the marker
    // with its icon image as a child, and the NPC and static definitions share it.
    e.assets().RegisterPrefab("Icons/Marker",
                              [](engine::Scene& s, engine::Transform* parent) -> engine::SceneObject& {
                                auto& o = s.CreateObject("Marker", parent);
                                o.AddComponent<engine::MinimapIconElement>().Icon =
                                    &s.CreateObject("Icon", &o).AddComponent<engine::Image>();
                                return o;
                              });
    BundleGroupData_Npcs npcGroup;
    for (auto [id, type] : {std::pair{1, NpcTypes::Merchant}, std::pair{2, NpcTypes::Bank}}) {
      auto npc = std::make_shared<Npc>();
      npc->ServerData().ServerId = id;
      NpcData data;
      data.Type = type;
      npc->SetNpcData(data);
      npc->MapIcon = "Icons/Marker";
      npcGroup.Objects.push_back(npc);
    }
    npcs.BuildTables(npcGroup);
    BundleGroupData_StaticObjects staticGroup;
    auto object = std::make_shared<StaticObject>();
    // The id that MixedEntities gives to static entities, so all of them share this one
    // definition.
    object->ServerData().ServerId = 10;
    object->MapIcon = "Icons/Marker";
    staticGroup.Objects.push_back(object);
    statics.BuildTables(staticGroup);

    auto& root = e.CreateObject("Minimap");
    auto& canvas = root.AddComponent<MarkerCanvas>();
    canvas.MarkerContainer = &e.CreateObject("MarkerContainer", &root);
    canvas.ElementContainer = &e.CreateObject("ElementContainer", &root);
    system = &root.AddComponent<MarkerSystem>();
    system->Canvas = &canvas;
    system->MinimapEnabled = false;
  }
  // Comes before system so that it outlives the pointer, which refers to a component in its scene.
  engine::Engine e;
  MarkerSystem* system = nullptr;
};

void BM_MarkerRefresh(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    world.system->RefreshMarkers(0, 0, nullptr);
    // The frame is needed between refreshes but is not part of what is measured. Without it,
    // destroyed markers would pile up and each refresh would work in a fuller scene than the last.
    state.PauseTiming();
    world.e.Frame();  // the destroyed markers of the refresh before go at the end of the frame
    state.ResumeTiming();
  }
  // The number standing after the last refresh, not a sum over the iterations.
  state.counters["markers"] = static_cast<double>(world.system->MarkerCount());
}
BENCHMARK(BM_MarkerRefresh)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The baseline's near-duplicate test alone: every placed position of the type is scanned.
void BM_LinearDedupe(benchmark::State& state) {
  const auto entities = MixedEntities(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Created anew in each iteration, so every pass starts with nothing placed, and the growth of
    // the lists is part of the measured time.
    std::map<EntityType, std::vector<TilePosition>> placed;
    std::size_t kept = 0;
    for (const auto& entity : entities) {
      auto& same = placed[entity->Type];
      bool near = false;
      // Static entities are kept without a scan, however close together they lie, so the quadratic
      // cost comes from the other three types.
      if (entity->Type != EntityType::StaticEntity) {
        for (const auto& p : same) {
          const std::int64_t dx = p.X - entity->Position.X, dz = p.Z - entity->Position.Z;
          // Compares squares to avoid a root, and a distance exactly equal to the radius counts as
          // near. Coordinates stay within 1500 of zero, so a difference is at most 3000 and the
          // sum at most 18,000,000.
          if (dx * dx + dz * dz <= MarkerSystem::kDedupeRadiusSquared) {
            near = true;
            // One near marker is enough. An entity without one scans the whole list: if all are
            // kept, a type makes 31,125 comparisons at 1,000 entities and 780,625 at 5,000, about
            // 25 times as many.
            break;
          }
        }
      }
      if (near) continue;
      // Only kept entities join the list, so the result depends on their order: one that is near a
      // dropped entity but not near any kept one is still placed.
      same.push_back(entity->Position);
      ++kept;
    }
    // Keeps the count in use, so the compiler cannot remove the scan as dead work.
    benchmark::DoNotOptimize(kept);
  }
}
BENCHMARK(BM_LinearDedupe)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();
