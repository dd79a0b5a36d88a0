/*
 * Lets the player try owned skins on a preview body and apply them to worn pieces, or to one
 * reference piece. Showing the screen rebuilds the skin list, records the worn stack and current
 * skin of each body location, and then fills a filtered, paged grid. Selecting a cell changes the
 * recorded skin and the preview together, and applying compares those records with the worn stacks
 * to build the request. The two location maps are therefore the shared state that selection,
 * preselection and applying depend on. The end of the file builds the scene, wiring references
 * while it is inactive.
 */
#include "inventory/equipmentscreen/wardrobe_view.h"

#include <algorithm>
#include <set>

#include "core/definitions/item.h"
#include "core/definitions/item_type_body_location.h"
#include "engine/anim/animator.h"
#include "entities/appearance/character_data_component.h"
#include "entities/appearance/character_skeleton.h"
#include "entities/appearance/player_slots.h"
#include "entities/appearance/skin_selector.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "hud/actions/screen_actions.h"
#include "hud/bag/bag_screen_data.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/equipmentscreen/wardrobe_action_panel_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "shared/items/item_data.h"
#include "shared/items/item_type_helpers.h"
#include "shared/packets/skinned_slot.h"
#include "shared/text/enum_traits.h"
#include "shared/util/logger.h"
#include "ui/framework/button_view.h"
#include "ui/framework/filter_list_view.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/page_view.h"
#include "ui/framework/screen_lookup.h"
#include "ui/framework/ui_builder.h"
#include "ui/framework/ui_hooks.h"

namespace varnhold {

namespace {

// Gives null both for an unknown item and for a definition that isn't an Item, so callers need a
// single check.
std::shared_ptr<Item> WardrobeDefinitionOf(IInventorySlot& slot) {
  return std::dynamic_pointer_cast<Item>(InventorySlotExtensions::GetItemDefinition(slot));
}

// The type a skin fits follows from its subcategory, not from the skin's own item type.
ItemTypes WardrobeTargetOf(const IItem& skin) { return ItemTypeHelpers::GetSkinItemType(skin.ItemData().ItemSubCategory); }

}  // namespace

// Created on first use and shared by all callers. Until its Skins source is set, the wardrobe
// treats the player as owning none.
WardrobeSources& WardrobeSources::Instance() {
  static WardrobeSources sources;
  return sources;
}

void WardrobeView::Awake() {
  ScreenView::Awake();
  // Wired on waking, so that a screen shown before its first frame already answers its grid and button.
  if (_inventorySlotsView) {
    // Earlier listeners of the grid are removed, so anything else that wants its selections must
    // subscribe after this view has woken.
    _inventorySlotsView->OnItemSelected.RemoveAllListeners();
    engine::Ref<WardrobeView> self(this);
    _inventorySlotsView->OnItemSelected += [self](InventorySlotView* widget) {
      if (self) self->OnItemSelected(widget);
    };
  }
  if (_actionPanelView && _actionPanelView->ActionContent && _actionPanelView->ActionContent->PrimaryAction) {
    engine::Ref<WardrobeView> self(this);
    _actionPanelView->ActionContent->PrimaryAction->OnActionPerformed +=
        [self](std::shared_ptr<ActionButtonData> data) {
          if (self) self->OnApplyAction(data);
        };
  }
}

void WardrobeView::Start() {
  // Shown before its first frame, the screen keeps its content.
  if (!IsShown() && object().childCount() > 0) object().GetChild(0)->SetActive(false);
}

// Runs on each Show, so skins gained since the last visit appear. Entries are built fresh with a
// count of one, and items without a definition are left out.
void WardrobeView::Initialise() {
  _skinSlots.clear();
  std::vector<SkinSlot> owned;
  if (WardrobeSources::Instance().Skins) owned = WardrobeSources::Instance().Skins();
  std::set<ItemTypes> types;
  std::vector<std::pair<std::string, std::shared_ptr<IInventorySlot>>> named;
  for (const SkinSlot& skin : owned) {
    auto entry = std::make_shared<InventorySlot>();
    entry->ItemId = skin.ItemId;
    entry->ItemCount = 1;
    auto definition = InventorySlotExtensions::GetItemDefinition(*entry);
    if (!definition) continue;
    // Every entry with a definition stays listed; only a skin definition names the type it fits.
    const bool isSkin = std::dynamic_pointer_cast<ConsumableItem>(definition) != nullptr;
    const ItemTypes target = isSkin ? WardrobeTargetOf(*definition) : ItemTypes::None;
    if (!isSkin) {
      // Listed without a type of its own.
    } else if (target == ItemTypes::None) {
      const auto* item = dynamic_cast<const Item*>(definition.get());
      Logger::Instance().LogError("Couldn't find skins ItemType for '" + (item ? item->name : std::to_string(skin.ItemId)) +
                                  "' from Subcategory: " + EnumName(definition->ItemData().ItemSubCategory));
    } else {
      // The set removes duplicates: three head skins and one cape skin offer two filters, Head and
      // Cape.
      types.insert(target);
    }
    named.emplace_back(definition->ItemData().Name, entry);
  }
  // Sorted by display name; the stable sort keeps skins of equal name in the order in which they
  // were supplied.
  std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [name, entry] : named) _skinSlots.push_back(entry);
  _defaultFilter = {ItemTypes::Head};
  if (_filterListView) {
    engine::Ref<WardrobeView> self(this);
    _filterListView->SetFilterTypes(std::vector<ItemTypes>(types.begin(), types.end()),
                                    [self](const std::vector<ItemTypes>& filter) {
                                      if (self) self->OnFilterItems(filter);
                                    });
  }
}

