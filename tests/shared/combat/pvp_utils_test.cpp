/*
 * Exercises the rules that decide whether one player may attack another, and the zone level that a
 * status and two tiles add up to. The attack rules run from one table of named cases, each giving
 * a full set of inputs and either a refusal code or nothing, which means the attack is allowed.
 * Many cases break several rules at once, so they fix the order in which the rules apply and not
 * just their outcome.
 */
#include "shared/combat/pvp_utils.h"

#include <gtest/gtest.h>

namespace varnhold {
namespace {

using Z = PlayerPvpZoneType;
using T = TileType;

// The fields follow the argument order of CanAttackTarget, and the cases fill them by position.
// The flags are all plain bools, so two swapped ones would compile and quietly test something
// else. Trailing fields have defaults, which lets a case stop early; one that stops before Refusal
// expects the attack to be allowed.
struct AttackCase {
  const char* Name;
  std::int32_t PlayerLevel;
  std::int32_t TargetLevel;
  Z PlayerStatus;
  Z TargetStatus;
  T PlayerTile;
  T TargetTile;
  // The target's revenge flag comes before the player's, the reverse of the order used for levels,
  // statuses and tiles.
  bool TargetIsRevenge = false;
  bool PlayerIsRevenge = false;
  bool SameGuild = false;
  bool SameParty = false;
  bool SameFaction = false;
  bool CheckPlayerTile = false;
  std::optional<std::int32_t> Refusal = std::nullopt;
};

class PvpDecisionTest : public ::testing::TestWithParam<AttackCase> {};

TEST_P(PvpDecisionTest, CanAttackTarget) {
  const auto& c = GetParam();
  const auto result = PvpUtils::CanAttackTarget(
      c.PlayerLevel, c.TargetLevel, c.PlayerStatus, c.TargetStatus, c.PlayerTile, c.TargetTile,
      c.TargetIsRevenge, c.PlayerIsRevenge, c.SameGuild, c.SameParty, c.SameFaction, c.CheckPlayerTile);
  // The enum is turned into its number only when a refusal exists, so an allowed attack stays
  // empty and cannot be mistaken for code 0.
  std::optional<std::int32_t> code;
  if (result) code = static_cast<std::int32_t>(*result);
  EXPECT_EQ(code, c.Refusal);
}

// In the cases below, 57 answers a level gap above five and 129 one above ten. 58 refuses because
// of the place or a lack of status, 175 because of a shared guild or party, and 201 because of a
// shared faction.
constexpr std::int32_t k57 = 57, k58 = 58, k129 = 129, k175 = 175, k201 = 201;

// Order matters. The arena comes first and lets even party members fight, then guild and party
// refuse, then an invader is open to attack in a safe zone, which otherwise refuses even revenge.
// Revenge outside it skips faction and level checks; faction comes next, and the level gap last.
// The player's own tile counts for the arena and safe zone rules only when CheckPlayerTile is set.
// With INT32_MIN against INT32_MAX the gap is 2^32 - 1, so it has to be computed in more than 32
// bits.
INSTANTIATE_TEST_SUITE_P(
    Rules, PvpDecisionTest,
    ::testing::Values(
        AttackCase{"PartyInArena", 10, 90, Z::None, Z::None, T::Walkable, T::Arena, false, false, true, true,
                   true},
        AttackCase{"ArenaNeedsBothTilesWhenChecked", 10, 10, Z::None, Z::None, T::Walkable, T::Arena, false,
                   false, false, false, false, true, k58},
        AttackCase{"SameGuild", 10, 10, Z::Red, Z::Red, T::RedWilderness, T::RedWilderness, false, false,
                   true, false, false, false, k175},
        AttackCase{"SameParty", 10, 10, Z::None, Z::Invader, T::SafeZone, T::SafeZone, false, false, false,
                   true, false, false, k175},
        AttackCase{"InvaderInSafeZone", 10, 90, Z::None, Z::Invader, T::SafeZone, T::SafeZone, false, false,
                   false, false, true},
        AttackCase{"RevengeInSafeZone", 10, 10, Z::None, Z::Grey, T::Walkable, T::SafeZone, true, false,
                   false, false, false, false, k58},
        AttackCase{"InvaderTakesRevengeInSafeZone", 10, 10, Z::Invader, Z::None, T::SafeZone, T::SafeZone,
                   false, true, false, false, true},
        AttackCase{"PlayerOnSafeZoneOnlyWhenChecked", 10, 10, Z::None, Z::Grey, T::SafeZone,
                   T::Walkable, false, false, false, false, false, true, k58},
        AttackCase{"PlayerOnSafeZoneUnchecked", 10, 10, Z::None, Z::Grey, T::SafeZone, T::Walkable},
        AttackCase{"RevengeAcrossFactionAndLevels", 10, 99, Z::None, Z::None, T::Walkable, T::Walkable, false,
                   true, false, false, true},
        AttackCase{"SameFaction", 10, 10, Z::None, Z::Red, T::RedWilderness, T::RedWilderness, false, false,
                   false, false, true, false, k201},
        AttackCase{"NoStatusOffPvpTile", 10, 10, Z::None, Z::None, T::Walkable, T::Walkable, false, false,
                   false, false, false, false, k58},
        AttackCase{"ImmuneNeedsBothPvpTiles", 10, 10, Z::None, Z::Immune, T::Walkable, T::RedWilderness,
                   false, false, false, false, false, false, k58},
        AttackCase{"GreyOnPlainTileWithinFive", 10, 15, Z::None, Z::Grey, T::Walkable, T::Walkable},
        AttackCase{"GreyOnPlainTileBeyondFive", 10, 16, Z::None, Z::Grey, T::Walkable, T::Walkable, false,
                   false, false, false, false, false, k57},
        AttackCase{"GreyOnRedWildernessAnyGap", 1, 130, Z::None, Z::Grey, T::RedWilderness, T::RedWilderness},
        AttackCase{"OrangeOnBlackWithinTen", 20, 10, Z::None, Z::Orange, T::BlackWilderness,
                   T::BlackWilderness},
        AttackCase{"OrangeOnBlackBeyondTen", 21, 10, Z::None, Z::Orange, T::BlackWilderness,
                   T::BlackWilderness, false, false, false, false, false, false, k129},
        AttackCase{"RedAnywhereOutsideSafeZone", 1, 130, Z::None, Z::Red, T::Walkable, T::Walkable},
        AttackCase{"BlackWinsOverRed", 10, 16, Z::None, Z::None, T::BlackWilderness, T::RedWilderness, false,
                   false, false, false, false, false, k57},
        AttackCase{"OrangeWildernessWithinTen", 10, 20, Z::None, Z::None, T::OrangeWilderness,
                   T::OrangeWilderness},
        AttackCase{"RedWildernessAnyGap", 130, 1, Z::None, Z::None, T::RedWilderness, T::RedWilderness},
        AttackCase{"ArenaTileWithoutArenaTarget", 10, 10, Z::None, Z::None, T::Arena, T::RedWilderness},
        AttackCase{"BothInArenaWhenChecked", 10, 10, Z::None, Z::None, T::Arena, T::Arena, false, false,
                   false, false, false, true},
        AttackCase{"ExtremeLevelsDoNotOverflow", INT32_MIN, INT32_MAX, Z::None, Z::Orange, T::Walkable,
                   T::Walkable, false, false, false, false, false, false, k129}),
    [](const ::testing::TestParamInfo<AttackCase>& info) { return std::string(info.param.Name); });

TEST(PvpZoneTest, ZoneTypeByStatusAndTiles) {
  struct Case {
    Z Status;
    T Player;
    T Target;
    std::int32_t Zone;
  };
  // The result is the higher of two levels, one from the status and one from the tiles. A single
  // wilderness tile is enough, with black giving 1, orange 2 and red 3. If the tiles differ the
  // milder one counts, so red beside orange gives 2. Orange status on a black tile stays at 2,
  // while a red tile lifts it to 3. The attack cases match this scale: a gap of five at 1, ten at
  // 2, and no limit at 3.
  const Case cases[] = {
      {Z::None, T::Walkable, T::Walkable, 0},          {Z::None, T::RedWilderness, T::OrangeWilderness, 2},
      {Z::Immune, T::BlackWilderness, T::Walkable, 1}, {Z::Grey, T::Walkable, T::Walkable, 1},
      {Z::Grey, T::OrangeWilderness, T::Walkable, 2},  {Z::Orange, T::BlackWilderness, T::Walkable, 2},
      {Z::Orange, T::Walkable, T::RedWilderness, 3},   {Z::Red, T::Walkable, T::BlackWilderness, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PvpUtils::GetZonePvpType(c.Status, c.Player, c.Target), c.Zone);
  }
  EXPECT_TRUE(PvpUtils::IsPvpZone(T::Arena));
  EXPECT_FALSE(PvpUtils::IsPvpZone(T::SafeZone));
  // The tile values look like flags, but a combination of two is not a PvP zone, because no bits
  // are tested.
  EXPECT_FALSE(PvpUtils::IsPvpZone(static_cast<T>(16 | 128)));  // compared as single values
}

TEST(PvpRecordsTest, NewPvpDataHasNoSkullAndNoRevengeTargets) {
  PlayerPvpData data;
  EXPECT_EQ(data.Threat, 0);
  // No skull is expressed by a missing date, so code that reads it has to check for a value first.
  EXPECT_FALSE(data.SkullUntilDate.has_value());
  EXPECT_TRUE(data.RevengeTargets.empty());
}

}  // namespace
}  // namespace varnhold
