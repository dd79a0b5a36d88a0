#pragma once

#include <memory>
#include <vector>

#include "engine/scene_object.h"
#include "inventory/views/inventory_slot_view.h"
#include "shared/inventory/inventory_slot.h"

namespace varnhold {

class PlayerEntity;

// The paper doll: one cell per worn position and two per hand (primary and secondary weapon set), filled
// from a character's equipment entries and the bag stacks they wear. The optional cells may be left out
// of a layout.
class EquipmentSlotsView : public engine::Component {
 public:
  engine::Ref<InventorySlotView> CapeSlot, HelmetSlot, AmuletSlot, GlovesSlot, ArmorSlot, LegsSlot, RingSlot,
      LeftHandSlot, LeftHandSlot2, RightHandSlot, RightHandSlot2, AmmoSlot, BeltSlot, BootsSlot, PetSlot,
      MountSlot;
  InventorySlotViewAction OnItemSelected;

  // Listens to the selection of every active cell below the layout.
  void Start() override;

  void UpdateItemSlots(const std::vector<std::shared_ptr<EquipmentInventorySlot>>& equipment,
                       const std::vector<std::shared_ptr<InventorySlot>>& slots, bool showLabels,
                       PlayerEntity* playerEntity);
  void OnInventorySlotSelected(InventorySlotView* selected);

  InventorySlotView* selected() const { return _previouslySelected.get(); }

 private:
  engine::Ref<InventorySlotView> _previouslySelected;
};

}  // namespace varnhold
