/*
 * Decides whether one player may attack another, using only the levels, skulls, tiles and
 * relationships passed in. CanAttackTarget is a ladder of checks in which the first match returns,
 * so the order of the checks is itself part of the rule. Attacks that no earlier step settles are
 * limited by level gap, with the limit chosen by GetZonePvpType.
 */
#include "shared/combat/pvp_utils.h"

#include <cstdlib>

namespace varnhold {

namespace {
InfoTypes Refusal(std::int32_t code) { return static_cast<InfoTypes>(code); }
}  // namespace

// With checkPlayerTile set, both tiles must be Arena, whereas IsInSafeZone is satisfied by a
// single safe tile.
bool PvpUtils::IsInArena(bool checkPlayerTile, TileType playerTileType, TileType targetTileType) {
  return targetTileType == TileType::Arena && (!checkPlayerTile || playerTileType == TileType::Arena);
}

bool PvpUtils::IsInvader(PlayerPvpZoneType targetPvpZoneType) {
  return targetPvpZoneType == PlayerPvpZoneType::Invader;
}

bool PvpUtils::IsRevengeTarget(bool targetIsRevengeTarget, bool playerIsRevengeTarget) {
  return targetIsRevengeTarget || playerIsRevengeTarget;
}

bool PvpUtils::IsInSafeZone(bool checkPlayerTile, TileType playerTileType, TileType targetTileType) {
  return targetTileType == TileType::SafeZone || (checkPlayerTile && playerTileType == TileType::SafeZone);
}

bool PvpUtils::IsPvpZone(TileType tile) {
  return tile == TileType::Arena || tile == TileType::BlackWilderness || tile == TileType::OrangeWilderness ||
         tile == TileType::RedWilderness;
}

// Returns the higher of the tile's and the target skull's strength: an Orange target on
// BlackWilderness gives 2. Between the two tiles the lower one wins, because Black is tested
// first: Black beside Red gives 1.
std::int32_t PvpUtils::GetZonePvpType(PlayerPvpZoneType targetPvpZoneType, TileType playerTileType,
                                      TileType targetTileType) {
  const auto either = [&](TileType kind) { return playerTileType == kind || targetTileType == kind; };
  std::int32_t tileZone = 0;
  if (either(TileType::BlackWilderness)) {
    tileZone = 1;
  } else if (either(TileType::OrangeWilderness)) {
    tileZone = 2;
  } else if (either(TileType::RedWilderness)) {
    tileZone = 3;
  }
  switch (targetPvpZoneType) {
    case PlayerPvpZoneType::Grey:
      return tileZone == 0 ? 1 : tileZone;
    case PlayerPvpZoneType::Orange:
      return tileZone == 3 ? 3 : 2;
    case PlayerPvpZoneType::Red:
      return 3;
    default:
      return tileZone;
  }
}

std::optional<InfoTypes> PvpUtils::CanAttackTarget(
    std::int32_t playerCombatLevel, std::int32_t targetCombatLevel, PlayerPvpZoneType playerPvpZoneType,
    PlayerPvpZoneType targetPvpZoneType, TileType playerTileType, TileType targetTileType,
    bool targetIsRevengeTarget, bool playerIsRevengeTarget, bool isInSameGuild, bool isInSameParty,
    bool isInSameFaction, bool checkPlayerTile) {
  if (IsInArena(checkPlayerTile, playerTileType, targetTileType)) return std::nullopt;
  if (isInSameGuild || isInSameParty) return Refusal(CantAttackFriendlyTarget);
  // Stands before the safe-zone check, so an Invader can be attacked even on a safe tile, though
  // not by guild or party members.
  if (IsInvader(targetPvpZoneType)) return std::nullopt;
  const bool revenge = IsRevengeTarget(targetIsRevengeTarget, playerIsRevengeTarget);
  // Only an Invader attacker's revenge ignores safe zones; for others the revenge test comes after
  // that check, where it still bypasses the faction and level limits.
  if (playerPvpZoneType == PlayerPvpZoneType::Invader && revenge) return std::nullopt;
  if (IsInSafeZone(checkPlayerTile, playerTileType, targetTileType)) return Refusal(CantAttackPlayer);
  if (revenge) return std::nullopt;
  if (isInSameFaction) return Refusal(CantAttackSameFaction);
  // A target without a skull needs both tiles in PvP zones, whatever checkPlayerTile says;
  // GetZonePvpType alone would be content with one wilderness tile.
  if ((targetPvpZoneType == PlayerPvpZoneType::None || targetPvpZoneType == PlayerPvpZoneType::Immune) &&
      !(IsPvpZone(playerTileType) && IsPvpZone(targetTileType))) {
    return Refusal(CantAttackPlayer);
  }
  // Widened so that extreme levels cannot overflow the difference.
  const std::int64_t gap =
      std::llabs(static_cast<std::int64_t>(playerCombatLevel) - static_cast<std::int64_t>(targetCombatLevel));
  switch (GetZonePvpType(targetPvpZoneType, playerTileType, targetTileType)) {
    case 0:
      return Refusal(CantAttackPlayer);
    case 1:
      // The limit is inclusive: level 40 may attack level 45 but not 46.
      return gap <= 5 ? std::nullopt : std::optional(Refusal(AttackDifferentRankNotAllowed));
    case 2:
      return gap <= 10 ? std::nullopt : std::optional(Refusal(AttackOutsideTenLevelsNotAllowed));
    default:
      return std::nullopt;
  }
}

}  // namespace varnhold