void WardrobeView::Show(std::shared_ptr<IScreenData> screenData) {
  Initialise();
  // Without a grid the method ends before the base Show, so the screen isn't opened at all.
  if (!_inventorySlotsView) return;
  auto data = std::dynamic_pointer_cast<WardrobeScreenData>(screenData);
  ScreenView::Show(screenData);
  // A reference slot narrows the screen to that one piece. Without it, all visibly worn pieces
  // take part.
  _referenceSlot = data ? data->ReferenceSlot : nullptr;
  _inventorySlotsView->ClearSelection();
  if (_actionPanelView) {
    _actionPanelView->SelectInventorySlot(std::shared_ptr<InventoryActionButtonData>());
    _actionPanelView->ClearOverrides();
  }
  PlayerEntity* local = PlayerManager::LocalPlayer();
  if (_previewCharacterDataComponent && local)
    _previewCharacterDataComponent->SetCharacterDataModel(local->CharacterData());
  // Both maps describe one visit only. Entries left from the last one would be sent by
  // OnApplyAction for pieces no longer worn.
  _equippedBagItemsLocations.clear();
  _skinItemLocations.clear();
  std::vector<std::shared_ptr<InventorySlot>> dressed;
  if (_referenceSlot) {
    dressed.push_back(_referenceSlot);
  } else if (auto* equipment = local ? local->GetController<EquipmentInventoryController>() : nullptr) {
    dressed = equipment->LinkedBagItemsVisibleEquipped();
  }
  for (const auto& stack : dressed) {
    if (!stack || !local) continue;
    auto item = WardrobeDefinitionOf(*stack);
    if (!item || !item->HasBodyMeshSlot) continue;
    const std::optional<BodyPartLocation> location = GetBodyMeshSlotLocationValue(*item);
    if (!location) continue;
    // One stack is kept per body location, so if two pieces share a location the later one
    // replaces the earlier.
    _equippedBagItemsLocations[*location] = stack;
    std::shared_ptr<Item> skin;
    const auto path = InventorySlotExtensions::GetBodyMeshSlotForPreview(stack, *local, true, skin);
    // Recorded even when skin is null: a null entry means the location has a piece without a skin,
    // while a missing entry means the location isn't handled.
    SetSkin(*location, path, skin);
  }
  TryUpdateAll();
  const bool forOne = data && data->FilterItemTypes;
  if (_filterListView) _filterListView->object().SetActive(!forOne);
  // Data with FilterItemTypes {Cape} hides the filter bar and lists cape skins; without such data
  // the bar is shown and the list opens on Head.
  OnFilterItems(forOne ? *data->FilterItemTypes : _defaultFilter);
  UiHooks::PlaySound("ui_generic_open");
}

