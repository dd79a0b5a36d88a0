/*
 * Runs the screen where equipment is enhanced or transmuted through recipes. Show sorts the
 * offered recipes into two tabs, InitialiseInventory builds the active tab's entries and filters,
 * and OnFilterItems lists either the recipes or the player's own pieces, drawn as what they would
 * become. A selection goes through OnItemSelected to the side panel, whose primary button leads to
 * OnCreateAction, a confirmation and a request to the server. The answer arrives as an
 * EnhanceResult event and replaces the panel's content. SelectedInventorySlotView links these
 * steps, so it has to be set before the panel is filled.
 */
#include "inventory/crafting/enhancement_inventory_view.h"

#include <algorithm>
#include <set>

#include "core/audio/sound_manager.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/event_data.h"
#include "core/events/event_instance_observer.h"
#include "core/services/ianalytics.h"
#include "entities/characters/player_entity.h"
#include "entities/network/send_to_server.h"
#include "entities/players/player_manager.h"
#include "entities/npcs/enhancement_view_data.h"
#include "hud/actions/screen_actions.h"
#include "inventory/actionpanel/information_view.h"
#include "inventory/actionpanel/preview_window.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/crafting/enhancement_result_views.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/recipes/recipe_action_panel_content_view.h"
#include "inventory/recipes/recipe_entity_screen_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "inventory/views/inventory_view_records.h"
#include "shared/inventory/enhancing_constants.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/packets/client/work_packets.h"
#include "shared/packets/info_types.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"
#include "ui/framework/button_view.h"
#include "ui/framework/filter_list_view.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/page_view.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/screen_lookup.h"
#include "ui/framework/tab_group.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {
namespace {

// Null without a local player or bag, so callers have to test it; the player is looked up anew
// each time.
BagInventoryController* EnhanceBag() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  return local ? local->GetController<BagInventoryController>() : nullptr;
}

// Counts the item over the whole bag rather than in one stack; no bag or no such item counts as 0.
std::int32_t EnhanceBagTotal(std::int32_t itemId) {
  BagInventoryController* bag = EnhanceBag();
  const auto total = bag ? bag->GetAllItemsOfId(itemId) : nullptr;
  return total ? total->ItemCount : 0;
}

std::shared_ptr<IItem> EnhanceItemOf(std::int32_t id) {
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  return items && id != 0 ? items->GetItemDefinition(id) : nullptr;
}

// A recipe without a product gives 0, which EnhanceItemOf turns into no definition.
std::int32_t EnhanceProductId(const RecipeItem& recipe) {
  return recipe.RecipeData.Item ? recipe.RecipeData.Item->GetItemId() : 0;
}

// Null also when the product exists but is not equipable, so callers need their own values for
// tier, level and durability.
std::shared_ptr<EquipableItem> EnhanceProduct(const RecipeItem& recipe) {
  return std::dynamic_pointer_cast<EquipableItem>(EnhanceItemOf(EnhanceProductId(recipe)));
}

std::int32_t EnhanceTierOf(const InventorySlot& stack) {
  auto piece = std::dynamic_pointer_cast<EquipableItem>(
      InventorySlotExtensions::GetItemDefinition(const_cast<InventorySlot&>(stack)));
  return piece ? piece->EquipableItemDataValue.Tier : 0;
}

// Switches the object a component sits on, skipping an unassigned reference; the overload below
// takes scene objects themselves.
template <class T>
void EnhanceShow(const engine::Ref<T>& ref, bool on) {
  if (ref) ref->object().SetActive(on);
}
void EnhanceShow(const engine::Ref<engine::SceneObject>& ref, bool on) { engine::SetActive(ref, on); }

bool EnhanceHolds(const std::vector<ItemTypes>& types, ItemTypes type) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

std::string EnhanceNameInColour(InventorySlot& slot) { return InventorySlotExtensions::GetNameInColour(slot); }

}  // namespace

// ---- the enhancement content -------------------------------------------------------------------------

