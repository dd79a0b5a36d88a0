#include "inventory/bank_inventory_controller.h"

#include <algorithm>

#include "entities/network/network_entity.h"
#include "entities/players/player_social_sources.h"
#include "shared/characters/player_constants.h"

namespace varnhold {

void BankInventoryController::SetData(SlotList slots) {
  _slots = std::move(slots);
  std::erase(_slots, nullptr);
}

std::int32_t BankInventoryController::GetInventoryLimitSize() const {
  const auto* membership =
      NetworkEntity() ? NetworkEntity()->FindController<IPlayerMembershipSource>() : nullptr;
  return membership && membership->IsMembershipActive() ? PlayerConstants::BankStorageMember
                                                        : PlayerConstants::BankStorageNonMember;
}

}  // namespace varnhold
