#pragma once

#include <cstdint>
#include <optional>

#include "shared/combat/player_pvp_data.h"
#include "shared/map/tile_type.h"

namespace varnhold {

enum class InfoTypes : std::int32_t;

// The shared rule that decides whether one player may attack another; the server applies the same.
class PvpUtils {
 public:
  // Refusal codes of the rule.
  static constexpr std::int32_t AttackDifferentRankNotAllowed = 57;
  static constexpr std::int32_t CantAttackPlayer = 58;
  static constexpr std::int32_t AttackOutsideTenLevelsNotAllowed = 129;
  static constexpr std::int32_t CantAttackFriendlyTarget = 175;
  static constexpr std::int32_t CantAttackSameFaction = 201;

  // No value: the attack is allowed; otherwise the refusal. targetIsRevengeTarget: the target is on the
  // player's revenge list; playerIsRevengeTarget: the player is on the target's.
  static std::optional<InfoTypes> CanAttackTarget(
      std::int32_t playerCombatLevel, std::int32_t targetCombatLevel, PlayerPvpZoneType playerPvpZoneType,
      PlayerPvpZoneType targetPvpZoneType, TileType playerTileType, TileType targetTileType,
      bool targetIsRevengeTarget, bool playerIsRevengeTarget, bool isInSameGuild, bool isInSameParty,
      bool isInSameFaction, bool checkPlayerTile);

  static bool IsInArena(bool checkPlayerTile, TileType playerTileType, TileType targetTileType);
  static bool IsInvader(PlayerPvpZoneType targetPvpZoneType);
  static bool IsRevengeTarget(bool targetIsRevengeTarget, bool playerIsRevengeTarget);
  static bool IsInSafeZone(bool checkPlayerTile, TileType playerTileType, TileType targetTileType);
  static bool IsPvpZone(TileType tile);
  // 0 none, 1 grey, 2 orange, 3 red.
  static std::int32_t GetZonePvpType(PlayerPvpZoneType targetPvpZoneType, TileType playerTileType,
                                     TileType targetTileType);
};

}  // namespace varnhold
