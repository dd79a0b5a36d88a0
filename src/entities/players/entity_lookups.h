#pragma once

#include "core/services/inetwork_entity.h"
#include "entities/characters/character_services.h"
#include "shared/util/guid.h"

namespace varnhold {

// The player manager answers the entity directory for every kind of spawned entity, but the NPC and
// static-entity managers build on the players. So each of them registers under its lookup here when it
// becomes the scene's manager, and the directory passes the question on.

class INpcLookup {
 public:
  virtual ~INpcLookup() = default;
  static INpcLookup* Instance() { return RegisteredService<INpcLookup>(); }
  // The spawned NPC with that id, or none.
  virtual INetworkEntity* GetNpc(const Guid& serverId) const = 0;
};

class IStaticEntityLookup {
 public:
  virtual ~IStaticEntityLookup() = default;
  static IStaticEntityLookup* Instance() { return RegisteredService<IStaticEntityLookup>(); }
  // The spawned static entity with that id, or none.
  virtual INetworkEntity* GetEntity(const Guid& serverId) const = 0;
};

}  // namespace varnhold
