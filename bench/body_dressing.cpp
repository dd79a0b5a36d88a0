// Bodies dressed from their parts: one body re-dressed 100 times with the same parts and then with one
// slot changed (counters: loads after the first dressing, loads for the change), and 30 bodies asked to
// dress in one frame (counters: guarded cycles per body, the frame's time in milliseconds).

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render/mesh.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "entities/appearance/body_mesh_slot.h"
#include "entities/appearance/character_skeleton.h"
#include "entities/appearance/player_slots.h"
#include "world/baking/bat_skinned_mesh_baker.h"

namespace varnhold {
namespace {

using DressL = BodyPartLocation;

// The positions matter: DressBody puts entries 0 to 5 on head, hair, upper body, lower body, hands
// and feet, and entry 6 is the other upper body that the re-dressing benchmark swaps in. Add new
// addresses at the end, or change those indexes too.
const char* const kDressParts[] = {"Bench/Head.prefab",  "Bench/Hair.prefab",  "Bench/Top.prefab",
                                   "Bench/Pants.prefab", "Bench/Hands.prefab", "Bench/Feet.prefab",
                                   "Bench/Top2.prefab"};

// Registers the same builder under every address, so parts differ in address but not in content,
// and swapping one for another changes no mesh work. Each new engine needs this before its bodies
// are dressed.
void RegisterDressParts(engine::Engine& e) {
  for (const char* address : kDressParts)
    e.assets().RegisterPrefab(address, [](engine::Scene& s, engine::Transform* parent) -> engine::SceneObject& {
      // The parent may be null; the part is then created without one.
      engine::SceneObject& part = s.CreateObject("Part", parent ? &parent->object() : nullptr);
      auto& slot = part.AddComponent<BodyMeshSlot>();
      // Bones are given by name because one builder serves all bodies, and each body has a
      // skeleton of its own.
      slot.BoneNames = {CharacterSkeleton::Pelvis, "Bip001 Spine"};
      slot.RootBone = CharacterSkeleton::Pelvis;
      auto& mesh = part.AddComponent<engine::SkinnedMeshRenderer>();
      // Built once per program, when the first part is made, and then shared by all parts in all
      // engines. Later loads therefore do not pay for building it, and a change made through one
      // part would show on the others.
      static auto shared = [] {
        auto m = std::make_shared<engine::Mesh>("BenchPart");
        m->vertices.assign(300, {});
        // The three lists hold one entry per vertex, so the 300 here and in the vertex list have
        // to change together.
        m->AddBlendShapeFrame("Heavy", 100, std::vector<engine::Vector3>(300), std::vector<engine::Vector3>(300),
                              std::vector<engine::Vector3>(300));
        return m;
      }();
      mesh.sharedMesh = shared;
      return part;
    });
}

// Builds the skeleton, then names six default parts and leaves the update to the caller, since one
// benchmark dresses at once and the other through routines.
PlayerSlots& DressBody(engine::Engine& e, const std::string& name) {
  engine::SceneObject& body = e.CreateObject(name);
  CharacterSkeleton::Build(body);
  body.AddComponent<BAT_SkinnedMeshBaker>().m_autoBake = false;
  auto& slots = body.AddComponent<PlayerSlots>();
  const std::pair<DressL, const char*> wanted[] = {{DressL::Head, kDressParts[0]},      {DressL::Hair, kDressParts[1]},
                                                   {DressL::UpperBody, kDressParts[2]}, {DressL::LowerBody, kDressParts[3]},
                                                   {DressL::Hands, kDressParts[4]},     {DressL::Feet, kDressParts[5]}};
  for (const auto& [l, a] : wanted) slots.SetDefaultSlot(l, a);
  return slots;
}

void BM_RedressTheSameBodyHundredTimesThenOneSlot(benchmark::State& state) {
  engine::Engine e;
  RegisterDressParts(e);
  PlayerSlots& slots = DressBody(e, "Body");
  slots.UpdateAllImmediate();
  // LoadsStarted is a running total, so this is the cost of the first dressing, and the later
  // figures are differences between two readings.
  const int first = slots.LoadsStarted();
  int extra = 0, changed = 0;
  for (auto _ : state) {
    const int before = slots.LoadsStarted();
    for (int i = 0; i < 100; ++i) {
      // Marked again before each update, so that all 100 updates are asked to look at the slots
      // and not just the first.
      slots.SetDirtySlots();
      slots.UpdateAllImmediate();
    }
    // Added up over all iterations, while the count for the changed slot keeps the last
    // iteration's value.
    extra += slots.LoadsStarted() - before;
    state.PauseTiming();
    // A total of 20 here and 21 after the update would give 1 load for the change. The swap's
    // loads stay out of the other counter, which takes a fresh reading when the next iteration
    // begins.
    const int beforeChange = slots.LoadsStarted();
    slots.SetOverrideSlot(DressL::UpperBody, kDressParts[6]);
    slots.UpdateAllImmediate();
    changed = slots.LoadsStarted() - beforeChange;
    slots.SetOverrideSlot(DressL::UpperBody, "");
    slots.UpdateAllImmediate();
    e.Frame();
    state.ResumeTiming();
  }
  state.counters["first_loads"] = first;
  state.counters["loads_after_first"] = extra;
  state.counters["loads_for_change"] = changed;
}
BENCHMARK(BM_RedressTheSameBodyHundredTimesThenOneSlot)->Unit(benchmark::kMillisecond);

void BM_ThirtyRemoteBodiesDressedInOneFrame(benchmark::State& state) {
  double frameMs = 0;
  double cyclesPerBody = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new engine for every iteration, so that no body is dressed already when the asks begin.
    engine::Engine e;
    RegisterDressParts(e);
    std::vector<PlayerSlots*> bodies;
    for (int b = 0; b < 30; ++b) bodies.push_back(&DressBody(e, "Remote" + std::to_string(b)));
    state.ResumeTiming();
    // The frame has its own clock, which covers the asks and one frame and leaves out the frames
    // that follow.
    const auto start = std::chrono::steady_clock::now();
    // Three asks per body in the same frame make 90 routines for 30 bodies; the cycle counter then
    // shows how many of them led to a cycle.
    for (PlayerSlots* s : bodies)
      for (int ask = 0; ask < 3; ++ask) s->StartRoutine(s->TryUpdateAll(true, true, true, true));
    e.Frame();
    frameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    // Ten more frames, off the clock, give the routines time to finish before their cycles are
    // counted.
    for (int i = 0; i < 10; ++i) e.Frame();
    int cycles = 0;
    for (PlayerSlots* s : bodies) cycles += s->CyclesRun();
    // The divisor is the number of bodies made above, written as a floating-point number so that
    // 45 cycles give 1.5 and not 1.
    cyclesPerBody = cycles / 30.0;
    state.ResumeTiming();
  }
  state.counters["frame_ms"] = frameMs;
  state.counters["cycles_per_body"] = cyclesPerBody;
}
BENCHMARK(BM_ThirtyRemoteBodiesDressedInOneFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();
