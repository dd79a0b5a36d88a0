#pragma once

#include <cstdint>

#include "engine/scene_object.h"
#include "entities/network/network_entity.h"
#include "shared/items/item_types.h"

namespace varnhold {

// A loot chest on the ground.
class ChestEntity final : public NetworkEntity {
 public:
  ChestEntity(const Guid& serverGuid, std::int32_t itemId, TilePosition position, std::int32_t mapId,
              std::int32_t mapConfigId, ItemRarity highestRarity);

  // The chest's item definition id.
  std::int32_t ItemId = 0;
  // Of the best item inside.
  ItemRarity HighestRarity{};
  // The body's chest inventory component, set when a body is linked.
  engine::Component* ChestInventoryController = nullptr;

  bool Visible() const override;
};

}  // namespace varnhold
