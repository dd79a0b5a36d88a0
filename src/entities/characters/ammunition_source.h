#pragma once

#include <memory>

#include "shared/inventory/inventory_slot.h"
#include "shared/items/item_interfaces.h"
#include "shared/items/item_types.h"

namespace varnhold {

// What a ranged shot and the ammunition widget read of a player's worn equipment; the equipment
// controller answers it.
class IAmmunitionSource {
 public:
  virtual ~IAmmunitionSource() = default;
  // The first primary slot holding an item of the kind, or none.
  virtual std::shared_ptr<EquipmentInventorySlot> GetEquippedSlot(ItemTypes itemType) const = 0;
  // The item in the main-hand slot, or none.
  virtual std::shared_ptr<IItem> EquippedWeapon() const = 0;
  // The item in the ammunition slot, or none.
  virtual std::shared_ptr<IItem> AmmoItem() const = 0;
  // Ammunition pairing, skill requirements and whether the item may be worn.
  virtual bool ItemValidToUse(const std::shared_ptr<EquipmentInventorySlot>& slot,
                              bool validForStatsOnly) const = 0;
};

}  // namespace varnhold
