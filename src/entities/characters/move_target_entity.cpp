/*
 * Tells a chasing character which tile to head for and whether it may already act on its target.
 * The factory wraps a player or NPC in the matching subclass, which differs only in how the
 * directory is asked for the entity. The target is held by server id and looked up again on each
 * call, so a despawned one shows up as null. GetInterceptionPosition updates the two cached goals,
 * while IsValidForTargetAction reads just the target's present tile.
 */
#include "entities/characters/move_target_entity.h"

#include <string>

#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_services.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "world/path_manager.h"

namespace varnhold {

namespace {

// Without a path manager nothing counts as seen, so a chase heads for the target's next tile and
// no action is allowed.
bool LineOfSight(TilePosition from, TilePosition to, std::int32_t mapId) {
  PathManager* paths = PathManager::Instance();
  return paths && paths->HasLineOfSight(from, to, mapId);
}

}  // namespace

TilePosition NextPositionOf(const CharacterEntity& entity) {
  if (const auto* actions =
          dynamic_cast<const CharacterActionsController*>(entity.CharacterActionsController))
    return actions->NextPosition();
  return entity.Position();
}

// The entity is passed in because the virtual lookup of the subclass cannot be used while the base
// is being constructed. The cached goals are thus usable even if the target vanishes before the
// first check.
MoveTargetEntity::MoveTargetEntity(const CharacterEntity& entity)
    : ServerGuid(entity.ServerGuid()),
      CachedNextPosition(NextPositionOf(entity)),
      PreviousTargetPosition(entity.Position()) {}

TilePosition MoveTargetEntity::GetInterceptionPosition(TilePosition chaser, std::int32_t mapId) {
  const CharacterEntity* target = GetCharacterEntity();
  // Gone: head for where it was going.
  if (!target) return CachedNextPosition;
  CachedNextPosition = NextPositionOf(*target);
  const TilePosition standing = target->Position();
  if (CachedNextPosition == standing) return CachedNextPosition;
  const std::int32_t chaserToNext = TilePosition::DistanceSquaredBetween(chaser, CachedNextPosition);
  const std::int32_t targetToNext = TilePosition::DistanceSquaredBetween(standing, CachedNextPosition);
  // Example: the target stands at (5,0) heading for (2,0) and the chaser is at (0,0). The squared
  // distances are 4 and 9, so the chaser is ahead and may follow the target itself. With equal
  // distances it goes to the next tile.
  if (chaserToNext >= targetToNext || !LineOfSight(chaser, standing, mapId)) return CachedNextPosition;
  // Ahead of the target and seeing it: follow the target itself, but only by steps of a few tiles, so
  // that the chase does not ask for a path at every tile the target walks.
  if (TilePosition::DistanceSquaredBetween(PreviousTargetPosition, standing) >= GoalChangeDistanceSquared)
    PreviousTargetPosition = standing;
  return PreviousTargetPosition;
}

bool MoveTargetEntity::IsValidForTargetAction(TilePosition chaser, std::int32_t mapId,
                                              std::int32_t range) const {
  const CharacterEntity* target = GetCharacterEntity();
  if (!target || !target->CharacterActionsController) return false;
  const TilePosition at = target->Position();
  return TilePosition::InProximity(chaser, at, range) && LineOfSight(chaser, at, mapId);
}

CharacterEntity* PlayerMoveTargetEntity::GetCharacterEntity() const {
  IEntityDirectory* directory = IEntityDirectory::Instance();
  return directory ? dynamic_cast<CharacterEntity*>(directory->GetPlayerData(ServerGuid)) : nullptr;
}

CharacterEntity* NpcMoveTargetEntity::GetCharacterEntity() const {
  IEntityDirectory* directory = IEntityDirectory::Instance();
  return directory ? dynamic_cast<CharacterEntity*>(directory->GetNpc(ServerGuid)) : nullptr;
}

std::shared_ptr<MoveTargetEntity> MoveTargetEntityFactory::Create(INetworkEntity* entity) {
  if (const auto* player = dynamic_cast<const PlayerEntity*>(entity))
    return std::make_shared<PlayerMoveTargetEntity>(*player);
  if (const auto* npc = dynamic_cast<const NpcEntity*>(entity))
    return std::make_shared<NpcMoveTargetEntity>(*npc);
  // A null entity fails both casts as well and is told apart only by the message.
  throw NotSupportedMoveTarget(entity ? "Chase of an entity that is neither a player nor an NPC"
                                      : "Chase of no entity");
}

}  // namespace varnhold
