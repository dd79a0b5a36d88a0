/*
 * Runs the crafting station's window, with one tab for choosing a recipe and one for managing its
 * jobs. The screen keeps the station's data, and each tab change has the factory turn that data
 * into the panel's own kind, which the container hands to the panel. In the recipes panel, Show
 * builds the slot lists, the filter decides which are listed, a selection fills the side panel,
 * and the create action leads through an amount dialog to a packet for the server. Nothing is
 * added to the job list here: PlayerTasksController does that when the server reports the job, and
 * its update event refreshes the grid. Both panels share one alert object on the Manage tab.
 */
#include "inventory/recipes/recipe_entity_screen_view.h"

#include <algorithm>
#include <set>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/static_object.h"
#include "core/events/event_data.h"
#include "core/events/event_instance_observer.h"
#include "entities/characters/player_entity.h"
#include "entities/characters/stats_controller.h"
#include "entities/network/send_to_server.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_social_sources.h"
#include "entities/players/skills_controller.h"
#include "entities/statics/static_entity_kinds.h"
#include "hud/actions/screen_actions.h"
#include "hud/local/local_player_events.h"
#include "hud/membership_offer.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/player_tasks_controller.h"
#include "inventory/recipes/recipe_action_panel_content_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "inventory/views/inventory_view_records.h"
#include "inventory/views/item_amount_dialog_view.h"
#include "inventory/workers/player_tasks_view.h"
#include "inventory/workers/worker_dialog_view.h"
#include "inventory/workers/workers_popup_view.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/packets/client/work_packets.h"
#include "shared/packets/info_types.h"
#include "shared/text/enum_traits.h"
#include "shared/util/logger.h"
#include "ui/framework/button_view.h"
#include "ui/framework/filter_list_view.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/screen_lookup.h"
#include "ui/framework/tab_group.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {
namespace {

// Gives null for no slot, an empty slot (item id 0) and an item that is not a recipe, so callers
// need a single check.
std::shared_ptr<RecipeItem> RecipeOfSlot(IInventorySlot* slot) {
  if (!slot || slot->GetItemId() == 0) return nullptr;
  return std::dynamic_pointer_cast<RecipeItem>(InventorySlotExtensions::GetItemDefinition(*slot));
}

std::shared_ptr<RecipeItem> RecipeOfId(std::int32_t id) {
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  return items ? std::dynamic_pointer_cast<RecipeItem>(items->GetItem(id)) : nullptr;
}

// A missing player, bag or item entry reads as zero held, which the craft checks treat as not
// having the material.
std::int32_t RecipeBagTotal(std::int32_t itemId) {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto* bag = local ? local->GetController<BagInventoryController>() : nullptr;
  const auto total = bag ? bag->GetAllItemsOfId(itemId) : nullptr;
  return total ? total->ItemCount : 0;
}

PlayerTasksController* RecipeTasks() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  return local ? local->GetController<PlayerTasksController>() : nullptr;
}

bool HoldsType(const std::vector<ItemTypes>& types, ItemTypes type) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

// A vector of InventorySlot pointers does not convert to one of interface pointers, so a new
// vector is built; its entries still point at the same slots.
std::vector<std::shared_ptr<IInventorySlot>> RecipeGridSlots(const std::vector<std::shared_ptr<InventorySlot>>& list) {
  return {list.begin(), list.end()};
}

}  // namespace

// ---- panel data ---------------------------------------------------------------------------------

