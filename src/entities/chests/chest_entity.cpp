/*
 * Fills in a chest's identity, place and rarity at construction, and takes its visibility from the
 * linked inventory component, so a chest without one counts as not visible.
 */
#include "entities/chests/chest_entity.h"

namespace varnhold {

ChestEntity::ChestEntity(const Guid& serverGuid, std::int32_t itemId, TilePosition position,
                         std::int32_t mapId, std::int32_t mapConfigId, ItemRarity highestRarity)
    : NetworkEntity(serverGuid, typeid(ChestEntity)), ItemId(itemId) {
  SetPosition(position);
  SetMapId(mapId);
  SetMapConfigId(mapConfigId);
  HighestRarity = highestRarity;
}

bool ChestEntity::Visible() const {
  return ChestInventoryController && ChestInventoryController->object().activeInHierarchy();
}

}  // namespace varnhold
