/*
 * Runs the gem artisan's screen, where one tab lists socketed equipment for unsocketing and the
 * other gem recipes for combining. Show finds the artisan's controller, builds the recipe entries
 * from its NPC data, subscribes to the events and opens the equipment tab. A combine passes
 * through two phases, waiting for the answer and then filling the bar, each marked by its own
 * flag; game input goes off when it is sent and comes back when it ends. The rules at the top work
 * without the screen. The last part builds the scene and connects its buttons to the view.
 */
#include "inventory/crafting/gem_artisan_view.h"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <set>

#include "core/audio/sound_manager.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/npc.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/events/event_instance_observer.h"
#include "core/events/packet_observer.h"
#include "engine/engine.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "entities/input/input_manager.h"
#include "entities/npcs/npc_manager.h"
#include "entities/npcs/npc_service_controllers.h"
#include "entities/players/player_manager.h"
#include "entities/players/skills_controller.h"
#include "hud/actions/screen_actions.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/actionpanel/preview_window.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "inventory/views/inventory_view_records.h"
#include "shared/packets/server/info_packets.h"
#include "shared/util/logger.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/button_view.h"
#include "ui/framework/filter_list_view.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/page_view.h"
#include "ui/framework/screen_lookup.h"
#include "ui/framework/tab_group.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

// Null while there is no definition manager, so callers have to test the result just as they do an
// unresolved link.
std::shared_ptr<IItem> GemDefinitionOf(std::int32_t itemId) {
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  return items ? items->GetItemDefinition(itemId) : nullptr;
}

// A missing bag and an id without an entry both count as 0, so the rules below can treat a missing
// player as an empty bag.
std::int64_t GemBagTotal(const IBagItemTotals* bag, std::int32_t itemId) {
  if (!bag) return 0;
  const auto total = bag->GetAllItemsOfId(itemId);
  return total ? total->ItemCount : 0;
}

// The type of an ingredient, read from its link or, unresolved, from the definitions.
std::optional<ItemTypes> GemIngredientType(const ItemAmountDefinition& required) {
  std::shared_ptr<IItem> item = required.GetItem();
  if (!item) item = GemDefinitionOf(required.GetItemId());
  if (!item) return std::nullopt;
  return item->ItemData().Type;
}

// An amount of 0 or less is never short, since the need is raised to 0 first: with -2 asked and
// nothing held, 0 < 0 is false.
bool GemIngredientShort(const ItemAmountDefinition& required, const IBagItemTotals* bag) {
  return GemBagTotal(bag, required.GetItemId()) < std::max(required.ItemCount, 0);
}

// Null for an entry that is no recipe. Equipment and recipes share one grid, and UpdateSlots and
// OnItemSelected tell them apart by this cast.
std::shared_ptr<RecipeItem> GemRecipeOf(const IInventorySlot& entry) {
  std::shared_ptr<IItem> item = entry.GetItem();
  if (!item) item = GemDefinitionOf(entry.GetItemId());
  return std::dynamic_pointer_cast<RecipeItem>(item);
}

// The type by which the filter sorts an entry. A recipe counts as what it makes, so one that makes
// a gem is found under Gem; if its product can't be resolved, the recipe's own type is used. An
// entry without a definition has no type, and UpdateSlots then leaves it out of a filtered list.
std::optional<ItemTypes> GemEntryType(const IInventorySlot& entry, bool asRecipe) {
  std::shared_ptr<IItem> item = entry.GetItem();
  if (!item) item = GemDefinitionOf(entry.GetItemId());
  if (!item) return std::nullopt;
  if (asRecipe) {
    if (auto* recipe = dynamic_cast<RecipeItem*>(item.get()); recipe && recipe->RecipeData.Item) {
      if (auto product = LinkItemDefinitionExtensions::GetItemDefinition(*recipe->RecipeData.Item))
        return product->ItemData().Type;
    }
  }
  return item->ItemData().Type;
}

// Shows or hides the object of a widget that may not be wired; an unset Ref is passed over.
template <class T>
void GemShow(const engine::Ref<T>& component, bool shown) {
  if (component) component->object().SetActive(shown);
}

void GemPlaySound(const char* name) {
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEventSound(name, nullptr, true);
}

}  // namespace

// ---- rules -----------------------------------------------------------------------------------------

std::int32_t GemArtisanRules::HowManyCanCraft(const RecipeItem& recipe, const IBagItemTotals* bag) {
  // Starts at the top of the 32-bit range and only falls, so the cast at the end can't overflow. A
  // recipe without a counted ingredient keeps this start value, 2147483647; OnCombineItemAction
  // clamps the quantity before it is sent.
  std::int64_t times = std::numeric_limits<std::int32_t>::max();
  for (const ItemAmountDefinition& required : recipe.RecipeData.RequiredItems) {
    // Skipping these also keeps the division below from dividing by zero.
    if (required.ItemCount <= 0) continue;
    const std::int64_t held = GemBagTotal(bag, required.GetItemId());
    // The scarcest ingredient decides, and the division drops the remainder: with 10 held of 3
    // needed and 5 held of 2 needed, 10 / 3 = 3 and 5 / 2 = 2, so the recipe can be made twice.
    times = std::min(times, held / required.ItemCount);
    if (times == 0) return 0;
  }
  return static_cast<std::int32_t>(times);
}