std::shared_ptr<ContentPanelData> RecipeContentPanelDataFactory::Create(RecipesContentPanelType type,
                                                                        const RecipeEntityScreenData* screenData) {
  // Both kinds of panel data need the station's recipe definition. Without screen data, a station
  // or a definition of that kind the result is null, and ShowPanelView then leaves the panels
  // alone.
  RecipeEntityController* station = screenData ? screenData->Controller.get() : nullptr;
  auto definition = station ? std::dynamic_pointer_cast<RecipeStaticObject>(station->StaticObject()) : nullptr;
  if (!definition) return nullptr;
  switch (type) {
    case RecipesContentPanelType::Recipes: {
      auto data = std::make_shared<RecipesContentPanelData>();
      data->RecipeEntityControllerGuid = station->ServerGuid();
      data->Recipes = definition->RecipeStaticObjectData.Recipes;
      return data;
    }
    case RecipesContentPanelType::Manage: {
      auto data = std::make_shared<ManageRecipeWorkersContentPanelData>();
      data->StaticObject = definition;
      return data;
    }
  }
  return nullptr;
}

// ---- the recipes panel --------------------------------------------------------------------------

bool RecipesContentPanelView::CanCraftRecipe(const RecipeItem& recipeItem) {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  const auto* skills = local ? local->GetController<SkillsController>() : nullptr;
  // Without a skills controller nothing counts as craftable, even a recipe that has no
  // requirement. A missing stats controller is milder: stats then read as 0.
  if (!skills) return false;
  auto* stats = local->GetController<StatsController>();
  return CanCraftRecipe(
      recipeItem, RecipeBagTotal, [skills](SkillType skill) { return skills->GetSkillLevel(skill); },
      [stats](StatType stat) { return stats ? stats->GetStat(stat) : 0; });
}

// The lookups come in as functions, so the rule itself does not depend on a live player. Materials
// are checked first, then the single skill or stat requirement.
bool RecipesContentPanelView::CanCraftRecipe(const RecipeItem& recipeItem, const HeldTotal& held,
                                             const SkillLevel& level, const StatLevel& stat) {
  for (const ItemAmountDefinition& needed : recipeItem.RecipeData.RequiredItems) {
    const std::int32_t total = held(needed.GetItemId());
    // Something must be held even if the listed amount is zero: with 0 needed and 0 held the
    // recipe is refused, in line with CraftBound, which gives no bound for it.
    if (total <= 0 || total < needed.ItemCount) return false;
  }
  return IsRecipeRequirementMet(recipeItem.Requirement(), level, stat);
}

// An invalid requirement means there is none and passes. An empty lookup function fails a valid
// requirement instead of being called. The value itself is enough: a requirement of 10 is met at
// level 10.
bool RecipesContentPanelView::IsRecipeRequirementMet(const StatValue& requirement, const SkillLevel& level,
                                                     const StatLevel& stat) {
  if (!requirement.IsValid()) return true;
  if (requirement.IsSkill) return level && level(requirement.SkillType) >= requirement.Value;
  return stat && stat(requirement.StatType) >= requirement.Value;
}

// Keeps the grid short for stations with many recipes by reducing the filter to its first type. A
// filter of Head, UpperBody and Boots becomes Head alone, while one that starts with either hand
// type becomes both hand types. At or below the threshold the filter is returned unchanged.
std::vector<ItemTypes> RecipesContentPanelView::NarrowFilter(const std::vector<ItemTypes>& filter,
                                                             std::size_t recipeCount) {
  if (recipeCount <= kFilterNarrowingThreshold || filter.empty()) return filter;
  const ItemTypes first = filter.front();
  if (first == ItemTypes::MainHand || first == ItemTypes::OffHand) return {ItemTypes::MainHand, ItemTypes::OffHand};
  return {first};
}

std::optional<std::int32_t> RecipesContentPanelView::CraftBound(const RecipeItem& recipeItem,
                                                                std::int32_t maxItemCount) {
  return CraftBound(recipeItem, maxItemCount, RecipeBagTotal);
}

