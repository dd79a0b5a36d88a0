#pragma once

#include <optional>
#include <typeindex>
#include <vector>

#include "entities/characters/icharacter_actions_controller.h"
#include "entities/network/network_entity.h"
#include "shared/characters/character_action.h"
#include "shared/time/date_time.h"

namespace varnhold {

// A player or an NPC. Once a body is linked, position and path changes go to the body's character actions
// component; without it they are only stored.
class CharacterEntity : public NetworkEntity {
 public:
  // Set by the spawn code when a body is linked, cleared before the body goes back to its pool.
  ICharacterActionsController* CharacterActionsController = nullptr;
  // When the current move path arrived: the spawn catch-up advances the character by the time since.
  std::optional<DateTime> MoveOnPathReceivedAt;
  varnhold::CharacterAction CharacterAction;
  // Of the current path, as the server sends it; writing it does not restart a path.
  float MoveSpeed = 0.0f;
  // Degrees.
  float SpawnRotationY = 0.0f;

  engine::Transform* ActiveTransform() const override;
  bool IsCharacter() const override { return true; }
  bool Visible() const override;
  TilePosition Position() const override;
  // Stores the tile; with a body, teleports it there on the entity's map and configuration.
  void SetPosition(const TilePosition& position) override;

  // Map-local tiles.
  const std::vector<TilePosition>& MoveOnPath() const { return _moveOnPath; }
  // Stores the path; with a body, starts it at the current MoveSpeed.
  void SetMoveOnPath(std::vector<TilePosition> path);

 protected:
  CharacterEntity(const Guid& serverGuid, std::type_index entityClass)
      : NetworkEntity(serverGuid, entityClass) {}

  // Teleport to the spawn tile, the spawn action and the stored path: the body's side of activation.
  void PlaceBodyForSpawn();

 private:
  std::vector<TilePosition> _moveOnPath;
};

}  // namespace varnhold
