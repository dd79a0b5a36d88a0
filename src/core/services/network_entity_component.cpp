/*
 * Stores the entity link before raising the event, so listeners already read the new entity.
 */
#include "core/services/network_entity_component.h"

namespace varnhold {

void NetworkEntityComponent::SetNetworkEntity(INetworkEntity* networkEntity) {
  _networkEntity = networkEntity;
  OnNetworkEntitySet.Invoke();
}

}  // namespace varnhold