// Tells whether the bag covers one crafting, leaving out ingredients whose type is in the ignore
// list. Unlike HowManyCanCraft it can say yes while an ignored ingredient is missing, and
// UpdateCanCraftRecipes has to allow for that.
bool GemArtisanRules::CanCraftRecipe(const RecipeItem& recipe, const std::vector<ItemTypes>& ignore,
                                     const IBagItemTotals* bag) {
  for (const ItemAmountDefinition& required : recipe.RecipeData.RequiredItems) {
    if (!ignore.empty()) {
      const std::optional<ItemTypes> type = GemIngredientType(required);
      // An ingredient whose type can't be found isn't ignored; it has to be in the bag.
      if (type && std::find(ignore.begin(), ignore.end(), *type) != ignore.end()) continue;
    }
    if (GemIngredientShort(required, bag)) return false;
  }
  return true;
}

// True if something is short and everything short is of the type CraftItem. The test goes by type,
// not by one item id. A short ingredient of unknown type makes it false, because an empty optional
// is unequal to any value, and with nothing short the answer is false too.
bool GemArtisanRules::OnlyMissingEldrithDust(const RecipeItem& recipe, const IBagItemTotals* bag) {
  bool anyShort = false;
  for (const ItemAmountDefinition& required : recipe.RecipeData.RequiredItems) {
    if (!GemIngredientShort(required, bag)) continue;
    anyShort = true;
    if (GemIngredientType(required) != ItemTypes::CraftItem) return false;
  }
  return anyShort;
}

// Reads the number between the first and second underscore, or from the first one to the end:
// Gem_12_Ruby gives 12, Gem_7 gives 7. Gem, Gem__Ruby and Gem_12a give nothing, as the piece must
// be a whole number with no rest, and so does a number beyond 32 bits.
std::optional<std::int32_t> GemArtisanRules::RecipeOrderNumber(const std::string& assetName) {
  const std::size_t first = assetName.find('_');
  if (first == std::string::npos) return std::nullopt;
  const std::size_t end = assetName.find('_', first + 1);
  const std::string piece =
      assetName.substr(first + 1, end == std::string::npos ? std::string::npos : end - first - 1);
  std::int32_t value = 0;
  const char* begin = piece.data();
  const char* stop = piece.data() + piece.size();
  // std::from_chars takes a minus sign but no plus, so a leading plus is stepped over here.
  if (!piece.empty() && *begin == '+') ++begin;
  const auto [at, error] = std::from_chars(begin, stop, value);
  if (piece.empty() || error != std::errc() || at != stop) return std::nullopt;
  return value;
}

// Sorts by the number in the asset name. Null recipes and those without a number go last, in the
// order they came in.
void GemArtisanRules::OrderRecipes(std::vector<std::shared_ptr<RecipeItem>>& recipes) {
  // Shared by all calls, so a name is warned about once and not at every opening of the screen;
  // the lock covers this set alone.
  static std::mutex loggedLock;
  static std::set<std::string> logged;
  std::vector<std::pair<std::optional<std::int32_t>, std::shared_ptr<RecipeItem>>> keyed;
  keyed.reserve(recipes.size());
  for (auto& recipe : recipes) {
    std::optional<std::int32_t> number = recipe ? RecipeOrderNumber(recipe->name) : std::nullopt;
    if (recipe && !number) {
      std::lock_guard guard(loggedLock);
      if (logged.insert(recipe->name).second)
        Logger::Instance().LogWarn("Gem recipe \"" + recipe->name +
                                   "\" has no order number in its name; it is listed last");
    }
    // The pointers are moved out, which leaves nulls in recipes; the vector is cleared and
    // refilled after the sort.
    keyed.emplace_back(number, std::move(recipe));
  }
  // Two unnumbered recipes compare as equal, which the sort needs for a consistent order. Being
  // stable, it keeps the given order among equals: 20a, none, 3, 20b becomes 3, 20a, 20b, none.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (!a.first || !b.first) return a.first.has_value() && !b.first.has_value();
    return *a.first < *b.first;
  });
  recipes.clear();
  for (auto& [number, recipe] : keyed) recipes.push_back(std::move(recipe));
}

// ---- the screen ------------------------------------------------------------------------------------

const IBagItemTotals* NpcGemArtisanView::LocalBag() {
  // Null without a local player; the rules read a null bag as an empty one, so callers pass it on
  // untested.
  PlayerEntity* local = PlayerManager::LocalPlayer();
  return local ? local->GetController<BagInventoryController>() : nullptr;
}

// Asked afresh at each use, since the level it depends on can change while the screen is open.
// Without a player or skills the answer is no.
bool NpcGemArtisanView::CanBuyEldrithDustNow() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto* skills = local ? local->GetController<SkillsController>() : nullptr;
  return skills && GemArtisanRules::CanBuyEldrithDust(skills->CombatLevel());
}

void NpcGemArtisanView::EnableGameInput(bool enable) {
  if (InputManager* input = InputManager::Instance()) input->EnableInput(enable);
}

