#pragma once

#include "core/services/inetwork_entity.h"
#include "engine/event.h"
#include "engine/scene_object.h"

namespace varnhold {

// Carried by every body template: the link back from a pooled body to the entity it stands for. The
// body's own components listen to OnNetworkEntitySet from their creation on to learn their entity.
class NetworkEntityComponent : public engine::Component {
 public:
  engine::Event<> OnNetworkEntitySet;

  INetworkEntity* NetworkEntity() const { return _networkEntity; }
  // Raises OnNetworkEntitySet.
  void SetNetworkEntity(INetworkEntity* networkEntity);
  // Unlinks without raising anything: the body is going back to its pool.
  void ClearNetworkEntity() { _networkEntity = nullptr; }

  // An entity is linked and it is initialized.
  bool IsReady() const { return _networkEntity && _networkEntity->Initialized(); }

 private:
  // Cleared by the entity when it unlinks, before it goes.
  INetworkEntity* _networkEntity = nullptr;
};

}  // namespace varnhold
