/*
 * Reads a player's two ranges by casting the entity to NetworkEntity and looking up the controller
 * that implements the wanted interface. A failed cast and an absent controller end alike, in
 * PlayerConstants::DefaultInteractionDistance, so callers get a range either way.
 */
#include "entities/characters/attack_range.h"

#include "entities/network/network_entity.h"
#include "shared/characters/player_constants.h"

namespace varnhold {

std::int32_t AttackRangeOf(const INetworkEntity& player) {
  const auto* entity = dynamic_cast<const NetworkEntity*>(&player);
  const IAttackRangeSource* equipment = entity ? entity->FindController<IAttackRangeSource>() : nullptr;
  return equipment ? equipment->AttackRange() : PlayerConstants::DefaultInteractionDistance;
}

std::int32_t InteractRangeOf(const INetworkEntity& player) {
  const auto* entity = dynamic_cast<const NetworkEntity*>(&player);
  const IInteractRangeSource* equipment = entity ? entity->FindController<IInteractRangeSource>() : nullptr;
  return equipment ? equipment->InteractRange() : PlayerConstants::DefaultInteractionDistance;
}

}  // namespace varnhold
