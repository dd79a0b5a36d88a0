// The marketplace screen with its Manage and Sell tabs.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/audio/sound_manager.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/services/confirm_dialog.h"
#include "core/services/inetwork_manager.h"
#include "entities/characters/player_entity.h"
#include "entities/npcs/npc_service_controllers.h"
#include "entities/players/player_manager.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/actionpanel/preview_window.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "meta/marketplace/marketplace_views.h"
#include "meta/marketplace/player_marketplace_controller.h"
#include "shared/characters/player_constants.h"
#include "shared/inventory/player_task.h"
#include "shared/meta/marketplace_constants.h"
#include "shared/packets/client/marketplace_packets.h"
#include "shared/text/dotnet_format.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

// Fills in the listing's item definition from its ItemId when it is still empty. The result is
// stored in the listing itself, so a later call returns at once. Without a definition manager the
// definition stays empty.
void MarketTabsResolve(MarketplaceItem& listing) {
  if (!listing.Item || listing.Item->Item) return;
  if (ItemDefinitionManager* items = ItemDefinitionManager::Instance())
    listing.Item->Item = items->GetItemDefinition(listing.Item->ItemId);
}

// Reads the whole text as a 32-bit decimal number or gives nothing. "250" yields 250; an empty
// text, "12a", "12 " and "99999999999" all yield no value, because leftover characters and
// overflow count as failures too.
std::optional<std::int32_t> ParseInt32(const std::string& text) {
  std::int32_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // std::from_chars does not accept a leading plus sign, so it is stepped over here to let "+5"
  // read as 5.
  if (first != last && *first == '+') ++first;
  auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || first == last) return std::nullopt;
  return value;
}

// Shared by the four row actions, which differ just in packet type and sound. Packet must
// therefore have NpcGuid and MarketplaceItemIdentifier members. The loading popup goes up before
// the packet is sent, and the local listing is left unchanged.
template <class Packet>
void SendListingRequest(const MarketplaceItem& listing, const Guid& npc, const char* sound) {
  if (PopupManager* popups = PopupManager::Instance()) popups->ShowLoading();
  auto message = std::make_shared<Packet>();
  message->NpcGuid = npc;
  message->MarketplaceItemIdentifier = listing.Identifier;
  INetworkManager::Send(message);
  if (SoundManager* audio = SoundManager::Instance()) audio->PlayEventSound(sound);
}

// Defers an action until the player confirms it. If no dialog presenter exists the action is
// dropped, not run unconfirmed. The callback runs later, so it must own whatever it needs and not
// refer to locals of the caller.
void ConfirmListingAction(const std::string& title, const std::string& text, std::function<void()> onConfirm) {
  IConfirmDialogPresenter* dialogs = IConfirmDialogPresenter::Instance();
  if (!dialogs) return;
  ConfirmDialogRequest request;
  request.title = title;
  request.text = text;
  request.confirmButton = "Confirm";
  request.cancelButton = "Cancel";
  request.enableContextClose = true;
  request.onConfirm = std::move(onConfirm);
  dialogs->ShowConfirmDialog(request);
}

}  // namespace

// ---- screen ----------------------------------------------------------------------------------------------

PlayerMarketplaceController* MarketplaceView::OwnListings() {
  // Callers must expect null, for instance while there is no local player; they then treat the
  // player as having no listings, no free slot and no update to show.
  PlayerEntity* local = PlayerManager::LocalPlayer();
  return local ? local->GetController<PlayerMarketplaceController>() : nullptr;
}