void EnhancementActionPanelContentView::Set(std::shared_ptr<ActionButtonData> actionButtonData) {
  // The data holds the recipe's entry, not the player's piece. The piece is found through the
  // screen's current selection, which OnItemSelected has stored before this runs.
  auto data = std::dynamic_pointer_cast<InventoryActionButtonData>(actionButtonData);
  if (!data || !data->InventorySlot) return;
  EnhancementInventoryView* screen = nullptr;
  // The search starts at the parent and stops at the first screen found, so this content has to
  // sit somewhere below its screen.
  for (engine::SceneObject* up = object().parent(); up && !screen; up = up->parent())
    screen = up->GetComponent<EnhancementInventoryView>();
  auto recipe = std::dynamic_pointer_cast<RecipeItem>(InventorySlotExtensions::GetItemDefinition(*data->InventorySlot));
  BagInventoryController* bag = EnhanceBag();
  InventorySlotView* selected = screen ? screen->SelectedInventorySlotView.get() : nullptr;
  auto* entry = selected ? dynamic_cast<InventorySlot*>(selected->ItemSlot.get()) : nullptr;
  // The selected entry is a clone of a bag stack with the product's id put in. Its SlotId still
  // leads to the real piece.
  std::shared_ptr<InventorySlot> real = bag && entry ? bag->GetItem(entry->SlotId) : nullptr;
  // Leaves before any text or preview is touched, so the panel is not left half filled.
  if (!recipe || !real) return;
  std::shared_ptr<EquipableItem> product = EnhanceProduct(*recipe);
  if (ItemName1) ItemName1->SetText(EnhanceNameInColour(*real));
  // Builds the piece as it would be after success: the product with the real piece's sockets and,
  // if it is equipable, full durability. It exists for display only.
  auto next = std::make_shared<InventorySlot>();
  next->ItemId = EnhanceProductId(*recipe);
  next->ItemCount = 1;
  next->Sockets = real->Sockets;
  if (product) next->Durability = product->EquipableItemDataValue.MaxDurability;
  if (ItemName2) ItemName2->SetText(EnhanceNameInColour(*next));
  if (InformationView) {
    if (product) InformationView->Set(*product, data->InventorySlot, 0);
    InformationView->SetRecipeRequirements(*recipe, 1);
    InformationView->SetEnhancementChance(*recipe, *real);
  }
  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto* equipment = local ? local->GetController<EquipmentInventoryController>() : nullptr;
  // Both previews get the worn state of the real piece, as the future piece is not in the
  // equipment yet.
  const bool worn = equipment && equipment->IsEquipped(*real);
  if (PreviewSlot1) {
    PreviewSlot1->InventorySlotDisplayType = InventorySlotDisplayType::Inventory;
    PreviewSlot1->SetInventorySlot(real, worn, false, true, false, false);
  }
  if (PreviewSlot2) {
    PreviewSlot2->InventorySlotDisplayType = InventorySlotDisplayType::Inventory;
    PreviewSlot2->SetInventorySlot(next, worn, false, true, false, false);
  }
  // The buttons receive the recipe's entry; OnCreateAction later finds the recipe by that entry's
  // item id.
  for (ActionButton* button : ChildrenButtons()) button->Set(data);
}

// ---- the side panel ----------------------------------------------------------------------------------

void EnhancementActionPanelView::HideAll() {
  // The contents share one panel. The methods that show one call this first, so whatever was
  // visible before, a result included, gives way.
  EnhanceShow(InstructionsContent, false);
  EnhanceShow(ActionContent, false);
  EnhanceShow(RecipeActionPanel, false);
  EnhanceShow(EnhanceResultActionContent, false);
  EnhanceShow(TransmuteResultActionContent, false);
}

// When show is false the instructions appear and enhancement has no effect; otherwise it chooses
// between the enhancement content and the recipe panel.
void EnhancementActionPanelView::ShowActionPanel(bool show, bool enhancement) {
  HideAll();
  EnhanceShow(InstructionsContent, !show);
  EnhanceShow(ActionContent, show && enhancement);
  EnhanceShow(RecipeActionPanel, show && !enhancement);
}

void EnhancementActionPanelView::SelectInventorySlot(std::shared_ptr<ActionButtonData> data, bool enhancement) {
  auto slotData = std::dynamic_pointer_cast<InventoryActionButtonData>(data);
  // Null data, or data without a slot, means that nothing is selected and brings the instructions
  // back.
  if (!slotData || !slotData->InventorySlot) {
    ShowActionPanel(false, false);
    return;
  }
  ShowActionPanel(true, enhancement);
  if (enhancement) {
    if (ActionContent) ActionContent->Set(data);
  } else if (RecipeActionPanel) {
    RecipeActionPanel->Select(data);
  }
}

void EnhancementActionPanelView::ShowEnhanceResult(std::shared_ptr<InventorySlot> start,
                                                   std::shared_ptr<InventorySlot> result, bool success) {
  // Shares HideAll with the selection methods, so the result stays up until another content is
  // asked for.
  HideAll();
  EnhanceShow(EnhanceResultActionContent, true);
  if (EnhanceResultActionContent) EnhanceResultActionContent->Play(std::move(start), std::move(result), success);
}

