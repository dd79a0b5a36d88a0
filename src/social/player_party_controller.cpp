#include "social/player_party_controller.h"

#include "entities/characters/player_entity.h"

namespace varnhold {

bool PlayerPartyController::IsPlayerInSamePartyAndFullMember(const PlayerEntity& target) const {
  const auto* self = dynamic_cast<const PlayerEntity*>(NetworkEntity());
  return self && _party && _party->IsPlayerFullMember(self->PlayerGuid) &&
         _party->IsPlayerFullMember(target.PlayerGuid);
}

}  // namespace varnhold