// Prepares the screen for one visit: takes the NPC id, hooks up the player's events, clears the
// old preview and opens the Buy tab, whichever tab was open last.
void MarketplaceView::Show(std::shared_ptr<IScreenData> screenData) {
  // The id is stored first because the manage rows copy it into their requests. Screen data of
  // another type leaves the previous id in place.
  if (auto* data = dynamic_cast<MarketplaceScreenData*>(screenData.get())) NpcGuid = data->NpcGuid;
  ScreenView::Show(screenData);
  PlayerEntity* local = PlayerManager::LocalPlayer();
  // An expired _subscribed means no live subscription, so calling Show twice without a Hide does
  // not register the handlers twice.
  if (local && local->EventInstanceObserver() && _subscribed.expired()) {
    auto events = local->EventInstanceObserver();
    events->Subscribe(EventType::BagInventoryModified,
                      EventAction<IEventData>(this, &MarketplaceView::OnInventoryModified));
    events->Subscribe(EventType::EquipmentInventoryModified,
                      EventAction<IEventData>(this, &MarketplaceView::OnInventoryModified));
    events->Subscribe(EventType::MarketplaceItemsModified,
                      EventAction<IEventData>(this, &MarketplaceView::OnMarketplaceItemsModified));
    events->Subscribe(EventType::MarketplaceItemPurchased,
                      EventAction<IEventData>(this, &MarketplaceView::OnMarketplaceItemPurchased));
    // Remembers the observer that was subscribed to, so that Unsubscribe works on that same one
    // even if the local player has changed by then.
    _subscribed = events;
  }
  if (PreviewActionPanel) PreviewActionPanel->object().SetActive(false);
  UpdateNotificationIcon();
  SelectTab(MarketplaceViews::Buy);
}

void MarketplaceView::Hide() {
  ScreenView::Hide();
  Unsubscribe();
}

// Covers a screen destroyed without being hidden first. After a Hide the extra Unsubscribe finds
// nothing to do.
void MarketplaceView::OnDestroy() {
  Unsubscribe();
  ScreenView::OnDestroy();
}

// Mirrors the subscriptions made in Show; an event added there needs its counterpart here, or the
// observer keeps a callback into this view after it is gone.
void MarketplaceView::Unsubscribe() {
  // The observer is held weakly, so it may already have been destroyed, in which case there is
  // nothing left to detach from.
  if (auto events = _subscribed.lock()) {
    events->Unsubscribe(EventType::BagInventoryModified,
                        EventAction<IEventData>(this, &MarketplaceView::OnInventoryModified));
    events->Unsubscribe(EventType::EquipmentInventoryModified,
                        EventAction<IEventData>(this, &MarketplaceView::OnInventoryModified));
    events->Unsubscribe(EventType::MarketplaceItemsModified,
                        EventAction<IEventData>(this, &MarketplaceView::OnMarketplaceItemsModified));
    events->Unsubscribe(EventType::MarketplaceItemPurchased,
                        EventAction<IEventData>(this, &MarketplaceView::OnMarketplaceItemPurchased));
  }
  // Resetting makes expired() true again, which is what lets the next Show subscribe.
  _subscribed.reset();
}

// Switches the tab strip and the three panels together, then refreshes just the panel being shown.
// Hidden panels may go stale, since they are rebuilt here when they are next opened. The enum
// value doubles as the index in the tab strip, so the two orders must match.
void MarketplaceView::SelectTab(MarketplaceViews tab) {
  _activeTab = tab;
  if (Tabs) Tabs->SelectTab(static_cast<int>(tab));
  if (MarketplaceSearchView) MarketplaceSearchView->object().SetActive(tab == MarketplaceViews::Buy);
  if (MarketplaceSellView) MarketplaceSellView->object().SetActive(tab == MarketplaceViews::Sell);
  if (MarketplaceManageView) MarketplaceManageView->object().SetActive(tab == MarketplaceViews::Manage);
  switch (tab) {
    case MarketplaceViews::Buy:
      if (MarketplaceSearchView) MarketplaceSearchView->UpdateView();
      break;
    case MarketplaceViews::Sell:
      if (MarketplaceSellView) MarketplaceSellView->UpdateView();
      break;
    case MarketplaceViews::Manage:
      if (MarketplaceManageView) MarketplaceManageView->UpdateView();
      break;
  }
}

void MarketplaceView::UpdateNotificationIcon() {
  const PlayerMarketplaceController* own = OwnListings();
  engine::SetActive(NotificationIcon, own && own->HasMarketplaceUpdate());
}

