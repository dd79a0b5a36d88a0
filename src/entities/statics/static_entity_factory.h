#pragma once

#include <memory>

#include "entities/statics/static_entity.h"
#include "shared/packets/server/work_packets.h"

namespace varnhold {

// Chooses the kind of a static entity from its object's definition.
class StaticEntityFactory {
 public:
  // A work station, an exhaustible resource or a plain static entity, with the message's place and ids.
  static std::shared_ptr<StaticEntity> Create(const ServerSpawnStaticEntityPacket& message);
  // A resource that runs down in stages, at its exact position, with the message's stage.
  static std::shared_ptr<DepletableStaticEntity> Create(
      const ServerSpawnDepletableStaticEntityPacket& message);
};

}  // namespace varnhold