// Connects the grid and the primary actions of both panels to the view. The listeners hold a Ref
// and test it, so an event that comes after the view is gone does nothing.
void NpcGemArtisanView::Start() {
  engine::Ref<NpcGemArtisanView> self(this);
  if (_inventorySlotsView) {
    // Clearing first makes this view the sole listener of the grid.
    _inventorySlotsView->OnItemSelected.RemoveAllListeners();
    _inventorySlotsView->OnItemSelected += [self](InventorySlotView* widget) {
      if (self) self->OnItemSelected(widget);
    };
  }
  // The path from a panel to its primary action can break at the panel, its content or the action;
  // each case gives null, and that action stays unwired.
  const auto primaryOf = [](InventoryActionPanelView* panel) -> ActionButton* {
    return panel && panel->ActionContent ? panel->ActionContent->PrimaryAction.get() : nullptr;
  };
  if (ActionButton* unsocket = primaryOf(_inventoryActionPanelEquipmentView.get())) {
    unsocket->OnActionPerformed += [self](std::shared_ptr<ActionButtonData> data) {
      if (self) self->OnUnsocketItemAction(data);
    };
  }
  if (ActionButton* combine = primaryOf(_inventoryActionPanelGemsView.get())) {
    combine->OnActionPerformed += [self](std::shared_ptr<ActionButtonData> data) {
      if (self) self->OnCombineItemAction(data);
    };
  }
}

// The recipes and filters are set up before the base class shows the screen. Without a controller
// or a grid the method leaves early, with nothing subscribed or shown.
void NpcGemArtisanView::Show(std::shared_ptr<IScreenData> screenData) {
  auto* data = dynamic_cast<GemArtisanScreenData*>(screenData.get());
  NpcGemArtisanController* controller = data ? data->Controller.get() : nullptr;
  if (data && (!controller || !controller->NpcDefinition()) && !data->NpcGuid.IsEmpty()) {
    // The body that opened the screen may have left the view since: the artisan by its id.
    NpcManager* npcs = NpcManager::Instance();
    NpcEntity* npc = npcs ? npcs->GetNpc(data->NpcGuid) : nullptr;
    // The conditional spans the whole chain, so a missing NPC or body leaves the controller as it
    // was.
    if (auto* found = npc && npc->Body() ? npc->Body()->GetComponent<NpcGemArtisanController>() : nullptr)
      controller = found;
  }
  if (!_inventorySlotsView || !controller) return;
  _npcGemArtisanController = controller;
  if (!InitialiseInventory(*controller)) return;
  Subscribe(true);
  ScreenView::Show(screenData);
  _inventorySlotsView->ClearSelection();
  ClearPanels();
  ShowEquipment();
}

// Ends a combine in either phase before the subscription goes, because otherwise the game input
// would stay off after the screen has closed.
void NpcGemArtisanView::Hide() {
  ScreenView::Hide();
  if (_filling) {
    // The gems are in the bag already: the notice still belongs to them.
    _fillRoutine.Stop();
    FinishFill(_fillItem);
  } else if (_waitingForCombine) {
    // The view is about to unsubscribe from the answer, so the wait ends now and not at the
    // timeout.
    GiveUpCombine();
  }
  Subscribe(false);
}

// Gives back only the game input, which outlives the screen; the controls are left alone, as they
// may be going away too.
void NpcGemArtisanView::OnDestroy() {
  if (_waitingForCombine || _filling) EnableGameInput(true);
  _waitingForCombine = _filling = false;
  Subscribe(false);
  ScreenView::OnDestroy();
}

// Called twice with the same value it does nothing the second time, so Hide followed by OnDestroy
// unsubscribes once. Both branches build their actions from the same object and methods, so a
// change to one has to be made to the other as well.
void NpcGemArtisanView::Subscribe(bool subscribe) {
  if (subscribe == _subscribed) return;
  if (PacketObserver::Instance().IsInitialized()) {
    IPacketInstanceObserver& generic = PacketObserver::Instance().GenericObserver();
    if (subscribe)
      generic.Subscribe<ServerInfoPacket>(PacketAction(this, &NpcGemArtisanView::OnServerInfo));
    else
      generic.Unsubscribe<ServerInfoPacket>(PacketAction(this, &NpcGemArtisanView::OnServerInfo));
  }
  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto observer = local ? local->EventInstanceObserver() : nullptr;
  _subscribed = subscribe;
  if (!observer) return;
  const EventAction<IEventData> combine(this, &NpcGemArtisanView::OnCombine);
  const EventAction<IEventData> modified(this, &NpcGemArtisanView::OnBagInventoryModified);
  if (subscribe) {
    observer->Subscribe(EventType::CombineGem, combine);
    observer->Subscribe(EventType::EquipmentInventoryModified, modified);
  } else {
    observer->Unsubscribe(EventType::CombineGem, combine);
    observer->Unsubscribe(EventType::EquipmentInventoryModified, modified);
  }
}