// Passing null, or a cell without an item slot, closes the preview instead of showing an empty
// one.
void MarketplaceView::ShowItemPopup(varnhold::InventorySlotView* slotView) {
  if (!PreviewActionPanel) return;
  const auto slot = slotView ? slotView->ItemSlot : nullptr;
  if (!slot) {
    PreviewActionPanel->object().SetActive(false);
    return;
  }
  PreviewActionPanel->object().SetActive(true);
  PreviewActionPanel->Set(slot);
}

// Rebuilding the Sell tab also clears the player's selection there. On other tabs nothing is done,
// because SelectTab refreshes the Sell tab when it is opened.
void MarketplaceView::OnInventoryModified(const std::shared_ptr<IEventData>&) {
  if (_activeTab == MarketplaceViews::Sell && MarketplaceSellView) MarketplaceSellView->UpdateView();
}

// The icon is refreshed on every tab, while the panels are touched just when visible. On the Sell
// tab the selection is dropped but the stacks are not rebuilt; that is left to the inventory
// events.
void MarketplaceView::OnMarketplaceItemsModified(const std::shared_ptr<IEventData>&) {
  if (_activeTab == MarketplaceViews::Manage && MarketplaceManageView) MarketplaceManageView->UpdateView();
  if (_activeTab == MarketplaceViews::Sell && MarketplaceSellView && MarketplaceSellView->InventorySlotsView)
    MarketplaceSellView->InventorySlotsView->ClearSelection();
  UpdateNotificationIcon();
}

// Takes the bought listing out of the search results without a new search, whichever tab is open.
// The sound plays even when the event carries no listing to remove.
void MarketplaceView::OnMarketplaceItemPurchased(const std::shared_ptr<IEventData>& data) {
  auto purchase = std::dynamic_pointer_cast<MarketplaceItemPurchaseEventData>(data);
  if (purchase && purchase->MarketplaceItem && MarketplaceSearchView)
    MarketplaceSearchView->RemoveItemFromResults(*purchase->MarketplaceItem);
  if (SoundManager* audio = SoundManager::Instance()) audio->PlayEventSound("ui_marketplace_buy");
}

// Gives the price currently held by the sell form, after its limits were applied to typed text, or
// 0 when there is no sell panel.
std::int32_t MarketplaceView::ListingPricePerItem() const {
  return MarketplaceSellView ? MarketplaceSellView->PerItemCostValue : 0;
}

std::int32_t MarketplaceView::ListingQuantity() const { return MarketplaceSellView ? MarketplaceSellView->Quantity : 0; }

// Answers false when the player's listings can't be reached, so an unknown state counts as full.
bool MarketplaceView::HasFreeListingSlot() const {
  const PlayerMarketplaceController* own = OwnListings();
  return own && own->HasFreeSlot();
}

// ---- manage tab ----------------------------------------------------------------------------------------

void MarketplaceManageView::Order(std::vector<std::shared_ptr<MarketplaceItem>>& listings) {
  // Empty entries must go before sorting, because the comparison reads both listings without a
  // null check.
  std::erase(listings, nullptr);
  std::stable_sort(listings.begin(), listings.end(), [](const auto& a, const auto& b) {
    // Higher State values come first, and within one state the oldest StartDate leads. The stable
    // sort keeps listings that tie on both in their incoming order, so rows don't swap places
    // between refreshes.
    if (a->State != b->State) return static_cast<int>(a->State) > static_cast<int>(b->State);
    return a->StartDate < b->StartDate;
  });
}

// The sorted list is stored before the scroll view is touched, because cells look up their listing
// by index through GetItem. A null controller gives an empty list, which clears the cells.
void MarketplaceManageView::UpdateView() {
  const PlayerMarketplaceController* own = MarketplaceView::OwnListings();
  _marketplaceItems = own ? own->Items() : std::vector<std::shared_ptr<MarketplaceItem>>{};
  Order(_marketplaceItems);
  if (!ItemsScrollRect) return;
  ItemsScrollRect->SetTotalCount(static_cast<int>(_marketplaceItems.size()));
  if (_marketplaceItems.empty()) ItemsScrollRect->ClearCells();
  else ItemsScrollRect->RefillCells();
}

