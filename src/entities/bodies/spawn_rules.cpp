/*
 * Answers the spawn managers' questions from the current singletons on each call and keeps no
 * state of its own. The local-player queries share one lookup of the player's body, and a missing
 * manager, grid or engine gives an empty or fallback result rather than an error. CatchUp is the
 * one function here that changes an entity.
 */
#include "entities/bodies/spawn_rules.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/services/iplayer_manager.h"
#include "engine/engine.h"
#include "entities/characters/character_actions_controller.h"
#include "shared/map/bresenham_utils.h"
#include "shared/time/date_time.h"
#include "world/grid_system_runtime.h"
#include "world/maps/iactive_map.h"

namespace varnhold {
namespace {

// Null when there is no player manager, when the local entity is absent or not a CharacterEntity,
// or when it has no controller yet; dynamic_cast passes a null entity through as null.
ICharacterActionsController* LocalBody() {
  IPlayerManager* players = IPlayerManager::Instance();
  auto* local = players ? dynamic_cast<CharacterEntity*>(players->LocalPlayerEntity()) : nullptr;
  return local ? local->CharacterActionsController : nullptr;
}

}  // namespace

std::optional<std::int32_t> SpawnRules::LocalPlayerMapId() {
  ICharacterActionsController* body = LocalBody();
  if (!body) return std::nullopt;
  return body->MapId();
}

std::optional<TilePosition> SpawnRules::LocalPlayerTile() {
  ICharacterActionsController* body = LocalBody();
  if (!body) return std::nullopt;
  return body->Position();
}

bool SpawnRules::OnLocalPlayerMap(std::int32_t mapId) {
  const std::optional<std::int32_t> local = LocalPlayerMapId();
  return !local || *local == mapId;
}

engine::Vector3 SpawnRules::WorldPosition(TilePosition tile, std::int32_t mapId) {
  if (GridSystemRuntime* grid = GridSystemRuntime::Instance())
    return grid->GridSpaceToWorldSpace(tile, mapId);
  // Without a grid the map id plays no part: the tile is only scaled by TileSize.
  return GridSystemRuntime::TileSize * tile.ToVector3();
}

bool SpawnRules::IsMapReady(TilePosition tile) {
  GridSystemRuntime* grid = GridSystemRuntime::Instance();
  return grid && grid->IsMapReady(tile);
}

std::optional<std::int32_t> SpawnRules::ActiveMapId() {
  IActiveMap* map = IActiveMap::Instance();
  if (!map) return std::nullopt;
  return map->ActiveMapId();
}

// An entity without a path or without a receive time is left untouched. Otherwise a path received
// 300 seconds ago is walked for 120, and one stamped 5 seconds ahead of the clock for 0.
void SpawnRules::CatchUp(CharacterEntity& entity) {
  if (entity.MoveOnPath().empty() || !entity.MoveOnPathReceivedAt) return;
  auto elapsed = static_cast<float>((DateTime::UtcNow() - *entity.MoveOnPathReceivedAt).TotalSeconds());
  // A clock that went backwards advances nothing; a path that is long stale advances at most this far.
  elapsed = std::clamp(elapsed, 0.0f, MaxCatchUpSeconds);
  const TilePosition offset = CharacterActionsController::MapOffset(entity.MapId());
  std::optional<std::vector<TilePosition>> rest;
  const TilePosition reached =
      BresenHamUtils::InterpolatePath(entity.MoveOnPath(), entity.MoveSpeed, elapsed, rest);
  // The map offset goes on the position only; the remaining path is stored as InterpolatePath
  // returned it.
  entity.SetPosition(offset + reached);
  // With no rest the path becomes empty, so a later call returns at the first check.
  entity.SetMoveOnPath(rest ? std::move(*rest) : std::vector<TilePosition>());
}

// Yaw is 0 when no engine is current.
float SpawnRules::RandomYaw() {
  engine::Engine* e = engine::Engine::TryCurrent();
  return static_cast<float>(e ? e->platform().RandomRange(0, RandomYawBound) : 0);
}

engine::Quaternion SpawnRules::YawRotation(const engine::Transform& body, float yawDegrees) {
  const engine::Vector3 angles = body.rotation().eulerAngles();
  return engine::Quaternion::Euler(angles.x, yawDegrees, angles.z);
}

}  // namespace varnhold
