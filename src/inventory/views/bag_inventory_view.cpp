/*
 * Shows the local player's bag as a grid of stacks with an action panel beside it, and builds that
 * screen. Show takes the bag's controller and an optional filter from the screen data, and
 * UpdateSlots turns the bag's stacks into _filteredSlots, which go to the grid whole or page by
 * page. A tapped cell becomes the selected view, and GivePanel packs it with the cooldown and
 * reference state for the panel. Player events refresh the grid, but not while a chest is being
 * opened. BagInventoryWindow::Build puts the widgets together while inactive and wires them before
 * anything wakes.
 */
#include "inventory/views/bag_inventory_view.h"

#include <algorithm>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/events/event_instance_observer.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "hud/actions/screen_actions.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "hud/local/local_player_events.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/actionpanel/item_action_buttons.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "shared/characters/player_constants.h"
#include "shared/text/attributes.h"
#include "ui/framework/button_view.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/page_view.h"
#include "ui/framework/screen_lookup.h"
#include "ui/framework/tab_group.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

// Takes the item from the stack, or looks it up by id and sets it on the stack, so that the next
// call can find it there. The result is a borrowed pointer that callers do not keep; it is null
// when there is no definition manager or no definition for the id.
const IItem* BagViewItemOf(IInventorySlot& slot) {
  if (auto item = slot.GetItem()) return item.get();
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  if (!items) return nullptr;
  auto item = items->GetItemDefinition(slot.GetItemId());
  if (item) slot.SetItem(item);
  return item.get();
}

}  // namespace

void BagInventoryView::Show(std::shared_ptr<IScreenData> screenData) {
  auto* data = dynamic_cast<BagScreenData*>(screenData.get());
  if (data && data->Controller) {
    auto* controller = dynamic_cast<BagInventoryController*>(data->Controller);
    // Renewed at each Show that brings a controller, even the same one, as the grid's listener
    // below is tied to a change of controller but the owner is not.
    if (controller) _bagOwner = EntityHandle(controller->NetworkEntity());
    if (controller && controller != _bagInventoryController) {
      _bagInventoryController = controller;
      if (_inventorySlotsView) {
        // The grid outlives a change of controller, so the old listener goes first; otherwise one
        // tap would be handled twice.
        _inventorySlotsView->OnItemSelected.RemoveAllListeners();
        engine::Ref<BagInventoryView> self(this);
        _inventorySlotsView->OnItemSelected += [self](InventorySlotView* view) {
          if (self) self->OnItemSelected(view);
        };
      }
    }
  }
  // Without a grid or a bag the screen stays closed: the base Show is not reached and no events
  // are subscribed.
  if (!_inventorySlotsView || !Bag()) return;
  ScreenView::Show(screenData);
  Subscribe(true);
  _inventorySlotsView->CanOverflow = true;
  _inventorySlotsView->SlotsUntilOverflow = PlayerConstants::BagStorageUntilOverflow;
  // The view is reused, so the filter and reference of the last opening are wiped before the new
  // screen data is applied. Without this, a bag opened plainly would still act as the picker it
  // was before.
  _hasFilter = false;
  _currentFilter.clear();
  _currentSubCategories.clear();
  _referenceInventorySlot = nullptr;
  _secondary = false;
  _referenceIndex = 0;
  // Read from the bag at this point, as cooldown events that came while the screen was hidden were
  // not heard. UpdateSlots passes it to the grid, so it has to be set first.
  _isOnCooldown = Bag()->IsOnCooldown();
  UpdateSlots(nullptr, nullptr, true);
  if (_filterHeader) _filterHeader->SetActive(false);
  ClearSelections();
  // Brings the marketplace mark up to date at once; the handler does not read its event data, so
  // null will do.
  OnMarketplaceItemsUpdated(nullptr);
  const bool filtered = data && !data->FilterItemTypes.empty();
  if (filtered) {
    const std::string* header = data->HeaderText.empty() ? nullptr : &data->HeaderText;
    FilterItems(&data->FilterItemTypes, data->Secondary, data->ReferenceSlot, data->ReferenceIndex, header,
                data->FilterItemSubCategories.empty() ? nullptr : &data->FilterItemSubCategories);
  }
  // Shown again in the main view, whatever view it was left in.
  _currentBagView = BagViewType::SpecialItem;
  // SetCurrentBagView returns early when the view does not change, so the assignment before this
  // call makes sure that Main counts as a change and that grid, title and icon are set again. A
  // filter given above is kept, as the refill uses the stored one.
  SetCurrentBagView(BagViewType::Main);
  if (_bagViewTabGroup) {
    // A filtered screen lists matching stacks whatever their bag view, so the tabs have no use
    // there.
    _bagViewTabGroup->object().SetActive(!filtered);
    _bagViewTabGroup->SelectTab(static_cast<int>(_currentBagView));
  }
}