// Builds the recipe entries, then the craftable list, then the filters, as each needs the one
// before. An NPC without recipes is logged but not refused: the screen still opens, with its
// equipment tab usable.
bool NpcGemArtisanView::InitialiseInventory(NpcGemArtisanController& controller) {
  _recipes.clear();
  std::vector<std::shared_ptr<RecipeItem>> recipes;
  const auto* artisan = dynamic_cast<const GemArtisanNpc*>(controller.NpcDefinition());
  if (artisan) {
    for (const ItemMaxAmountDefinition& entry : artisan->GemArtisanNpcData.Recipes) {
      auto recipe = std::dynamic_pointer_cast<RecipeItem>(GemDefinitionOf(entry.GetItemId()));
      if (!recipe) {
        Logger::Instance().LogError("Gem artisan recipe " + std::to_string(entry.GetItemId()) +
                                    " is no recipe item; it is left out");
        continue;
      }
      recipes.push_back(std::move(recipe));
    }
  } else {
    Logger::Instance().LogError("The gem artisan screen opened for an NPC without gem recipes");
  }
  GemArtisanRules::OrderRecipes(recipes);
  std::vector<ItemTypes> productTypes;
  for (const auto& recipe : recipes) {
    // The grid shows inventory slots, so each recipe is wrapped as a stack of one.
    auto entry = std::make_shared<InventorySlot>();
    entry->ItemId = recipe->ServerId();
    entry->ItemCount = 1;
    entry->Item = recipe;
    _recipes.push_back(entry);
    if (!recipe->RecipeData.Item) continue;
    if (auto product = LinkItemDefinitionExtensions::GetItemDefinition(*recipe->RecipeData.Item)) {
      recipe->RecipeData.Item->SetItem(product);
      const ItemTypes type = product->ItemData().Type;
      // Each type is kept once, in the order of the sorted recipes. That order matters later:
      // OnFilterItems may cut a filter down to its first type.
      if (std::find(productTypes.begin(), productTypes.end(), type) == productTypes.end())
        productTypes.push_back(type);
    }
  }
  UpdateCanCraftRecipes();
  const bool hasToggle = _filterListView && _filterListView->GetFilterCount(productTypes) > 0;
  // Opens on the craftable recipes, for which None stands, if there are some and the filter list
  // counts a filter for the product types; otherwise on all product types. It reads
  // _canCraftRecipes, so UpdateCanCraftRecipes has to run first.
  _defaultFilter =
      !_canCraftRecipes.empty() && hasToggle ? std::vector<ItemTypes>{ItemTypes::None} : productTypes;
  std::vector<ItemTypes> offered = productTypes;
  if (std::find(offered.begin(), offered.end(), ItemTypes::None) == offered.end())
    offered.push_back(ItemTypes::None);
  if (_filterListView) {
    engine::Ref<NpcGemArtisanView> self(this);
    _filterListView->SetFilterTypes(offered, [self](const std::vector<ItemTypes>& types) {
      if (self) self->OnFilterItems(types);
    });
  }
  return true;
}

// Rebuilds the craftable list from _recipes and the bag. It makes new entries, because the count
// here tells how often a recipe can be made, while the entries in _recipes keep their count of 1.
void NpcGemArtisanView::UpdateCanCraftRecipes() {
  const IBagItemTotals* bag = LocalBag();
  static const std::vector<ItemTypes> kNothingIgnored;
  // For a player who can buy the dust, a lack of the ignored types doesn't keep a recipe off the
  // list; OnItemSelected then decides between the combine and store buttons.
  const std::vector<ItemTypes>& ignore = CanBuyEldrithDustNow() ? _itemTypesToIgnore : kNothingIgnored;
  _canCraftRecipes.clear();
  for (const auto& entry : _recipes) {
    const auto recipe = GemRecipeOf(*entry);
    if (!recipe || !GemArtisanRules::CanCraftRecipe(*recipe, ignore, bag)) continue;
    auto craftable = std::make_shared<InventorySlot>();
    craftable->ItemId = entry->GetItemId();
    craftable->Item = recipe;
    const std::int32_t times = GemArtisanRules::HowManyCanCraft(*recipe, bag);
    // A recipe let through by the ignore list can come out at 0 and is still listed as 1: 0 and 1
    // give 1, 5 gives 5.
    craftable->ItemCount = times < 2 ? 1 : times;
    _canCraftRecipes.push_back(craftable);
  }
}

std::vector<std::shared_ptr<IInventorySlot>> NpcGemArtisanView::SocketedEquipment() const {
  std::vector<std::shared_ptr<IInventorySlot>> out;
  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto* bag = local ? local->GetController<BagInventoryController>() : nullptr;
  if (!bag) return out;
  for (const auto& stack : bag->Data().ToList()) {
    // A stack without a socket list and one with an empty list are treated alike: neither has
    // anything to offer on this tab.
    if (!stack || !stack->Sockets || stack->Sockets->empty()) continue;
    std::shared_ptr<IItem> item = stack->Item ? stack->Item : GemDefinitionOf(stack->ItemId);
    if (!dynamic_cast<const EquipableItem*>(item.get())) continue;
    if (!stack->Item) stack->Item = item;
    out.push_back(stack);
  }
  return out;
}

void NpcGemArtisanView::ShowEquipment() {
  if (!_inventorySlotsView) return;
  _inventorySlotsView->SetInventorySlotDisplayType(InventorySlotDisplayType::Inventory);
  // One side panel is active at a time. OnItemSelected looks at which one it is, so these two
  // calls also decide how a click in the grid is handled.
  if (_inventoryActionPanelEquipmentView) _inventoryActionPanelEquipmentView->object().SetActive(true);
  if (_inventoryActionPanelGemsView) _inventoryActionPanelGemsView->object().SetActive(false);
  if (_filterListView) _filterListView->object().SetActive(false);
  UpdateSlots(SocketedEquipment(), {});
  if (_tabGroup) _tabGroup->SelectTab(kEquipmentTab);
}

// Starts from the default filter at each call, so a filter chosen earlier isn't kept when the
// player changes tabs and comes back.
void NpcGemArtisanView::ShowGems() {
  if (!_inventorySlotsView) return;
  _inventorySlotsView->SetInventorySlotDisplayType(InventorySlotDisplayType::Inventory);
  if (_inventoryActionPanelEquipmentView) _inventoryActionPanelEquipmentView->object().SetActive(false);
  if (_inventoryActionPanelGemsView) _inventoryActionPanelGemsView->object().SetActive(true);
  if (_filterListView) _filterListView->object().SetActive(true);
  OnFilterItems(_defaultFilter);
  UpdateSlots(_canCraftRecipes, _filteredTypes);
  if (_combineButton) _combineButton->interactable = true;
  EnableGameInput(true);
  if (_tabGroup) _tabGroup->SelectTab(kGemsTab);
  ShowIdleControls();
}

