#pragma once

#include <cstdint>
#include <string>

#include "engine/routine.h"
#include "engine/scene_object.h"
#include "entities/zones/imap_pools.h"
#include "world/imap_entity_source.h"
#include "world/maps/imap_change_participants.h"
#include "world/streaming/imap_readiness.h"

namespace varnhold {

// The map change's steps that belong to the pools, cinematics and zones, the overlay's question whether
// the map may be shown, and the map registry's entities as the pools read them: one component that
// registers under each of those interfaces and passes every call to the manager in charge. A step whose
// manager is missing is skipped.
class MapChangeParticipants : public engine::Component,
                              public IMapChangeParticipants,
                              public IMapPools,
                              public IMapReadiness,
                              public IMapEntitySource {
 public:
  void Awake() override;
  void OnDestroy() override;

  engine::Routine LoadCinematics(std::string address) override;
  void CleanupMountAndPetPools() override;
  engine::Routine LoadNpcPool(std::int32_t mapId, std::int32_t configId, bool lazyPool,
                              TilePosition playerTile) override;
  engine::Routine LoadStaticObjectPool(std::int32_t mapId, std::int32_t configId, bool lazyPool,
                                       TilePosition playerTile) override;
  void SetCurrentZoneFromPosition(engine::Vector3 position) override;
  float NpcPoolProgress() const override;
  float StaticObjectPoolProgress() const override;

  bool PoolsInitialized() const override;
  bool EntitiesInSafePositions() const override;
  // Empty, logged, for a map or configuration the registry does not know.
  std::vector<std::shared_ptr<MapEntityDefinition>> GetEntitiesForMap(std::int32_t mapId,
                                                                      std::int32_t configId) override;
};

}  // namespace varnhold
