#pragma once

#include "core/services/inetwork_entity.h"
#include "core/services/network_entity_component.h"
#include "engine/delegate.h"
#include "engine/object.h"
#include "engine/scene_object.h"

namespace varnhold {

// Held by a component of a pooled body to learn the entity the body stands for from the body's
// NetworkEntityComponent, each time the body is linked again. Attach on creation, Detach on destruction.
class BodyEntityLink {
 public:
  // onLinked runs after every link (may be empty).
  void Attach(engine::SceneObject& body, engine::Delegate<void()> onLinked = {});
  void Detach();

  // The entity the body stands for; null while it is pooled.
  INetworkEntity* Entity() const { return _link ? _link->NetworkEntity() : nullptr; }

 private:
  engine::Ref<NetworkEntityComponent> _link;
  engine::Delegate<void()> _onLinked;
};

}  // namespace varnhold
