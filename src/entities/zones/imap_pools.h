#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "engine/routine.h"
#include "shared/map/tile_position.h"

namespace varnhold {

// The map pools as zone entry refills them: bodies near a tile of a map and configuration. The pools
// register themselves under this interface.
class IMapPools {
 public:
  virtual ~IMapPools() = default;

  static IMapPools* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->singletons().GetKept<IMapPools>();
  }

  virtual engine::Routine LoadNpcPool(std::int32_t mapId, std::int32_t configId, bool lazyPool,
                                      TilePosition tile) = 0;
  virtual engine::Routine LoadStaticObjectPool(std::int32_t mapId, std::int32_t configId, bool lazyPool,
                                               TilePosition tile) = 0;
};

}  // namespace varnhold