// The look of the controls outside a combine. OnCombineItemAction and the store case in
// OnItemSelected depart from it, and both GiveUpCombine and FinishFill return to it.
void NpcGemArtisanView::ShowIdleControls() {
  GemShow(_quantityInput, true);
  GemShow(_combineButton, true);
  GemShow(_progressBar, false);
  engine::SetActive(_gotoStoreButton, false);
}

void NpcGemArtisanView::ClearPanels() {
  if (_inventoryActionPanelEquipmentView) _inventoryActionPanelEquipmentView->ClearSelection();
  if (_inventoryActionPanelGemsView) _inventoryActionPanelGemsView->ClearSelection();
}

void NpcGemArtisanView::GoToStore() {
  if (OpenCraftingStore) {
    OpenCraftingStore();
    return;
  }
  if (MenuManager* menus = MenuManager::Instance()) menus->ShowScreen(ScreenKeys::ShopWindow);
}

void NpcGemArtisanView::OnFilterItems(const std::vector<ItemTypes>& itemTypes) {
  _filteredTypes = itemTypes;
  // With more recipes than fit on one page, only the first type of a filter is kept: {Gem, Ring}
  // becomes {Gem}. The two hands stay together, so {OffHand} becomes {MainHand, OffHand}.
  if (_recipes.size() > static_cast<std::size_t>(kPageSize) && !_filteredTypes.empty()) {
    const ItemTypes first = _filteredTypes.front();
    if (first == ItemTypes::MainHand || first == ItemTypes::OffHand)
      _filteredTypes = {ItemTypes::MainHand, ItemTypes::OffHand};
    else
      _filteredTypes = {first};
  }
  // Despite its name, the flag picks the recipes that can be crafted. Without None in the filter
  // the full recipe list is used, craftable or not, and UpdateSlots narrows it by type.
  const bool all =
      std::find(_filteredTypes.begin(), _filteredTypes.end(), ItemTypes::None) != _filteredTypes.end();
  UpdateSlots(all ? _canCraftRecipes : _recipes, _filteredTypes);
}

// Fills the grid and keeps the filtered list in _activeItems, from which OnPageChanged cuts its
// pages. Each call starts again at the first page.
void NpcGemArtisanView::UpdateSlots(const std::vector<std::shared_ptr<IInventorySlot>>& items,
                                    const std::vector<ItemTypes>& filter) {
  if (!_inventorySlotsView) return;
  if (items.empty()) {
    _activeItems.clear();
    GemShow(_pageView, false);
    _inventorySlotsView->UpdateItemSlots({}, false, nullptr, true, nullptr);
    return;
  }
  std::vector<std::shared_ptr<IInventorySlot>> active;
  // An empty filter and one that starts with None both let everything through.
  if (!filter.empty() && filter.front() != ItemTypes::None) {
    // The first entry speaks for the whole list, as the callers pass either recipes or equipment
    // and never a mix.
    const bool asRecipe = items.front() && GemRecipeOf(*items.front()) != nullptr;
    for (const auto& entry : items) {
      if (!entry) continue;
      const std::optional<ItemTypes> type = GemEntryType(*entry, asRecipe);
      if (type && std::find(filter.begin(), filter.end(), *type) != filter.end()) active.push_back(entry);
    }
  } else {
    active = items;
  }
  _activeItems = std::move(active);
  const int count = static_cast<int>(_activeItems.size());
  // Rounds up: if a page held 20, 40 entries would give 59 / 20 = 2 pages and 41 would give 60 /
  // 20 = 3. The lower bound of 1 covers a filter that matches nothing.
  const int pages = std::max((count + kPageSize - 1) / kPageSize, 1);
  std::vector<std::shared_ptr<IInventorySlot>> shown = _activeItems;
  if (pages > 1 && _pageView) {
    engine::Ref<NpcGemArtisanView> self(this);
    _pageView->Set(pages, 0, [self](int page, bool reset) {
      if (self) self->OnPageChanged(page, reset);
    });
    _pageView->object().SetActive(true);
    // More than one page means more than kPageSize entries, so this cuts the copy and never pads
    // it with nulls; _activeItems stays whole for the other pages.
    shown.resize(kPageSize);
  } else {
    GemShow(_pageView, false);
  }
  _inventorySlotsView->UpdateItemSlots(shown, false, filter.empty() ? nullptr : &filter, true, nullptr);
}

// Pages count from 0: with 20 to a page, page 1 would show entries 20 to 39. The last page holds
// what is left, and a page past the end comes out empty.
void NpcGemArtisanView::OnPageChanged(int page, bool resetPosition) {
  if (!_inventorySlotsView || page < 0) return;
  const std::size_t from = static_cast<std::size_t>(page) * kPageSize;
  std::vector<std::shared_ptr<IInventorySlot>> shown;
  for (std::size_t i = from; i < _activeItems.size() && i < from + kPageSize; ++i)
    shown.push_back(_activeItems[i]);
  _inventorySlotsView->UpdateItemSlots(shown, false, nullptr, resetPosition, nullptr);
}

// The craftable list is renewed on either tab, because ShowGems uses it as it stands and doesn't
// work it out again.
void NpcGemArtisanView::Refresh() {
  UpdateCanCraftRecipes();
  if (_tabGroup && _tabGroup->ActiveTabIndex == kGemsTab)
    UpdateSlots(_canCraftRecipes, _filteredTypes);
  else
    UpdateSlots(SocketedEquipment(), {});
}