// Keeps the two sides in step: the map holds the skin that applying will send, the panel holds the
// path that is drawn. The body changes only at the next TryUpdateAll, so several locations can be
// set for one update.
void WardrobeView::SetSkin(BodyPartLocation location, const std::optional<std::string>& path,
                           std::shared_ptr<Item> skinItem) {
  _skinItemLocations[location] = std::move(skinItem);
  if (_actionPanelView) _actionPanelView->SetSkin(location, path);
}

void WardrobeView::TryUpdateAll() {
  if (_actionPanelView) _actionPanelView->TryUpdateAll();
}

void WardrobeView::OnFilterItems(const std::vector<ItemTypes>& types) {
  // The selection fields are emptied before the grid is cleared. Should the grid report that as a
  // null selection, OnItemSelected finds no previous cell and leaves the tried-on skins alone.
  SelectedInventorySlotView = nullptr;
  _previousSelectedSlot = nullptr;
  _filteredTypes = types;
  if (_inventorySlotsView) _inventorySlotsView->ClearSelection();
  UpdateSlots(_skinSlots, _filteredTypes);
}

void WardrobeView::UpdateSlots(const std::vector<std::shared_ptr<IInventorySlot>>& items,
                               const std::vector<ItemTypes>& types) {
  if (!_inventorySlotsView) return;
  _activeItems.clear();
  _currentPage = 0;
  // With no skins owned the grid is emptied without the blank entry, and the pager is hidden.
  if (items.empty()) {
    if (_pageView) _pageView->object().SetActive(false);
    _inventorySlotsView->UpdateItemSlots({}, false, nullptr, true, nullptr);
    return;
  }
  // An empty list, or one that starts with None, means no filtering.
  const bool filtered = !types.empty() && types.front() != ItemTypes::None;
  for (const auto& entry : items) {
    auto item = entry ? InventorySlotExtensions::GetItemDefinition(*entry) : nullptr;
    if (!item) continue;
    if (filtered && std::find(types.begin(), types.end(), WardrobeTargetOf(*item)) == types.end()) continue;
    _activeItems.push_back(entry);
  }
  // A blank entry without an item id goes first, as the choice of wearing no skin. It is added
  // after filtering, so it is present for every filter, even one that matches nothing.
  auto none = std::make_shared<InventorySlot>();
  none->ItemCount = 1;
  _activeItems.insert(_activeItems.begin(), none);
  const auto count = static_cast<std::int32_t>(_activeItems.size());
  // Rounds up, with the blank entry counted. If kPageSize were 20, 20 skins plus the blank would
  // give (21 + 19) / 20 = 2 pages.
  const std::int32_t pages = std::max((count + kPageSize - 1) / kPageSize, 1);
  if (pages > 1 && _pageView) {
    _pageView->object().SetActive(true);
    engine::Ref<WardrobeView> self(this);
    // Setting the pager shows its first page at once.
    _pageView->Set(pages, 0, [self](int page, bool changed) {
      if (self) self->OnPageChanged(page, changed);
    });
  } else {
    if (_pageView) _pageView->object().SetActive(false);
    ShowPage(0, true);
  }
  // Comes after the page has been shown, because the cell to select is searched for in the filled
  // grid.
  Preselect();
}

void WardrobeView::OnPageChanged(int page, bool resetPosition) {
  ShowPage(page, resetPosition);
}

// Copies at most kPageSize entries starting at the page's first one. A negative page is taken as
// 0, and a page past the end gives an empty grid.
void WardrobeView::ShowPage(int page, bool resetPosition) {
  if (!_inventorySlotsView) return;
  _currentPage = std::max(page, 0);
  const std::size_t from = static_cast<std::size_t>(_currentPage) * kPageSize;
  std::vector<std::shared_ptr<IInventorySlot>> shown;
  for (std::size_t i = from; i < _activeItems.size() && shown.size() < static_cast<std::size_t>(kPageSize); ++i)
    shown.push_back(_activeItems[i]);
  _inventorySlotsView->UpdateItemSlots(shown, false, nullptr, resetPosition, nullptr);
  // Every page shown gets its interactivity, not only the first.
  SetInteractivity();
}