// The bound is the scarcest material's number of crafts, capped by the station's limit. With a
// limit of 20, 10 held at 3 per craft allow 3 and 5 held at 2 per craft allow 2, so the result is
// 2. No value means some material is not held at all; 0 means that some is held but too little,
// such as 2 of 3.
std::optional<std::int32_t> RecipesContentPanelView::CraftBound(const RecipeItem& recipeItem, std::int32_t maxItemCount,
                                                                const HeldTotal& held) {
  std::int32_t bound = maxItemCount;
  for (const ItemAmountDefinition& needed : recipeItem.RecipeData.RequiredItems) {
    const std::int32_t total = held(needed.GetItemId());
    if (total <= 0) return std::nullopt;
    // An amount of zero puts no limit on the crafts and must not reach the division below.
    if (needed.ItemCount <= 0) continue;
    bound = std::min(bound, total / needed.ItemCount);
  }
  // Keeps a negative station limit from becoming a negative amount.
  return std::max(0, bound);
}

// Matches by name: the dialog kind whose enumerator is spelled like the recipe's skill is used.
// Renaming an enumerator on either side therefore changes which dialog opens, without an error
// from the compiler.
AmountPopupType RecipesContentPanelView::DialogKind(const RecipeItem& recipeItem) {
  const std::string skill = EnumName(recipeItem.Requirement().SkillType);
  for (const auto& member : EnumTraits<AmountPopupType>::Members()) {
    if (skill == member.Name) return member.Value;
  }
  // A skill without a dialog of its own crafts with the general one; said once per skill.
  static std::set<std::string> told;
  // The insert reports whether the name is new, and the set lives as long as the program, so
  // reopening the station does not repeat the warning.
  if (told.insert(skill).second)
    Logger::Instance().LogWarn("No amount dialog for the skill " + skill + "; the crafting one is used");
  return AmountPopupType::Crafting;
}

void RecipesContentPanelView::WireUp() {
  // Both OnEnable and Show call this, in whichever order they happen. Without the flag the create
  // listener would be added twice and one tap would run OnCreateAction twice.
  if (_wired) return;
  _wired = true;
  // The caption is saved before any selection replaces it, and OnItemSelected goes back to it for
  // an item that is not a recipe.
  if (_createButtonText) _createText = _createButtonText->text;
  engine::Ref<RecipesContentPanelView> self(this);
  if (_slots) {
    _slots->OnItemSelected.RemoveAllListeners();
    _slots->OnItemSelected += [self](InventorySlotView* view) {
      if (self) self->OnItemSelected(view);
    };
  }
  if (_actionPanel && _actionPanel->ActionContent && _actionPanel->ActionContent->PrimaryAction) {
    _actionPanel->ActionContent->PrimaryAction->OnActionPerformed += [self](std::shared_ptr<ActionButtonData> data) {
      if (self) self->OnCreateAction(data);
    };
  }
  // Climbs from the parent upwards and stops at the nearest object that has a ScreenView; if none
  // is found the pointer stays null.
  for (engine::SceneObject* up = object().parent(); up && !_parentScreen; up = up->parent())
    _parentScreen = up->GetComponent<ScreenView>();
}

void RecipesContentPanelView::Subscribe(bool subscribe) {
  const LocalPlayerEventHandler handlers[] = {
      {EventType::PlayerTaskUpdate, EventAction<IEventData>(this, &RecipesContentPanelView::OnTasksModified)}};
  // The helper gets the current state and returns the new one, so the stored flag has to be
  // updated from its result on each call.
  _subscribed = SetLocalPlayerEvents(subscribe, _subscribed, handlers);
}

void RecipesContentPanelView::OnEnable() {
  WireUp();
  Subscribe(true);
  if (_filterList) _filterList->object().SetActive(true);
}

void RecipesContentPanelView::OnDisable() {
  Subscribe(false);
  if (_filterList) _filterList->object().SetActive(false);
  // The selection is dropped with the panel, so a return to this tab does not start with an old
  // recipe in the side panel.
  if (_actionPanel) _actionPanel->ClearSelection();
}

