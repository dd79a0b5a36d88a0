#include "entities/network/body_entity_link.h"

#include <utility>

namespace varnhold {

void BodyEntityLink::Attach(engine::SceneObject& body, engine::Delegate<void()> onLinked) {
  Detach();
  _link = engine::Ref<NetworkEntityComponent>(body.GetComponent<NetworkEntityComponent>());
  _onLinked = std::move(onLinked);
  if (_link && _onLinked) _link->OnNetworkEntitySet += _onLinked;
}

void BodyEntityLink::Detach() {
  if (_link && _onLinked) _link->OnNetworkEntitySet -= _onLinked;
  _link = nullptr;
  _onLinked = {};
}

}  // namespace varnhold
