#pragma once

#include <cstdint>
#include <memory>

#include "core/definitions/server_object.h"
#include "shared/map/map_entity_asset.h"

namespace varnhold {

// The definition a map entity of the grid stands for.
class ServerObjectFinder {
 public:
  // NPCs from the NPC table, the static kinds from the static-object table (stub copies for unknown ids);
  // every other entity type, and values outside the enumeration: none.
  static std::shared_ptr<ServerObject> Find(std::int32_t entityId, EntityType entityType);
  static std::shared_ptr<ServerObject> GetNpcServerObject(std::int32_t entityId);
  static std::shared_ptr<ServerObject> GetStaticServerObject(std::int32_t entityId);
};

}  // namespace varnhold
