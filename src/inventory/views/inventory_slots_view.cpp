/*
 * Fills three kinds of item display from stacks: a scrolling grid with filters and one selected
 * cell, a strip whose taps go to a callback, and a generic cell that toggles its own selection. A
 * refill of the grid filters the stacks into a reused list, binds the cells by index and then
 * selects the earlier cell again. Grid and strip gather their cells once, on first use, so the
 * cells have to exist by then. A tap in the grid travels from the cell's event through
 * OnInventorySlotSelected to OnItemSelected, while the strip and the generic cell call the
 * function they were last given.
 */
#include "inventory/views/inventory_slots_view.h"

#include <algorithm>

#include "core/definitions/item.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/equipment_inventory_controller.h"
#include "shared/text/attributes.h"
#include "ui/framework/ui_builder.h"
#include "ui/framework/ui_hooks.h"

namespace varnhold {

namespace {

// The type a grid filters a stack by: a recipe stands for the item it makes.
std::optional<ItemTypes> FilterTypeOf(IInventorySlot& stack) {
  // No definition gives nullopt, which UpdateItemSlots treats as matching no type. A recipe whose
  // product cannot be resolved falls through to the recipe's own type.
  std::shared_ptr<IItem> item = InventorySlotExtensions::GetItemDefinition(stack);
  if (!item) return std::nullopt;
  if (auto* recipe = dynamic_cast<RecipeItem*>(item.get()); recipe && recipe->RecipeData.Item) {
    std::shared_ptr<IItem> product = LinkItemDefinitionExtensions::GetItemDefinition(*recipe->RecipeData.Item);
    if (product) return product->ItemData().Type;
  }
  return item->ItemData().Type;
}

// A null item is fine here: dynamic_cast of a null pointer gives null, so the icon is null too.
std::shared_ptr<engine::Sprite> GridIconOf(const IItem* item) {
  const auto* definition = dynamic_cast<const Item*>(item);
  return definition ? definition->Icon() : nullptr;
}

std::shared_ptr<engine::Sprite> GridRarityOf(const IItem& item) {
  const InventoryManager* look = InventoryManager::Instance();
  return look ? look->GetRaritySprite(item.ItemData().Rarity) : nullptr;
}

template <class T>
void ShowGridPart(const engine::Ref<T>& c, bool show) {
  if (c) c->object().SetActive(show);
}
void ShowGridObject(const engine::Ref<engine::SceneObject>& o, bool show) {
  if (o) o->SetActive(show);
}

}  // namespace

// ---- grid -----------------------------------------------------------------------------------------

void InventorySlotsView::CollectSlotViews() {
  // The flag is set before the search and never reset, so cells added under the grid later are not
  // picked up, and the handlers below are attached to a cell only once.
  if (_collected) return;
  _collected = true;
  engine::Ref<InventorySlotsView> self(this);
  for (InventorySlotView* cell : object().GetComponentsInChildren<InventorySlotView>(true)) {
    _inventorySlotViews.emplace_back(cell);
    // The handler holds a Ref to the grid and tests it, because a cell's event may still fire when
    // the grid is gone.
    cell->OnSelected += [self](InventorySlotView* selected) {
      if (self) self->OnInventorySlotSelected(selected);
    };
  }
  _scrollRect = object().GetComponentInChildren<engine::ScrollRect>(true);
}

const std::vector<engine::Ref<InventorySlotView>>& InventorySlotsView::slotViews() {
  CollectSlotViews();
  return _inventorySlotViews;
}

void InventorySlotsView::UpdateItemSlots(const std::vector<std::shared_ptr<IInventorySlot>>& slots,
                                         bool isOnCooldown, const std::vector<ItemTypes>* itemTypes,
                                         bool resetPosition, const std::vector<ItemSubCategory>* itemSubCategories) {
  CollectSlotViews();
  // Only the height is reset; x and z keep their values. Height 0 is the first row because
  // BuildGrid puts the pivots at the top.
  if (resetPosition && _scrollRect && _scrollRect->content) {
    engine::Transform& content = _scrollRect->content->transform();
    content.SetLocalPosition({content.localPosition().x, 0, content.localPosition().z});
  }

  _filtered.clear();
  // A null list and an empty list both mean no type filter. The sub-category filter sits inside
  // the type branch, so without a type filter it is not applied either.
  const bool typeFilter = itemTypes && !itemTypes->empty();
  if (!typeFilter) {
    // Null stacks are kept on this path and take up a cell, whereas the filtered path below drops
    // them.
    _filtered.insert(_filtered.end(), slots.begin(), slots.end());
  } else {
    const bool any = std::find(itemTypes->begin(), itemTypes->end(), ItemTypes::None) != itemTypes->end();
    for (const auto& stack : slots) {
      if (!stack) continue;
      // Stacks with item id 0 pass the type filter, so empty places stay in the grid, and
      // ItemTypes::None in the list lets everything through without a lookup.
      bool keep = stack->GetItemId() == 0 || any;
      if (!keep) {
        std::optional<ItemTypes> type = FilterTypeOf(*stack);
        keep = type && std::find(itemTypes->begin(), itemTypes->end(), *type) != itemTypes->end();
      }
      if (keep) _filtered.push_back(stack);
    }
    if (!_filtered.empty() && itemSubCategories && !itemSubCategories->empty()) {
      // Dereferencing the stack is fine here because the loop above has skipped the null ones. A
      // stack without a definition has no sub-category to compare and is removed.
      std::erase_if(_filtered, [itemSubCategories](const std::shared_ptr<IInventorySlot>& stack) {
        std::shared_ptr<IItem> item = InventorySlotExtensions::GetItemDefinition(*stack);
        return !item || std::find(itemSubCategories->begin(), itemSubCategories->end(),
                                  item->ItemData().ItemSubCategory) == itemSubCategories->end();
      });
    }
  }

  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto* equipment = local ? local->GetController<EquipmentInventoryController>() : nullptr;
  // Bag and equipment grids keep their empty rows on show; the other display types hide empty rows
  // past MinSlotsToDisplay.
  const bool emptyRowRule = _inventorySlotDisplayType != InventorySlotDisplayType::Inventory &&
                            _inventorySlotDisplayType != InventorySlotDisplayType::Equipment;
  for (std::size_t i = 0; i < _inventorySlotViews.size(); ++i) {
    InventorySlotView* cell = _inventorySlotViews[i].get();
    if (!cell) continue;
    // The loop runs over the cells, not the stacks: cells past the end of the list are bound to
    // null, and stacks past the last cell are not shown.
    std::shared_ptr<IInventorySlot> stack = i < _filtered.size() ? _filtered[i] : nullptr;
    const auto* bagStack = dynamic_cast<const InventorySlot*>(stack.get());
    // Only an InventorySlot can count as equipped; other stack kinds and a missing local player
    // give false. This is worked out before the stack is moved into the cell below.
    const bool equipped = equipment && bagStack && equipment->IsEquipped(*bagStack);
    // With SlotsUntilOverflow at 20, cells 0 to 19 are normal and cell 20 is the first overflow
    // cell.
    const bool overflow = CanOverflow && static_cast<std::int32_t>(i) >= SlotsUntilOverflow;
    cell->SetInventorySlot(std::move(stack), equipped, isOnCooldown, true, true, overflow);
    // A _maxVisible of 0 stands for no limit; with 8, cells 0 to 7 pass this test.
    cell->object().SetActive(_maxVisible == 0 || static_cast<std::int32_t>(i) < _maxVisible);
    if (emptyRowRule) ApplyEmptyRowRule(i);
    if (overflow) {
      cell->object().SetActive(cell->ItemSlot != nullptr);
      ApplyEmptyRowRule(i);
    }
  }

  // The selection belongs to the cell and not to the stack: the same cell is selected again,
  // without a sound, whatever it holds now. It is cleared first so that selecting starts from an
  // unselected cell.
  if (InventorySlotView* previous = _previouslySelected.get()) {
    previous->ClearSelection();
    previous->SetSelected(false);
  }
}

// The first cell of a row decides for the whole row, so a row is shown or hidden as one. For cell
// 18 the head is 18 - 18 % 4 = 16: with MinSlotsToDisplay at 16, cell 18 is hidden when cell 16
// holds no stack. Going through the cells in ascending order matters, because the head must
// already carry its new stack when the rest of the row asks for it.
void InventorySlotsView::ApplyEmptyRowRule(std::size_t i) {
  InventorySlotView* cell = _inventorySlotViews[i].get();
  const std::size_t rowHead = i - i % kCellsPerRow;
  InventorySlotView* head = _inventorySlotViews[rowHead].get();
  if (static_cast<std::int32_t>(i) >= MinSlotsToDisplay && (!head || !head->ItemSlot)) {
    cell->object().SetActive(false);
  } else if (!cell->object().activeSelf()) {
    cell->object().SetActive(true);
  }
}

// The type is kept twice: in the cells for their count area, and in the grid for the empty-row
// rule, which reads it at the next UpdateItemSlots.
void InventorySlotsView::SetInventorySlotDisplayType(InventorySlotDisplayType type) {
  CollectSlotViews();
  _inventorySlotDisplayType = type;
  for (const auto& cell : _inventorySlotViews) {
    if (cell) cell->InventorySlotDisplayType = type;
  }
}

void InventorySlotsView::SetMaxVisibleSlots(std::int32_t maxVisible) {
  CollectSlotViews();
  if (maxVisible >= static_cast<std::int32_t>(_inventorySlotViews.size())) return;
  _maxVisible = maxVisible;
  // The start is clamped because a negative number turned into size_t would be a huge index, and
  // the loop would then hide nothing.
  for (std::size_t i = static_cast<std::size_t>(std::max(maxVisible, 0)); i < _inventorySlotViews.size(); ++i) {
    if (_inventorySlotViews[i]) _inventorySlotViews[i]->object().SetActive(false);
  }
}

// Reached from a cell's event and, with null, from ClearSelection. The new cell is stored before
// the event goes out, so listeners that call selected() already get it. A cell that reports itself
// again is not cleared, since that would undo its own change.
void InventorySlotsView::OnInventorySlotSelected(InventorySlotView* selected) {
  InventorySlotView* previous = _previouslySelected.get();
  if (previous && previous != selected) previous->ClearSelection();
  _previouslySelected = selected;
  OnItemSelected.Invoke(selected);
}

// Touches only cells whose item has the Use action; the others keep their cool-down state. Cells
// are not gathered here, so before the first refill this does nothing.
void InventorySlotsView::SetUseItemCooldownActive(bool active) {
  for (const auto& ref : _inventorySlotViews) {
    InventorySlotView* cell = ref.get();
    if (!cell || !cell->ItemSlot) continue;
    std::shared_ptr<IItem> item = InventorySlotExtensions::GetItemDefinition(*cell->ItemSlot);
    if (item && Attributes::GetAction(item->ItemData().Type) == ActionTypes::Use) cell->SetIsOnCooldown(active);
  }
}

// Slot id and item id both have to match, so a cell whose slot has since received another item is
// not found. The search reads what the cells hold now, and returns null before the cells have been
// gathered.
InventorySlotView* InventorySlotsView::FindView(const InventorySlot& inventorySlot) const {
  for (const auto& ref : _inventorySlotViews) {
    InventorySlotView* cell = ref.get();
    if (cell && cell->ItemSlot && cell->ItemSlot->GetSlotId() == inventorySlot.SlotId &&
        cell->ItemSlot->GetItemId() == inventorySlot.ItemId) {
      return cell;
    }
  }
  return nullptr;
}

// With several stacks of the same item, the first in cell order is returned.
InventorySlotView* InventorySlotsView::FindView(std::int32_t itemId) const {
  for (const auto& ref : _inventorySlotViews) {
    InventorySlotView* cell = ref.get();
    if (cell && cell->ItemSlot && cell->ItemSlot->GetItemId() == itemId) return cell;
  }
  return nullptr;
}

InventorySlotView* InventorySlotsView::FindFirstViewWithItem(const IItem& item) const {
  return FindView(item.ServerData().ServerId);
}

// ---- strip ----------------------------------------------------------------------------------------

void InventorySlotBarView::SetInventorySlot(std::function<void(std::shared_ptr<IInventorySlot>)> onSelected,
                                            std::shared_ptr<IInventorySlot> inventorySlot) {
  // Stored before the null check, so a tap on an emptied cell still reaches the new callback, with
  // a null stack.
  _onSelected = std::move(onSelected);
  InventorySlot = std::move(inventorySlot);
  if (!InventorySlot) {
    ClearInventorySlot();
    return;
  }
  ItemDefinition = InventorySlotExtensions::GetItemDefinition(*InventorySlot);
  if (ItemIconImage) {
    ItemIconImage->sprite = GridIconOf(ItemDefinition.get());
    ItemIconImage->object().SetActive(ItemDefinition != nullptr);
  }
  if (RarityImage) {
    RarityImage->sprite = ItemDefinition ? GridRarityOf(*ItemDefinition) : nullptr;
    RarityImage->object().SetActive(ItemDefinition != nullptr);
  }
  if (ItemName) ItemName->SetText(InventorySlotExtensions::GetNameInColour(*InventorySlot));
  // Passing true makes a single item show its count as well.
  SetInventorySlotCounts(*InventorySlot, true);
}

void InventorySlotBarView::ClearInventorySlot() {
  ShowGridPart(ItemIconImage, false);
  ShowGridPart(RarityImage, false);
  ShowGridPart(ItemCount, false);
}

// The count is shown above 1, or for any number when showOnOne is set: a count of 1 with showOnOne
// false hides the label.
void InventorySlotBarView::SetInventorySlotCounts(const IInventorySlot& inventorySlot, bool showOnOne) {
  if (!ItemCount) return;
  const bool show = inventorySlot.GetItemCount() > 1 || showOnOne;
  ItemCount->object().SetActive(show);
  if (show) ItemCount->SetText("x" + InventoryManager::ToItemCountText(inventorySlot.GetItemCount()));
}

void InventorySlotBarView::OnSelected() {
  if (_onSelected) _onSelected(InventorySlot);
}

void InventoryBarSlotsView::SetItemSlots(std::function<void(std::shared_ptr<IInventorySlot>)> onSelected,
                                         const std::vector<std::shared_ptr<IInventorySlot>>& slots,
                                         bool resetPosition) {
  if (!_collected) {
    _collected = true;
    for (InventorySlotBarView* cell : object().GetComponentsInChildren<InventorySlotBarView>(true)) {
      _inventorySlotViews.emplace_back(cell);
    }
    // The strip looks for its scroll area among its parents, unlike the grid, which has it among
    // its children.
    _scrollRect = object().GetComponentInParent<engine::ScrollRect>();
  }
  if (resetPosition && _scrollRect && _scrollRect->content) {
    engine::Transform& content = _scrollRect->content->transform();
    content.SetLocalPosition({content.localPosition().x, 0, content.localPosition().z});
  }
  for (std::size_t i = 0; i < _inventorySlotViews.size(); ++i) {
    InventorySlotBarView* cell = _inventorySlotViews[i].get();
    if (!cell) continue;
    cell->object().SetActive(i < slots.size());
    // The callback is copied and not moved, because the following cells need it too.
    if (i < slots.size()) cell->SetInventorySlot(onSelected, slots[i]);
  }
}

// ---- generic cell ---------------------------------------------------------------------------------

void ItemSlotView::InitializeSlot(std::optional<std::shared_ptr<IItemSlot>> slot,
                                  std::function<void(ISlot<std::shared_ptr<IItemSlot>>*)> onSelected,
                                  bool selectable, bool isOverflow) {
  // The callback is replaced before a possible ClearInventorySlot below, so when a selected cell
  // is emptied it is the new callback that hears of it.
  _onSelected = std::move(onSelected);
  _slot = std::move(slot);
  IsOverflow = isOverflow;
  _selectable = selectable;
  // A slot can be empty in two ways, as an unset optional or as a null pointer inside it; both end
  // up as a null stack.
  IItemSlot* stack = _slot ? _slot->get() : nullptr;
  if (stack) {
    ItemDefinition = InventorySlotExtensions::GetItemDefinition(*stack);
    if (ItemIconImage) {
      ItemIconImage->sprite = GridIconOf(ItemDefinition.get());
      ItemIconImage->object().SetActive(ItemDefinition != nullptr);
      // Resets the tint, and with it the half alpha SetInteractive(false) may have left from the
      // previous item.
      ItemIconImage->color = engine::Color::white();
    }
    if (RarityImage) {
      RarityImage->sprite = ItemDefinition ? GridRarityOf(*ItemDefinition) : nullptr;
      RarityImage->object().SetActive(ItemDefinition != nullptr);
    }
  } else {
    ClearInventorySlot();
  }
  // Has to come last, because ClearInventorySlot hides the overlay and an empty overflow cell must
  // still show it.
  ShowGridObject(OverflowOverlay, IsOverflow);
}

void ItemSlotView::ClearInventorySlot() {
  ShowGridPart(ItemIconImage, false);
  ShowGridPart(RarityImage, false);
  ShowGridPart(Name, false);
  ShowGridObject(OverflowOverlay, false);
  if (Selected) {
    // An owner that keeps the selected cell gets null and can let go of it. Selected is still true
    // while the callback runs.
    if (_onSelected) _onSelected(nullptr);
    Selected = false;
  }
}

// Drops the selection without calling back, so an owner can use it on the old cell while handling
// a new choice.
void ItemSlotView::ClearSelected() {
  Selected = false;
  ShowGridObject(ActiveOverlay, false);
}

// Works as a toggle: a first call selects and passes this cell to the callback, a second deselects
// and passes null. With DisallowToggleSelect the second call does nothing. An empty cell reports
// null and keeps its state.
void ItemSlotView::SetSelected(bool playSound) {
  if (!_selectable || (Selected && DisallowToggleSelect)) return;
  if (!_slot || !*_slot) {
    if (_onSelected) _onSelected(nullptr);
    return;
  }
  const bool wasSelected = Selected;
  Selected = !Selected;
  if (playSound) UiHooks::PlaySound(wasSelected ? DeselectedAudioEvent : SelectedAudioEvent);
  ShowGridObject(ActiveOverlay, Selected);
  if (_onSelected) _onSelected(Selected ? this : nullptr);
}

// Dims the icon and blocks later SetSelected calls; a selection already made stays. The next
// InitializeSlot sets both again.
void ItemSlotView::SetInteractive(bool interactive) {
  if (ItemIconImage) ItemIconImage->color.a = interactive ? 1.f : 0.5f;
  _selectable = interactive;
}

InventorySlotsView& InventorySlotsView::BuildGrid(engine::SceneObject& parent, engine::Vector2 offset,
                                                  engine::Vector2 size, int cells) {
  engine::SceneObject& grid = UiBuilder::Rect(parent, "Slots", offset, size);
  auto& slots = grid.AddComponent<InventorySlotsView>();
  // The rows that do not fit the grid's height scroll into it: the cells hang from the top of a content
  // as tall as all the rows.
  // as tall as all the rows. Both pivots sit at the top, so a content at height 0 shows the first row.
  engine::RectTransform& view = engine::RectOf(grid);
  // Moving the pivot from the centre to the top edge would shift the grid, so y grows by half the
  // height to keep it in place.
  view.SetPivot({0.5f, 1});
  view.SetAnchoredPosition({offset.x, offset.y + size.y / 2});
  // Rounds up to whole rows: 18 cells give (18 + 3) / 4 = 5 rows and a content height of 550, or
  // the grid's own height if that is larger.
  const int rows = (cells + kCellsPerRow - 1) / kCellsPerRow;
  const float height = std::max(size.y, 110.f * static_cast<float>(rows));
  engine::SceneObject& content = UiBuilder::Rect(grid, "Cells", {0, 0}, {size.x, height});
  engine::RectTransform& contentRect = engine::RectOf(content);
  contentRect.SetAnchors({0.5f, 1}, {0.5f, 1});
  contentRect.SetPivot({0.5f, 1});
  contentRect.SetAnchoredPosition({0, 0});
  auto& scroll = grid.AddComponent<engine::ScrollRect>();
  scroll.horizontal = false;
  scroll.viewport = &view;
  scroll.content = &contentRect;
  for (int i = 0; i < cells; ++i) {
    // Columns are centred at -225, -75, 75 and 225. Cell 5 is column 1 of row 1, so it sits at x =
    // -75 and 160 below the content's top edge.
    const float cx = -225 + 150.f * static_cast<float>(i % kCellsPerRow);
    const float cy = height / 2 - 50 - 110.f * static_cast<float>(i / kCellsPerRow);
    InventorySlotView::Build(content, "Slot" + std::to_string(i), {cx, cy}, {100, 100});
  }
  return slots;
}

InventoryBarSlotsView& InventoryBarSlotsView::BuildRow(engine::SceneObject& parent, const std::string& name,
                                                       engine::Vector2 offset, int cells, float cellSize) {
  const float pitch = cellSize + 10;
  engine::SceneObject& row =
      UiBuilder::Rect(parent, name, offset, {pitch * static_cast<float>(cells), cellSize});
  auto& strip = row.AddComponent<InventoryBarSlotsView>();
  // Centres the strip on its own middle: three cells of 100 have a pitch of 110, so left is -110
  // and the cells sit at -110, 0 and 110.
  const float left = -pitch * static_cast<float>(cells - 1) / 2;
  for (int i = 0; i < cells; ++i) {
    engine::Button& button = UiBuilder::Button(
        row, "Cell" + std::to_string(i), {left + pitch * static_cast<float>(i), 0}, {cellSize, cellSize});
    auto& cell = button.object().AddComponent<InventorySlotBarView>();
    cell.RarityImage = &UiBuilder::Image(button.object(), "Rarity", {0, 0}, {cellSize, cellSize});
    cell.ItemIconImage = &UiBuilder::Image(button.object(), "Icon", {0, 0}, {cellSize - 10, cellSize - 10});
    cell.ItemCount = &UiBuilder::Label(button.object(), "Count", {cellSize / 4, -cellSize / 3},
                                       {cellSize / 2, cellSize / 4});
    engine::Ref<InventorySlotBarView> ref(&cell);
    button.onClick += [ref] {
      if (ref) ref->OnSelected();
    };
    // Cells start hidden, and SetItemSlots shows as many as there are stacks.
    button.object().SetActive(false);
  }
  return strip;
}

}  // namespace varnhold