void BagInventoryView::Hide() {
  ScreenView::Hide();
  Subscribe(false);
}

void BagInventoryView::OnDestroy() {
  // Covers a view destroyed without being hidden; the handlers hold this object and must not
  // outlive it.
  Subscribe(false);
  ScreenView::OnDestroy();
}

void BagInventoryView::Subscribe(bool subscribe) {
  // One list serves both directions: a handler is removed by an equal one made from the same
  // object and method. _subscribed carries the current state in and the new one out.
  const LocalPlayerEventHandler handlers[] = {
      {EventType::CompletedOpenBagItem, EventAction<IEventData>(this, &BagInventoryView::OnCompletedOpenBagItem)},
      {EventType::OpenedBagItem, EventAction<IEventData>(this, &BagInventoryView::OnOpenedBagItem)},
      {EventType::BagInventoryModified, EventAction<IEventData>(this, &BagInventoryView::OnInventoryModified)},
      {EventType::EquipmentInventoryModified, EventAction<IEventData>(this, &BagInventoryView::OnInventoryModified)},
      {EventType::UseItemCoolDownActive, EventAction<IEventData>(this, &BagInventoryView::OnUseItemCoolDownActive)},
      {EventType::MarketplaceItemsModified,
       EventAction<IEventData>(this, &BagInventoryView::OnMarketplaceItemsUpdated)},
  };
  _subscribed = SetLocalPlayerEvents(subscribe, _subscribed, handlers);
}

void BagInventoryView::UpdateSlots(const std::vector<ItemTypes>* itemTypeFilter,
                                   const std::vector<ItemSubCategory>* itemSubCategories, bool resetPosition) {
  if (!Bag() || !_inventorySlotsView) return;
  // Rebuilds _filteredSlots in the bag's order and then shows it. Without a type filter the
  // current bag view picks the stacks, and more than one page of them goes through the pager. With
  // a filter the list is not paged and the grid gets all stacks along with the filter.
  _filteredSlots.clear();
  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto* worn = local ? local->GetController<EquipmentInventoryController>() : nullptr;
  for (const auto& stack : Bag()->Data().ToList()) {
    if (!stack) continue;
    if (!itemTypeFilter) {
      const IItem* item = BagViewItemOf(*stack);
      const bool special = item && item->ItemData().SpecialBagItem;
      // The main view leaves out special items and what the player wears. A stack whose item is
      // unknown is not special, so it shows up here and not among the special items. With no local
      // player or equipment controller, nothing counts as worn.
      if (_currentBagView == BagViewType::Main && (special || (worn && worn->IsEquipped(*stack)))) continue;
      if (_currentBagView == BagViewType::SpecialItem && !special) continue;
    }
    _filteredSlots.push_back(stack);
  }
  const auto count = static_cast<std::int32_t>(_filteredSlots.size());
  // Rounded up, and at least one page for an empty bag. If a page held 50, then 50 stacks would
  // give (50 + 49) / 50 = 1 page and 51 would give 100 / 50 = 2.
  const std::int32_t pages = std::max((count + kPageSize - 1) / kPageSize, 1);
  const bool paged = !itemTypeFilter && pages > 1;
  if (_pageView) _pageView->object().SetActive(paged);
  if (paged && _pageView) {
    engine::Ref<BagInventoryView> self(this);
    // Setting the pager shows its first page at once.
    _pageView->Set(pages, 0, [self](int page, bool) {
      if (self) self->OnPageChanged(page);
    });
    return;
  }
  std::vector<std::shared_ptr<IInventorySlot>> shown = _filteredSlots;
  // Reached with several pages just when there is no pager: the grid then gets the first page
  // alone. The list is longer than a page here, so this cuts it and adds no empty entries.
  if (paged) shown.resize(kPageSize);
  _inventorySlotsView->SlotsUntilOverflow = PlayerConstants::BagStorageUntilOverflow;
  _inventorySlotsView->UpdateItemSlots(shown, _isOnCooldown, _hasFilter ? &_currentFilter : nullptr, resetPosition,
                                       itemSubCategories);
}