// An index outside the current list gives null, which can happen when a cell asks after the list
// has shrunk. The negative test has to come before the cast to an unsigned size.
std::shared_ptr<MarketplaceItem> MarketplaceManageView::GetItem(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= _marketplaceItems.size()) return nullptr;
  return _marketplaceItems[static_cast<std::size_t>(index)];
}

// Works out what the seller receives: the fee is taken off the total and the rest is rounded down
// to a whole credit. With a rate of 0.05, say, a total of 1010 has a fee of 50.5, leaves 959.5 and
// pays 959.
std::int64_t MarketplaceItemManageView::ProceedsOf(std::int64_t total) {
  const float amount = static_cast<float>(total);
  const float fee = static_cast<float>(MarketplaceConstants::SaleFee * amount);
  const float left = static_cast<float>(amount - fee);
  return static_cast<std::int64_t>(std::floor(left));
}

std::string MarketplaceItemManageView::TimeLeftText(const MarketplaceItem& listing, DateTime serverUtcNow) {
  // Sold is tested before the clock, so a listing that was sold reads as completed even after its
  // term has run out.
  if (listing.State == MarketplaceItemState::Sold) return "<color=#00FF00FF>Completed</color>";
  // The term counts from StartDate. A listing with exactly zero ticks left is already expired, and
  // an Unlisted one reads as expired however much time remains.
  const TimeSpan remaining = listing.StartDate + TimeSpan::FromDays(MarketplaceConstants::NoOfDays) - serverUtcNow;
  if (listing.State == MarketplaceItemState::Unlisted || remaining.Ticks() <= 0) return "<color=orange>Expired</color>";
  return PlayerTask::ToNiceTimeTextDaysShort(remaining);
}

// The placeholders are filled by position: name, colour, count, total. Count and total are grouped
// by thousands, so a count of 1500 shows as x1,500.
std::string MarketplaceItemManageView::RelistMessage(const std::string& nameInColour, std::int32_t count,
                                                     std::int64_t total) {
  return DotNetFormat(
      "Are you sure you want to Relist \n{0} <color={1}>x{2:n0}</color> \nfor sale at \n<color=yellow>{3:n0} "
      "Credits</color>",
      nameInColour, "#00FFFFFF", count, total);
}

std::string MarketplaceItemManageView::UnlistMessage(const std::string& nameInColour, std::int32_t count) {
  return DotNetFormat("Are you sure you want to Unlist \n{0} <color={1}>x{2:n0}</color> ", nameInColour, "#00FFFFFF",
                      count);
}

