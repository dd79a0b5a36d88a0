#pragma once

#include <memory>

#include "shared/inventory/inventory_slot.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

// What a screen hands its side panel on a selection, and what an action button reports back. The first
// field of each concrete record is the selected slot: none for an empty cell.
class ActionButtonData {
 public:
  virtual ~ActionButtonData() = default;
};

// The record of screens that show item definitions rather than stacks.
class ItemActionButtonData : public ActionButtonData {
 public:
  std::shared_ptr<IItemSlot> ItemSlot;
  varnhold::ScreenView* ScreenView = nullptr;
};

// The collection book's record: whether the entry is worn and whether the player owns it.
class CollectionItemActionButtonData : public ItemActionButtonData {
 public:
  bool Equipped = false;
  bool IsOwned = false;
};

}  // namespace varnhold
