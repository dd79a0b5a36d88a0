#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "inventory/views/inventory_slot_view.h"
#include "shared/items/item_types.h"
#include "ui/framework/image_text_item_view.h"
#include "ui/framework/slots_view.h"

namespace varnhold {

// A grid of item cells filled from a list of stacks: type and sub-category filters, overflow cells, the
// empty-row rule and a single selection kept on its cell index across refills.
class InventorySlotsView : public engine::Component {
 public:
  static constexpr int kCellsPerRow = 4;

  std::int32_t MinSlotsToDisplay = 16;
  bool CanOverflow = false;
  std::int32_t SlotsUntilOverflow = 0;
  InventorySlotViewAction OnItemSelected;

  void UpdateItemSlots(const std::vector<std::shared_ptr<IInventorySlot>>& slots, bool isOnCooldown,
                       const std::vector<ItemTypes>* itemTypes, bool resetPosition,
                       const std::vector<ItemSubCategory>* itemSubCategories);
  void SetInventorySlotDisplayType(InventorySlotDisplayType type);
  void SetMaxVisibleSlots(std::int32_t maxVisible);
  void OnInventorySlotSelected(InventorySlotView* selected);
  void ClearSelection() { OnInventorySlotSelected(nullptr); }
  void SetUseItemCooldownActive(bool active);
  InventorySlotView* FindView(const InventorySlot& inventorySlot) const;
  InventorySlotView* FindView(std::int32_t itemId) const;
  InventorySlotView* FindFirstViewWithItem(const IItem& item) const;

  const std::vector<engine::Ref<InventorySlotView>>& slotViews();

  // A screen's grid "Slots" under parent with its cells of 100, four to a row from the top, named "Slot0"
  // on.
  static InventorySlotsView& BuildGrid(engine::SceneObject& parent, engine::Vector2 offset, engine::Vector2 size,
                                       int cells);
  InventorySlotView* selected() const { return _previouslySelected.get(); }
  InventorySlotDisplayType displayType() const { return _inventorySlotDisplayType; }

 protected:
  void CollectSlotViews();

 private:
  void ApplyEmptyRowRule(std::size_t i);

  bool _collected = false;
  std::vector<engine::Ref<InventorySlotView>> _inventorySlotViews;
  engine::Ref<InventorySlotView> _previouslySelected;
  engine::Ref<engine::ScrollRect> _scrollRect;
  InventorySlotDisplayType _inventorySlotDisplayType = InventorySlotDisplayType::Inventory;
  std::int32_t _maxVisible = 0;
  // The filtered list, reused between refills.
  std::vector<std::shared_ptr<IInventorySlot>> _filtered;
};

// One cell of a horizontal item strip: a callback per cell instead of a selection.
class InventorySlotBarView : public engine::Component {
 public:
  engine::Ref<engine::Image> ItemIconImage, RarityImage;
  engine::Ref<engine::Label> ItemCount, ItemName;
  std::shared_ptr<IItem> ItemDefinition;
  std::shared_ptr<IInventorySlot> InventorySlot;

  void SetInventorySlot(std::function<void(std::shared_ptr<IInventorySlot>)> onSelected,
                        std::shared_ptr<IInventorySlot> inventorySlot);
  void ClearInventorySlot();
  void SetInventorySlotCounts(const IInventorySlot& inventorySlot, bool showOnOne);
  void OnSelected();

 private:
  std::function<void(std::shared_ptr<IInventorySlot>)> _onSelected;
};

// A horizontal strip of item cells, one per stack; a tap on a cell hands its stack to the callback.
class InventoryBarSlotsView : public engine::Component {
 public:
  void SetItemSlots(std::function<void(std::shared_ptr<IInventorySlot>)> onSelected,
                    const std::vector<std::shared_ptr<IInventorySlot>>& slots, bool resetPosition);
  // The cells in strip order (the first call of SetItemSlots collects them).
  const std::vector<engine::Ref<InventorySlotBarView>>& Cells() const { return _inventorySlotViews; }

  // A strip "name" under parent of cells of cellSize side by side, centred on offset, each cell a button
  // named "Cell0" on.
  static InventoryBarSlotsView& BuildRow(engine::SceneObject& parent, const std::string& name,
                                         engine::Vector2 offset, int cells, float cellSize);

 private:
  bool _collected = false;
  std::vector<engine::Ref<InventorySlotBarView>> _inventorySlotViews;
  engine::Ref<engine::ScrollRect> _scrollRect;
};

// The generic cell of any item slot (the collection screen's cells build on it).
class ItemSlotView : public engine::Component, public ISlot<std::shared_ptr<IItemSlot>> {
 public:
  engine::Ref<ImageTextItemView> Name;
  engine::Ref<engine::Image> ItemIconImage, RarityImage;
  engine::Ref<engine::SceneObject> ActiveOverlay, OverflowOverlay;
  bool DisallowToggleSelect = false;
  std::string SelectedAudioEvent = "ui_generic_click";
  std::string DeselectedAudioEvent = "ui_generic_back";
  bool IsOverflow = false;
  bool Selected = false;
  std::shared_ptr<IItem> ItemDefinition;

  const std::optional<std::shared_ptr<IItemSlot>>& Slot() const override { return _slot; }
  void InitializeSlot(std::optional<std::shared_ptr<IItemSlot>> slot,
                      std::function<void(ISlot<std::shared_ptr<IItemSlot>>*)> onSelected, bool selectable,
                      bool isOverflow) override;
  void ClearSelected() override;
  void SetSelected(bool playSound) override;
  virtual void ClearInventorySlot();
  void SetInteractive(bool interactive);

 private:
  std::optional<std::shared_ptr<IItemSlot>> _slot;
  std::function<void(ISlot<std::shared_ptr<IItemSlot>>*)> _onSelected;
  bool _selectable = false;
};

}  // namespace varnhold
