// Nameplates and progress bars per frame: N nameplates (each listening on its character's event bus)
// and N progress bars, first with nothing changing, then with 30 health changes per frame (30 plates get
// a health event, 30 bars a new value). Reports the time and the heap allocations per frame, and the
// widget writes (label texts, fills, canvas switches) per frame while nothing changes. Baseline: the
// same engine frame with no widgets. The widgets' own update is also timed apart from the frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/core/service_fakes.h"
#include "allocation_counter.h"
#include "core/events/entity_event_system.h"
#include "core/events/packet_observer.h"
#include "core/services/iplayer_manager.h"
#include "core/services/network_entity_component.h"
#include "core/settings/settings_manager.h"
#include "engine/engine.h"
#include "entities/characters/health_controller.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/stats_controller.h"
#include "hud/hud_services.h"
#include "hud/nameplates/character_ui_view.h"
#include "ui/framework/progress_bar.h"

namespace varnhold {
namespace {

// The characters' stats: every one is level 20.
class BenchStats : public IEntityStatsCalculator {
 public:
  void CalculateStats(const NetworkEntity&, StatTable& table) const override {
    table[StatType::CombatLevel] = 20;
    table[StatType::Health] = 100;
  }
};

// A character at full health (100) with its stats, its event bus running.
std::unique_ptr<NpcEntity> MakeCharacter(const std::shared_ptr<const BenchStats>& stats) {
  auto spawn = std::make_shared<ServerSpawnNpcPacket>();
  spawn->ServerInstanceId = Guid::NewGuid();
  auto npc = std::make_unique<NpcEntity>(spawn);
  npc->AddController<HealthController>(std::make_shared<HealthController>(100, 100));
  npc->AddController<StatsController>(std::make_shared<StatsController>(stats));
  npc->Activate();
  return npc;
}

struct Scene {
  explicit Scene(int count, bool widgets) : e(engine::EngineOptions{}) {
    PacketObserver::Instance().Initialize<DispatchingPacketObserver>();
    HudServices::ResetAll();
    auto& managers = e.CreateObject("Managers");
    managers.AddComponent<EntityEventSystem>();
    managers.AddComponent<SettingsManager>();
    managers.AddComponent<FakePlayerManager>().Spawn(Guid::NewGuid());
    if (!widgets) return;
    for (int i = 0; i < count; ++i) {
      entities.push_back(MakeCharacter(stats));
      auto& character = e.CreateObject("Character");
      auto& link = character.AddComponent<NetworkEntityComponent>();
      auto& plate = e.CreateObject("Nameplate", &character);
      plate.SetActive(false);
      plate.AddComponent<engine::Canvas>();
      auto& view = plate.AddComponent<CharacterUiView>();
      auto& name = e.CreateObject("Name", &plate).AddComponent<CharacterNameView>();
      name.NameText = &e.CreateObject("NameText", &name.object()).AddComponent<engine::Label>();
      name.LevelText = &e.CreateObject("LevelText", &name.object()).AddComponent<engine::Label>();
      auto& health = e.CreateObject("Health", &plate).AddComponent<CharacterHealthView>();
      health.object().AddComponent<engine::CanvasGroup>();
      health.HealthBar = &e.CreateObject("Bar", &health.object()).AddComponent<engine::Image>();
      plate.SetActive(true);
      link.SetNetworkEntity(entities.back().get());
      view.SetName("Character", "", true, false);
      plates.push_back(&view);

      auto& barObject = e.CreateObject("Bar");
      auto& bar = barObject.AddComponent<UiProgressBar>();
      bar.TopFill = &e.CreateObject("Top", &barObject).AddComponent<engine::Image>();
      bar.BottomFillLower = &e.CreateObject("Lower", &barObject).AddComponent<engine::Image>();
      bar.Text = &e.CreateObject("Text", &barObject).AddComponent<engine::Label>();
      bar.Initialize(100, 0, 100);
      bars.push_back(&bar);
      labels.push_back(name.NameText);
      labels.push_back(name.LevelText);
      labels.push_back(bar.Text);
    }
    health = std::make_shared<HealthModifiedEventData>();
    // Settle: the first frames start components and fade the plates in.
    e.RunFrames(120);
  }
  ~Scene() { HudServices::ResetAll(); }

