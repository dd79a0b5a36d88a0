/*
 * Keeps a character's tile and move path on the entity and mirrors them onto the linked body, if
 * there is one. Reads of the position prefer the body, since it moves on while the stored tile
 * stays at the last one set.
 */
#include "entities/characters/character_entity.h"

#include <utility>

namespace varnhold {

engine::Transform* CharacterEntity::ActiveTransform() const {
  return CharacterActionsController ? CharacterActionsController->ActiveTransform() : nullptr;
}

bool CharacterEntity::Visible() const {
  return CharacterActionsController && CharacterActionsController->object().activeInHierarchy();
}

TilePosition CharacterEntity::Position() const {
  return CharacterActionsController ? CharacterActionsController->Position() : _position;
}

void CharacterEntity::SetPosition(const TilePosition& position) {
  _position = position;
  if (CharacterActionsController) {
    CharacterActionsController->Teleport(position, std::nullopt, MapId(), MapConfigId(), false);
  }
}

void CharacterEntity::SetMoveOnPath(std::vector<TilePosition> path) {
  _moveOnPath = std::move(path);
  // The stored path is passed because the argument has been moved from. It starts at the MoveSpeed
  // held now, so a new speed must be written first.
  if (CharacterActionsController) CharacterActionsController->SetMovePath(_moveOnPath, MoveSpeed);
}

void CharacterEntity::PlaceBodyForSpawn() {
  if (!CharacterActionsController) return;
  // The stored tile: once the body is linked, Position reads the body, which still stands where it was pooled.
  CharacterActionsController->Teleport(_position, std::nullopt, MapId(), MapConfigId(), true);
  // Follows the teleport, since a body has no map before its first one.
  CharacterActionsController->SetCharacterAction(CharacterAction);
  CharacterActionsController->SetMovePath(_moveOnPath, MoveSpeed);
}

}  // namespace varnhold
