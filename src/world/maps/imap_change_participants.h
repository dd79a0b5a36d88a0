#pragma once

#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "engine/math_types.h"
#include "engine/routine.h"
#include "shared/map/tile_position.h"

namespace varnhold {

// The parts of the map change that belong to the pools, cinematics and zones (the entity managers answer
// through ISpawnManager). The entities module registers one object under this interface; without it those
// steps are skipped.
class IMapChangeParticipants {
 public:
  virtual ~IMapChangeParticipants() = default;

  static IMapChangeParticipants* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->singletons().GetKept<IMapChangeParticipants>();
  }

  virtual engine::Routine LoadCinematics(std::string address) = 0;
  // Empties the mount and pet body pools.
  virtual void CleanupMountAndPetPools() = 0;
  virtual engine::Routine LoadNpcPool(std::int32_t mapId, std::int32_t configId, bool lazyPool,
                                      TilePosition playerTile) = 0;
  virtual engine::Routine LoadStaticObjectPool(std::int32_t mapId, std::int32_t configId, bool lazyPool,
                                               TilePosition playerTile) = 0;
  virtual void SetCurrentZoneFromPosition(engine::Vector3 position) = 0;
  // 0..1 of the two map pools, for the loading bar.
  virtual float NpcPoolProgress() const { return 1; }
  virtual float StaticObjectPoolProgress() const { return 1; }
};

}  // namespace varnhold
