/*
 * Ties a pooled body to the NPC entity linked to it. The link calls OnNetworkEntitySet, which
 * takes the entity's packet observer, subscribes the move and teleport handlers and sets up the
 * quest marker; the handlers pass what they receive to the body's character actions. UnSubscribe
 * undoes the subscriptions when the body is disabled or destroyed, or before it is bound again.
 * The static half serves the local player: it describes NPCs to InteractionTask, which needs a
 * lookup by id and a test for refused invaders.
 */
#include "entities/npcs/npc_controller.h"

#include <utility>

#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_services.h"
#include "entities/characters/npc_entity.h"
#include "entities/npcs/npc_services.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/util/logger.h"

namespace varnhold {

void NpcController::Awake() {
  _link.Attach(object(), engine::Delegate<void()>(this, &NpcController::OnNetworkEntitySet));
  _entityQuestUiView = engine::Ref<IEntityQuestMarker>(object().GetComponentInChildren<IEntityQuestMarker>());
}

void NpcController::OnDestroy() {
  // OnDestroy is an ordinary callback and not the C++ destructor, so this virtual call still
  // reaches a derived class's override and removes its handlers too.
  UnSubscribe();
  _link.Detach();
}

void NpcController::OnDisable() { UnSubscribe(); }

// Null both when nothing is linked and when the linked entity is not an NPC; OnNetworkEntitySet
// looks at the link itself to tell the two apart.
NpcEntity* NpcController::Entity() const { return dynamic_cast<NpcEntity*>(_link.Entity()); }

const Npc* NpcController::NpcDefinition() const {
  const NpcEntity* entity = Entity();
  return entity ? entity->NpcData.get() : nullptr;
}

Guid NpcController::ServerGuid() const {
  const NpcEntity* entity = Entity();
  return entity ? entity->ServerGuid() : Guid::Empty;
}

void NpcController::OnNetworkEntitySet() {
  // A body bound again without going back to its pool first still listens to the earlier NPC.
  if (_subscribed) UnSubscribe();
  INetworkEntity* linked = _link.Entity();
  NpcEntity* entity = Entity();
  // An empty link is no error: it passes this test, and the method ends quietly further down, once
  // the actions controller has been looked up.
  if (linked && !entity) {
    Logger::Instance().LogError("NPC body " + object().name + " given an entity that is not an NPC");
    return;
  }
  _npcPlayerController = engine::Ref<varnhold::CharacterActionsController>(
      object().GetComponent<varnhold::CharacterActionsController>());
  if (!entity) return;
  // The observer is held as a member because UnSubscribe must address the one subscribed to, even
  // after the link has moved on to another entity.
  _packetInstanceObserver = entity->PacketInstanceObserver();
  if (_packetInstanceObserver) {
    _packetInstanceObserver->Subscribe<ServerMoveEntityPacket>(
        PacketAction(this, &NpcController::OnReceiveNpcMovePacket));
    _packetInstanceObserver->Subscribe<ServerTeleportEntityPacket>(
        PacketAction(this, &NpcController::OnReceiveNpcTeleportPacket));
    _subscribed = true;
  }
  // The client adds the quest view to a body after its controllers woke.
  if (!_entityQuestUiView)
    _entityQuestUiView = engine::Ref<IEntityQuestMarker>(object().GetComponentInChildren<IEntityQuestMarker>(true));
  // An NPC with ServerId 12 on map 3 gets its markers for the definition (Npc, 12, 3). Without
  // NpcData there is no ServerId to name, so the marker is left as it was.
  if (IEntityQuestMarker* marker = _entityQuestUiView.get(); marker && entity->NpcData) {
    marker->InitializeMarkers(std::make_shared<MapEntityDefinition>(
                                  EntityType::Npc, entity->NpcData->ServerData().ServerId, entity->MapId()),
                              nullptr);
  }
}

void NpcController::UnSubscribe() {
  // The test is on the observer and not on _subscribed, and the observer is kept afterwards. A
  // derived override can therefore still reach it after calling this base version, and a disable
  // followed by a destroy runs the removal twice.
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Unsubscribe<ServerMoveEntityPacket>(
      PacketAction(this, &NpcController::OnReceiveNpcMovePacket));
  _packetInstanceObserver->Unsubscribe<ServerTeleportEntityPacket>(
      PacketAction(this, &NpcController::OnReceiveNpcTeleportPacket));
  _subscribed = false;
}

void NpcController::OnReceiveNpcMovePacket(const std::shared_ptr<ServerPacket>& packet) {
  auto move = PacketAs<ServerMoveEntityPacket>(packet);
  if (move && _npcPlayerController) _npcPlayerController->SetMovePath(move->Path, move->Speed);
}

void NpcController::OnReceiveNpcTeleportPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto teleport = PacketAs<ServerTeleportEntityPacket>(packet);
  if (teleport && _npcPlayerController) {
    _npcPlayerController->Teleport(teleport->Position, teleport->RotationY, teleport->MapId,
                                   teleport->ConfigId, false);
  }
}

// ---- the local player's interaction with an NPC ---------------------------------------------------------

const InteractionTask::Target& NpcController::NpcTarget() {
  // Built once, at the first call, and shared by all NPCs: it holds no instance, and the NPC is
  // looked up by id through GetCharacterEntity. The test answers true for an NPC that refuses the
  // player, and by then the popup has been requested.
  static const InteractionTask::Target target{&NpcController::GetCharacterEntity,
                                              [](CharacterEntity& npc) {
                                                const auto* entity = dynamic_cast<const NpcEntity*>(&npc);
                                                return entity &&
                                                       TryHandleInvaderInteraction(entity->NpcData.get());
                                              },
                                              false};
  return target;
}

void NpcController::RunInteractionTask(const Guid& serverGuid, std::int32_t interactionDistance,
                                       InteractionTask::OnInteractable onInteractable) {
  InteractionTask::Run(NpcTarget(), serverGuid, interactionDistance, std::move(onInteractable));
}

void NpcController::OnTargetReached(const Guid& serverGuid, std::int32_t interactionDistance,
                                    InteractionTask::OnInteractable onInteractable) {
  InteractionTask::OnTargetReached(NpcTarget(), serverGuid, interactionDistance, std::move(onInteractable));
}

CharacterEntity* NpcController::GetCharacterEntity(const Guid& serverGuid) {
  IEntityDirectory* directory = IEntityDirectory::Instance();
  auto* npc = directory ? dynamic_cast<CharacterEntity*>(directory->GetNpc(serverGuid)) : nullptr;
  // NpcManager fills CharacterActionsController once a body is loaded and clears it on release, so
  // an NPC without a usable body counts as not found.
  return npc && npc->CharacterActionsController ? npc : nullptr;
}

bool NpcController::IsValidForTarget(TilePosition target, std::int32_t interactionDistance) {
  return InteractionTask::IsValidForTarget(target, interactionDistance);
}

bool NpcController::TryHandleInvaderInteraction(const Npc* npc) {
  const auto* interactable = dynamic_cast<const InteractableNpc*>(npc);
  // A null npc also ends here, since casting null gives null; the lines below may therefore use
  // npc freely. An NPC that is not interactable is never a refusal.
  if (!interactable || interactable->CanInteractWith()) return false;
  if (INpcInvaderPopup* popup = INpcInvaderPopup::Instance()) {
    popup->ShowInvaderPopup(*interactable);
  } else {
    Logger::Instance().LogError("No invader popup for NPC " + std::to_string(npc->ServerData().ServerId));
  }
  // A missing popup is logged but does not change the answer: the interaction stays refused.
  return true;
}

}  // namespace varnhold