void BagInventoryView::OnPageChanged(int newPage) {
  if (!_inventorySlotsView) return;
  // With a page of 50 and 101 stacks, page 2 starts at 100 and holds one stack. A start beyond the
  // end leaves the range empty, which clears the way for an empty grid instead of a bad read.
  const std::size_t from = static_cast<std::size_t>(std::max(newPage, 0)) * kPageSize;
  std::vector<std::shared_ptr<IInventorySlot>> range;
  for (std::size_t i = from; i < _filteredSlots.size() && range.size() < static_cast<std::size_t>(kPageSize); ++i)
    range.push_back(_filteredSlots[i]);
  // Every stack after the first page is beyond the bag's regular room.
  _inventorySlotsView->SlotsUntilOverflow = newPage == 0 ? kPageSize : 0;
  _inventorySlotsView->UpdateItemSlots(range, _isOnCooldown, nullptr, newPage != 0, nullptr);
}

void BagInventoryView::FilterItems(const std::vector<ItemTypes>* filterForItemTypes, bool secondary,
                                   std::shared_ptr<IInventorySlot> referenceInventorySlot,
                                   std::int32_t referenceIndex, const std::string* headerText,
                                   const std::vector<ItemSubCategory>* itemSubCategories) {
  // Stores the filter and what the screen was opened for, then refills the grid and sets the
  // header. The stored values have to be in place before UpdateSlots, which reads _hasFilter and
  // _currentFilter, and before the next GivePanel, which hands the reference on to the action
  // panel.
  if (!_inventorySlotsView || !Bag()) return;
  _referenceIndex = referenceIndex;
  _referenceInventorySlot = std::move(referenceInventorySlot);
  _secondary = secondary;
  _hasFilter = filterForItemTypes != nullptr;
  // Copied, as the pointers lead into the caller's data, which need not live as long as this
  // screen. A null filter means none and empties the list.
  _currentFilter = filterForItemTypes ? *filterForItemTypes : std::vector<ItemTypes>{};
  // Kept for every refresh: a bag change or a view change must not widen the filter the screen opened with.
  _currentSubCategories = itemSubCategories ? *itemSubCategories : std::vector<ItemSubCategory>{};
  UpdateSlots(currentFilter(), currentSubCategories(), true);
  if (!_filterHeader) return;
  _filterHeader->SetActive(_hasFilter);
  if (!_hasFilter || !_filterHeaderText) return;
  // The caller's text comes first; without it the header names the first type of the filter,
  // however many there are. With neither, the old text stays.
  if (headerText) _filterHeaderText->SetText(*headerText);
  else if (!_currentFilter.empty()) _filterHeaderText->SetText(Attributes::GetDescription(_currentFilter.front()));
}

void BagInventoryView::SetCurrentBagView(BagViewType view) {
  // Choosing the view already shown keeps the selection and the scroll position.
  if (view == _currentBagView) return;
  _currentBagView = view;
  UpdateSlots(currentFilter(), currentSubCategories(), true);
  // The refill has put other stacks into the cells, so the old selection would point at the wrong
  // one.
  ClearSelections();
  const auto found = std::find_if(BagViewTypeData.begin(), BagViewTypeData.end(),
                                  [view](const varnhold::BagViewTypeData& d) { return d.BagViewType == view; });
  // A view without an entry has its stacks shown under the previous title and icon.
  if (found == BagViewTypeData.end()) return;
  if (_mainHeaderText) _mainHeaderText->SetText(found->Title);
  if (_inventoryActionPanelView) _inventoryActionPanelView->SetInstructionIcon(found->Icon);
}