void EnhancementActionPanelView::ShowTransmuteResult(std::shared_ptr<InventorySlot> start,
                                                     std::shared_ptr<InventorySlot> result) {
  HideAll();
  EnhanceShow(TransmuteResultActionContent, true);
  if (TransmuteResultActionContent) TransmuteResultActionContent->Play(std::move(start), std::move(result));
}

// ---- the screen ----------------------------------------------------------------------------------------

std::function<void()>& EnhancementInventoryView::OpenCraftingStore() {
  // One hook shared by all instances, made at first use and returned by reference so it can be
  // assigned. It is empty until then, and calling an empty std::function throws.
  static std::function<void()> open;
  return open;
}

void EnhancementInventoryView::Start() {
  // Show calls this too, so it can run more than once. A second pass would add the primary
  // button's listener again, and one press would run OnCreateAction twice.
  if (_started) return;
  _started = true;
  // The callbacks keep a Ref instead of a bare pointer and test it before each use.
  engine::Ref<EnhancementInventoryView> self(this);
  if (_inventorySlotsView) {
    // Drops other listeners as well, leaving this screen the one that reacts to a selection.
    _inventorySlotsView->OnItemSelected.RemoveAllListeners();
    _inventorySlotsView->OnItemSelected += [self](InventorySlotView* view) {
      if (self) self->OnItemSelected(view);
    };
  }
  if (_actionPanelView && _actionPanelView->ActionContent && _actionPanelView->ActionContent->PrimaryAction) {
    _actionPanelView->ActionContent->PrimaryAction->OnActionPerformed += [self](std::shared_ptr<ActionButtonData> d) {
      if (self) self->OnCreateAction(d);
    };
  }
  // This delegate is bound to the bare this pointer, so OnDestroy must remove it with an identical
  // one.
  if (_tabGroup)
    _tabGroup->OnActiveTabChanged += engine::Delegate<void(int)>(this, &EnhancementInventoryView::OnActiveTabChanged);
}

void EnhancementInventoryView::OnDestroy() {
  if (_started && _tabGroup)
    _tabGroup->OnActiveTabChanged -= engine::Delegate<void(int)>(this, &EnhancementInventoryView::OnActiveTabChanged);
  // Covers a screen destroyed while still shown, without a Hide before it.
  Subscribe(false);
  ScreenView::OnDestroy();
}

void EnhancementInventoryView::Subscribe(bool subscribe) {
  // Repeated calls with the same state do nothing, so Hide followed by OnDestroy unsubscribes
  // once.
  if (subscribe == _subscribed) return;
  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto observer = local ? local->EventInstanceObserver() : nullptr;
  if (!observer) {
    // Without a player or observer the flag goes to false, so the next Subscribe(true) tries again
    // instead of believing it is already done.
    _subscribed = false;
    return;
  }
  _subscribed = subscribe;
  EventAction<IEventData> action(this, &EnhancementInventoryView::OnEnhanceResult);
  if (subscribe) observer->Subscribe(EventType::EnhanceResult, action);
  else observer->Unsubscribe(EventType::EnhanceResult, action);
}

// Without a tab group the value 0 selects the tab.
int EnhancementInventoryView::ActiveTabType() const { return _tabGroup ? _tabGroup->ActiveTabIndex : 0; }

std::size_t EnhancementInventoryView::TabRecipeCount(EnhancementTabType tab) const {
  auto it = _tabTypeToRecipeAmountDefinitions.find(tab);
  return it == _tabTypeToRecipeAmountDefinitions.end() ? 0 : it->second.size();
}

// ItemTypes::None in the filter stands for the player's own pieces; filters without it list
// recipes.
bool EnhancementInventoryView::BagMode() const { return EnhanceHolds(_filteredTypes, ItemTypes::None); }

