#pragma once

#include <cstdint>

#include "shared/items/item_types.h"

namespace varnhold {

// How far a player's main-hand piece reaches, in half tiles, as the client predicts and the server decides.
struct ReachRules {
  // A gathering tool works resources and does not fight.
  static bool IsGatheringTool(WeaponTypes weaponType);
  // A piece strikes as far as its range, unless it is a gathering tool or lacks the ammunition it needs;
  // then as far as bare hands (the default interaction distance).
  static std::int32_t AttackReach(WeaponTypes weaponType, std::int32_t attackRange, bool ammunitionValid);
  // An NPC serves (trades, banks, lists) a player within its own interaction distance plus the default one.
  static std::int32_t ServiceReach(std::int32_t npcInteractDistance);
};

}  // namespace varnhold
