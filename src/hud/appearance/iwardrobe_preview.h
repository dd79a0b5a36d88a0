#pragma once

#include <memory>

#include "engine/routine.h"
#include "shared/inventory/inventory_slot.h"

namespace varnhold {

class PlayerEntity;

// The preview of a player's body that screens dress and edit: a component implements it, and its set-up
// routine runs on that component. The wardrobe's own panel (with equipment, mount and pet) implements it
// as well as the bare-body preview.
class IWardrobePreview {
 public:
  virtual ~IWardrobePreview() = default;
  // The wardrobe entry the panel's actions act on; null clears the selection.
  virtual void SelectInventorySlot(std::shared_ptr<const InventorySlot> entry) = 0;
  // Records whom to copy, whether the panel sets itself up when enabled, and whether equipment shows.
  virtual void SetSkin(PlayerEntity& player, bool autoInitialize, bool showEquipment) = 0;
  // After the next physics step: the preview's overrides cleared, its appearance bound to the recorded
  // player's own character record, and the body rebuilt.
  virtual engine::Routine SetPlayer() = 0;
};

}  // namespace varnhold
