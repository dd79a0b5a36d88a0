// Riders, mounts and companion pets: 200 player bodies walking, 50 of them seated on mounts that carry
// them, 150 followed by pets, over 600 frames. The same bodies without rig, mounts and pets give the
// baseline, so the difference is the riding and pet work; with everyone standing the pets are idle.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "allocation_counter.h"
#include "bench_support.h"
#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "entities/appearance/dissolve.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_animation_controller.h"
#include "entities/players/mount_controller.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_pet_controller.h"
#include "entities/characters/riding_rig.h"
#include "shared/packets/server/character_packets.h"
#include "shared/time/clock.h"

namespace varnhold {
namespace {

using bench::Mean;
using bench::Percentile99;
using bench::ThreadCpuMs;

constexpr int kPlayers = 200;
// Riders are players 0 to 49 and pet owners 50 to 199, so the groups do not overlap. That holds
// while riders and pets together do not exceed kPlayers.
constexpr int kRiders = 50;
constexpr int kPets = 150;
constexpr int kFrames = 600;
// These frames run but are not recorded, which leaves 570 samples of the 600.
constexpr int kWarmUpFrames = 30;

// The entity is owned here; the body and the mount belong to the engine. The mount is null for
// players on foot, and the frame loop uses that to decide what to move.
struct BenchPlayer {
  std::shared_ptr<PlayerEntity> entity;
  engine::SceneObject* body = nullptr;
  MountController* mount = nullptr;
};

// The position is relative to the parent, so the point travels with the mount.
engine::Transform& RigPoint(engine::Engine& e, engine::SceneObject& parent, const char* name, engine::Vector3 at) {
  engine::SceneObject& point = e.CreateObject(name, &parent);
  point.transform().SetLocalPosition(at);
  return point.transform();
}

// The rig's points, trigger and adjustments are filled in before Setup runs on them, and the
// MountController is added last, when the components beside it already exist. The returned
// reference stays owned by the engine.
MountController& MakeMount(engine::Engine& e) {
  engine::SceneObject& o = e.CreateObject("Mount");
  o.AddComponent<engine::Animator>();
  auto& rig = o.AddComponent<SimpleMount>();
  rig.Animal = &o.transform();
  rig.MountPoint = &RigPoint(e, o, "Seat", {0, 1.4f, 0});
  rig.FootLeftIK = &RigPoint(e, o, "FootL", {-0.4f, 0.7f, 0});
  rig.FootRightIK = &RigPoint(e, o, "FootR", {0.4f, 0.7f, 0});
  rig.HandLeftIK = &RigPoint(e, o, "HandL", {-0.2f, 1.8f, 0.5f});
  rig.HandRightIK = &RigPoint(e, o, "HandR", {0.2f, 1.8f, 0.5f});
  rig.LeftRein = &RigPoint(e, o, "ReinL", {-0.1f, 1.6f, 1});
  rig.RightRein = &RigPoint(e, o, "ReinR", {0.1f, 1.6f, 1});
  rig.MonturaSpineOffset = &RigPoint(e, o, "Spine", {0, 2, 1.5f});
  rig.straightSpine = true;
  auto& trigger = e.CreateObject("Side", &o).AddComponent<RiderMountTrigger>();
  trigger.MountID = 1;
  rig.MountTriggers = {&trigger};
  rig.RiderAdjustmentsList = {RiderAdjustments{}};
  rig.Setup();
  o.AddComponent<Dissolve>();
  o.AddComponent<CharacterAnimationController>();
  return o.AddComponent<MountController>();
}

void BM_RidersMountsAndPets(benchmark::State& state) {
  // The first argument adds the rider component, mounts and pets; the second makes everyone move.
  // Comparing runs with the same second argument isolates the cost of the parts.
  const bool parts = state.range(0) != 0;
  const bool walking = state.range(1) != 0;
  for (auto _ : state) {
    // The clock is declared before the engine and so outlives it: the engine is destroyed while
    // the manual clock is still in place.
    ManualClock clock;
    ScopedClock scoped(clock);
    engine::Engine e;
    std::vector<BenchPlayer> players;
    for (int i = 0; i < kPlayers; ++i) {
      auto spawn = std::make_shared<ServerSpawnPlayerPacket>();
      spawn->CharacterData = std::make_shared<CharacterData>();
      BenchPlayer p;
      p.entity = std::make_shared<PlayerEntity>(spawn);
      p.body = &e.CreateObject("Player");
      // A grid of 20 columns and 10 rows, 4 units apart: player 45 stands in column 5, row 2, at
      // (20, 0, 8).
      p.body->transform().SetPosition({static_cast<float>(i % 20) * 4, 0, static_cast<float>(i / 20) * 4});
      p.body->AddComponent<engine::Animator>();
      if (parts) p.body->AddComponent<SimpleRider>();
      auto& actions = p.body->AddComponent<CharacterActionsController>();
      p.entity->SetBody(p.body);
      p.entity->CharacterActionsController = &actions;
      actions.CurrentMoveSpeed = walking ? 3 : 0;
      if (parts && i < kRiders) {
        p.mount = &MakeMount(e);
        p.mount->Mount(*p.entity, nullptr, true);
      }
      if (parts && i >= kPlayers - kPets) {
        engine::SceneObject& pet = e.CreateObject("Pet");
        pet.AddComponent<Dissolve>();
        // The pet gets a plain pointer to the entity. Moving p into the vector below moves the
        // shared_ptr and not the entity, so that pointer stays valid.
        pet.AddComponent<PlayerPetController>().SetFollowTarget(p.entity.get());
      }
      players.push_back(std::move(p));
    }

    std::vector<double> frameCpuMs;
    frameCpuMs.reserve(kFrames);
    long long allocations = 0;
    const float dt = 1.f / 60;
    // Speed 3 for a sixtieth of a second gives 0.05 units per frame, in line with the
    // CurrentMoveSpeed set above.
    const engine::Vector3 step{0, 0, 3 * dt};
    for (int frame = 0; frame < kFrames; ++frame) {
      // Time moves by hand before the readings start, so the simulated frame length does not
      // depend on how fast the machine runs.
      clock.Advance(TimeSpan::FromTicks(TimeSpan::TicksPerSecond / 60));
      const long long allocationsBefore = g_allocations.load(std::memory_order_relaxed);
      const double cpuStart = ThreadCpuMs();
      if (walking) {
        for (BenchPlayer& p : players) {
          // A rider is moved through the mount, which is sent one step ahead of where it stands;
          // the rider's own body is not touched here. Players on foot are moved directly.
          if (p.mount) p.mount->SetMoveVector(p.mount->transform().position() + step, {0, 0, 1}, 3);
          else p.body->transform().SetPosition(p.body->transform().position() + step);
        }
      }
      e.Frame();
      const double cpuEnd = ThreadCpuMs();
      // Both readings are taken before this bookkeeping, so storing a sample is not part of any
      // frame's cost.
      if (frame >= kWarmUpFrames) {
        allocations += g_allocations.load(std::memory_order_relaxed) - allocationsBefore;
        frameCpuMs.push_back(cpuEnd - cpuStart);
      }
    }
    // Mean times count gives back the sum in milliseconds, and the division turns it into the
    // seconds the library expects: 570 frames of 2 ms report 1.14 s. Building the scene is left
    // out.
    state.SetIterationTime(Mean(frameCpuMs) * static_cast<double>(frameCpuMs.size()) / 1000.0);
    state.counters["mean_frame_cpu_ms"] = Mean(frameCpuMs);
    state.counters["p99_frame_cpu_ms"] = Percentile99(frameCpuMs);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frameCpuMs.size());
  }
}

// Args: riding parts (0: the bare bodies), walking (0: everyone stands, the pets idle).
BENCHMARK(BM_RidersMountsAndPets)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnhold

// Defines main, so it has to stand outside the namespaces.
BENCHMARK_MAIN();
