/*
 * Answers rank questions about the party held here, as seen from the player entity this controller
 * sits on; without that entity or a party, each answer is no.
 */
#include "social/player_party_controller.h"

#include <algorithm>

#include "entities/characters/player_entity.h"

namespace varnhold {

bool PlayerPartyController::IsPlayerInSamePartyAndFullMember(const PlayerEntity& target) const {
  // The cast gives null both for a missing entity and for one that is not a player.
  const auto* self = dynamic_cast<const PlayerEntity*>(NetworkEntity());
  return self && _party && _party->IsPlayerFullMember(self->PlayerGuid) &&
         _party->IsPlayerFullMember(target.PlayerGuid);
}

bool PlayerPartyController::IsLocalPartyLeader() const {
  const auto* self = dynamic_cast<const PlayerEntity*>(NetworkEntity());
  if (!self || !_party) return false;
  return std::any_of(_party->PartyMembers.begin(), _party->PartyMembers.end(), [self](const auto& member) {
    return member && member->PlayerGuid == self->PlayerGuid && member->Rank == PartyMemberRank::Leader;
  });
}

}  // namespace varnhold