void EnhancementInventoryView::Show(std::shared_ptr<IScreenData> screenData) {
  if (!screenData) return;
  auto enhancement = std::dynamic_pointer_cast<IEnhancementScreenData>(screenData);
  if (!enhancement) {
    Logger::Instance().LogError("The enhancement window was opened without an enhancement place");
    return;
  }
  // The screen can be shown before its own Start has run, and the listeners are needed from here
  // on.
  Start();
  _screenData = screenData;
  std::shared_ptr<EnhancementViewData> data = enhancement->GetData();
  _tabTypeToRecipeAmountDefinitions.clear();
  bool transmute = false, enhance = false;
  for (const ItemMaxAmountDefinition& definition : data->Recipes) {
    auto recipe = std::dynamic_pointer_cast<RecipeItem>(EnhanceItemOf(definition.GetItemId()));
    if (!recipe) {
      Logger::Instance().LogError("The enhancement place offers " + std::to_string(definition.GetItemId()) +
                                  ", which is no recipe");
      continue;
    }
    // Only the Enhancing skill leads to the enhance tab; recipes of any other skill go to
    // transmute.
    const bool isEnhance = recipe->RecipeData.SkillType == SkillType::Enhancing;
    (isEnhance ? enhance : transmute) = true;
    _tabTypeToRecipeAmountDefinitions[isEnhance ? EnhancementTabType::Enhance : EnhancementTabType::Transmute]
        .push_back(definition);
  }
  if (_tabGroup) {
    // The tabs appear only if both kinds are offered, and transmute is then opened first. With one
    // kind, its tab is selected and the tabs stay hidden.
    _tabGroup->object().SetActive(transmute && enhance);
    // The change of tab initialises it; the same tab is initialised below.
    const int tab = static_cast<int>(transmute ? EnhancementTabType::Transmute : EnhancementTabType::Enhance);
    // The recipe map has to be complete before this, since the change of tab runs
    // OnActiveTabChanged, which reads it.
    if (_tabGroup->ActiveTabIndex != tab) _tabGroup->SelectTab(tab);
  }
  if (_windowTitle) _windowTitle->SetText(data->WindowTitle);
  if (_recipeEntityIcon) _recipeEntityIcon->sprite = data->Icon;
  _recipeEntityControllerGuid = data->EntityGuid;
  InitialiseInventory();
  // Without a slots view the window is not shown at all, and no event is subscribed.
  if (!_inventorySlotsView) return;
  ScreenView::Show(screenData);
  _inventorySlotsView->ClearSelection();
  if (_actionPanelView) _actionPanelView->SelectInventorySlot(nullptr, false);
  Subscribe(true);
  // Has to follow InitialiseInventory, which sets the default filter and the entries it works on.
  OnFilterItems(_defaultFilter);
  EnhanceShow(PreviewActionPanel, false);
}

void EnhancementInventoryView::Hide() {
  ScreenView::Hide();
  // A result that arrives while the screen is hidden is not handled here.
  Subscribe(false);
}

void EnhancementInventoryView::InitialiseInventory() {
  const auto it = _tabTypeToRecipeAmountDefinitions.find(static_cast<EnhancementTabType>(ActiveTabType()));
  // An empty list that outlives the call, so the reference below can bind to it when the tab has
  // no recipes.
  static const std::vector<ItemMaxAmountDefinition> kNoRecipes;
  const std::vector<ItemMaxAmountDefinition>& list =
      it == _tabTypeToRecipeAmountDefinitions.end() ? kNoRecipes : it->second;
  _recipeInventorySlots.clear();
  _recipeItems.clear();
  std::vector<ItemTypes> types;
  for (const ItemMaxAmountDefinition& definition : list) {
    auto recipe = std::dynamic_pointer_cast<RecipeItem>(EnhanceItemOf(definition.GetItemId()));
    if (!recipe) continue;
    // Each recipe gets a made-up slot of count 1 so the slot views can draw it; it belongs to no
    // bag.
    auto entry = std::make_shared<InventorySlot>();
    entry->ItemId = definition.GetItemId();
    entry->ItemCount = 1;
    entry->Item = recipe;
    _recipeInventorySlots.push_back(entry);
    _recipeItems.push_back(recipe);
    if (recipe->RecipeData.Item) {
      if (std::shared_ptr<IItem> product = LinkItemDefinitionExtensions::GetItemDefinition(*recipe->RecipeData.Item)) {
        recipe->RecipeData.Item->SetItem(product);
        // Each product type is added once, so ten recipes for the same type give one filter entry.
        if (!EnhanceHolds(types, product->ItemData().Type)) types.push_back(product->ItemData().Type);
      }
    }
    // The required items' definitions are put on their links here, so later readers find them
    // there.
    for (ItemAmountDefinition& needed : recipe->RecipeData.RequiredItems)
      if (auto item = LinkItemDefinitionExtensions::GetItemDefinition(needed)) needed.SetItem(item);
  }
  auto productOf = [](const std::shared_ptr<InventorySlot>& entry) {
    auto recipe = std::dynamic_pointer_cast<RecipeItem>(entry->Item);
    return recipe ? EnhanceProduct(*recipe) : nullptr;
  };
  // Orders by tier, then combat level, with a missing product counting as 0 for both. Tier 2 level
  // 10, tier 1 level 40 and tier 2 level 5 become 1/40, 2/5, 2/10. Ties keep the order of the
  // offer. _recipeItems is not sorted, so the two lists must not be matched by index.
  std::stable_sort(_recipeInventorySlots.begin(), _recipeInventorySlots.end(), [&](const auto& a, const auto& b) {
    auto pa = productOf(a), pb = productOf(b);
    const std::int32_t ta = pa ? pa->EquipableItemDataValue.Tier : 0, tb = pb ? pb->EquipableItemDataValue.Tier : 0;
    if (ta != tb) return ta < tb;
    return (pa ? pa->CombatLevel : 0) < (pb ? pb->CombatLevel : 0);
  });
  // The default is the view of the player's own pieces; the same type is added to the filters so
  // it can be chosen again.
  _defaultFilter = {ItemTypes::None};
  if (!EnhanceHolds(types, ItemTypes::None)) types.push_back(ItemTypes::None);
  engine::Ref<EnhancementInventoryView> self(this);
  if (_filterListView)
    _filterListView->SetFilterTypes(types, [self](const std::vector<ItemTypes>& filter) {
      if (self) self->OnFilterItems(filter);
    });
}

