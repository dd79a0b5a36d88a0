#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "shared/map/map_entity_asset.h"

namespace varnhold {

// The entities that a map places, as the map registry knows them. The registry registers itself under
// this interface when it is created; the map pools read it to choose the bodies a map needs.
class IMapEntitySource {
 public:
  virtual ~IMapEntitySource() = default;

  // The registered source, or null when there is none (or it has been destroyed).
  static IMapEntitySource* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->singletons().GetKept<IMapEntitySource>();
  }

  // The map entities of a map in one of its configurations, in their authored order; empty for a map or
  // configuration the registry does not know.
  virtual std::vector<std::shared_ptr<MapEntityDefinition>> GetEntitiesForMap(std::int32_t mapId,
                                                                              std::int32_t configId) = 0;
};

}  // namespace varnhold