void NpcGemArtisanView::OnBagInventoryModified(const std::shared_ptr<IEventData>&) { Refresh(); }

// Serves both tabs and passes the selection to whichever side panel is active. On the gems tab it
// also sets the range of the quantity input and chooses between the combine and store buttons.
void NpcGemArtisanView::OnItemSelected(InventorySlotView* widget) {
  _selectedSlot = widget;
  if (!widget) {
    ClearPanels();
    return;
  }
  const auto dataFor = [&](std::shared_ptr<IInventorySlot> slot, bool equipped) {
    auto data = std::make_shared<InventoryActionButtonData>();
    data->InventorySlot = std::move(slot);
    data->Equipped = equipped;
    data->IsOnCooldown = false;
    data->Secondary = true;
    data->ScreenView = this;
    return data;
  };
  if (_inventoryActionPanelEquipmentView && _inventoryActionPanelEquipmentView->object().activeInHierarchy())
    _inventoryActionPanelEquipmentView->Select(dataFor(widget->ItemSlot, widget->IsEquiped));
  if (!_inventoryActionPanelGemsView || !_inventoryActionPanelGemsView->object().activeInHierarchy()) return;
  _inventoryActionPanelGemsView->Select(dataFor(widget->ItemSlot, widget->IsEquiped));
  // Undoes the store button of an earlier selection before this one is judged.
  ShowIdleControls();
  const auto recipe = widget->ItemSlot ? GemRecipeOf(*widget->ItemSlot) : nullptr;
  const IBagItemTotals* bag = LocalBag();
  const std::int32_t max = recipe ? GemArtisanRules::HowManyCanCraft(*recipe, bag) : 0;
  if (_quantityInput) {
    engine::Ref<NpcGemArtisanView> self(this);
    _quantityInput->Initialize(1, max, [self](int amount) {
      if (self) self->OnQuantityChanged(amount);
    });
  }
  if (_combineButton) _combineButton->interactable = max > 0;
  EnableGameInput(true);
  // The list can hold recipes whose dust is still missing. With 2 gems and 5 dust needed and 4
  // gems and no dust held, max is 0 and only the dust is short, so the store button replaces the
  // combine controls.
  if (max == 0 && recipe && GemArtisanRules::OnlyMissingEldrithDust(*recipe, bag) && CanBuyEldrithDustNow()) {
    GemShow(_combineButton, false);
    GemShow(_quantityInput, false);
    engine::SetActive(_gotoStoreButton, true);
  }
}

void NpcGemArtisanView::OnQuantityChanged(int amount) {
  if (!_inventoryActionPanelGemsView || !_inventoryActionPanelGemsView->object().activeInHierarchy()) return;
  InventorySlotView* widget = _selectedSlot.get();
  if (!widget || !widget->ItemSlot) return;
  // A fresh slot carries the chosen amount to the panel. Writing it into the selected entry would
  // change the stack that the list itself holds, whose count says how often the recipe can be
  // made.
  auto slot = std::make_shared<InventorySlot>();
  slot->ItemId = widget->ItemSlot->GetItemId();
  slot->ItemCount = amount;
  slot->Item = widget->ItemDefinition;
  auto data = std::make_shared<InventoryActionButtonData>();
  data->InventorySlot = slot;
  data->Secondary = true;
  data->ScreenView = this;
  _inventoryActionPanelGemsView->Select(data);
}

void NpcGemArtisanView::OnUnsocketItemAction(const std::shared_ptr<ActionButtonData>& data) {
  auto* record = dynamic_cast<InventoryActionButtonData*>(data.get());
  // The controller is given a concrete InventorySlot, so an entry of another kind ends at the test
  // below.
  auto stack = record ? std::dynamic_pointer_cast<InventorySlot>(record->InventorySlot) : nullptr;
  if (!stack || !_npcGemArtisanController) return;
  _npcGemArtisanController->UnsocketItems(stack);
}

void NpcGemArtisanView::OnCombineItemAction(const std::shared_ptr<ActionButtonData>& data) {
  auto* record = dynamic_cast<InventoryActionButtonData*>(data.get());
  if (!record || !record->InventorySlot) {
    Refresh();
    return;
  }
  // One combine at a time: a press during the wait or the fill is dropped, even if the button has
  // been shown again in between.
  if (!_npcGemArtisanController || _waitingForCombine || _filling) return;
  if (_combineButton) _combineButton->interactable = false;
  EnableGameInput(false);
  GemShow(_quantityInput, false);
  GemShow(_combineButton, false);
  GemShow(_progressBar, true);
  if (_progressBar) _progressBar->Set(0);
  const std::int32_t quantity = _quantityInput ? _quantityInput->Quantity : 1;
  // Raised before the request goes out, so that a refusal can't find the flag still down and be
  // ignored.
  _waitingForCombine = true;
  // The number marks this combine, so a timeout left over from an earlier one can't end it.
  const std::uint64_t combine = ++_combineCount;
  _timeoutRoutine.Stop();
  _timeoutRoutine = StartRoutine(CombineAnswerTimeout(combine));
  // The quantity comes from the input, not from the slot's count, and is held between 1 and
  // kMaxCombine: a 0 is sent as 1.
  _npcGemArtisanController->SendCombine(*record->InventorySlot, std::clamp(quantity, 1, kMaxCombine));
}