// The index passed in is ignored and ActiveTabType is read instead, so the tab group must have
// updated its index before raising the event. The entries are rebuilt first because the filtering
// below uses them.
void EnhancementInventoryView::OnActiveTabChanged(int) {
  InitialiseInventory();
  if (_inventorySlotsView) _inventorySlotsView->ClearSelection();
  if (_actionPanelView) _actionPanelView->SelectInventorySlot(nullptr, false);
  OnFilterItems(_defaultFilter);
  EnhanceShow(PreviewActionPanel, false);
}

std::vector<std::shared_ptr<InventorySlot>> EnhancementInventoryView::GetAllBagItemsWithRecipe(
    const std::vector<std::shared_ptr<InventorySlot>>& bag,
    const std::vector<std::shared_ptr<RecipeItem>>& recipes) {
  std::vector<std::shared_ptr<InventorySlot>> entries;
  for (const auto& stack : bag) {
    if (!stack || !std::dynamic_pointer_cast<EquipableItem>(InventorySlotExtensions::GetItemDefinition(*stack)))
      continue;
    for (const auto& recipe : recipes) {
      const auto& needs = recipe->RecipeData.RequiredItems;
      // A recipe fits when the piece is among its required items; whether the others are owned is
      // not tested here.
      if (std::none_of(needs.begin(), needs.end(), [&](const auto& n) { return n.GetItemId() == stack->ItemId; }))
        continue;
      std::shared_ptr<EquipableItem> product = EnhanceProduct(*recipe);
      // The clone becomes the product in looks while the bag's own stack stays unchanged. Its
      // SlotId is left as it was, because the panel and OnCreateAction find the piece by it.
      auto entry = stack->CloneSlot();
      entry->ItemId = EnhanceProductId(*recipe);
      entry->Item = EnhanceItemOf(entry->ItemId);
      entry->Durability = product ? product->EquipableItemDataValue.MaxDurability : 0;
      entries.push_back(entry);
      // The first fitting recipe wins, so a piece that could become either of two products is
      // listed once, as the first.
      break;
    }
  }
  return entries;
}

void EnhancementInventoryView::OnFilterItems(const std::vector<ItemTypes>& itemTypes) {
  // BagMode below judges the narrowed filter, not the one that was asked for, so both must come
  // from this assignment.
  _filteredTypes = RecipesContentPanelView::NarrowFilter(
      itemTypes, TabRecipeCount(static_cast<EnhancementTabType>(ActiveTabType())));
  if (!BagMode()) {
    UpdateSlots({_recipeInventorySlots.begin(), _recipeInventorySlots.end()}, &_filteredTypes);
    return;
  }
  BagInventoryController* bag = EnhanceBag();
  std::vector<std::shared_ptr<InventorySlot>> stacks;
  // The bag is read afresh at each filtering, which is how the list picks up changes after a
  // result.
  if (bag)
    for (const auto& stack : bag->Data().ToList()) stacks.push_back(stack);
  const auto entries = GetAllBagItemsWithRecipe(stacks, _recipeItems);
  // No filter is passed, so all matching pieces are listed whatever their type.
  UpdateSlots({entries.begin(), entries.end()}, nullptr);
}