// Binds a row to the listing at the given index. The same row may be bound again to another
// listing, so each label and button is set anew and not assumed to hold its starting state.
void MarketplaceItemManageView::ScrollCellIndex(int index) {
  // Both parents are looked up once and kept for later bindings. The manage view is required to
  // find the listing; without the marketplace view the row still works, but sends an empty NPC id
  // and can't open the preview.
  if (!_marketplaceManageView) _marketplaceManageView = object().GetComponentInParent<MarketplaceManageView>(true);
  if (!_marketplaceView) _marketplaceView = object().GetComponentInParent<MarketplaceView>(true);
  if (!_marketplaceManageView) return;
  _marketPlaceItem = _marketplaceManageView->GetItem(index);
  if (!_marketPlaceItem || !_marketPlaceItem->Item) return;
  // The definition has to be in place before the cell and the coloured name below are built from
  // the item.
  MarketTabsResolve(*_marketPlaceItem);
  if (InventorySlotView) {
    InventorySlotView->InventorySlotDisplayType = InventorySlotDisplayType::None;
    InventorySlotView->SetInventorySlot(_marketPlaceItem->Item, false, false, false, false, false);
  }
  const std::int64_t total = MarketplaceResults::TotalOf(*_marketPlaceItem);
  if (ItemName) ItemName->text = InventorySlotExtensions::GetNameInColour(*_marketPlaceItem->Item);
  if (Cost) Cost->text = InventoryManager::ToItemCountText(total);
  if (Quantity) Quantity->text = "x" + std::to_string(_marketPlaceItem->Item->ItemCount);
  // The collect button shows the amount after the fee, while the cost label shows the full price
  // of the listing.
  if (CollectButtonText) CollectButtonText->text = InventoryManager::ToItemCountText(ProceedsOf(total));
  if (TimeLeft) TimeLeft->text = TimeLeftText(*_marketPlaceItem, INetworkManager::ServerUtcNowOrDevice());
  // Buttons follow State and not the clock: Sold offers collecting, Listed offers unlisting, and
  // Unlisted offers both relisting and retrieving.
  const MarketplaceItemState state = _marketPlaceItem->State;
  engine::SetActive(Sold, state == MarketplaceItemState::Sold);
  engine::SetActive(Listed, state == MarketplaceItemState::Listed);
  engine::SetActive(Unlisted, state == MarketplaceItemState::Unlisted);
  engine::SetActive(Relist, state == MarketplaceItemState::Unlisted);
  engine::SetActive(Unlist, state == MarketplaceItemState::Listed);
  engine::SetActive(RetrieveItem, state == MarketplaceItemState::Unlisted);
  engine::SetActive(CollectReward, state == MarketplaceItemState::Sold);
}

void MarketplaceItemManageView::RelistItem() {
  if (!_marketPlaceItem || !_marketPlaceItem->Item) return;
  // The listing and NPC id are copied for the callback. The row may be bound to another listing
  // while the dialog is open, and reading the member then would relist the wrong one.
  const auto listing = _marketPlaceItem;
  const Guid npc = _marketplaceView ? _marketplaceView->NpcGuid : Guid();
  ConfirmListingAction("Confirm Relist",
                       RelistMessage(InventorySlotExtensions::GetNameInColour(*listing->Item), listing->Item->ItemCount,
                                     MarketplaceResults::TotalOf(*listing)),
                       [listing, npc] {
                         SendListingRequest<ClientRelistMarketplaceItemPacket>(*listing, npc, "ui_marketplace_list");
                       });
}

void MarketplaceItemManageView::UnlistItem() {
  if (!_marketPlaceItem || !_marketPlaceItem->Item) return;
  // As in RelistItem, the callback keeps its own hold on the listing, so it acts on the one named
  // in the dialog text.
  const auto listing = _marketPlaceItem;
  const Guid npc = _marketplaceView ? _marketplaceView->NpcGuid : Guid();
  ConfirmListingAction(
      "Confirm Unlist",
      UnlistMessage(InventorySlotExtensions::GetNameInColour(*listing->Item), listing->Item->ItemCount),
      [listing, npc] {
        SendListingRequest<ClientUnlistMarketplaceItemPacket>(*listing, npc, "ui_marketplace_unlist");
      });
}

// Sends at once with no dialog, unlike relisting and unlisting; RetrieveBackItem does the same.
void MarketplaceItemManageView::CollectItemReward() {
  if (!_marketPlaceItem) return;
  SendListingRequest<ClientCollectRewardMarketplaceItemPacket>(
      *_marketPlaceItem, _marketplaceView ? _marketplaceView->NpcGuid : Guid(), "ui_marketplace_collect");
}

void MarketplaceItemManageView::RetrieveBackItem() {
  if (!_marketPlaceItem) return;
  SendListingRequest<ClientCollectUnlistedMarketplaceItemPacket>(
      *_marketPlaceItem, _marketplaceView ? _marketplaceView->NpcGuid : Guid(), "ui_marketplace_retrieve");
}

void MarketplaceItemManageView::ShowInfo() {
  if (_marketplaceView) _marketplaceView->ShowItemPopup(InventorySlotView.get());
}

// ---- sell tab --------------------------------------------------------------------------------------------

std::string MarketplaceSellView::Thousands(std::int64_t value) { return DotNetFormat("{0:n0}", value); }

