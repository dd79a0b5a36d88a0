/*
 * Runs a merchant screen whose two tabs share one slot grid: the merchant's stock to buy, and the
 * bag stacks that can be sold. Show takes the controller from the screen data, subscribes to bag
 * and equipment changes and opens the Buy tab; switching tabs swaps the action panels and refills
 * the grid through Fill. Selecting a slot hands its stack to the visible panel, whose primary
 * button later passes it to the controller as a purchase or a sale. Inventory events refill the
 * current tab, and Hide and OnDestroy both end the subscriptions.
 */
#include "meta/merchant/npc_merchant_inventory_view.h"

#include <algorithm>
#include <cmath>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/npc.h"
#include "core/events/entity_event_system.h"
#include "entities/characters/player_entity.h"
#include "entities/npcs/npc_service_controllers.h"
#include "entities/players/player_manager.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "meta/currency/currency_display_view.h"
#include "shared/characters/player_constants.h"
#include "shared/inventory/item_constants.h"
#include "shared/items/item_links.h"

namespace varnhold {

namespace {

// The item carried by the stack wins; the definition looked up by id is the fallback. Null when
// neither is there, which callers have to check.
std::shared_ptr<IItem> MerchantItemOf(const InventorySlot& stack) {
  if (stack.Item) return stack.Item;
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  return items ? items->GetItemDefinition(stack.ItemId) : nullptr;
}

// Yields 0 for a null item or one without a cost, and SellableStacks treats a currency id of 0 as
// not sellable.
std::int32_t MerchantCurrencyOf(const IItem* item) {
  const auto& cost = item ? item->ItemData().ItemCost : nullptr;
  return cost ? cost->GetItemId() : 0;
}

}  // namespace

// Sorts by price, then gathers the entries by subcategory, with the groups in the order of their
// cheapest entry. Stock of A at 50, B at 10, A at 5 and C at 20 sorts to A5, B10, C20, A50; the
// groups are A, B, C, and the result is A5, A50, B10, C20.
std::vector<std::shared_ptr<InventorySlot>> NpcMerchantInventoryView::OrderedStock(
    const std::vector<std::shared_ptr<InventorySlot>>& stock) {
  struct Priced {
    std::shared_ptr<InventorySlot> stack;
    std::int64_t price = 0;
    ItemSubCategory sub{};
  };
  std::vector<Priced> priced;
  for (const auto& stack : stock) {
    if (!stack) continue;
    const auto item = MerchantItemOf(*stack);
    // A stack without a definition keeps price 0 and the Amulet subcategory, so it stays in the
    // list, ahead of anything with a positive price.
    Priced entry{stack, 0, ItemSubCategory::Amulet};
    if (item) {
      entry.price = ItemDefinition::GetBuyAmountTotal(*item, 1);
      entry.sub = item->ItemData().ItemSubCategory;
    }
    priced.push_back(entry);
  }
  // The sort is stable, so stacks of equal price keep the order in which the merchant holds them.
  std::stable_sort(priced.begin(), priced.end(), [](const Priced& a, const Priced& b) { return a.price < b.price; });
  std::vector<ItemSubCategory> groups;
  // Entries are visited from cheapest up, so a group's first appearance is also its lowest price.
  for (const Priced& p : priced)
    if (std::find(groups.begin(), groups.end(), p.sub) == groups.end()) groups.push_back(p.sub);
  std::vector<std::shared_ptr<InventorySlot>> ordered;
  for (ItemSubCategory group : groups) {
    for (const Priced& p : priced)
      if (p.sub == group) ordered.push_back(p.stack);
  }
  return ordered;
}

// Keeps the bag's order and drops whatever cannot be sold. The worn test is passed in, which
// leaves this method free of the player's equipment; an empty function means that nothing counts
// as worn.
std::vector<std::shared_ptr<InventorySlot>> NpcMerchantInventoryView::SellableStacks(
    const std::vector<std::shared_ptr<InventorySlot>>& bag, const std::function<bool(const InventorySlot&)>& worn) {
  std::vector<std::shared_ptr<InventorySlot>> sellable;
  for (const auto& stack : bag) {
    if (!stack) continue;
    if (worn && worn(*stack)) continue;
    const auto item = MerchantItemOf(*stack);
    // Without a definition there is no cost to judge by, so the stack is left out.
    if (!item) continue;
    const ItemData& data = item->ItemData();
    if (data.SpecialBagItem || !data.Destroyable || !data.ItemCost) continue;
    // A sale needs a positive percentage, a positive amount and a currency to pay in; if one of
    // them is missing, the stack is not offered.
    if (data.ItemCost->SalePercentage <= 0 || data.ItemCost->CostAmount <= 0 || data.ItemCost->GetItemId() == 0)
      continue;
    sellable.push_back(stack);
  }
  return sellable;
}

// The fraction is cut off, not rounded: 25 percent of 30 is 7.5 and pays 7, and 10 percent of 5
// pays 0. A missing cost also gives 0.
std::int64_t NpcMerchantInventoryView::SaleAmountOfOne(const IItem& item) {
  const auto& cost = item.ItemData().ItemCost;
  if (!cost) return 0;
  return static_cast<std::int64_t>(std::trunc(static_cast<double>(cost->SalePercentage) / 100.0 *
                                              static_cast<double>(cost->CostAmount)));
}

// Builds what goes to the controller. With 5 over the bag and 2 worn, 3 are left, so a copy of the
// chosen stack goes out with ItemCount 3 and SlotId 0. With 3 over the bag and 2 worn, the count
// falls to 1 and the chosen stack is returned as it is, with its own slot and count.
InventorySlot NpcMerchantInventoryView::SaleOffer(const InventorySlot& chosen, std::int32_t countOverBag,
                                                  std::int32_t wornCount) {
  std::int32_t count = countOverBag;
  if (count > 1) count -= wornCount;
  if (count <= 1) return chosen;
  // Cloned so that the new slot id and count do not touch the stack in the bag.
  InventorySlot offer = *std::static_pointer_cast<InventorySlot>(chosen.Clone());
  offer.SlotId = 0;
  offer.ItemCount = count;
  return offer;
}

void NpcMerchantInventoryView::Awake() {
  ScreenView::Awake();
  if (_inventorySlotsView) {
    // Earlier listeners are cleared first, so this view is the only one to answer a selection in
    // its grid.
    _inventorySlotsView->OnItemSelected.RemoveAllListeners();
    _inventorySlotsView->OnItemSelected += [this](InventorySlotView* view) { OnItemSelected(view); };
  }
  // Panels are optional, and so are their content and primary button; a gap in that chain leaves
  // the panel unbound.
  auto bindPrimary = [](InventoryActionPanelView* panel, std::function<void(const std::shared_ptr<ActionButtonData>&)> fn) {
    if (!panel || !panel->ActionContent || !panel->ActionContent->PrimaryAction) return;
    panel->ActionContent->PrimaryAction->OnActionPerformed +=
        [fn](std::shared_ptr<ActionButtonData> data) { fn(data); };
  };
  bindPrimary(_inventoryActionPanelBuyView.get(), [this](const auto& data) { OnBuyItemAction(data); });
  bindPrimary(_inventoryActionPanelSellView.get(), [this](const auto& data) { OnSellItemAction(data); });
}

void NpcMerchantInventoryView::Show(std::shared_ptr<IScreenData> screenData) {
  // Screen data of another type leaves the controller from an earlier Show in place.
  if (auto* data = dynamic_cast<NpcMerchantScreenData*>(screenData.get())) _npcMerchantController = data->Controller;
  InitializeShopItems(screenData);
  if (!_inventorySlotsView || !_npcMerchantController) return;
  PlayerEntity* local = PlayerManager::LocalPlayer();
  // _subscribed is expired before the first Show, after Unsubscribe, and once the observer it
  // points to is gone. Testing it keeps a second Show without a Hide from subscribing twice.
  if (local && local->EventInstanceObserver() && _subscribed.expired()) {
    auto events = local->EventInstanceObserver();
    events->Subscribe(EventType::BagInventoryModified,
                      EventAction<IEventData>(this, &NpcMerchantInventoryView::OnBagInventoryModified));
    events->Subscribe(EventType::EquipmentInventoryModified,
                      EventAction<IEventData>(this, &NpcMerchantInventoryView::OnBagInventoryModified));
    _subscribed = events;
  }
  ScreenView::Show(screenData);
  Fill(OrderedStock(Stock()), true);
  _inventorySlotsView->ClearSelection();
  const Npc* npc = _npcMerchantController->NpcDefinition();
  for (auto* panel : {_inventoryActionPanelBuyView.get(), _inventoryActionPanelSellView.get()}) {
    if (!panel) continue;
    panel->ClearSelection();
    if (npc) panel->SetInstructionIcon(npc->Icon.Icon());
  }
  // Runs last, so each completed Show ends on the Buy tab, whichever tab was open before.
  ShowBuyItems();
}

void NpcMerchantInventoryView::Hide() {
  ScreenView::Hide();
  Unsubscribe();
}

void NpcMerchantInventoryView::OnDestroy() {
  Unsubscribe();
  ScreenView::OnDestroy();
}

void NpcMerchantInventoryView::Unsubscribe() {
  // The observer is held weakly and may already be gone, in which case there is nothing to take
  // off. The reset lets the next Show subscribe again, and makes the call from OnDestroy after
  // Hide do nothing.
  if (auto events = _subscribed.lock()) {
    events->Unsubscribe(EventType::BagInventoryModified,
                        EventAction<IEventData>(this, &NpcMerchantInventoryView::OnBagInventoryModified));
    events->Unsubscribe(EventType::EquipmentInventoryModified,
                        EventAction<IEventData>(this, &NpcMerchantInventoryView::OnBagInventoryModified));
  }
  _subscribed.reset();
}

std::vector<std::shared_ptr<InventorySlot>> NpcMerchantInventoryView::Stock() const {
  if (!_npcMerchantController || !_npcMerchantController->Data()) return {};
  return _npcMerchantController->Data()->ToList();
}

// Without a bag the list is empty. Without equipment no stack counts as worn, so the whole bag
// goes through the other tests.
std::vector<std::shared_ptr<InventorySlot>> NpcMerchantInventoryView::BagSellable() const {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto* bag = local ? local->GetController<BagInventoryController>() : nullptr;
  auto* equipment = local ? local->GetController<EquipmentInventoryController>() : nullptr;
  if (!bag) return {};
  return SellableStacks(bag->Data().ToList(),
                        [equipment](const InventorySlot& s) { return equipment && equipment->IsEquipped(s); });
}

void NpcMerchantInventoryView::Fill(const std::vector<std::shared_ptr<InventorySlot>>& stacks, bool resetPosition) {
  // Recorded even when there is no grid to draw into.
  _shown = stacks;
  if (!_inventorySlotsView) return;
  // The grid takes interface pointers, so the list is converted; the stacks themselves are shared,
  // not copied.
  std::vector<std::shared_ptr<IInventorySlot>> cells(stacks.begin(), stacks.end());
  _inventorySlotsView->UpdateItemSlots(cells, false, nullptr, resetPosition, nullptr);
}

// Sets the tab, the display type and the panels before filling the grid. Overflow is switched off
// here because ShowSellItems turns it on for the same grid.
void NpcMerchantInventoryView::ShowBuyItems() {
  _activeTab = BuyTab;
  const auto stock = OrderedStock(Stock());
  if (_inventorySlotsView) {
    _inventorySlotsView->CanOverflow = false;
    _inventorySlotsView->SetInventorySlotDisplayType(InventorySlotDisplayType::ShopBuy);
  }
  if (_inventoryActionPanelBuyView) _inventoryActionPanelBuyView->object().SetActive(true);
  if (_inventoryActionPanelSellView) _inventoryActionPanelSellView->object().SetActive(false);
  Fill(stock, true);
  if (_tabGroup) _tabGroup->SelectTab(BuyTab);
  UpdateCurrencyDisplay(stock.empty() ? ItemConstants::CreditsId : MerchantCurrencyOf(MerchantItemOf(*Stock().front()).get()));
}

// The counterpart of ShowBuyItems for the bag: overflow is allowed, starting at the bag's storage
// limit.
void NpcMerchantInventoryView::ShowSellItems() {
  _activeTab = SellTab;
  const auto sellable = BagSellable();
  if (_inventorySlotsView) {
    _inventorySlotsView->CanOverflow = true;
    _inventorySlotsView->SlotsUntilOverflow = PlayerConstants::BagStorageUntilOverflow;
    _inventorySlotsView->SetInventorySlotDisplayType(InventorySlotDisplayType::ShopSell);
  }
  if (_inventoryActionPanelSellView) _inventoryActionPanelSellView->object().SetActive(true);
  if (_inventoryActionPanelBuyView) _inventoryActionPanelBuyView->object().SetActive(false);
  Fill(sellable, true);
  if (_tabGroup) _tabGroup->SelectTab(SellTab);
  // The first sellable stack decides which currency is shown; with nothing to sell it is credits.
  UpdateCurrencyDisplay(sellable.empty() ? ItemConstants::CreditsId
                                         : MerchantCurrencyOf(MerchantItemOf(*sellable.front()).get()));
}

// OnItemSelected and InitializeShopItems ask the panel's scene object, not _activeTab, so a panel
// that is not active in the scene receives no selection.
bool NpcMerchantInventoryView::BuyPanelActive() const {
  return _inventoryActionPanelBuyView && _inventoryActionPanelBuyView->object().activeInHierarchy();
}

bool NpcMerchantInventoryView::SellPanelActive() const {
  return _inventoryActionPanelSellView && _inventoryActionPanelSellView->object().activeInHierarchy();
}

void NpcMerchantInventoryView::OnItemSelected(InventorySlotView* slotView) {
  const auto stack = slotView ? std::dynamic_pointer_cast<InventorySlot>(slotView->ItemSlot) : nullptr;
  // An empty cell, or one that holds another kind of slot, clears both panels, so that no earlier
  // selection stays behind the buttons.
  if (!stack) {
    if (_inventoryActionPanelBuyView) _inventoryActionPanelBuyView->ClearSelection();
    if (_inventoryActionPanelSellView) _inventoryActionPanelSellView->ClearSelection();
    return;
  }
  const auto item = MerchantItemOf(*stack);
  const auto& cost = item ? item->ItemData().ItemCost : nullptr;
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  // The icon comes from the currency's own definition; if that is missing or not an Item, the
  // price is shown with a null icon.
  const auto currency = cost && items ? std::dynamic_pointer_cast<Item>(items->GetItemDefinition(cost->GetItemId())) : nullptr;
  const std::shared_ptr<engine::Sprite> icon = currency ? currency->Icon() : nullptr;
  auto data = std::make_shared<InventoryActionButtonData>();
  data->InventorySlot = stack;
  data->ScreenView = this;
  if (BuyPanelActive()) {
    _inventoryActionPanelBuyView->Select(data);
    PlayerEntity* local = PlayerManager::LocalPlayer();
    auto* bag = local ? local->GetController<BagInventoryController>() : nullptr;
    const auto held = bag && cost ? bag->GetAllItemsOfId(cost->GetItemId()) : nullptr;
    const std::int32_t price = cost ? cost->CostAmount : 0;
    // Compares the bag's holding of the currency with the price of one unit: 40 held against a
    // price of 50 disables the button and turns the price red. Without a bag, a cost or a holding,
    // the item counts as not affordable.
    const bool affordable = held && held->GetItemCount() >= price;
    if (_buyButton) _buyButton->interactable = affordable;
    if (_buyButtonItem)
      _buyButtonItem->Set(icon, InventoryManager::ToItemCountText(price),
                          affordable ? engine::Color::white() : engine::Color{1, 0, 0, 1});
  } else if (SellPanelActive()) {
    data->Equipped = slotView->IsEquiped;
    _inventoryActionPanelSellView->Select(data);
    // The amount shown is for a single unit, whatever the size of the stack.
    if (_sellButtonItem)
      _sellButtonItem->Set(icon, "+" + InventoryManager::ToItemCountText(item ? SaleAmountOfOne(*item) : 0));
  }
}

void NpcMerchantInventoryView::OnBuyItemAction(const std::shared_ptr<ActionButtonData>& data) {
  auto selection = std::dynamic_pointer_cast<InventoryActionButtonData>(data);
  auto stack = selection ? std::dynamic_pointer_cast<InventorySlot>(selection->InventorySlot) : nullptr;
  if (stack && _npcMerchantController) _npcMerchantController->BuyItem(*stack);
}

// Counts the chosen item over the whole bag, not just the selected stack, then finds how many of
// those are worn, so that SaleOffer can hold them back.
void NpcMerchantInventoryView::OnSellItemAction(const std::shared_ptr<ActionButtonData>& data) {
  auto selection = std::dynamic_pointer_cast<InventoryActionButtonData>(data);
  auto stack = selection ? std::dynamic_pointer_cast<InventorySlot>(selection->InventorySlot) : nullptr;
  if (!stack || !_npcMerchantController) return;
  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto* bag = local ? local->GetController<BagInventoryController>() : nullptr;
  auto* equipment = local ? local->GetController<EquipmentInventoryController>() : nullptr;
  // Without a bag the selected stack's own count has to do.
  const std::int32_t overBag =
      bag ? InventoryData<InventorySlot>::GetStackableItemCount(stack, bag->Data().ToList()) : stack->ItemCount;
  std::int32_t worn = 0;
  // A count of 1 or less skips the search, since SaleOffer subtracts the worn count only above 1.
  if (equipment && overBag > 1) {
    for (const auto& slot : equipment->Data().ToList()) {
      if (!slot || slot->ItemId != stack->ItemId) continue;
      // The worn count is that of the bag stack linked to the equipped slot; the first match ends
      // the search.
      if (auto linked = equipment->GetLinkedBagItemEquipped(*slot)) {
        worn = linked->ItemCount;
        break;
      }
    }
  }
  _npcMerchantController->SellItem(SaleOffer(*stack, overBag, worn));
}

// Handles both bag and equipment events, because putting an item on or taking it off changes what
// BagSellable returns. Passing false for the position reset keeps the player's place in the list.
void NpcMerchantInventoryView::OnBagInventoryModified(const std::shared_ptr<IEventData>&) {
  if (_activeTab == SellTab) Fill(BagSellable(), false);
  else Fill(OrderedStock(Stock()), false);
}

void NpcMerchantInventoryView::InitializeShopItems(const std::shared_ptr<IScreenData>&) {
  // Refills only if the Buy panel is already active, as when Show is called on an open screen;
  // otherwise ShowBuyItems does the filling.
  if (BuyPanelActive()) Fill(OrderedStock(Stock()), true);
}

void NpcMerchantInventoryView::UpdateCurrencyDisplay(std::int32_t currencyItemId) {
  if (!_currencyDisplayView) return;
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  // An id whose definition is missing or is no CurrencyItem sets null, so the display does not
  // keep the previous tab's currency.
  _currencyDisplayView->CurrencyItem =
      items ? std::dynamic_pointer_cast<CurrencyItem>(items->GetItemDefinition(currencyItemId)) : nullptr;
  _currencyDisplayView->UpdateCurrencyDisplay();
}

// Judges by the first child, not by the view's own object; a view without children counts as not
// showing.
bool NpcMerchantInventoryView::IsShowing() const {
  const engine::SceneObject* first = object().childCount() > 0 ? object().GetChild(0) : nullptr;
  return first && first->activeInHierarchy();
}

// Reaches the Buy panel only; the Sell panel gets its icon in Show.
void NpcMerchantInventoryView::SetInstructionIcon(const Npc& npc, const std::string& instructions) {
  if (_inventoryActionPanelBuyView) _inventoryActionPanelBuyView->SetInstructionIcon(npc.Icon.Icon(), instructions);
}

}  // namespace varnhold