// Enables only the cells whose skin fits the piece it would go on. It walks all filtered entries,
// but those without a cell in the grid are skipped, which is why it must run again for each page.
void WardrobeView::SetInteractivity() {
  if (!_inventorySlotsView || _filteredTypes.empty()) return;
  const ItemTypes first = _filteredTypes.front();
  std::shared_ptr<IItem> reference = _referenceSlot ? InventorySlotExtensions::GetItemDefinition(*_referenceSlot) : nullptr;
  for (const auto& entry : _activeItems) {
    // The blank entry isn't touched here, so removing a skin isn't subject to the fit check.
    if (!entry || entry->GetItemId() == 0) continue;
    InventorySlotView* widget = _inventorySlotsView->FindView(entry->GetItemId());
    auto skin = InventorySlotExtensions::GetItemDefinition(*entry);
    if (!widget || !skin) continue;
    const std::optional<BodyPartLocation> location = GetItemTypeToBodyMeshSlotLocation(first, skin.get());
    if (!location) continue;
    if (_referenceSlot) {
      // With a reference piece the fit is judged against that piece alone, whatever is worn at the
      // location.
      widget->SetInteractive(reference && ItemTypeHelpers::IsValidForSkinType(*reference, *skin));
      continue;
    }
    auto worn = _equippedBagItemsLocations.find(*location);
    std::shared_ptr<IItem> wornItem =
        worn != _equippedBagItemsLocations.end() && worn->second ? InventorySlotExtensions::GetItemDefinition(*worn->second)
                                                                  : nullptr;
    // Nothing worn at the location means there is nothing to put the skin on, so the cell is
    // disabled.
    widget->SetInteractive(wornItem && ItemTypeHelpers::IsValidForSkinType(*wornItem, *skin));
  }
}

// Marks the cell of the current skin. The target stays 0, the blank entry, when the filter has
// several types or the location has no skin. If the grid has no such cell or it can't be selected,
// nothing is marked.
void WardrobeView::Preselect() {
  if (!_inventorySlotsView) return;
  std::int32_t target = 0;
  if (_filteredTypes.size() == 1) {
    if (auto location = GetItemTypeToBodyMeshSlotLocation(_filteredTypes.front(), nullptr)) {
      std::shared_ptr<Item> skin;
      if (GetSkinItemAtLocationModifiedForBow(*location, skin) && skin) target = skin->ServerData().ServerId;
    }
  }
  InventorySlotView* widget = _inventorySlotsView->FindView(target);
  if (!widget || !widget->selectable()) return;
  widget->SetSelected(false);
}

// A bow skin is recorded under the left hand but presented as belonging to the right. Asked for
// LeftHand it gives null and false; asked for RightHand, with no skin recorded there, it gives the
// bow skin and true. Other locations return their own record.
bool WardrobeView::GetSkinItemAtLocationModifiedForBow(BodyPartLocation location,
                                                       std::shared_ptr<Item>& skinItem) const {
  const auto isBowSkin = [](const std::shared_ptr<Item>& skin) {
    return skin && skin->ItemData().ItemSubCategory == ItemSubCategory::BowSkin;
  };
  auto found = _skinItemLocations.find(location);
  skinItem = found != _skinItemLocations.end() ? found->second : nullptr;
  if (location == BodyPartLocation::LeftHand && isBowSkin(skinItem)) {
    skinItem = nullptr;
    return false;
  }
  if (location == BodyPartLocation::RightHand && !skinItem) {
    auto left = _skinItemLocations.find(BodyPartLocation::LeftHand);
    if (left != _skinItemLocations.end() && isBowSkin(left->second)) {
      skinItem = left->second;
      return true;
    }
  }
  return skinItem != nullptr;
}