void RecipesContentPanelView::Show(std::shared_ptr<ContentPanelData> data) {
  auto recipes = std::dynamic_pointer_cast<RecipesContentPanelData>(data);
  if (!recipes) return;
  WireUp();
  _stationGuid = recipes->RecipeEntityControllerGuid;
  _recipeLimits = recipes->Recipes;
  _recipes.clear();
  _craftable.clear();
  std::vector<ItemTypes> types;
  for (ItemMaxAmountDefinition& limit : _recipeLimits) {
    std::shared_ptr<RecipeItem> recipe = RecipeOfId(limit.GetItemId());
    if (!recipe) {
      // An id that is no recipe costs just its own entry: it is logged and left out of the grid,
      // and the remaining recipes are still listed.
      Logger::Instance().LogError("The station offers " + std::to_string(limit.GetItemId()) + ", which is no recipe");
      continue;
    }
    auto slot = std::make_shared<InventorySlot>();
    slot->ItemId = limit.GetItemId();
    // The slot counts the products of one craft. The side panel divides this by the same units per
    // craft, so a recipe that makes 5 is shown with the materials for one craft.
    slot->ItemCount = recipe->RecipeData.ItemCount;
    _recipes.push_back(slot);
    if (recipe->RecipeData.Item) {
      // Resolved once here, so that the grid and the panel find the product on the link.
      if (std::shared_ptr<IItem> product = LinkItemDefinitionExtensions::GetItemDefinition(*recipe->RecipeData.Item)) {
        recipe->RecipeData.Item->SetItem(product);
        if (!HoldsType(types, product->ItemData().Type)) types.push_back(product->ItemData().Type);
      }
    }
    if (CanCraftRecipe(*recipe)) _craftable.push_back(slot);
  }
  // Counted before None joins the list, so the question put to the filter list concerns the
  // product types alone.
  const bool filterForTypes = _filterList && _filterList->GetFilterCount(types) > 0;
  // None stands for the craftable list. The panel opens on it if something can be crafted and the
  // filter list has filters for these types; otherwise it opens on the product types found. That
  // copy is taken before None is added, since OnFilterItems would read None as a request for
  // craftable recipes.
  _defaultFilter = !_craftable.empty() && filterForTypes ? std::vector<ItemTypes>{ItemTypes::None} : types;
  if (!HoldsType(types, ItemTypes::None)) types.push_back(ItemTypes::None);
  engine::Ref<RecipesContentPanelView> self(this);
  if (_filterList)
    _filterList->SetFilterTypes(types, [self](const std::vector<ItemTypes>& filter) {
      if (self) self->OnFilterItems(filter);
    });
  if (!_slots) return;
  // The old selection is cleared before the grid is refilled, so the side panel does not keep a
  // recipe from the station shown before.
  _slots->ClearSelection();
  if (_actionPanel) {
    _actionPanel->ClearSelection();
    _actionPanel->object().SetActive(true);
  }
  _slots->SetInventorySlotDisplayType(InventorySlotDisplayType::Recipe);
  OnFilterItems(_defaultFilter);
  RefreshManageTabAlert();
}

void RecipesContentPanelView::OnFilterItems(const std::vector<ItemTypes>& itemTypes) {
  // The filter is remembered as it was asked for, not as narrowed, so that a later refresh can
  // apply it again from the start.
  _currentFilter = itemTypes;
  const std::vector<ItemTypes> filter = NarrowFilter(itemTypes, _recipes.size());
  // None in the filter switches the source to the craftable slots gathered in Show; any other
  // filter works on the full recipe list.
  _listed = HoldsType(filter, ItemTypes::None) ? _craftable : _recipes;
  if (_slots) _slots->UpdateItemSlots(RecipeGridSlots(_listed), false, &filter, true, nullptr);
}

