/*
 * Lets the local player act on a target known by server id: at once when it is near and seen,
 * otherwise after a walk to it. Run looks the target up and either acts or hands the character
 * actions a callback that leads to OnTargetReached. No state is kept here: what the arrival needs
 * travels in that callback, and the target is looked up again by its id.
 */
#include "entities/characters/interaction_task.h"

#include <utility>

#include "core/events/entity_event_system.h"
#include "core/services/iplayer_manager.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_entity.h"
#include "entities/network/interaction_helper.h"

namespace varnhold {

// A dynamic_cast of null gives null, so having no local player ends as none, just like a local
// player without the component.
CharacterActionsController* InteractionTask::LocalCharacterActions() {
  auto* local = dynamic_cast<CharacterEntity*>(IPlayerManager::LocalPlayer());
  return local ? dynamic_cast<CharacterActionsController*>(local->CharacterActionsController) : nullptr;
}

bool InteractionTask::IsValidForTarget(TilePosition target, std::int32_t interactionDistance) {
  CharacterActionsController* actions = LocalCharacterActions();
  return actions && actions->InProximity(target, interactionDistance) && actions->HasLineOfSight(target);
}

void InteractionTask::Run(const Target& target, const Guid& serverGuid, std::int32_t interactionDistance,
                          OnInteractable onInteractable) {
  CharacterActionsController* actions = LocalCharacterActions();
  if (!actions) return;
  CharacterEntity* entity = target.find(serverGuid);
  if (!entity) return;
  if (IsValidForTarget(entity->Position(), interactionDistance)) {
    // Run asks for a refusal only once the target is in range; for a distant one the question
    // waits until arrival.
    if (target.refuse && target.refuse(*entity)) return;
    actions->CancelPath(TilePosition::NullValue, nullptr);
    onInteractable(serverGuid);
    return;
  }
  // The walk stops one tile inside the distance at which the interaction is allowed.
  actions->MoveToTargetEntity(
      entity,
      [target, serverGuid, interactionDistance, onInteractable = std::move(onInteractable)] {
        // May run after Run has returned, so the lambda holds copies, and an id instead of the
        // entity pointer. With an interaction distance of 6 half tiles the walk is given 4.
        OnTargetReached(target, serverGuid, interactionDistance, onInteractable);
      },
      interactionDistance - 2);
}

void InteractionTask::OnTargetReached(const Target& target, const Guid& serverGuid,
                                      std::int32_t interactionDistance, OnInteractable onInteractable) {
  CharacterEntity* entity = target.find(serverGuid);
  if (!entity) {
    onInteractable(serverGuid);
    return;
  }
  if (target.refuse && target.refuse(*entity)) return;
  // Both tiles are read in this one step, so the retest always lets the interaction through.
  const TilePosition at = entity->Position();
  InteractionHelper::RetestTargetPosition(
      [at, interactionDistance] { return IsValidForTarget(at, interactionDistance); }, at, entity->Position(),
      [&] { Run(target, serverGuid, interactionDistance, onInteractable); },
      [&] { onInteractable(serverGuid); });
  // Reached only for a target that was found and not refused; the two early returns above raise no
  // event.
  if (target.raisePositionReached)
    EntityEventSystem::SendEvent(EventType::PlayerTargetPositionReached, IPlayerManager::LocalPlayer());
}

}  // namespace varnhold
