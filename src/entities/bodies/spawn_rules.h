#pragma once

#include <cstdint>
#include <optional>

#include "engine/math_types.h"
#include "entities/characters/character_entity.h"
#include "shared/map/tile_position.h"

namespace varnhold {

// What the four spawn managers decide alike: where the local player's body is, where a tile lies in the
// world, whether the loaded grid holds it, and how far a character got along the path it was walking
// while the client did not show it.
struct SpawnRules {
  // Paths older than this are caught up by this many seconds only.
  static constexpr float MaxCatchUpSeconds = 120.0f;
  // Spawned bodies face a whole-degree yaw below this.
  static constexpr std::int32_t RandomYawBound = 259;

  // The map of the local player's body; none without a local player or before it has a body, when every
  // map counts as its own.
  static std::optional<std::int32_t> LocalPlayerMapId();
  // The local player's body tile; none as for LocalPlayerMapId.
  static std::optional<TilePosition> LocalPlayerTile();
  // True without a local body, else when the body is on mapId.
  static bool OnLocalPlayerMap(std::int32_t mapId);

  // The grid's world position of a tile on a map, ground height included; the tile's plain position
  // without a grid.
  static engine::Vector3 WorldPosition(TilePosition tile, std::int32_t mapId);
  // The loaded grid holds the tile (the loading screen waits for it); false without a grid.
  static bool IsMapReady(TilePosition tile);
  // The map the player is on; none without a map registry.
  static std::optional<std::int32_t> ActiveMapId();

  // Advances the entity along its stored path by the seconds since the path arrived (0 to 120, on the
  // UTC wall clock); Position becomes the tile reached (a grid tile) and the path what is left of it. The
  // body is not linked yet, so both only store.
  static void CatchUp(CharacterEntity& entity);
  // A whole-degree yaw in [0, RandomYawBound) from the engine's seeded random.
  static float RandomYaw();
  // The body's own X and Z angles (made positive) with the given yaw.
  static engine::Quaternion YawRotation(const engine::Transform& body, float yawDegrees);
};

}  // namespace varnhold