void RecipesContentPanelView::OnItemSelected(InventorySlotView* slotView) {
  // A null view means that the selection was cleared, and the side panel follows.
  if (!slotView) {
    if (_actionPanel) _actionPanel->ClearSelection();
    return;
  }
  if (!_actionPanel || !_actionPanel->object().activeInHierarchy()) return;
  auto data = std::make_shared<InventoryActionButtonData>();
  data->InventorySlot = slotView->ItemSlot;
  data->Equipped = false;
  data->IsOnCooldown = false;
  data->Secondary = true;
  data->ScreenView = _parentScreen;
  _actionPanel->Select(data);
  std::shared_ptr<RecipeItem> recipe = RecipeOfSlot(slotView->ItemSlot.get());
  if (_createButtonText) _createButtonText->SetText(recipe ? recipe->SkillActionName() : _createText);
  // Checked at the moment of selection, against what the player holds and can do right then.
  // OnCreateAction works out the amount again before it opens the dialog.
  if (_createButton) _createButton->interactable = recipe && CanCraftRecipe(*recipe);
}

void RecipesContentPanelView::OnCreateAction(const std::shared_ptr<ActionButtonData>& actionButtonData) {
  auto data = std::dynamic_pointer_cast<InventoryActionButtonData>(actionButtonData);
  if (!data || !data->InventorySlot) return;
  std::shared_ptr<RecipeItem> recipe = RecipeOfSlot(data->InventorySlot.get());
  if (!recipe) return;
  const AmountPopupType kind = DialogKind(*recipe);
  // The station's own limit for this recipe is needed for the bound. A recipe the station does not
  // list ends here, before a popup opens.
  auto limit = std::find_if(_recipeLimits.begin(), _recipeLimits.end(), [&](const ItemMaxAmountDefinition& l) {
    return l.GetItemId() == data->InventorySlot->GetItemId();
  });
  if (limit == _recipeLimits.end()) return;
  PopupManager* popups = PopupManager::Instance();
  if (!popups) return;
  const std::optional<std::int32_t> bound = CraftBound(*recipe, limit->MaxItemCount);
  // The two failed results lead to the same message: a material missing altogether and one held in
  // too small a number.
  if (!bound || *bound == 0) {
    popups->ShowInfoPopup(InfoText(InfoTypes::RequiredItemsMissing));
    return;
  }
  auto* dialog = popups->GetPopup<ItemAmountDialogView>();
  if (!dialog) return;
  // The dialog gets the product's id but the highest number of crafts as the count; units per
  // craft are passed separately. A bound of 2 with 5 units per craft goes in as 2 and 5, not as
  // 10.
  auto product = std::make_shared<InventorySlot>();
  product->ItemId = recipe->RecipeData.Item ? recipe->RecipeData.Item->GetItemId() : 0;
  product->ItemCount = *bound;
  engine::Ref<RecipesContentPanelView> self(this);
  auto popup = std::make_shared<RecipeItemAmountDialogViewPopupData>(
      kind, product, recipe->RecipeData.CraftTimeSeconds, recipe->RecipeData.ItemCount,
      [self, recipe](std::int32_t amount) {
        if (self) self->TryHireWorker(*recipe, amount);
      },
      [self] {
        if (self) self->OnFilterItems(self->_currentFilter);
      });
  if (PopupWindow* window = dialog->Initialize(popup)) window->Show();
  // The button stays disabled after the dialog opens until OnItemSelected evaluates a recipe
  // again.
  if (_createButton) _createButton->interactable = false;
}