void EnhancementInventoryView::UpdateSlots(const std::vector<std::shared_ptr<IInventorySlot>>& items,
                                           const std::vector<ItemTypes>* filter) {
  // Keeps the whole filtered list, as OnPageChanged cuts its pages from it later.
  _activeItems.clear();
  if (items.empty()) {
    EnhanceShow(_pageView, false);
    if (_inventorySlotsView) _inventorySlotsView->UpdateItemSlots({}, false, nullptr, true, nullptr);
    return;
  }
  if (!filter || filter->empty() || filter->front() == ItemTypes::None) {
    _activeItems = items;
  } else {
    // The first item decides for the whole list, which holds either recipes or pieces. Recipes are
    // compared by the type of their product, since their own type would not match an equipment
    // filter.
    const bool recipes = static_cast<bool>(std::dynamic_pointer_cast<RecipeItem>(
        InventorySlotExtensions::GetItemDefinition(*items.front())));
    for (const auto& item : items) {
      std::shared_ptr<IItem> definition = InventorySlotExtensions::GetItemDefinition(*item);
      if (recipes)
        if (auto recipe = std::dynamic_pointer_cast<RecipeItem>(definition))
          definition = EnhanceItemOf(EnhanceProductId(*recipe));
      if (definition && EnhanceHolds(*filter, definition->ItemData().Type)) _activeItems.push_back(item);
    }
  }
  // Rounds up: with a page size of 20, 41 items give 60 / 20 = 3 pages. A filter that leaves
  // nothing still counts as one page.
  const std::size_t pages = std::max<std::size_t>((_activeItems.size() + kPageSize - 1) / kPageSize, 1);
  std::vector<std::shared_ptr<IInventorySlot>> shown = _activeItems;
  if (pages > 1) {
    engine::Ref<EnhancementInventoryView> self(this);
    if (_pageView)
      _pageView->Set(static_cast<int>(pages), 0, [self](int page, bool reset) {
        if (self) self->OnPageChanged(page, reset);
      });
    // More than one page means more items than fit on one, so this only cuts and never adds null
    // entries.
    shown.resize(kPageSize);
  }
  EnhanceShow(_pageView, pages > 1);
  if (_inventorySlotsView) _inventorySlotsView->UpdateItemSlots(shown, false, nullptr, true, nullptr);
}

void EnhancementInventoryView::OnPageChanged(int page, bool) {
  // A negative page becomes the first, and one past the end gives an empty range. With a page size
  // of 20 and 41 items, page 2 runs from 40 to 41 and shows one item.
  const std::size_t from = std::min(static_cast<std::size_t>(std::max(page, 0)) * kPageSize, _activeItems.size());
  const std::size_t to = std::min(from + kPageSize, _activeItems.size());
  std::vector<std::shared_ptr<IInventorySlot>> shown(_activeItems.begin() + static_cast<std::ptrdiff_t>(from),
                                                     _activeItems.begin() + static_cast<std::ptrdiff_t>(to));
  if (_inventorySlotsView) _inventorySlotsView->UpdateItemSlots(shown, false, nullptr, false, nullptr);
}

std::shared_ptr<RecipeItem> EnhancementInventoryView::RecipeForProduct(std::int32_t productId) const {
  // Entries of the player's pieces carry the product's id, and this leads back from them to the
  // recipe. If several recipes make the same product, the first offered is returned.
  for (const auto& recipe : _recipeItems)
    if (EnhanceProductId(*recipe) == productId) return recipe;
  return nullptr;
}