engine::Routine NpcGemArtisanView::CombineAnswerTimeout(std::uint64_t combine) {
  co_yield engine::WaitRealSeconds{kCombineAnswerSeconds};
  // Both tests are needed: the flag shows that some combine is still waiting, the number that it
  // is the one this timeout was started for.
  if (_waitingForCombine && combine == _combineCount) {
    Logger::Instance().LogWarn("No answer to a gem combine in time; the controls are given back");
    GiveUpCombine();
  }
}

// The way out of a combine that brought nothing: a refusal, the timeout, an empty answer or the
// screen closing. It sends no notice and leaves the lists as they are.
void NpcGemArtisanView::GiveUpCombine() {
  _waitingForCombine = false;
  _timeoutRoutine.Stop();
  if (_combineButton) _combineButton->interactable = true;
  EnableGameInput(true);
  ShowIdleControls();
}

void NpcGemArtisanView::OnServerInfo(const std::shared_ptr<ServerPacket>& packet) {
  // A refused combine is told as an info message, never as the combine's answer.
  if (_waitingForCombine && PacketAs<ServerInfoPacket>(packet)) GiveUpCombine();
}

void NpcGemArtisanView::OnCombine(const std::shared_ptr<IEventData>& data) {
  if (!_tabGroup || _tabGroup->ActiveTabIndex != kGemsTab) return;
  auto* answer = dynamic_cast<CombineGemEventData*>(data.get());
  // The flag is lowered without being tested first, so an answer that comes after the timeout
  // still starts the bar.
  _waitingForCombine = false;
  _timeoutRoutine.Stop();
  if (!answer || !answer->InventorySlot) {
    GiveUpCombine();
    return;
  }
  // A second answer during the fill is dropped, so two routines never drive the same bar.
  if (_filling) return;
  _filling = true;
  _fillItem = answer->InventorySlot;
  _fillRoutine = StartRoutine(ProgressBarFill(answer->InventorySlot));
}

// Fills the bar over kFillSeconds, adding each frame's share of that time. The item is taken by
// value, so the routine keeps it alive across the frames it waits.
engine::Routine NpcGemArtisanView::ProgressBarFill(std::shared_ptr<InventorySlot> item) {
  float progress = 0;
  while (true) {
    co_yield engine::EndOfFrame{};
    if (progress >= 1) break;
    progress += engine().time().deltaTime / kFillSeconds;
    // The last step can overshoot: 0.95 plus 0.1 would be 1.05 and is shown as 1.
    if (_progressBar) _progressBar->Set(std::min(progress, 1.f));
    if (progress >= 1) break;
  }
  FinishFill(item);
}

void NpcGemArtisanView::FinishFill(const std::shared_ptr<InventorySlot>& item) {
  // Lets the end of a fill run once. The flag is lowered before the event goes out, so a call that
  // comes back in from a listener finds nothing to do.
  if (!_filling) return;
  _filling = false;
  _fillItem = nullptr;
  ShowIdleControls();
  if (_combineButton) _combineButton->interactable = true;
  if (item) {
    auto collected = std::make_shared<ItemsCollectedEventData>();
    collected->items = {item};
    if (PlayerEntity* local = PlayerManager::LocalPlayer())
      EntityEventSystem::SendEvent(EventType::ItemsCollected, local, collected);
  }
  EnableGameInput(true);
  // The combine has changed the bag, so the craftable list is worked out again and the grid filled
  // anew.
  Refresh();
  GemPlaySound("ui_gem_combine_complete");
}

// ---- the authored scene ----------------------------------------------------------------------------

namespace {

using GemB = UiBuilder;

// The primary action of a panel, relabelled.
engine::Button* GemPanelPrimary(InventoryActionPanelView& panel, const std::string& label) {
  // Every link down to the button is tested, so a panel without a primary button gives null and
  // the window is built without that button.
  ActionButton* primary = panel.ActionContent ? panel.ActionContent->PrimaryAction.get() : nullptr;
  if (!primary || !primary->ButtonView || !primary->ButtonView->Button) return nullptr;
  if (primary->ButtonView->Text) primary->ButtonView->Text->SetText(label);
  engine::Button* button = primary->ButtonView->Button.get();
  engine::Ref<ActionButton> ref(primary);
  // The start of a press's path: from the button to the ActionButton, then to the listener set in
  // Start, which calls OnUnsocketItemAction or OnCombineItemAction.
  button->onClick += [ref] {
    if (ref) ref->PerformAction();
  };
  return button;
}

}  // namespace

