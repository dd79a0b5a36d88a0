/*
 * Ties a static object's body in the scene to the entity it currently shows, and runs the
 * walk-then-act flow behind the player's interactions. The object's state is read through the
 * body's link at the time of each call, so a body without an entity answers with null, an empty id
 * or no definition. Two things can keep the name plate visible, the selection and the quest
 * marker, and the handler of each also weighs the other. The static functions work from a server
 * id and look the entity up again after a walk, as it may have despawned by then.
 */
#include "entities/statics/static_entity_controller.h"

#include <utility>

#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_services.h"
#include "entities/characters/interaction_task.h"
#include "entities/network/interaction_helper.h"
#include "entities/npcs/npc_services.h"

namespace varnhold {

void StaticEntityController::Awake() {
  _link.Attach(object(), engine::Delegate<void()>(this, &StaticEntityController::OnEntityLinked));
  // A canvas or label that is already set is kept; the children are searched only for an unset
  // one.
  if (!NameCanvas)
    NameCanvas = engine::Ref<engine::Canvas>(object().GetComponentInChildren<engine::Canvas>(true));
  if (!Name) Name = engine::Ref<engine::Label>(object().GetComponentInChildren<engine::Label>(true));
  ShowNameCanvas(false);
  _entityQuestUiView = engine::Ref<IEntityQuestMarker>(object().GetComponentInChildren<IEntityQuestMarker>());
}

void StaticEntityController::OnEntityLinked() {
  // Both are needed below: the marker's identity takes the object's id from the definition and the
  // map from the entity.
  const StaticEntity* entity = Entity();
  auto definition = StaticObject();
  if (!entity || !definition) return;
  UpdateDisplayName();
  // The client adds the quest view to a body after its controllers woke.
  if (!_entityQuestUiView)
    _entityQuestUiView = engine::Ref<IEntityQuestMarker>(object().GetComponentInChildren<IEntityQuestMarker>(true));
  if (IEntityQuestMarker* marker = _entityQuestUiView.get()) {
    // The marker keeps this callback, so it holds a Ref instead of a bare pointer: a change
    // reported after the controller is gone does nothing.
    engine::Ref<StaticEntityController> self(this);
    marker->InitializeMarkers(
        std::make_shared<MapEntityDefinition>(EntityType::StaticEntity, definition->ServerData().ServerId,
                                              entity->MapId()),
        [self] {
          if (self) self->OnMarkerStateChange();
        });
  }
}

void StaticEntityController::UpdateDisplayName() {
  auto definition = StaticObject();
  if (Name && definition) Name->SetText(definition->StaticObjectData().Name);
}

bool StaticEntityController::NameCanvasShown() const { return NameCanvas && NameCanvas->enabled(); }

void StaticEntityController::ShowNameCanvas(bool shown) {
  if (NameCanvas) NameCanvas->SetEnabled(shown);
}

void StaticEntityController::OnSelectionChange(bool selected) {
  IStaticEntityController::OnSelectionChange(selected);
  const IEntityQuestMarker* marker = _entityQuestUiView.get();
  // Deselecting does not hide the plate while the quest marker still shows.
  ShowNameCanvas(selected || (marker && marker->IsShowingMarker()));
}

void StaticEntityController::OnMarkerStateChange() {
  if (!NameCanvas) return;
  const IEntityQuestMarker* marker = _entityQuestUiView.get();
  const bool markerShows = marker && marker->IsShowingMarker();
  // Acts only when the plate's state has to change. If the marker goes while the object is
  // selected, the plate stays, and the later deselection hides it.
  if (!NameCanvasShown() && markerShows) {
    ShowNameCanvas(true);
    UpdateDisplayName();
  } else if (NameCanvasShown() && !markerShows && !IsSelected()) {
    ShowNameCanvas(false);
  }
}

void StaticEntityController::OnDestroy() { _link.Detach(); }

// Null without a link and also when the linked entity is not a StaticEntity, so callers need just
// one check.
StaticEntity* StaticEntityController::Entity() const { return dynamic_cast<StaticEntity*>(_link.Entity()); }

Guid StaticEntityController::ServerGuid() const {
  const StaticEntity* entity = Entity();
  return entity ? entity->ServerGuid() : Guid::Empty;
}

std::shared_ptr<varnhold::StaticObject> StaticEntityController::StaticObject() const {
  const StaticEntity* entity = Entity();
  return entity ? entity->StaticObjectData : nullptr;
}

StaticEntity* StaticEntityController::GetStaticEntity(const Guid& serverGuid) {
  IEntityDirectory* directory = IEntityDirectory::Instance();
  auto* entity = directory ? dynamic_cast<StaticEntity*>(directory->GetEntity(serverGuid)) : nullptr;
  engine::SceneObject* body = entity ? entity->Body() : nullptr;
  // An entity that is still waiting for its body does not count as found.
  return body && body->GetComponent<StaticEntityController>() ? entity : nullptr;
}

bool StaticEntityController::IsValidForTarget(TilePosition target, std::int32_t interactionDistance,
                                              bool testLineOfSight) {
  CharacterActionsController* actions = InteractionTask::LocalCharacterActions();
  if (!actions || !actions->InProximity(target, interactionDistance)) return false;
  return !testLineOfSight || actions->HasLineOfSightWithoutGap(target);
}

void StaticEntityController::RunInteractionTask(const Guid& serverGuid, std::int32_t interactionDistance,
                                                OnInteractable onInteractable) {
  CharacterActionsController* actions = InteractionTask::LocalCharacterActions();
  StaticEntity* entity = GetStaticEntity(serverGuid);
  if (!actions || !entity) return;
  if (IsValidForTarget(entity->Position(), interactionDistance, true)) {
    onInteractable(serverGuid);
    return;
  }
  // The walk aims 2 inside the reach: with a distance of 6 it stops at 4, while the retest on
  // arrival still allows 6.
  actions->MoveToTarget(
      entity->Position(),
      [serverGuid, interactionDistance, onInteractable = std::move(onInteractable)] {
        OnTargetReached(serverGuid, interactionDistance, onInteractable);
      },
      interactionDistance - 2, false);
}

void StaticEntityController::OnTargetReached(const Guid& serverGuid, std::int32_t interactionDistance,
                                             OnInteractable onInteractable) {
  StaticEntity* entity = GetStaticEntity(serverGuid);
  // The action runs with the bare id even when the entity is gone, so each action must cope with
  // that: the station windows and the teleport look the id up again and do nothing without an
  // entity.
  if (!entity) {
    onInteractable(serverGuid);
    return;
  }
  // A static object does not move, so the retest lets the action through.
  const TilePosition at = entity->Position();
  // Line of sight is not asked for on arrival, only the distance. The last two callbacks capture
  // by reference and are valid only during this call.
  InteractionHelper::RetestTargetPosition(
      [at, interactionDistance] { return IsValidForTarget(at, interactionDistance, false); }, at,
      entity->Position(), [&] { RunInteractionTask(serverGuid, interactionDistance, onInteractable); },
      [&] { onInteractable(serverGuid); });
}

}  // namespace varnhold
