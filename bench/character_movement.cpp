// Movement and animation of many NPC bodies walking server paths on a flat grid: the per-frame cost of
// the path movers, the ground sampling, the animators and the body placement, and the allocations a
// frame makes once every body walks.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "allocation_counter.h"
#include "bench_support.h"
#include "core/definitions/npc.h"
#include "engine/anim/animator.h"
#include "engine/box_collider.h"
#include "engine/engine.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_animation_controller.h"
#include "entities/characters/character_body_parts.h"
#include "shared/time/clock.h"
#include "world/grid_system_runtime.h"

namespace varnhold {
namespace {

// Walks crowds of NPC bodies along random paths over a flat box and reports the time and
// allocations of a frame. Every run builds its own engine, ground and paths, then moves a
// hand-driven clock forward before each frame, so the simulated time does not depend on the
// machine's speed. Early frames are run but not sampled. The bodies hand out one shared NPC
// definition through an interface, and a second benchmark times frames without bodies for
// comparison.
class BenchNpcBody : public engine::Component, public INpcBody {
 public:
  // Lends the pointer without passing on ownership, and returns null until npc is assigned.
  const Npc* NpcDefinition() const override { return npc.get(); }
  std::shared_ptr<Npc> npc;
};

using bench::Mean;
using bench::Percentile99;
using bench::ThreadCpuMs;

// At 60 frames a second this is about ten simulated seconds; taking off the 30 warm-up frames
// leaves 570 samples.
constexpr int kFrames = 600;
constexpr int kWarmUpFrames = 30;
constexpr int kPathPoints = 40;

void BM_NpcBodiesWalkingServerPaths(benchmark::State& state) {
  const int bodies = static_cast<int>(state.range(0));
  for (auto _ : state) {
    ManualClock clock;
    // Clock and scope are declared before the engine, so the engine is destroyed while both still
    // exist.
    ScopedClock scoped(clock);
    engine::Engine e;
    auto& gridObject = e.CreateObject("Grid");
    auto& grid = gridObject.AddComponent<GridSystemRuntime>();
    // The masks hold one bit per layer: bit 8 matches the ground's layer 8 below, and nothing here
    // is put on layer 9.
    grid.WalkableLayers = 1 << 8;
    grid.RoofLayer = 1 << 9;
    auto& ground = e.CreateObject("Ground");
    ground.layer = 8;
    // The box is 1 high, so its top lies at 9.45 + 0.5 = 9.95, just under the height of 10 at
    // which the bodies are placed.
    ground.transform().SetPosition({256, 9.45f, 256});
    ground.AddComponent<engine::BoxCollider>().SetSize({1024, 1, 1024});

    auto npc = std::make_shared<EnemyNpc>();
    npc->NpcData().NpcSpeed = 3;
    npc->EnemyNpcData.NpcRunSpeed = 6;
    // The fixed seed gives the same paths on every run of a build. One more draw anywhere in the
    // loop would change all the paths and speeds after it.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> step(-2, 2);
    std::uniform_real_distribution<float> speed(2, 8);
    std::vector<CharacterActionsController*> walkers;
    for (int i = 0; i < bodies; ++i) {
      auto& body = e.CreateObject("Npc");
      body.AddComponent<engine::Animator>();
      body.AddComponent<BenchNpcBody>().npc = npc;
      auto& animation = body.AddComponent<CharacterAnimationController>();
      auto& actions = body.AddComponent<CharacterActionsController>();
      animation.Reset();
      // Bodies start in rows of 32, 12 tiles apart: number 33 stands at 64 + 12 = 76 on both axes.
      TilePosition at(64 + (i % 32) * 12, 64 + (i / 32) * 12);
      actions.SetMapPosition({static_cast<float>(at.X), 10, static_cast<float>(at.Z)}, 0);
      std::vector<TilePosition> path{at};
      // A step of (0, 0) is drawn again, so neighbouring points always differ and each path has
      // exactly 40 points, its starting tile included. A path may still cross itself.
      while (static_cast<int>(path.size()) < kPathPoints) {
        TilePosition next = path.back() + TilePosition(step(random), step(random));
        if (next != path.back()) path.push_back(next);
      }
      actions.SetMovePath(path, speed(random));
      walkers.push_back(&actions);
    }

    std::vector<double> frameMs, frameCpuMs;
    frameMs.reserve(kFrames);
    frameCpuMs.reserve(kFrames);
    long long allocations = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
      // The clock moves only here, so without this line no time would pass on it between frames.
      clock.Advance(TimeSpan::FromTicks(TimeSpan::TicksPerSecond / 60));
      const long long allocationsBefore = g_allocations.load(std::memory_order_relaxed);
      // The wall clock readings sit inside the processor time readings, which keeps the cost of
      // the latter out of the wall time.
      const double cpuStart = ThreadCpuMs();
      const auto start = std::chrono::steady_clock::now();
      e.Frame();
      const auto end = std::chrono::steady_clock::now();
      const double cpuEnd = ThreadCpuMs();
      // Frames 0 to 29 are dropped from the times and from the allocation sum alike, so both cover
      // the same frames.
      if (frame >= kWarmUpFrames) {
        allocations += g_allocations.load(std::memory_order_relaxed) - allocationsBefore;
        frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        frameCpuMs.push_back(cpuEnd - cpuStart);
      }
    }
    // Bodies that had reached the end of their path would make the later frames cheaper; this
    // count shows how far the crowd was still walking.
    const int walking = static_cast<int>(
        std::count_if(walkers.begin(), walkers.end(), [](auto* w) { return w->IsMoving(); }));

    // Mean times count is the sum of the sampled frames, turned into seconds: 570 frames of 2 ms
    // give 1.14. Set-up and warm-up are not in it.
    state.SetIterationTime(Mean(frameMs) * static_cast<double>(frameMs.size()) / 1000.0);
    state.counters["mean_frame_ms"] = Mean(frameMs);
    // With 570 samples the index is 0.99 * 569, cut down to 563, so six samples lie above the
    // reported one.
    state.counters["p99_frame_ms"] = Percentile99(frameMs);
    state.counters["mean_frame_cpu_ms"] = Mean(frameCpuMs);
    state.counters["p99_frame_cpu_ms"] = Percentile99(frameCpuMs);
    // Divided by the sampled frames, because a single iteration of this benchmark holds them all.
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frameMs.size());
    state.counters["still_walking_at_end"] = walking;
  }
}

// Without bodies: the engine's own frame, for comparison.
void BM_EmptyFrame(benchmark::State& state) {
  engine::Engine e;
  for (int i = 0; i < kWarmUpFrames; ++i) e.Frame();
  const long long before = g_allocations.load();
  long long frames = 0;
  for (auto _ : state) {
    e.Frame();
    ++frames;
  }
  // The lower bound of 1 keeps the division defined if the loop ran no frame.
  state.counters["allocs_per_frame"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(std::max(frames, 1LL));
}

// Manual time makes the library use the value from SetIterationTime. One iteration is enough, as
// it already averages over many frames; each argument is a number of bodies.
BENCHMARK(BM_NpcBodiesWalkingServerPaths)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyFrame);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();
