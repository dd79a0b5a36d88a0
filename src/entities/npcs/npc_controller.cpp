#include "entities/npcs/npc_controller.h"

#include "entities/characters/npc_entity.h"

namespace varnhold {

void NpcController::Awake() { _link.Attach(object()); }

void NpcController::OnDestroy() { _link.Detach(); }

NpcEntity* NpcController::Entity() const { return dynamic_cast<NpcEntity*>(_link.Entity()); }

const Npc* NpcController::NpcDefinition() const {
  const NpcEntity* entity = Entity();
  return entity ? entity->NpcData.get() : nullptr;
}

}  // namespace varnhold
