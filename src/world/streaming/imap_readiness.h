#pragma once

#include "engine/engine.h"

namespace varnhold {

// Whether the pools and entity managers are ready for the player to see the map. The entities module
// registers its answer under this interface.
class IMapReadiness {
 public:
  virtual ~IMapReadiness() = default;

  static IMapReadiness* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->singletons().GetKept<IMapReadiness>();
  }

  // The player pool, then the NPC and static-object map pools.
  virtual bool PoolsInitialized() const = 0;
  // The player, NPC, static-entity and chest managers, in this order.
  virtual bool EntitiesInSafePositions() const = 0;
};

}  // namespace varnhold
