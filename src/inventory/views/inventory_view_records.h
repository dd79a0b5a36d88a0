#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/event.h"
#include "engine/math_types.h"
#include "hud/actions/item_action_data.h"
#include "shared/inventory/inventory_slot.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

class InventorySlotView;

// The record of every inventory screen.
class InventoryActionButtonData : public ActionButtonData {
 public:
  std::shared_ptr<IInventorySlot> InventorySlot;
  // The stack is the bag stack of an equipped slot.
  bool Equipped = false;
  // The bag's use cool-down runs and the item's action is a use.
  bool IsOnCooldown = false;
  // Equipping goes to the second weapon set.
  bool Secondary = false;
  // When the bag was opened as a picker: the stack the choice is for, and the index inside it.
  std::shared_ptr<IInventorySlot> ReferenceInventorySlot;
  std::int32_t ReferenceIndex = 0;
  varnhold::ScreenView* ScreenView = nullptr;
};

// A cell's event, and an action button's.
using InventorySlotViewAction = engine::Event<InventorySlotView*>;
using SlotAction = engine::Event<std::shared_ptr<ActionButtonData>>;

// A stack of a loot table, shown with the band its drop chance falls in.
class LootInventorySlot : public InventorySlot {
 public:
  std::string DropRarityName;
  engine::Color DropRarityColor;
  // The band's own lower bound, not the entry's chance; 0 until a band is set.
  double DropChance = 0;
  // The cell shows the band's label only when set.
  bool ShowRarity = false;

  // Takes the item band of the chance from the inventory manager; without one nothing changes.
  void SetRarity(double dropChance);
};

}  // namespace varnhold