void RecipesContentPanelView::TryHireWorker(const RecipeItem& recipeItem, std::int32_t amount) {
  PlayerTasksController* tasks = RecipeTasks();
  PopupManager* popups = PopupManager::Instance();
  if (!tasks || !popups) return;
  // A slot must be free before anything is sent: with 2 of 3 in use the request goes out, with 3
  // of 3 it does not.
  if (tasks->UsedSlotsCount() < tasks->GetTotalSlotsCount()) {
    // Stays until the next info popup: the started job's, or the server's refusal.
    popups->ShowLoading();
    auto craft = std::make_shared<ClientRecipeWorkEntityPacket>();
    craft->TargetGuid = _stationGuid;
    auto slot = std::make_shared<InventorySlot>();
    // The packet names the recipe, not its product, and the count is the amount chosen in the
    // dialog.
    slot->ItemId = recipeItem.ServerData().ServerId;
    slot->ItemCount = amount;
    craft->RecipeItem.Set(slot);
    SendToServer(craft);
    return;
  }
  PlayerEntity* local = PlayerManager::LocalPlayer();
  const auto* membership = local ? local->FindController<IPlayerMembershipSource>() : nullptr;
  // With the slots full, a member is just told so, as membership already gives the larger number;
  // anyone else is shown the offer for more worker slots.
  if (membership && membership->IsMembershipActive()) {
    popups->ShowInfoPopup(InfoText(InfoTypes::NoWorkSlotsFree));
  } else {
    ShowMembershipOffer(MembershipOfferType::WorkerSlots);
  }
}

void RecipesContentPanelView::RefreshManageTabAlert() {
  if (!_manageTabAlert) return;
  PlayerTasksController* tasks = RecipeTasks();
  bool alert = false;
  if (tasks) {
    for (const auto& task : tasks->PlayerTasks()) {
      // A job counts if its own alert is still set and its recipe is among those this station
      // offers. The match is by recipe id and does not look at where the job runs.
      if (!task || !task->DisplayAlert) continue;
      alert = alert || std::any_of(_recipeLimits.begin(), _recipeLimits.end(), [&](const ItemMaxAmountDefinition& l) {
                return l.GetItemId() == task->RecipeItemId;
              });
    }
  }
  _manageTabAlert->SetActive(alert);
}

// The controller sends the update event after changing its list, so the alert worked out here
// already reflects the new, finished or removed job.
void RecipesContentPanelView::OnTasksModified(const std::shared_ptr<IEventData>&) {
  OnFilterItems(_currentFilter);
  RefreshManageTabAlert();
}

// ---- the manage panel ---------------------------------------------------------------------------

void ManageRecipeWorkersContentPanelView::Show(std::shared_ptr<ContentPanelData> data) {
  // Opening this panel counts as seeing the station's results, so the alerts of its jobs are
  // cleared along with the mark on the tab.
  auto manage = std::dynamic_pointer_cast<ManageRecipeWorkersContentPanelData>(data);
  if (!manage || !manage->StaticObject) return;
  const std::int32_t stationId = manage->StaticObject->ServerData().ServerId;
  if (_tasks) _tasks->SetStaticObject(stationId);
  if (_banner) _banner->SetStaticObject(stationId);
  if (PlayerTasksController* tasks = RecipeTasks()) {
    for (const auto& task : tasks->PlayerTasks())
      if (task && task->WorkStaticObjectId == stationId) task->DisplayAlert = false;
  }
  if (_manageTabAlert) _manageTabAlert->SetActive(false);
}

// ---- the screen ---------------------------------------------------------------------------------

void RecipeEntityScreenView::OnEnable() {
  // The listener survives a disable and is removed in OnDestroy, so the flag keeps repeated
  // enabling from adding it again. Without a tab group the flag stays down and a later enable can
  // still connect it.
  if (_listening || !_tabGroup) return;
  _listening = true;
  _tabGroup->OnActiveTabChanged += engine::Delegate<void(int)>(this, &RecipeEntityScreenView::ShowPanelView);
}

void RecipeEntityScreenView::OnDestroy() {
  if (_listening && _tabGroup)
    _tabGroup->OnActiveTabChanged -= engine::Delegate<void(int)>(this, &RecipeEntityScreenView::ShowPanelView);
  _listening = false;
  ScreenView::OnDestroy();
}