void EnhancementInventoryView::OnItemSelected(InventorySlotView* view) {
  // Stored before anything else, because filling the panel below reads it back through the screen.
  SelectedInventorySlotView = view;
  if (!view) {
    if (_actionPanelView) _actionPanelView->SelectInventorySlot(nullptr, false);
    return;
  }
  if (!_actionPanelView || !_actionPanelView->object().activeInHierarchy() || !view->ItemSlot) return;
  std::shared_ptr<RecipeItem> recipe;
  auto data = std::make_shared<InventoryActionButtonData>();
  data->ScreenView = this;
  data->Equipped = false;
  data->IsOnCooldown = false;
  if (BagMode()) {
    recipe = RecipeForProduct(view->ItemSlot->GetItemId());
    if (!recipe) return;
    const auto& needs = recipe->RecipeData.RequiredItems;
    // At least one required item must be equipable, otherwise there is no piece to work on and the
    // panel is left as it was.
    if (std::none_of(needs.begin(), needs.end(), [](const ItemAmountDefinition& n) {
          return static_cast<bool>(std::dynamic_pointer_cast<EquipableItem>(EnhanceItemOf(n.GetItemId())));
        }))
      return;
    // The panel is given the recipe as a slot, while the chosen piece stays reachable through the
    // stored selection.
    auto slot = std::make_shared<InventorySlot>();
    slot->ItemId = recipe->ServerData().ServerId;
    slot->ItemCount = 1;
    slot->Item = recipe;
    data->InventorySlot = slot;
    data->Secondary = false;
    _actionPanelView->SelectInventorySlot(data, true);
  } else {
    // In this mode the entry's id is the recipe itself, so no search by product is needed.
    recipe = std::dynamic_pointer_cast<RecipeItem>(EnhanceItemOf(view->ItemSlot->GetItemId()));
    data->InventorySlot = view->ItemSlot;
    data->Secondary = true;
    _actionPanelView->SelectInventorySlot(data, false);
    if (!recipe) return;
  }
  if (_createButtonText) _createButtonText->SetText(recipe->SkillActionName());
  const bool craftable = RecipesContentPanelView::CanCraftRecipe(*recipe);
  EnhanceShow(_createButton, craftable);
  // Confirming a request switches this button off, so it has to be switched on again at the next
  // selection.
  if (_createButton && craftable) _createButton->interactable = true;
  // The store button takes the place of the create button when the recipe cannot be crafted, so
  // one of the two is offered.
  EnhanceShow(_gotoStoreButton, !craftable);
}

std::pair<std::string, std::string> EnhancementInventoryView::ConfirmText(const RecipeItem& recipe,
                                                                          InventorySlot& target) {
  // Recipes with a failed item show a chance, worked out from the piece's earlier failures and its
  // tier; the others get the crafting text without one.
  if (recipe.RecipeData.HasFailedItem()) {
    const std::int32_t chance =
        EnhancingConstants::GetEnhanceChance(target.FailedEnhanceCount, EnhanceTierOf(target));
    return {"Enhancement", DotNetFormat(kEnhanceConfirmText, "#00FFFFFF", chance)};
  }
  InventorySlot product;
  product.ItemId = recipe.ServerData().ServerId;
  return {"Craft", "Your " + EnhanceNameInColour(target) + " will be crafted into a " +
                       EnhanceNameInColour(product) +
                       "\n\nAll skins and sockets will be transferred to the new item\n\n<color=yellow>Do you wish to "
                       "continue?</color>\n"};
}

