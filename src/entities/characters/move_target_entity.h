#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "core/services/inetwork_entity.h"
#include "shared/map/tile_position.h"
#include "shared/util/guid.h"

namespace varnhold {

class CharacterEntity;

// The player or NPC a character chases: where to walk at each check of the chase, and when it may stop
// and act.
struct MoveTargetEntity {
  // The squared tile distance the chased entity must move from the adopted goal before the goal follows.
  static constexpr std::int32_t GoalChangeDistanceSquared = 10;

  Guid ServerGuid;
  TilePosition CachedNextPosition = TilePosition::NullValue;
  TilePosition PreviousTargetPosition = TilePosition::NullValue;

  virtual ~MoveTargetEntity() = default;
  // The chased entity, or none once it no longer exists.
  virtual CharacterEntity* GetCharacterEntity() const = 0;

  TilePosition GetInterceptionPosition(TilePosition chaserPosition, std::int32_t mapId);
  // The target exists with a body, lies within range (half tiles) and is seen from the chaser's tile.
  bool IsValidForTargetAction(TilePosition chaserPosition, std::int32_t mapId, std::int32_t range) const;

 protected:
  // Takes the goals from the entity as it is now.
  explicit MoveTargetEntity(const CharacterEntity& entity);
};

class PlayerMoveTargetEntity : public MoveTargetEntity {
 public:
  explicit PlayerMoveTargetEntity(const CharacterEntity& entity) : MoveTargetEntity(entity) {}
  CharacterEntity* GetCharacterEntity() const override;
};

class NpcMoveTargetEntity : public MoveTargetEntity {
 public:
  explicit NpcMoveTargetEntity(const CharacterEntity& entity) : MoveTargetEntity(entity) {}
  CharacterEntity* GetCharacterEntity() const override;
};

// Thrown for a chase of an entity that is neither a player nor an NPC.
class NotSupportedMoveTarget : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct MoveTargetEntityFactory {
  // A player or NPC chase target; anything else (or none) throws NotSupportedMoveTarget.
  static std::shared_ptr<MoveTargetEntity> Create(INetworkEntity* entity);
};

// The tile a character entity is walking to; its own tile while it stands.
TilePosition NextPositionOf(const CharacterEntity& entity);

}  // namespace varnhold
