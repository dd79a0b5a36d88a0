#pragma once

#include <cstdint>

#include "core/services/inetwork_entity.h"
#include "entities/network/network_entity.h"
#include "shared/stats/stats.h"

namespace varnhold {

// The HUD sits above the entities and reads their own controllers: these find one on an entity the HUD
// was handed as the core's entity interface. Null (or 0) for no entity, a destroyed one, or one without
// that controller.
template <class T>
T* EntityControllerOf(INetworkEntity* entity) {
  auto* networkEntity = dynamic_cast<NetworkEntity*>(entity);
  if (!networkEntity || networkEntity->IsDestroyed()) return nullptr;
  return networkEntity->GetController<T>();
}

// The entity as a player (its account id, its home realm), or null for another kind or a destroyed one.
class PlayerEntity;
PlayerEntity* EntityPlayerOf(INetworkEntity* entity);

// The entity's value of the stat; 0 without stats or when its table lacks the stat.
std::int32_t EntityStatOf(INetworkEntity* entity, StatType statType);
// The entity's maximum health as its health controller answers it; 0 without one.
std::int32_t EntityMaxHealthOf(INetworkEntity* entity);

}  // namespace varnhold