// The same rule for worn bows, with newLocation added to tell where to write. For a worn bow,
// RightHand yields the stack with newLocation LeftHand, where the stack is recorded, while
// LeftHand yields no stack and points to RightHand.
bool WardrobeView::GetEquippedSlotAtLocationModifiedForBow(BodyPartLocation location,
                                                           std::shared_ptr<IInventorySlot>& slot,
                                                           BodyPartLocation& newLocation) const {
  const auto isBow = [](const std::shared_ptr<IInventorySlot>& stack) {
    auto item = stack ? InventorySlotExtensions::GetItemDefinition(*stack) : nullptr;
    return item && item->ItemData().ItemSubCategory == ItemSubCategory::Bow;
  };
  newLocation = location;
  auto found = _equippedBagItemsLocations.find(location);
  slot = found != _equippedBagItemsLocations.end() ? found->second : nullptr;
  if (location == BodyPartLocation::LeftHand && isBow(slot)) {
    slot = nullptr;
    newLocation = BodyPartLocation::RightHand;
    return false;
  }
  // A piece in the right hand takes precedence; the left hand is consulted only when the right one
  // is empty.
  if (location == BodyPartLocation::RightHand && !slot) {
    auto left = _equippedBagItemsLocations.find(BodyPartLocation::LeftHand);
    if (left != _equippedBagItemsLocations.end() && isBow(left->second)) {
      slot = left->second;
      newLocation = BodyPartLocation::LeftHand;
      return true;
    }
  }
  return slot != nullptr;
}

void WardrobeView::OnItemSelected(InventorySlotView* widget) {
  // The last selection is kept because a null selection doesn't say which location was left; the
  // branch below finds it through the previous cell.
  _previousSelectedSlot = SelectedInventorySlotView;
  SelectedInventorySlotView = widget;
  PlayerEntity* local = PlayerManager::LocalPlayer();
  if (!widget) {
    if (_actionPanelView) _actionPanelView->SelectInventorySlot(std::shared_ptr<InventoryActionButtonData>());
    InventorySlotView* previous = _previousSelectedSlot.get();
    auto item = previous ? std::dynamic_pointer_cast<Item>(previous->ItemDefinition) : nullptr;
    const auto location = item ? GetBodyMeshSlotLocationValue(*item) : std::nullopt;
    if (!item || !location || !item->HasBodyMeshSlot || !local) return;
    auto worn = _equippedBagItemsLocations.find(*location);
    std::shared_ptr<Item> none;
    // The location goes back to the look of the worn piece. With nothing worn there the path stays
    // empty, which clears the override.
    std::optional<std::string> path;
    if (worn != _equippedBagItemsLocations.end())
      path = InventorySlotExtensions::GetBodyMeshSlotForPreview(std::dynamic_pointer_cast<InventorySlot>(worn->second),
                                                                *local, false, none);
    // The null skin also drops the choice from the records, so applying now would send no skin for
    // this location.
    SetSkin(*location, path, nullptr);
    if (_previewCharacterDataComponent) _previewCharacterDataComponent->UpdateSkin();
    TryUpdateAll();
    return;
  }
  // While the panel is inactive the selection is remembered, but neither the buttons nor the
  // preview react to it.
  if (!_actionPanelView || !_actionPanelView->object().activeInHierarchy()) return;
  auto data = std::make_shared<InventoryActionButtonData>();
  data->InventorySlot = widget->ItemSlot;
  data->ScreenView = this;
  data->Secondary = true;
  _actionPanelView->SelectInventorySlot(data);
  // Enabled before the checks below, so the blank entry can be applied as well as a skin.
  if (_applyButton) _applyButton->interactable = true;
  auto entry = std::dynamic_pointer_cast<InventorySlot>(widget->ItemSlot);
  if (!entry || !local) return;
  std::optional<BodyPartLocation> location;
  auto definition = entry->GetItemId() != 0 ? InventorySlotExtensions::GetItemDefinition(*entry) : nullptr;
  // The blank entry has no definition to name a location, so the first filter type supplies it.
  // Without a filter there is nothing to preview.
  if (!definition) {
    if (_filteredTypes.empty()) return;
    location = GetItemTypeToBodyMeshSlotLocation(_filteredTypes.front(), nullptr);
  } else {
    location = GetBodyMeshSlotLocationValue(*definition);
  }
  if (!location) return;
  std::shared_ptr<Item> unused;
  const auto path = InventorySlotExtensions::GetBodyMeshSlotForPreview(entry, *local, false, unused);
  if (path) {
    SetSkin(*location, path, std::dynamic_pointer_cast<Item>(definition));
  } else {
    // No path to draw means the worn piece is shown again with no skin recorded. With a bow worn
    // and the blank chosen for RightHand, the helper sets at to LeftHand, so it is the bow's own
    // record that is cleared.
    std::shared_ptr<IInventorySlot> worn;
    BodyPartLocation at = *location;
    GetEquippedSlotAtLocationModifiedForBow(*location, worn, at);
    std::optional<std::string> bare;
    if (auto stack = std::dynamic_pointer_cast<InventorySlot>(worn))
      bare = InventorySlotExtensions::GetBodyMeshSlotForPreview(stack, *local, false, unused);
    SetSkin(at, bare, nullptr);
  }
  TryUpdateAll();
}