  // 30 health changes: events to 30 plates and new values for 30 bars, rotating through them.
  void Changes(int frame) {
    const int n = static_cast<int>(plates.size());
    for (int k = 0; k < 30 && n > 0; ++k) {
      const int i = (frame * 30 + k) % n;
      const std::int32_t value = 10 + (frame + k) % 80;
      health->PreviousHealth = value + 5;
      health->Health = value;
      EntityEventSystem::SendEvent(EventType::HealthModified, entities[static_cast<std::size_t>(i)].get(),
                                   health);
      bars[static_cast<std::size_t>(i)]->UpdateDisplay(value, 0, 100);
      // The same value again changes nothing.
      bars[static_cast<std::size_t>(i)]->UpdateDisplay(value, 0, 100);
    }
  }
  long long Writes() const {
    long long w = 0;
    for (const auto* l : labels) w += l->dirtyCount;
    return w;
  }

  engine::Engine e;
  std::shared_ptr<const BenchStats> stats = std::make_shared<BenchStats>();
  std::vector<std::unique_ptr<NpcEntity>> entities;
  std::vector<CharacterUiView*> plates;
  std::vector<UiProgressBar*> bars;
  std::vector<engine::Label*> labels;
  std::shared_ptr<HealthModifiedEventData> health;
};

void Report(benchmark::State& state, long long allocations, long long writes) {
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["label_writes_per_frame"] =
      benchmark::Counter(static_cast<double>(writes) / static_cast<double>(state.iterations()));
  state.SetComplexityN(state.range(0));
}

void BM_FrameNothingChanges(benchmark::State& state) {
  Scene s(static_cast<int>(state.range(0)), true);
  const long long writes = s.Writes();
  const long long before = g_allocations.load();
  for (auto _ : state) s.e.Frame();
  Report(state, g_allocations.load() - before, s.Writes() - writes);
}

void BM_FrameNoWidgetsBaseline(benchmark::State& state) {
  Scene s(static_cast<int>(state.range(0)), false);
  const long long before = g_allocations.load();
  for (auto _ : state) s.e.Frame();
  Report(state, g_allocations.load() - before, 0);
}

void BM_WidgetUpdatesNothingChanges(benchmark::State& state) {
  Scene s(static_cast<int>(state.range(0)), true);
  const long long writes = s.Writes();
  const long long before = g_allocations.load();
  for (auto _ : state) {
    for (CharacterUiView* p : s.plates) p->Update();
    for (std::size_t i = 0; i < s.bars.size(); ++i) s.bars[i]->UpdateDisplay(100, 0, 100);
  }
  Report(state, g_allocations.load() - before, s.Writes() - writes);
}

// What one change costs is this frame's time less that of BM_FrameNothingChanges at the same count, over
// 30; its allocations and writes (the plate's event and the bar's animation, over the frames it runs) are
// counted per change as well.
void BM_Frame30HealthChanges(benchmark::State& state) {
  Scene s(static_cast<int>(state.range(0)), true);
  const long long writes = s.Writes();
  const long long before = g_allocations.load();
  int frame = 0;
  for (auto _ : state) {
    s.Changes(frame++);
    s.e.Frame();
  }
  const long long allocations = g_allocations.load() - before;
  Report(state, allocations, s.Writes() - writes);
  const double changes = 30.0 * static_cast<double>(state.iterations());
  state.counters["allocs_per_change"] = benchmark::Counter(static_cast<double>(allocations) / changes);
  state.counters["label_writes_per_change"] =
      benchmark::Counter(static_cast<double>(s.Writes() - writes) / changes);
}

BENCHMARK(BM_FrameNoWidgetsBaseline)->Arg(300);
BENCHMARK(BM_FrameNothingChanges)->Arg(100)->Arg(300)->Arg(900)->Complexity(benchmark::oN);
BENCHMARK(BM_WidgetUpdatesNothingChanges)->Arg(100)->Arg(300)->Arg(900)->Complexity(benchmark::oN);
BENCHMARK(BM_Frame30HealthChanges)->Arg(100)->Arg(300)->Arg(900)->Complexity(benchmark::oN);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();