void BagInventoryView::SetInstructionIcon(std::shared_ptr<engine::Sprite> sprite, const std::string& text) {
  if (_inventoryActionPanelView) _inventoryActionPanelView->SetInstructionIcon(std::move(sprite), text);
}

void BagInventoryView::ClearSelections() {
  // The selection is held in three places, here, in the grid and in the panel, and they are
  // cleared together so that no button acts on a stack that is no longer marked.
  _selectedInventorySlotView = nullptr;
  if (_inventorySlotsView) _inventorySlotsView->ClearSelection();
  if (_inventoryActionPanelView) _inventoryActionPanelView->ClearSelection();
}

void BagInventoryView::GivePanel(InventorySlotView* view) {
  if (!_inventoryActionPanelView) return;
  // Fresh data for each call, so the panel always gets the present state. With no view the stack
  // is null and the flags for worn and cooldown are false.
  auto data = std::make_shared<InventoryActionButtonData>();
  data->InventorySlot = view ? view->ItemSlot : nullptr;
  data->Equipped = view && view->IsEquiped;
  const IItem* item = view && view->ItemSlot ? BagViewItemOf(*view->ItemSlot) : nullptr;
  // The cooldown concerns items whose action is Use; a selected piece of equipment is not held
  // back by it.
  data->IsOnCooldown = item && Attributes::GetAction(item->ItemData().Type) == ActionTypes::Use && _isOnCooldown;
  data->Secondary = _secondary;
  data->ReferenceInventorySlot = _referenceInventorySlot;
  data->ReferenceIndex = _referenceIndex;
  data->ScreenView = this;
  _inventoryActionPanelView->Select(data);
}

void BagInventoryView::OnItemSelected(InventorySlotView* view) {
  _selectedInventorySlotView = view;
  GivePanel(view);
}

void BagInventoryView::OnUseItemCoolDownActive(const std::shared_ptr<IEventData>& data) {
  auto* cooldown = dynamic_cast<UseItemCoolDownActiveEventData*>(data.get());
  if (!cooldown) return;
  // Stored as well as passed on, since later refills and selections read it. The panel is given
  // its data again because the selected item may have become usable or blocked.
  _isOnCooldown = cooldown->Active;
  if (_inventorySlotsView) _inventorySlotsView->SetUseItemCooldownActive(cooldown->Active);
  GivePanel(_selectedInventorySlotView.get());
}

void BagInventoryView::OnOpenedBagItem(const std::shared_ptr<IEventData>&) {
  // Holds back the refills for bag changes until the opening is complete, so the grid does not
  // give away the rewards during the reveal.
  _openingChest = true;
  InventorySlotView* selected = _selectedInventorySlotView.get();
  // A copy, because the stack in the cell can change or be replaced before the opening completes,
  // and its slot id is needed then to find it again.
  _openingChestSlot = selected && selected->ItemSlot ? selected->ItemSlot->Clone() : nullptr;
}

void BagInventoryView::OnCompletedOpenBagItem(const std::shared_ptr<IEventData>&) {
  // Lowered before the refill, which catches up on the bag changes skipped in the meantime.
  _openingChest = false;
  UpdateSlots(currentFilter(), currentSubCategories(), false);
  InventorySlotView* selected = _selectedInventorySlotView.get();
  auto* kept = dynamic_cast<InventorySlot*>(_openingChestSlot.get());
  // A selected view is a cell, not a stack, and the refill may have moved stacks between cells. If
  // the cell held slot 12 and now holds slot 13, the cell that shows slot 12 is looked up and
  // selected in its place.
  if (kept && selected && selected->ItemSlot && _inventorySlotsView &&
      selected->ItemSlot->GetSlotId() != kept->GetSlotId()) {
    if (InventorySlotView* rest = _inventorySlotsView->FindView(*kept)) {
      _selectedInventorySlotView = rest;
      rest->SetSelected(false);
    }
  }
  _openingChestSlot = nullptr;
  // Given in either case, as the count of the opened stack may have changed even if its cell has
  // not.
  GivePanel(_selectedInventorySlotView.get());
}