void RecipeEntityScreenView::Show(std::shared_ptr<IScreenData> screenData) {
  auto data = std::dynamic_pointer_cast<RecipeEntityScreenData>(screenData);
  if (!data) return;
  // Stored before any panel is shown, because ShowPanelView reads the station from this member and
  // not from its argument.
  _screenData = data;
  RecipeEntityController* station = data->Controller.get();
  auto definition = station ? std::dynamic_pointer_cast<RecipeStaticObject>(station->StaticObject()) : nullptr;
  if (_header) _header->SetText(definition ? definition->StaticObjectData().Name : "");
  if (_icon) _icon->sprite = definition ? definition->LargeIcon.Icon() : nullptr;
  if (_tabGroup && _tabGroup->ActiveTabIndex != static_cast<int>(RecipesContentPanelType::Recipes)) {
    // Selecting the tab shows its panel through the tab change.
    _tabGroup->SelectTab(static_cast<int>(RecipesContentPanelType::Recipes));
  }
  ShowPanelView(static_cast<int>(RecipesContentPanelType::Recipes));
  // The base class shows the screen last, when the title, icon and recipe list already belong to
  // the new station.
  ScreenView::Show(screenData);
}

// The same index names the tab, the panel type for the factory and the position in the container,
// so these three orders must be changed together. If the factory gives no data, the current panel
// stays as it is.
void RecipeEntityScreenView::ShowPanelView(int index) {
  std::shared_ptr<ContentPanelData> data =
      RecipeContentPanelDataFactory::Create(static_cast<RecipesContentPanelType>(index), _screenData.get());
  if (!data || !_container) return;
  _container->Show(index, std::move(data));
}

RecipeEntityScreenView* RecipeEntityScreenView::Find(engine::Engine& engine) {
  return FindInScreenScene<RecipeEntityScreenView>(engine, ScreenKeys::RecipeWindow);
}