void EnhancementInventoryView::OnCreateAction(const std::shared_ptr<ActionButtonData>& actionButtonData) {
  auto data = std::dynamic_pointer_cast<InventoryActionButtonData>(actionButtonData);
  if (!data || !data->InventorySlot) return;
  std::shared_ptr<RecipeItem> recipe;
  for (const auto& r : _recipeItems)
    if (r->ServerData().ServerId == data->InventorySlot->GetItemId()) recipe = r;
  if (!recipe) return;
  // The recipe must also be offered in the active tab, or the action is dropped silently.
  const auto list = _tabTypeToRecipeAmountDefinitions.find(static_cast<EnhancementTabType>(ActiveTabType()));
  if (list == _tabTypeToRecipeAmountDefinitions.end() ||
      std::none_of(list->second.begin(), list->second.end(),
                   [&](const auto& d) { return d.GetItemId() == recipe->ServerData().ServerId; }))
    return;
  PopupManager* popups = PopupManager::Instance();
  if (!popups) return;
  // Starts at 1 and can only fall to 0. Owning 12 where 5 are needed gives min(1, 2) = 1; owning 3
  // gives 3 / 5 = 0 and the missing-items message.
  std::int32_t amount = 1;
  for (const ItemAmountDefinition& needed : recipe->RecipeData.RequiredItems) {
    const std::int32_t total = EnhanceBagTotal(needed.GetItemId());
    if (total <= 0) {
      popups->ShowInfoPopup(InfoText(InfoTypes::RequiredItemsMissing));
      return;
    }
    // A needed count of 0 is left out, which avoids dividing by zero; owning none of the item has
    // already ended the method.
    if (needed.ItemCount > 0) amount = std::min(amount, total / needed.ItemCount);
  }
  if (amount <= 0) {
    popups->ShowInfoPopup(InfoText(InfoTypes::RequiredItemsMissing));
    return;
  }
  auto* entry = SelectedInventorySlotView ? dynamic_cast<InventorySlot*>(SelectedInventorySlotView->ItemSlot.get())
                                          : nullptr;
  BagInventoryController* bag = EnhanceBag();
  // The real stack is fetched by the entry's SlotId, since the entry itself shows the product.
  std::shared_ptr<InventorySlot> target = bag && entry ? bag->GetItem(entry->SlotId) : nullptr;
  if (!target) return;
  auto* dialog = popups->GetPopup<PopupDialogView>();
  if (!dialog) return;
  const auto [title, message] = ConfirmText(*recipe, *target);
  auto popup = std::make_shared<PopupDialogViewPopupData>();
  popup->Title = title;
  popup->Message = message;
  popup->EnableContextClose = true;
  engine::Ref<EnhancementInventoryView> self(this);
  // The id is copied and target is held as a shared pointer, so both remain available while the
  // dialog is open, even if the lists are rebuilt.
  const std::int32_t recipeId = recipe->ServerData().ServerId;
  popup->OkButton = PopupDialogViewPopupData::ButtonProperties{"Confirm", [self, recipeId, target] {
    if (!self) return;
    // Prevents a second request from the same button while the answer is awaited; the next
    // selection of a craftable recipe enables it again.
    if (self->_createButton) self->_createButton->interactable = false;
    auto request = std::make_shared<ClientEnhanceRecipeWorkEntityPacket>();
    request->TargetGuid = self->_recipeEntityControllerGuid;
    auto slot = std::make_shared<InventorySlot>();
    slot->ItemId = recipeId;
    slot->ItemCount = 1;
    request->RecipeItem.Set(slot);
    // The definition is removed from a clone, so the stack in the bag keeps its own.
    auto sent = target->CloneSlot();
    sent->Item = nullptr;
    request->TargetInventorySlot.Set(sent);
    SendToServer(request);
    if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEventSound("ui_enhance_start");
  }};
  popup->CancelButton = PopupDialogViewPopupData::ButtonProperties{"Cancel", nullptr};
  if (PopupWindow* shown = dialog->Initialize(popup)) shown->Show();
}

void EnhancementInventoryView::OnEnhanceResult(const std::shared_ptr<IEventData>& eventData) {
  auto result = std::dynamic_pointer_cast<EnhanceResultEventData>(eventData);
  if (!result || !SelectedInventorySlotView || !SelectedInventorySlotView->ItemSlot) return;
  // The recipe is found before the selection is cleared, as it depends on the selected entry.
  std::shared_ptr<RecipeItem> recipe = RecipeForProduct(SelectedInventorySlotView->ItemSlot->GetItemId());
  if (!recipe) return;
  // Cleared before the result is shown: OnItemSelected without a view puts the instructions back,
  // which would replace the result.
  if (_inventorySlotsView) _inventorySlotsView->ClearSelection();
  if (_actionPanelView) {
    if (recipe->RecipeData.SkillType == SkillType::Enhancing)
      _actionPanelView->ShowEnhanceResult(result->StartItem, result->ResultItem, result->Success);
    else
      _actionPanelView->ShowTransmuteResult(result->StartItem, result->ResultItem);
  }
  // Stays empty when there is no result item or its definition cannot be found, and the event is
  // logged all the same.
  std::string name;
  if (result->ResultItem)
    if (auto item = InventorySlotExtensions::GetItemDefinition(*result->ResultItem)) name = item->ItemData().Name;
  if (IAnalytics* analytics = IAnalytics::Instance())
    analytics->LogEvent("enhancing", {{"enhancing_result", result->Success ? "True" : "False"}, {"enhancing_item", name}});
}

void EnhancementInventoryView::CloseResult() {
  if (_actionPanelView) _actionPanelView->ClearSelection();
  // Builds the list again from the bag, so the piece just changed appears in its new state or
  // leaves the list.
  OnFilterItems(_defaultFilter);
}

void EnhancementInventoryView::ShowItemPopup(InventorySlotView* view) {
  if (!PreviewActionPanel) return;
  // A null view, or one without an item, closes the preview.
  if (view && view->ItemSlot) {
    PreviewActionPanel->Set(view->ItemSlot);
    PreviewActionPanel->object().SetActive(true);
  } else {
    PreviewActionPanel->object().SetActive(false);
  }
}

EnhancementInventoryView* EnhancementInventoryView::Find(engine::Engine& engine) {
  return FindInScreenScene<EnhancementInventoryView>(engine, ScreenKeys::EnhancementWindow);
}

}  // namespace varnhold
