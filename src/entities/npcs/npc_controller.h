#pragma once

#include "engine/scene_object.h"
#include "entities/characters/character_body_parts.h"
#include "entities/network/body_entity_link.h"

namespace varnhold {

class NpcEntity;

// The behaviour component of an NPC body: the base of the enemy and service NPCs. It knows the NPC it
// shows through the body's link.
class NpcController : public engine::Component, public INpcBody {
 public:
  void Awake() override;
  void OnDestroy() override;

  // The NPC the body shows; null while pooled.
  NpcEntity* Entity() const;
  const Npc* NpcDefinition() const override;

 private:
  BodyEntityLink _link;
};

}  // namespace varnhold