RecipeEntityScreenView& RecipeEntityScreenView::Build(engine::Scene& scene) {
  using B = UiBuilder;
  engine::Canvas& canvas = B::Canvas(scene, "RecipeWindowCanvas", 20);
  // Put together inactive, so that every component wakes with its references in place.
  canvas.object().SetActive(false);
  engine::SceneObject& root = B::Stretched(canvas.object(), "RecipeEntityScreenView");
  root.AddComponent<engine::CanvasGroup>();
  auto& view = root.AddComponent<RecipeEntityScreenView>();
  engine::SceneObject& content = B::Stretched(root, "Content");
  view._header = &B::Label(content, "Title", {-250, 480}, {600, 60});
  view._icon = &B::Image(content, "Icon", {-620, 480}, {80, 80});

  engine::SceneObject& tabs = B::Rect(content, "Tabs", {-250, 410}, {600, 60});
  auto& tabGroup = tabs.AddComponent<TabGroup>();
  tabGroup.UsePlainSprites();
  view._tabGroup = &tabGroup;
  std::vector<engine::Image*> tabImages;
  engine::Ref<TabGroup> tabRef(&tabGroup);
  const char* titles[] = {"Recipes", "Manage"};
  engine::Button* manageTab = nullptr;
  for (int i = 0; i < 2; ++i) {
    // The tabs are 280 wide and centred at -150 and 150, which leaves a gap of 20 between them.
    engine::Button& tab = B::Button(tabs, std::string(titles[i]) + "Tab", {-150.f + 300.f * i, 0}, {280, 60}, titles[i]);
    tabImages.push_back(tab.object().GetComponent<engine::Image>());
    // The index is captured by value, so each button reports its own tab after the loop variable
    // has gone.
    tab.onClick += [tabRef, i] {
      if (tabRef) tabRef->OnTabButtonClicked(i);
    };
    if (i == 1) manageTab = &tab;
  }
  tabGroup.SetGroup(tabImages);
  // One mark serves both panels: the recipes panel switches it on or off from the job list, and
  // the manage panel switches it off when it is shown.
  engine::SceneObject& alert = B::Rect(manageTab->object(), "Alert", {120, 20}, {24, 24});
  alert.SetActive(false);

  engine::SceneObject& panels = B::Stretched(content, "Panels");
  auto& container = panels.AddComponent<ContentPanelViewContainer>();
  view._container = &container;

  engine::SceneObject& recipesRoot = B::Stretched(panels, "RecipesContentPanelView");
  auto& recipes = recipesRoot.AddComponent<RecipesContentPanelView>();
  recipes._manageTabAlert = &alert;
  engine::SceneObject& filters = B::Rect(recipesRoot, "Filters", {-250, 350}, {600, 50});
  auto& filterList = filters.AddComponent<FilterListView>();
  recipes._filterList = &filterList;
  // The Craftable entry carries None because OnFilterItems takes that value as the sign to list
  // craftable recipes. The groups for hands, armour and jewellery hold several types, which
  // NarrowFilter may cut down for a long recipe list.
  const std::pair<const char*, std::vector<ItemTypes>> kinds[] = {
      {"Craftable", {ItemTypes::None}},
      {"Weapons", {ItemTypes::MainHand, ItemTypes::OffHand}},
      {"Armour", {ItemTypes::Head, ItemTypes::UpperBody, ItemTypes::LowerBody, ItemTypes::Boots, ItemTypes::Gloves,
                  ItemTypes::Cape, ItemTypes::Belt}},
      {"Jewellery", {ItemTypes::Ring, ItemTypes::Amulet}},
      {"Consumables", {ItemTypes::Consumable}},
      {"Materials", {ItemTypes::CraftItem}},
  };
  float x = -240;
  for (const auto& [title, types] : kinds) {
    engine::Button& button = B::Button(filters, std::string(title) + "Filter", {x, 0}, {110, 50}, title);
    x += 120;
    auto& filter = button.object().AddComponent<FilterView>();
    filter.ItemTypes = types;
    filter.Button = &button;
  }
  auto& slots = InventorySlotsView::BuildGrid(recipesRoot, {-250, -60}, {600, 760}, 48);
  recipes._slots = &slots;
  engine::SceneObject& side = B::Rect(recipesRoot, "Side", {500, 0}, {420, 1000});
  InventoryActionPanelView& panel = RecipeActionPanelContentView::Build(side, "Create");
  recipes._actionPanel = &panel;
  // The create button belongs to the side panel, yet the recipes panel changes its caption and
  // enabled state, so both references are picked up from the finished primary action.
  if (ActionButton* primary = panel.ActionContent ? panel.ActionContent->PrimaryAction.get() : nullptr) {
    recipes._createButton = primary->ButtonView ? primary->ButtonView->Button.get() : nullptr;
    recipes._createButtonText = primary->ButtonView ? primary->ButtonView->Text.get() : nullptr;
  }
  view._recipesPanel = &recipes;

  engine::SceneObject& manageRoot = B::Stretched(panels, "ManageRecipeWorkersContentPanelView");
  auto& manage = manageRoot.AddComponent<ManageRecipeWorkersContentPanelView>();
  manage._manageTabAlert = &alert;
  manage._tasks = &PlayerTasksView::Build(manageRoot, true);
  manage._tasks->OnItemSelected += [](IPlayerTaskView* view) {
    // A null view is skipped; for a real one the collect dialog opens on the job it currently
    // shows.
    if (view) WorkerDialogHelpers::ShowCollectDialog(view->ShownTask());
  };
  manage._banner = &NoWorkersBannerView::Build(manageRoot, "No jobs at this station");
  // Starts hidden so that the two stretched panels do not lie over each other when the canvas is
  // switched on.
  manageRoot.SetActive(false);
  view._managePanel = &manage;
  // The order here must match the tab titles above: recipes first, manage second.
  container.SetContentPanels({engine::Ref<ContentPanelView>(&recipes), engine::Ref<ContentPanelView>(&manage)});

  CloseScreens::AddButton(content, {850, 450});
  canvas.object().SetActive(true);
  return view;
}

}  // namespace varnhold