// Returns the view along with the tab, unsocket and store buttons, so that a caller can reach them
// without searching. The pointers lead into the scene and are good only as long as it is.
GemArtisanWindow GemArtisanWindow::Build(engine::Scene& scene) {
  GemArtisanWindow built;
  engine::Canvas& canvas = GemB::Canvas(scene, "GemArtisanCanvas", 20);
  // Put together inactive, so that every component wakes with its references in place.
  canvas.object().SetActive(false);
  engine::SceneObject& root = GemB::Stretched(canvas.object(), "NpcGemArtisanView");
  root.AddComponent<engine::CanvasGroup>();
  auto& view = root.AddComponent<NpcGemArtisanView>();
  built.view = &view;
  engine::Ref<NpcGemArtisanView> viewRef(&view);
  engine::SceneObject& content = GemB::Stretched(root, "Content");
  GemB::Label(content, "Title", {-250, 480}, {600, 60}, "Gem Artisan");

  engine::SceneObject& tabs = GemB::Rect(content, "Tabs", {-250, 410}, {600, 60});
  auto& tabGroup = tabs.AddComponent<TabGroup>();
  tabGroup.UsePlainSprites();
  view._tabGroup = &tabGroup;
  built.equipmentTab = &GemB::Button(tabs, "EquipmentTab", {-150, 0}, {280, 60}, "Equipment");
  built.gemsTab = &GemB::Button(tabs, "GemsTab", {150, 0}, {280, 60}, "Gems");
  built.equipmentTab->onClick += [viewRef] {
    if (viewRef) viewRef->ShowEquipment();
  };
  built.gemsTab->onClick += [viewRef] {
    if (viewRef) viewRef->ShowGems();
  };
  // The order has to match kEquipmentTab and kGemsTab, the indexes that SelectTab is given.
  tabGroup.SetGroup({built.equipmentTab->object().GetComponent<engine::Image>(),
                     built.gemsTab->object().GetComponent<engine::Image>()});

  engine::SceneObject& filters = GemB::Rect(content, "Filters", {-250, 340}, {600, 60});
  auto& filterList = filters.AddComponent<FilterListView>();
  // The filter labelled All carries None, so through OnFilterItems it lists the recipes that can
  // be crafted.
  const std::pair<const char*, ItemTypes> kGemFilters[] = {{"All", ItemTypes::None},
                                                           {"Gems", ItemTypes::Gem}};
  float x = -150;
  for (const auto& [label, type] : kGemFilters) {
    engine::Button& button = GemB::Button(filters, std::string(label) + "Filter", {x, 0}, {280, 60}, label);
    auto& filter = button.object().AddComponent<FilterView>();
    filter.ItemTypes = {type};
    filter.Button = &button;
    x += 300;
  }
  view._filterListView = &filterList;

  engine::SceneObject& grid = GemB::Rect(content, "Slots", {-250, -60}, {600, 720});
  auto& slots = grid.AddComponent<InventorySlotsView>();
  view._inventorySlotsView = &slots;
  for (int i = 0; i < kCells; ++i) {
    const float cx = -225 + 150.f * static_cast<float>(i % InventorySlotsView::kCellsPerRow);
    // The whole-number division gives the row, so row 0 lies at 300 and row 1 at 190; the columns
    // start at -225 and go on in steps of 150.
    const float cy = 300 - 110.f * static_cast<float>(i / InventorySlotsView::kCellsPerRow);
    InventorySlotView::Build(grid, "Slot" + std::to_string(i), {cx, cy}, {100, 100});
  }

  engine::SceneObject& pager = GemB::Rect(content, "Pager", {-250, -460}, {600, 60});
  auto& pageView = pager.AddComponent<PageView>();
  pageView.PageText = &GemB::Label(pager, "Text", {0, 0}, {200, 60});
  view._pageView = &pageView;
  engine::Ref<PageView> pageRef(&pageView);
  GemB::Button(pager, "Previous", {-200, 0}, {120, 60}, "<").onClick += [pageRef] {
    if (pageRef) pageRef->PageDown();
  };
  GemB::Button(pager, "Next", {200, 0}, {120, 60}, ">").onClick += [pageRef] {
    if (pageRef) pageRef->PageUp();
  };

  engine::SceneObject& equipmentSide = GemB::Rect(content, "EquipmentSide", {500, 0}, {420, 1000});
  auto& equipmentPanel = InventoryActionPanelView::Build(equipmentSide);
  view._inventoryActionPanelEquipmentView = &equipmentPanel;
  built.unsocketButton = GemPanelPrimary(equipmentPanel, "Remove Gems");

  engine::SceneObject& gemsSide = GemB::Rect(content, "GemsSide", {500, 0}, {420, 1000});
  auto& gemsPanel = InventoryActionPanelView::Build(gemsSide);
  view._inventoryActionPanelGemsView = &gemsPanel;
  view._combineButton = GemPanelPrimary(gemsPanel, "Combine");
  // The quantity input, the bar and the store button hang below the gems panel's content, so
  // hiding that content hides them too.
  engine::SceneObject& panelContent = gemsPanel.ActionContent->object();
  view._quantityInput = &CommonPopupBuilders::BuildQuantityInputView(panelContent, {0, -350});
  auto& bar = GemB::Rect(panelContent, "CombineProgress", {0, -450}, {400, 40}).AddComponent<ProgressBar>();
  bar.ProgressImage = &GemB::Image(bar.object(), "Fill", {0, 0}, {400, 40});
  bar.ProgressValue = &GemB::Label(bar.object(), "Value", {0, 0}, {200, 40});
  view._progressBar = &bar;
  // Shares its centre with the progress bar. Both are switched off below, and ShowIdleControls
  // hides them again, so they don't cover each other.
  built.storeButton = &GemB::Button(panelContent, "GoToStore", {0, -450}, {200, 60}, "Store");
  view._gotoStoreButton = &built.storeButton->object();
  built.storeButton->onClick += [viewRef] {
    if (viewRef) viewRef->GoToStore();
  };
  bar.object().SetActive(false);
  built.storeButton->object().SetActive(false);
  gemsSide.SetActive(true);

  CloseScreens::AddButton(content, {850, 450});
  canvas.object().SetActive(true);
  return built;
}

NpcGemArtisanView* GemArtisanWindow::Find(engine::Engine& engine) {
  return FindInScreenScene<NpcGemArtisanView>(engine, ScreenKeys::GemArtisanWindow);
}

}  // namespace varnhold