void BagInventoryView::OnInventoryModified(const std::shared_ptr<IEventData>&) {
  if (!_openingChest) UpdateSlots(currentFilter(), currentSubCategories(), false);
}

void BagInventoryView::OnMarketplaceItemsUpdated(const std::shared_ptr<IEventData>&) {
  if (!_marketplaceNotification) return;
  auto* marketplace = HudServices::ControllerOf<IPlayerMarketplaceController>(PlayerManager::LocalPlayer());
  _marketplaceNotification->SetActive(marketplace && marketplace->HasMarketplaceUpdate());
}

void BagInventoryView::SelectItem(const std::shared_ptr<InventorySlot>& inventorySlot) {
  // Null for no stack, no grid or a stack the grid does not show; the selection is then cleared
  // instead of left on another item.
  InventorySlotView* found = inventorySlot && _inventorySlotsView ? _inventorySlotsView->FindView(*inventorySlot) : nullptr;
  if (!found) {
    ClearSelections();
    return;
  }
  _inventorySlotsView->OnInventorySlotSelected(found);
  _selectedInventorySlotView = found;
  GivePanel(found);
}

void BagInventoryView::SelectItem(const IItem& item) {
  if (!_inventorySlotsView) return;
  if (InventorySlotView* cell = _inventorySlotsView->FindFirstViewWithItem(item)) cell->SetSelected(false);
}

// ---- the authored scene --------------------------------------------------------------------------

namespace {

using BagB = UiBuilder;

template <class T>
T& BagPanelButton(engine::SceneObject& group, const std::string& name, engine::Vector2 offset,
                  const std::string& label) {
  // The action component sits on the holder and the button is its child, tied together by a
  // ButtonView. The press goes through a reference, so it does nothing once the action has been
  // destroyed.
  engine::SceneObject& holder = BagB::Rect(group, name, offset, {200, 60});
  auto& action = holder.AddComponent<T>();
  engine::Button& button = BagB::Button(holder, "Button", {0, 0}, {200, 60}, label);
  auto& buttonView = button.object().AddComponent<ButtonView>();
  buttonView.Button = &button;
  buttonView.Text = BagB::Caption(button);
  action.ButtonView = &buttonView;
  engine::Ref<T> ref(&action);
  button.onClick += [ref] {
    if (ref) ref->PerformAction();
  };
  return action;
}

}  // namespace

