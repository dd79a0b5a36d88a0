#pragma once

#include <cstdint>
#include <optional>

#include "engine/engine.h"

namespace varnhold {

// What the static-object pool asks of the task-quest manager: the static object that a task spawner
// spawns. The task-quest manager registers itself under this interface when it is created.
class ITaskSpawnSource {
 public:
  virtual ~ITaskSpawnSource() = default;

  static ITaskSpawnSource* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->singletons().GetKept<ITaskSpawnSource>();
  }

  // The static-object id recorded for the task spawner; none for a spawner id it does not know.
  virtual std::optional<std::int32_t> GetSpawnedId(std::int32_t entitySpawnerId) = 0;
};

}  // namespace varnhold
