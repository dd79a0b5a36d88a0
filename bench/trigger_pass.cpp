// The physics trigger pass with 200 trigger zones and 50 characters walking through them, 600 physics
// steps: the pass's thread time per step (mean and 99th percentile) and the heap allocations per step
// after a warm-up of 60 steps. Goals: under 0.2 ms per step on one core, no allocation once warm.

#include <cmath>
#include <cstdio>
#include <vector>

#include "allocation_counter.h"
#include "bench_support.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace {

constexpr int kTriggerZones = 200, kWalkers = 50, kSteps = 600, kWarmSteps = 60;

// Hears its zone's traffic, as a trigger zone's controller does.
class ZoneListener : public engine::Component {
 public:
  long long heard = 0;
  void OnTriggerEnter(engine::Collider&) override { ++heard; }
  void OnTriggerStay(engine::Collider&) override { ++heard; }
  void OnTriggerExit(engine::Collider&) override { ++heard; }
};

}  // namespace

int main() {
  engine::Engine e;
  std::vector<ZoneListener*> zones;
  // A 20 x 10 grid of zones, 6 units apart, radius 2.
  for (int i = 0; i < kTriggerZones; ++i) {
    engine::SceneObject& zone = e.CreateObject("zone");
    zone.transform().SetPosition({static_cast<float>(i % 20) * 6.f, 0, static_cast<float>(i / 20) * 6.f});
    auto& sphere = zone.AddComponent<engine::SphereCollider>();
    sphere.SetIsTrigger(true);
    sphere.SetRadius(2);
    zones.push_back(&zone.AddComponent<ZoneListener>());
  }
  std::vector<engine::SceneObject*> walkers;
  for (int i = 0; i < kWalkers; ++i) {
    engine::SceneObject& walker = e.CreateObject("walker");
    walker.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
    walker.AddComponent<engine::Rigidbody>();
    walkers.push_back(&walker);
  }
  auto place = [&](int step) {
    for (int i = 0; i < kWalkers; ++i) {
      // Each walks its own lane back and forth across the grid.
      const float x = 60.f + 60.f * std::sin(0.01f * static_cast<float>(step) + static_cast<float>(i));
      walkers[i]->transform().SetPosition({x, 0, static_cast<float>(i % 10) * 6.f + 0.5f});
    }
  };

  std::vector<double> stepMs;
  long long allocations = 0;
  for (int step = 0; step < kSteps; ++step) {
    place(step);
    const long long before = g_allocations.load();
    const double start = varnhold::bench::ThreadCpuMs();
    engine::Physics::StepTriggers(e);
    const double ms = varnhold::bench::ThreadCpuMs() - start;
    const long long made = g_allocations.load() - before;
    if (step >= kWarmSteps) {
      stepMs.push_back(ms);
      allocations += made;
    }
  }
  long long heard = 0;
  for (const ZoneListener* z : zones) heard += z->heard;
  const double perStep = static_cast<double>(allocations) / static_cast<double>(kSteps - kWarmSteps);
  std::printf("trigger pass: %d zones, %d walkers, %d steps\n", kTriggerZones, kWalkers, kSteps);
  std::printf("  time per step: mean %.4f ms, p99 %.4f ms (goal < 0.2 ms)\n", varnhold::bench::Mean(stepMs),
              varnhold::bench::Percentile99(stepMs));
  std::printf("  allocations per step after warm-up: %.2f (goal 0)\n", perStep);
  std::printf("  trigger callbacks heard: %lld\n", heard);
  return varnhold::bench::Mean(stepMs) < 0.2 && allocations == 0 ? 0 : 1;
}