// Picks the stacks that may be offered: tradable, not a special bag item, at full durability, not
// account bound and not worn. Bag order is kept and the result shares the bag's stack objects. An
// empty worn function skips the last test.
std::vector<std::shared_ptr<InventorySlot>> MarketplaceSellView::SellableStacks(
    const std::vector<std::shared_ptr<InventorySlot>>& bag, const std::function<bool(const InventorySlot&)>& worn) {
  std::vector<std::shared_ptr<InventorySlot>> sellable;
  for (const auto& stack : bag) {
    if (!stack || !stack->Item) continue;
    const ItemData& data = stack->Item->ItemData();
    if (!data.Tradable || data.SpecialBagItem) continue;
    if (!stack->IsAtMaxDurability() || stack->IsAccountBound()) continue;
    if (worn && worn(*stack)) continue;
    sellable.push_back(stack);
  }
  return sellable;
}

// Finds the highest unit price at which a full listing still fits in 32 bits. With a stack size of
// 100 and a multiple of 10, a full listing is 1000 items and the limit is 2147483647 / 1000 =
// 2147483.
std::int32_t MarketplaceSellView::MaxPricePerItem(std::int32_t itemStackSize, std::int32_t tradableStackMultiple) {
  // Multiplied in 64 bits so the product itself can't overflow. A zero or negative result returns
  // 0 and so avoids dividing by zero.
  const std::int64_t full = static_cast<std::int64_t>(itemStackSize) * tradableStackMultiple;
  if (full <= 0) return 0;
  return static_cast<std::int32_t>(std::numeric_limits<std::int32_t>::max() / full);
}

// Turns typed text into the price to apply; no value means nothing has to change. With a current
// price of 50 and limits 10 to 1000, "5" gives 10, "5000" gives 1000 and "50" gives no value.
std::optional<std::int32_t> MarketplaceSellView::PriceFromText(const std::string& text, std::int32_t current,
                                                               std::int32_t minCost, std::int32_t maxCost) {
  const std::optional<std::int32_t> parsed = ParseInt32(text);
  // Returning the current price, not an empty result, makes the caller write it back over the
  // unreadable text.
  if (!parsed) return current;
  if (*parsed == current) return std::nullopt;
  if (*parsed < minCost) return minCost;
  // The outer max lets the minimum win if the maximum happens to lie below it.
  return std::max(std::min(*parsed, maxCost), minCost);
}

// Unlike a price, unreadable text falls back to 1 and not to the current value. With a maximum of
// 20, "0" gives 1 and "999" gives 20.
std::optional<std::int32_t> MarketplaceSellView::QuantityFromText(const std::string& text, std::int32_t current,
                                                                  std::int32_t maxQuantity) {
  const std::optional<std::int32_t> parsed = ParseInt32(text);
  if (!parsed) return 1;
  if (*parsed == current) return std::nullopt;
  if (*parsed <= 0) return 1;
  return std::min(*parsed, maxQuantity);
}

void MarketplaceSellView::Awake() {
  if (!InventorySlotsView) return;
  // Clearing first leaves a single handler in place if Awake runs again, but it also removes
  // handlers that others have added to this event.
  InventorySlotsView->OnItemSelected.RemoveAllListeners();
  InventorySlotsView->OnItemSelected += [this](varnhold::InventorySlotView* view) { OnItemSelected(view); };
}

