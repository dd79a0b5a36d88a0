#include "entities/statics/static_entity_controller.h"

namespace varnhold {

void StaticEntityController::Awake() {
  _link.Attach(object(), engine::Delegate<void()>(this, &StaticEntityController::OnEntityLinked));
}

void StaticEntityController::OnDestroy() { _link.Detach(); }

StaticEntity* StaticEntityController::Entity() const { return dynamic_cast<StaticEntity*>(_link.Entity()); }

std::shared_ptr<varnhold::StaticObject> StaticEntityController::StaticObject() const {
  const StaticEntity* entity = Entity();
  return entity ? entity->StaticObjectData : nullptr;
}

}  // namespace varnhold