// Turns the records into one request to the bag. Data of another kind, or none, just leads back to
// the previous screen.
void WardrobeView::OnApplyAction(const std::shared_ptr<ActionButtonData>& data) {
  MenuManager* menus = MenuManager::Instance();
  auto* chosen = dynamic_cast<InventoryActionButtonData*>(data.get());
  if (!chosen) {
    if (menus) menus->PreviousScreen();
    return;
  }
  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto* bag = local ? local->GetController<BagInventoryController>() : nullptr;
  if (!bag) {
    Logger::Instance().LogError("No bag to apply the skins with");
    return;
  }
  // The request names the piece by item and slot: only a stack of the player's own bag may be named.
  if (_referenceSlot && !bag->Holds(*_referenceSlot)) {
    Logger::Instance().LogWarn("A skin is applied only to a piece of the player's own; nothing is sent");
    if (menus) menus->PreviousScreen();
    return;
  }
  std::vector<std::shared_ptr<SkinnedSlot>> list;
  const auto skinned = [&list](const InventorySlot& stack, std::int32_t skinItemId) {
    auto entry = std::make_shared<SkinnedSlot>();
    // The request carries a clone, so it doesn't share the live bag stack.
    entry->InventorySlot.Set(stack.CloneSlot());
    entry->SkinItemId = skinItemId;
    list.push_back(std::move(entry));
  };
  if (_referenceSlot) {
    // An id of 0 asks for the skin to be removed, which is what choosing the blank entry yields.
    skinned(*_referenceSlot, chosen->InventorySlot ? chosen->InventorySlot->GetItemId() : 0);
  } else {
    for (const auto& [location, worn] : _equippedBagItemsLocations) {
      auto* stack = dynamic_cast<InventorySlot*>(worn.get());
      auto chosenSkin = _skinItemLocations.find(location);
      // Both a worn stack and a skin record are needed; a location with only one of them isn't
      // part of the request.
      if (!stack || chosenSkin == _skinItemLocations.end()) continue;
      // A piece that has no skin and gets none needs no entry. A skinned piece with none chosen is
      // still sent, with id 0, so that its skin comes off.
      if (!chosenSkin->second && stack->IsSkinSlotFree()) continue;
      skinned(*stack, chosenSkin->second ? chosenSkin->second->ServerData().ServerId : 0);
    }
    // Nothing to send counts as done, and the screen closes without a request.
    if (list.empty()) {
      if (menus) menus->PreviousScreen();
      return;
    }
  }
  bag->ApplySkins(std::move(list));
}

// ---- the authored scene --------------------------------------------------------------------------

namespace {

using WardrobeUi = UiBuilder;

struct WardrobeFilterRow {
  const char* name;
  ItemTypes type;
};

// The order here is the order of the buttons from left to right, and each button filters by a
// single type.
constexpr WardrobeFilterRow kWardrobeFilters[] = {
    {"Head", ItemTypes::Head},       {"Armour", ItemTypes::UpperBody}, {"Legs", ItemTypes::LowerBody},
    {"Boots", ItemTypes::Boots},     {"Gloves", ItemTypes::Gloves},    {"Cape", ItemTypes::Cape},
    {"Weapon", ItemTypes::MainHand}, {"Shield", ItemTypes::OffHand},
};

}  // namespace