// Reloads the sellable stacks from the bag and then drops the selection, since the selected stack
// may have changed or gone.
void MarketplaceSellView::UpdateView() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto* bag = local ? local->GetController<BagInventoryController>() : nullptr;
  auto* equipment = local ? local->GetController<EquipmentInventoryController>() : nullptr;
  std::vector<std::shared_ptr<InventorySlot>> stacks = bag ? bag->Data().ToList() : std::vector<std::shared_ptr<InventorySlot>>{};
  const auto sellable =
      SellableStacks(stacks, [equipment](const InventorySlot& s) { return equipment && equipment->IsEquipped(s); });
  if (InventorySlotsView) {
    InventorySlotsView->CanOverflow = true;
    InventorySlotsView->SlotsUntilOverflow = PlayerConstants::BagStorageUntilOverflow;
    std::vector<std::shared_ptr<IInventorySlot>> cells(sellable.begin(), sellable.end());
    InventorySlotsView->UpdateItemSlots(cells, false, nullptr, false, nullptr);
  }
  if (InventoryActionPanelView) InventoryActionPanelView->ClearSelection();
  // With no slots view to clear, the deselect path is run directly so that no old cell stays
  // selected.
  if (InventorySlotsView) InventorySlotsView->ClearSelection();
  else OnItemSelected(nullptr);
}

// Starts a fresh form for the chosen stack: price limits first, then the quantity limit, then the
// totals that depend on both. A null cell, or one without a resolved item, counts as a deselect.
void MarketplaceSellView::OnItemSelected(varnhold::InventorySlotView* slotView) {
  const auto stack = slotView ? std::dynamic_pointer_cast<InventorySlot>(slotView->ItemSlot) : nullptr;
  if (!stack || !stack->Item) {
    _selectedInventorySlotView = nullptr;
    if (InventoryActionPanelView) InventoryActionPanelView->ClearSelection();
    return;
  }
  _selectedInventorySlotView = slotView;
  if (InventoryActionPanelView) {
    auto data = std::make_shared<InventoryActionButtonData>();
    data->InventorySlot = stack;
    data->ScreenView = object().GetComponentInParent<MarketplaceView>(true);
    InventoryActionPanelView->Select(data);
  }
  const ItemData& item = stack->Item->ItemData();
  const std::int32_t costAmount = item.ItemCost ? item.ItemCost->CostAmount : 0;
  const std::int32_t salePercentage = item.ItemCost ? item.ItemCost->SalePercentage : 0;
  _defaultCost = costAmount;
  // The lowest price is a percentage of the item's cost, cut down to a whole number: 25 percent of
  // 50 is 12.5 and gives 12. An item without ItemCost gets 0.
  _perItemMinCost = static_cast<std::int32_t>(static_cast<float>(salePercentage) / 100.0f * static_cast<float>(costAmount));
  _maxPerItemCost = MaxPricePerItem(item.ItemStackSize, item.TradableStackMultiple);
  if (MinValue) MinValue->text = DotNetFormat("Minimum: {0:n0}", _perItemMinCost);
  PerItemCostValue = _defaultCost;
  // Written without notifying, so that filling the field from code is not handled as if the player
  // had typed it.
  if (PerItemCostInput && PerItemCostInput->text() != std::to_string(PerItemCostValue))
    PerItemCostInput->SetTextWithoutNotify(std::to_string(PerItemCostValue));

  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto* bag = local ? local->GetController<BagInventoryController>() : nullptr;
  auto* equipment = local ? local->GetController<EquipmentInventoryController>() : nullptr;
  // Counts across the bag, not just the clicked stack, so one listing can draw on several stacks.
  // Without a bag controller the clicked stack's own count is used.
  std::int32_t available = bag ? InventoryData<InventorySlot>::GetStackableItemCount(stack, bag->Data().ToList())
                               : stack->ItemCount;
  if (equipment) {
    for (const auto& worn : equipment->Data().ToList()) {
      if (!worn || worn->ItemId != stack->ItemId) continue;
      // A bag stack linked to worn equipment is not for sale, so its count comes off. If 30 were
      // counted and the linked stack holds 10, 20 remain. The search ends at the first linked
      // stack found.
      if (auto linked = equipment->GetLinkedBagItemEquipped(*worn)) {
        available -= linked->ItemCount;
        break;
      }
    }
  }
  const std::int64_t full = static_cast<std::int64_t>(item.ItemStackSize) * item.TradableStackMultiple;
  // The limit is the smaller of a full listing and what is available, but at least 1 so the
  // slider's range stays valid. With a full listing of 100 and 130 available it is 100; with 0
  // available it is 1.
  _maxQuantity = static_cast<std::int32_t>(std::max<std::int64_t>(1, std::min<std::int64_t>(full, available)));
  Quantity = 1;
  if (QuantitySlider) {
    QuantitySlider->SetMaxValue(static_cast<float>(_maxQuantity), false);
    QuantitySlider->SetMinValue(1, false);
    QuantitySlider->SetValueWithoutNotify(1);
  }
  if (QuantityInput && QuantityInput->text() != "1") QuantityInput->SetTextWithoutNotify("1");
  if (QuantitySlider && std::abs(QuantitySlider->value() - static_cast<float>(Quantity)) > 0.01f)
    QuantitySlider->SetValueWithoutNotify(static_cast<float>(Quantity));
  UpdateTotals();
}

