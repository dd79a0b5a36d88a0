#pragma once

#include <cstdint>
#include <memory>

#include "core/events/ipacket_observer.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "entities/bodies/pool_body_parts.h"
#include "entities/characters/character_body_parts.h"
#include "entities/characters/interaction_task.h"
#include "entities/network/body_entity_link.h"
#include "shared/map/tile_position.h"

namespace varnhold {

class CharacterActionsController;
class CharacterEntity;
class IEntityQuestMarker;
class NpcEntity;

// The behaviour component of an NPC body: the base of the enemy and service NPCs. It binds itself to the
// NPC the manager puts into the body, follows that NPC's server moves and teleports, names the body's
// quest marker, and offers the local player's interaction with NPCs.
class NpcController : public engine::Component, public INpcBody, public IPooledBodyPart {
 public:
  BodyPartRole PooledRole() const override { return BodyPartRole::NpcController; }
  void Awake() override;
  void OnDestroy() override;
  void OnDisable() override;

  // The NPC the body shows; null while pooled.
  NpcEntity* Entity() const;
  const Npc* NpcDefinition() const override;
  Guid ServerGuid() const;
  const std::shared_ptr<IPacketInstanceObserver>& PacketInstanceObserver() const {
    return _packetInstanceObserver;
  }
  // The body's character actions.
  varnhold::CharacterActionsController* NpcPlayerController() const { return _npcPlayerController.get(); }

  // The local player walks to the NPC if needed, then onInteractable runs with its id. Distances in half
  // tiles.
  static void RunInteractionTask(const Guid& serverGuid, std::int32_t interactionDistance,
                                 InteractionTask::OnInteractable onInteractable);
  static void OnTargetReached(const Guid& serverGuid, std::int32_t interactionDistance,
                              InteractionTask::OnInteractable onInteractable);
  // The spawned NPC with a body, or none.
  static CharacterEntity* GetCharacterEntity(const Guid& serverGuid);
  static bool IsValidForTarget(TilePosition target, std::int32_t interactionDistance);
  // True when the NPC refuses the local player as an invader; the invader popup then shows.
  static bool TryHandleInvaderInteraction(const Npc* npc);

 protected:
  // Runs at every binding; overrides call the base first, then subscribe their own handlers.
  virtual void OnNetworkEntitySet();
  // Removes the handlers from the observer held; overrides remove their own after the base.
  virtual void UnSubscribe();
  // The body's over-head quest view, or null.
  IEntityQuestMarker* EntityQuestUiView() const { return _entityQuestUiView.get(); }

 private:
  void OnReceiveNpcMovePacket(const std::shared_ptr<ServerPacket>& packet);
  void OnReceiveNpcTeleportPacket(const std::shared_ptr<ServerPacket>& packet);
  static const InteractionTask::Target& NpcTarget();

  BodyEntityLink _link;
  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  engine::Ref<varnhold::CharacterActionsController> _npcPlayerController;
  engine::Ref<IEntityQuestMarker> _entityQuestUiView;
  bool _subscribed = false;
};

}  // namespace varnhold