// Builds the object tree and connects view, grid, pager, preview panel and apply button.
// Activation comes last because the view's Awake subscribes through these references and skips
// those that are null.
WardrobeWindow WardrobeWindow::Build(engine::Scene& scene) {
  WardrobeWindow built;
  engine::Canvas& canvas = WardrobeUi::Canvas(scene, "WardrobeCanvas", 20);
  // Put together inactive, so that every component wakes with its references in place.
  canvas.object().SetActive(false);
  engine::SceneObject& root = WardrobeUi::Stretched(canvas.object(), "WardrobeView");
  root.AddComponent<engine::CanvasGroup>();
  auto& view = root.AddComponent<WardrobeView>();
  built.view = &view;
  engine::SceneObject& content = WardrobeUi::Stretched(root, "Content");
  WardrobeUi::Label(content, "Header", {0, 480}, {800, 80}, "Wardrobe");

  engine::SceneObject& filters = WardrobeUi::Rect(content, "Filters", {250, 400}, {900, 70});
  auto& filterList = filters.AddComponent<FilterListView>();
  // Eight buttons spaced 112 apart run from -390 to -390 + 7 * 112 = 394. At a width of 105 this
  // leaves gaps of 7, and a ninth filter would not fit the 900 wide row.
  float x = -390;
  for (const WardrobeFilterRow& row : kWardrobeFilters) {
    engine::Button& button = WardrobeUi::Button(filters, std::string(row.name) + "Filter", {x, 0}, {105, 60}, row.name);
    auto& filter = button.object().AddComponent<FilterView>();
    filter.ItemTypes = {row.type};
    filter.Button = &button;
    x += 112;
  }
  view._filterListView = &filterList;

  auto& slots = InventorySlotsView::BuildGrid(content, {250, -20}, {620, 760}, kCells);
  slots.MinSlotsToDisplay = kCells;
  view._inventorySlotsView = &slots;

  view._pageView = PageView::Build(content, {250, -440}, {600, 60}).view;

  engine::SceneObject& previewPanel = WardrobeUi::Rect(content, "Preview", {-500, 0}, {600, 900});
  // The panel is given no player here, so its OnEnable starts no routine; in this screen the view
  // sets the character data and overrides itself.
  auto& panel = previewPanel.AddComponent<WardrobeActionPanelView>();
  built.panel = &panel;
  view._actionPanelView = &panel;
  engine::SceneObject& body = scene.CreateObject("PreviewCharacter", &previewPanel);
  CharacterSkeleton::Build(body);
  auto& bodySlots = PlayerSlots::AddTo(body);
  body.AddComponent<SkinSelector>();
  body.AddComponent<engine::Animator>();
  // The look must sit on the same object as the slots, because the panel's SetPlayer fetches it
  // through PreviewPlayerSlots.
  auto& look = body.AddComponent<CharacterDataComponent>();
  built.previewBody = &body;
  panel.PreviewPlayerSlots = &bodySlots;
  view._previewCharacterDataComponent = &look;
  panel.MountSpawnParent = &scene.CreateObject("MountSpawn", &previewPanel);
  panel.PetSpawnParent = &scene.CreateObject("PetSpawn", &previewPanel);

  engine::SceneObject& actions = WardrobeUi::Rect(previewPanel, "ActionContent", {0, -400}, {600, 80});
  auto& actionContent = actions.AddComponent<WardrobeActionPanelContentView>();
  panel.ActionContent = &actionContent;
  engine::SceneObject& holder = WardrobeUi::Rect(actions, "Apply", {0, 0}, {240, 70});
  auto& apply = holder.AddComponent<ActionButton>();
  engine::Button& button = WardrobeUi::Button(holder, "Button", {0, 0}, {240, 70}, "Apply");
  auto& buttonView = button.object().AddComponent<ButtonView>();
  buttonView.Button = &button;
  buttonView.Text = WardrobeUi::Caption(button);
  apply.ButtonView = &buttonView;
  // Awake adds OnApplyAction to this action's event, so it has to be assigned before the canvas is
  // activated.
  actionContent.PrimaryAction = &apply;
  engine::Ref<ActionButton> applyRef(&apply);
  button.onClick += [applyRef] {
    if (applyRef) applyRef->PerformAction();
  };
  // Stays disabled until OnItemSelected has a cell to apply.
  button.interactable = false;
  view._applyButton = &button;
  built.apply = &button;

  CloseScreens::AddButton(content, {850, 450});
  canvas.object().SetActive(true);
  return built;
}

WardrobeView* WardrobeWindow::Find(engine::Engine& engine) {
  return FindInScreenScene<WardrobeView>(engine, ScreenKeys::WardrobeWindow);
}

}  // namespace varnhold