// Reads the stored price and quantity, not the input fields, so callers must store a new value
// before calling.
void MarketplaceSellView::UpdateTotals() {
  // The form's own bound keeps the product within 32 bits.
  const std::int32_t total = static_cast<std::int32_t>(static_cast<std::int64_t>(PerItemCostValue) * Quantity);
  if (TotalAmount) TotalAmount->text = Thousands(total);
  const float fee = MarketplaceConstants::SaleFee * static_cast<float>(total);
  // The fee is rounded to the nearest credit, with halves going up: at a rate of 0.05, say, a
  // total of 1010 shows 51.
  if (SaleFee) SaleFee->text = Thousands(static_cast<std::int64_t>(std::lround(fee)));
}

// Writes the accepted price back to the field, so text that was out of range is replaced by the
// limit used. The value is expected to be limited already; no check is made here.
void MarketplaceSellView::ApplyPrice(std::int32_t value) {
  if (PerItemCostInput && PerItemCostInput->text() != std::to_string(value))
    PerItemCostInput->SetTextWithoutNotify(std::to_string(value));
  PerItemCostValue = value;
  UpdateTotals();
}

// Common end point for typing, the slider and the step buttons, keeping field, slider and stored
// quantity equal. Callers limit the value first.
void MarketplaceSellView::ApplyQuantity(std::int32_t value) {
  if (QuantityInput && QuantityInput->text() != std::to_string(value))
    QuantityInput->SetTextWithoutNotify(std::to_string(value));
  // The slider holds a float, so a small tolerance is used instead of an exact comparison.
  if (QuantitySlider && std::abs(QuantitySlider->value() - static_cast<float>(value)) > 0.01f)
    QuantitySlider->SetValueWithoutNotify(static_cast<float>(value));
  Quantity = value;
  UpdateTotals();
}

void MarketplaceSellView::OnPerItemCostModified(const std::string& text) {
  if (auto value = PriceFromText(text, PerItemCostValue, _perItemMinCost, _maxPerItemCost)) ApplyPrice(*value);
}

void MarketplaceSellView::OnQuantityModified(const std::string& text) {
  if (auto value = QuantityFromText(text, Quantity, _maxQuantity)) ApplyQuantity(*value);
}

void MarketplaceSellView::OnQuantitySliderModified(float value) {
  // Fractions are cut off: dragging to 7.9 gives 7, and ApplyQuantity then moves the slider back
  // to 7 because the gap is over 0.01.
  std::int32_t whole = static_cast<std::int32_t>(std::trunc(value));
  if (whole <= 0) whole = 1;
  if (whole > _maxQuantity) whole = _maxQuantity;
  ApplyQuantity(whole);
}

// std::clamp needs its lower bound not to exceed the upper one, hence the inner max for a limit
// below 1. At 20 of 20 the quantity stays at 20.
void MarketplaceSellView::IncreaseQuantity() { ApplyQuantity(std::clamp(Quantity + 1, 1, std::max(1, _maxQuantity))); }
// At a quantity of 1 the step down to 0 is clamped back to 1, so a listing can't become empty this
// way.
void MarketplaceSellView::DecreaseQuantity() { ApplyQuantity(std::clamp(Quantity - 1, 1, std::max(1, _maxQuantity))); }

}  // namespace varnhold
