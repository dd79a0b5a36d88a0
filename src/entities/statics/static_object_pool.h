#pragma once

#include <cstdint>
#include <memory>

#include "core/definitions/static_object.h"
#include "core/scenes/loading_progress.h"
#include "entities/bodies/body_data.h"
#include "entities/bodies/definition_body_pool.h"
#include "entities/statics/static_entity.h"

namespace varnhold {

// The bodies of a map's static objects: resource nodes, work stations, portals, labels and the like,
// placed or from resource and task spawners.
class StaticObjectPool
    : public DefinitionBodyPool<StaticObject, StaticEntity, StaticBodyData, StaticObjectPool> {
 public:
  static constexpr const char* PoolName = LoadingProgress::StaticObjectPool;
  static std::shared_ptr<StaticObject> FindDefinition(std::int32_t staticObjectId);
  static std::int32_t DefinitionIdOf(const StaticEntity& entity) { return entity.StaticObjectId; }

  std::string PooledTypes() const override { return "Static Objects"; }

 protected:
  Assets Select(std::int32_t mapId, std::int32_t configId, const TilePosition* near) override;
};

}  // namespace varnhold
