#pragma once

// What the benchmark programs share: this thread's processor time, the summaries of per-frame samples,
// and a map registry that answers every map with one list of entities.
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/engine.h"
#include "engine/scene_object.h"
#include "world/imap_entity_source.h"

namespace varnhold::bench {

// This thread's processor time in nanoseconds: on a shared machine wall time also counts the time other
// processes had.
inline double ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}
inline double ThreadCpuMs() { return ThreadCpuNs() / 1e6; }

inline double Mean(const std::vector<double>& values) {
  if (values.empty()) return 0;
  double total = 0;
  for (double v : values) total += v;
  return total / static_cast<double>(values.size());
}

inline double Percentile99(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(0.99 * static_cast<double>(values.size() - 1))];
}

// The map registry as the pools and markers see it: the same entities on every map and configuration.
class ListedMapEntities : public engine::Component, public IMapEntitySource {
 public:
  void Awake() override {
    engine().singletons().Set(typeid(IMapEntitySource), engine::Ref<engine::Component>(this));
  }
  std::vector<std::shared_ptr<MapEntityDefinition>> GetEntitiesForMap(std::int32_t, std::int32_t) override {
    return entities;
  }
  std::vector<std::shared_ptr<MapEntityDefinition>> entities;
};

}  // namespace varnhold::bench
