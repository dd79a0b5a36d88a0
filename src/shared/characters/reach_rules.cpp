/*
 * Decides interaction distances with stateless functions that share one fallback, the default
 * interaction distance.
 */
#include "shared/characters/reach_rules.h"

#include "shared/characters/player_constants.h"

namespace varnhold {

bool ReachRules::IsGatheringTool(WeaponTypes weaponType) {
  return weaponType == WeaponTypes::PickAxe || weaponType == WeaponTypes::FishingRod ||
         weaponType == WeaponTypes::Hatchet;
}

std::int32_t ReachRules::AttackReach(WeaponTypes weaponType, std::int32_t attackRange, bool ammunitionValid) {
  // The piece's own attackRange is ignored here, so a hatchet with a range of 10 still reaches
  // only the default distance.
  if (IsGatheringTool(weaponType) || !ammunitionValid) return PlayerConstants::DefaultInteractionDistance;
  return attackRange;
}

std::int32_t ReachRules::ServiceReach(std::int32_t npcInteractDistance) {
  return npcInteractDistance + PlayerConstants::DefaultInteractionDistance;
}

}  // namespace varnhold