BagInventoryWindow BagInventoryWindow::Build(engine::Scene& scene) {
  BagInventoryWindow built;
  engine::Canvas& canvas = BagB::Canvas(scene, "BagInventoryCanvas", 20);
  // Put together inactive, so that every component wakes with its references in place.
  canvas.object().SetActive(false);
  engine::SceneObject& root = BagB::Stretched(canvas.object(), "BagInventoryView");
  root.AddComponent<engine::CanvasGroup>();
  auto& view = root.AddComponent<BagInventoryView>();
  built.view = &view;
  engine::SceneObject& content = BagB::Stretched(root, "Content");

  view._mainHeaderText = &BagB::Label(content, "Title", {-250, 480}, {600, 60}, "Bag");
  engine::SceneObject& filterHeader = BagB::Rect(content, "FilterHeader", {-250, 420}, {600, 50});
  view._filterHeader = &filterHeader;
  view._filterHeaderText = &BagB::Label(filterHeader, "Text", {0, 0}, {600, 50});
  view._marketplaceNotification = &BagB::Rect(content, "MarketplaceNotification", {80, 480}, {24, 24});

  engine::SceneObject& tabs = BagB::Rect(content, "BagViewTabs", {-250, 360}, {600, 60});
  auto& tabGroup = tabs.AddComponent<TabGroup>();
  tabGroup.UsePlainSprites();
  view._bagViewTabGroup = &tabGroup;
  std::vector<engine::Image*> tabImages;
  engine::Ref<BagInventoryView> viewRef(&view);
  // Show picks a tab by the number of its BagViewType, while a tab's index is its place in this
  // list, so the order here has to follow the enum.
  const std::pair<BagViewType, const char*> kinds[] = {{BagViewType::Main, "Bag"},
                                                       {BagViewType::SpecialItem, "Special Items"}};
  float x = -150;
  engine::Ref<TabGroup> tabsRef(&tabGroup);
  for (const auto& [kind, title] : kinds) {
    // Tabs of 280 at -150 and 150 leave a gap of 20 between them.
    engine::Button& tab = BagB::Button(tabs, std::string(title) + "Tab", {x, 0}, {280, 60}, title);
    x += 300;
    // The tapped tab lights up as the one chosen, and its view fills the grid.
    const int index = static_cast<int>(tabImages.size());
    tabImages.push_back(tab.object().GetComponent<engine::Image>());
    const auto number = static_cast<std::int32_t>(kind);
    // Two numbers for one tab: its place in the group lights it up, and the enum's value picks the
    // view.
    tab.onClick += [viewRef, tabsRef, index, number] {
      if (tabsRef) tabsRef->OnTabButtonClicked(index);
      if (viewRef) viewRef->SelectBagView(number);
    };
    view.BagViewTypeData.push_back({kind, nullptr, title});
  }
  // Given after the loop, when the images of both tabs are in the list.
  tabGroup.SetGroup(tabImages);

  auto& slots = InventorySlotsView::BuildGrid(content, {-250, -40}, {600, 760}, kCells);
  view._inventorySlotsView = &slots;

  const PageView::Built pager = PageView::Build(content, {-250, -460}, {600, 60});
  view._pageView = pager.view;
  built.previousPage = pager.previous;
  built.nextPage = pager.next;

  engine::SceneObject& side = BagB::Rect(content, "Side", {500, 0}, {420, 1000});
  auto& panel = InventoryActionPanelView::Build(side);
  view._inventoryActionPanelView = &panel;
  // The panel's button groups: the item's own action beside destroy, dismantle beside repair.
  auto* panelContent = panel.ActionContent.get();
  // The bag has no main action of its own: its buttons act on the item.
  if (ActionButton* primary = panelContent->PrimaryAction.get()) {
    // The parent goes with everything under it; a button without a parent goes alone. The panel's
    // reference is cleared first, so that it does not point at a destroyed button.
    engine::SceneObject* buttons = primary->object().parent();
    panelContent->PrimaryAction = nullptr;
    engine::DestroyImmediate(buttons ? buttons : &primary->object());
  }
  // Two buttons of 200 at -105 and 105 leave a gap of 10 and fit the 420 of the group. The second
  // group is 70 higher, which leaves 10 between rows of 60.
  engine::SceneObject& group = BagB::Rect(panelContent->object(), "ItemButtons", {0, -380}, {420, 60});
  BagPanelButton<ItemActionButton>(group, "ItemAction", {-105, 0}, "Use");
  BagPanelButton<DestroyActionButton>(group, "Destroy", {105, 0}, "Destroy");
  engine::SceneObject& pieceGroup = BagB::Rect(panelContent->object(), "PieceButtons", {0, -310}, {420, 60});
  BagPanelButton<DismantleActionButton>(pieceGroup, "Dismantle", {-105, 0}, "Dismantle");
  BagPanelButton<RepairActionButton>(pieceGroup, "Repair", {105, 0}, "Repair");

  CloseScreens::AddButton(content, {850, 450});
  // Comes last, when the references set above are in place and the components can wake.
  canvas.object().SetActive(true);
  return built;
}

BagInventoryView* BagInventoryWindow::Find(engine::Engine& engine) {
  return FindInScreenScene<BagInventoryView>(engine, ScreenKeys::BagInventory);
}

}  // namespace varnhold
