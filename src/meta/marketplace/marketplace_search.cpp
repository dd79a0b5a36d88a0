// The Buy tab: categories, the paged fetch, the name filter, the column sort and the result rows.
#include <algorithm>
#include <cctype>

#include "core/definitions/item_definition_manager.h"
#include "core/events/packet_action.h"
#include "core/events/packet_observer.h"
#include "core/services/confirm_dialog.h"
#include "core/services/inetwork_manager.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/views/inventory_slot_view.h"
#include "meta/marketplace/marketplace_views.h"
#include "shared/inventory/player_task.h"
#include "shared/items/item_type_helpers.h"
#include "shared/meta/marketplace_constants.h"
#include "shared/packets/client/marketplace_packets.h"
#include "shared/packets/server/marketplace_packets.h"
#include "shared/text/attributes.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

// Folds the letters A to Z and leaves other bytes alone, so the result doesn't depend on the
// locale and the bytes of UTF-8 characters stay intact.
char MarketLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string MarketLowered(const std::string& text) {
  std::string lowered = text;
  for (char& c : lowered) c = MarketLower(c);
  return lowered;
}

// Attaches the item definition to a listing that arrived with an item id alone. A listing without
// a slot or with its item already set is left as it is, so repeated calls do no harm.
void ResolveListingItem(MarketplaceItem& listing) {
  if (!listing.Item || listing.Item->Item) return;
  if (ItemDefinitionManager* items = ItemDefinitionManager::Instance())
    listing.Item->Item = items->GetItemDefinition(listing.Item->ItemId);
}

template <class T>
int MarketCompare(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Compares two rows by one column in ascending order; Sort turns the result round for a descending
// column.
int CompareByHeader(const MarketplaceResultKeys& a, const MarketplaceResultKeys& b, MarketplaceHeaderType header) {
  switch (header) {
    case MarketplaceHeaderType::Item: {
      const InventorySlot* sa = a.Listing ? a.Listing->Item.get() : nullptr;
      const InventorySlot* sb = b.Listing ? b.Listing->Item.get() : nullptr;
      // A row without a slot comes before one that has it, and two such rows count as equal.
      if (!sa || !sb) return MarketCompare(sa != nullptr, sb != nullptr);
      return sa->CompareTo(sb);
    }
    case MarketplaceHeaderType::Name:
      return MarketplaceResults::CompareText(a.Name, b.Name);
    case MarketplaceHeaderType::Quantity:
      return MarketCompare(a.Quantity, b.Quantity);
    case MarketplaceHeaderType::Level:
      return MarketCompare(a.Level, b.Level);
    case MarketplaceHeaderType::Seller:
      return MarketplaceResults::CompareText(a.Seller, b.Seller);
    case MarketplaceHeaderType::TimeLeft:
      return MarketCompare(a.TimeLeftTicks, b.TimeLeftTicks);
    case MarketplaceHeaderType::Cost:
      return MarketCompare(a.Cost, b.Cost);
  }
  // A header not handled above makes all rows equal, and the stable sort then leaves them in
  // place.
  return 0;
}

}  // namespace

// ---- rules -----------------------------------------------------------------------------------------------

std::int64_t MarketplaceResults::TotalOf(const MarketplaceItem& listing) {
  // The price is widened before the multiplication, so the total is computed in 64 bits: 3,000,000
  // times 1,000 is 3,000,000,000, beyond the 32-bit limit of 2,147,483,647. A listing without a
  // slot totals 0.
  return static_cast<std::int64_t>(listing.PricePerItem) * (listing.Item ? listing.Item->ItemCount : 0);
}

// Compares without regard to case first, then by length, then by the raw bytes, so the result is 0
// for identical texts alone. "Axe" against "axe blade" gives -1 by length; "Axe" against "axe"
// gives -1 because 'A' is the smaller byte.
int MarketplaceResults::CompareText(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned, so that bytes above 127 sort after the plain letters on platforms where char is
    // signed too.
    const auto ca = static_cast<unsigned char>(MarketLower(a[i]));
    const auto cb = static_cast<unsigned char>(MarketLower(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int bytes = a.compare(b);
  return bytes < 0 ? -1 : (bytes > 0 ? 1 : 0);
}

// Takes the first combat level requirement that isn't a skill entry; 0 means the item asks for
// none or isn't known.
std::int32_t MarketplaceResults::LevelOf(const IItem* item) {
  if (!item) return 0;
  for (const StatValue& stat : item->Requirements().Stats) {
    if (!stat.IsSkill && stat.StatType == StatType::CombatLevel) return stat.Value;
  }
  return 0;
}

// Finds the text anywhere in the name. Both arguments must already be lowered, since no case
// folding happens here; an empty text matches every row.
bool MarketplaceResults::NameMatches(const std::string& loweredName, const std::string& loweredText) {
  return loweredText.empty() || loweredName.find(loweredText) != std::string::npos;
}

// Works out the values a row is filtered and sorted by, once per listing, so that the comparisons
// needn't do it again.
MarketplaceResultKeys MarketplaceResults::KeysOf(const std::shared_ptr<MarketplaceItem>& listing,
                                                 DateTime serverUtcNow) {
  MarketplaceResultKeys keys;
  keys.Listing = listing;
  if (!listing) return keys;
  const IItem* item = listing->Item ? listing->Item->Item.get() : nullptr;
  // A listing whose definition isn't resolved gets an empty name and so drops out as soon as a
  // search text is entered.
  keys.Name = item ? MarketLowered(item->ItemData().Name) : std::string();
  keys.Seller = listing->SellerName.value_or("");
  keys.Quantity = listing->Item ? listing->Item->ItemCount : 0;
  keys.Level = LevelOf(item);
  // Time left relative to the moment passed in; it turns negative once the listing's days are
  // over. Rows compare properly when they were all keyed with the same moment.
  keys.TimeLeftTicks =
      (listing->StartDate + TimeSpan::FromDays(MarketplaceConstants::NoOfDays) - serverUtcNow).Ticks();
  keys.Cost = TotalOf(*listing);
  return keys;
}

void MarketplaceResults::Sort(std::vector<const MarketplaceResultKeys*>& rows,
                              const std::vector<SortDefinition>& sortBy) {
  if (rows.empty()) return;
  // With no column chosen the rows follow the order of the item slots themselves.
  if (sortBy.empty()) {
    std::stable_sort(rows.begin(), rows.end(), [](const MarketplaceResultKeys* a, const MarketplaceResultKeys* b) {
      return CompareByHeader(*a, *b, MarketplaceHeaderType::Item) < 0;
    });
    return;
  }
  // One stable sort per column, so the last definition weighs most and earlier ones settle its
  // ties. Take bow 5, axe 9, axe 2 sorted by cost, then name: the first pass gives axe 2, bow 5,
  // axe 9, the second axe 2, axe 9, bow 5.
  for (const SortDefinition& definition : sortBy) {
    const bool descending = definition.SortOrder == SortOrder::Descending;
    std::stable_sort(rows.begin(), rows.end(), [&](const MarketplaceResultKeys* a, const MarketplaceResultKeys* b) {
      const int c = CompareByHeader(*a, *b, definition.HeaderType);
      // Descending swaps the comparison instead of reversing the list, so equal rows keep the
      // order of the earlier passes.
      return descending ? c > 0 : c < 0;
    });
  }
}

// Level applies to gear and quantity to goods sold in stacks; the remaining columns fit each
// category. Rows ask the same function, which keeps their cells in line with the headers.
bool MarketplaceResults::ShowHeader(MarketplaceHeaderType header, ItemCategory category) {
  switch (header) {
    case MarketplaceHeaderType::Level:
      return category == ItemCategory::Weapons || category == ItemCategory::Armour ||
             category == ItemCategory::Jewelery || category == ItemCategory::Cosmetic;
    case MarketplaceHeaderType::Quantity:
      return category == ItemCategory::Socketable || category == ItemCategory::Consumable ||
             category == ItemCategory::Crafting || category == ItemCategory::Misc ||
             category == ItemCategory::Projectile;
    default:
      return true;
  }
}

// The total is the price of the whole stack, not of one piece, and the name is expected to carry
// its colour tags already.
std::string MarketplaceResults::BuyMessage(const std::string& nameInColour, std::int32_t count, std::int64_t total) {
  return DotNetFormat(
      "Are you sure you want to purchase \n{0} <color={1}>x{2:n0}</color> \nfor \n<color=yellow>{3:n0} "
      "Credits</color>",
      nameInColour, "#00FFFFFF", count, total);
}

// ---- header --------------------------------------------------------------------------------------------

void MarketplaceSortableHeader::Set(std::function<void(MarketplaceHeaderType, varnhold::SortOrder)> onSortAction) {
  // The current sort order stays as it is; only the callback changes and the arrows are redrawn to
  // match.
  _onSortAction = std::move(onSortAction);
  ShowArrows();
}

void MarketplaceSortableHeader::ToggleSort() {
  // Each click moves one value up, and Descending goes back to None. The cast relies on the enum's
  // numeric order, so reordering its values would change the click cycle.
  SortOrder = SortOrder == SortOrder::Descending ? SortOrder::None
                                                 : static_cast<varnhold::SortOrder>(static_cast<int>(SortOrder) + 1);
  // The new order is stored before the callback runs, so the header and the view agree during the
  // sort.
  if (_onSortAction) _onSortAction(HeaderType, SortOrder);
  ShowArrows();
}

void MarketplaceSortableHeader::ShowArrows() {
  engine::SetActive(Ascend, SortOrder == SortOrder::Ascending);
  engine::SetActive(Descend, SortOrder == SortOrder::Descending);
}

// ---- search tab ------------------------------------------------------------------------------------------

void MarketplaceSearchView::Awake() {
  // Categories handed in through SetCategories before Awake are kept and not rebuilt.
  if (!_categoriesBuilt) BuildCategories();
  _sortBy.clear();
  CollectHeaders();
  SelectedCategory = ItemCategory::None;
}

void MarketplaceSearchView::BuildCategories() {
  _categoriesBuilt = true;
  _categories.clear();
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  if (!items) return;
  for (ItemSubCategory sub : ItemSubTypesUtils::AllTypes()) {
    // Subcategories without a tradable item never enter the map, so there is no choice that could
    // bring no listing by its nature.
    if (!items->CategoryHasTradableItem(sub)) continue;
    _categories[Attributes::GetCategory(sub)].push_back(sub);
  }
}

// Marks the categories as built, which stops Awake from replacing them.
void MarketplaceSearchView::SetCategories(std::map<ItemCategory, std::vector<ItemSubCategory>> categories) {
  _categoriesBuilt = true;
  _categories = std::move(categories);
}

void MarketplaceSearchView::CollectHeaders() {
  _sortableHeaders = object().GetComponentsInChildren<MarketplaceSortableHeader>(true);
  for (MarketplaceSortableHeader* header : _sortableHeaders) {
    header->Set([this](MarketplaceHeaderType type, varnhold::SortOrder order) { OnSortHeader(type, order); });
  }
}

void MarketplaceSearchView::OnDisable() { StopFetch(); }
void MarketplaceSearchView::OnDestroy() { StopFetch(); }

// Ends the running fetch and may be called repeatedly. The page number -1 makes the handler reject
// any further page.
void MarketplaceSearchView::StopFetch() {
  _expectedPage = -1;
  // The observer pointer doubles as the sign of a live subscription: SelectCategory subscribes
  // when it is null, so it has to be cleared together with the unsubscribe.
  if (!_clientPacketInstanceObserver) return;
  _clientPacketInstanceObserver->Unsubscribe<ServerMarketplaceFilterResultsPacket>(
      PacketAction(this, &MarketplaceSearchView::OnMarketplaceResultsPacket));
  _clientPacketInstanceObserver = nullptr;
}

// Looks the screen up on first use and remembers it; a failed search is tried again next time.
MarketplaceView* MarketplaceSearchView::Screen() {
  if (!_marketplaceView) _marketplaceView = object().GetComponentInParent<MarketplaceView>(true);
  return _marketplaceView;
}

void MarketplaceSearchView::UpdateView() {
  if (!ScrollRect) return;
  ScrollRect->SetTotalCount(static_cast<int>(_categories.size()));
  ScrollRect->RefillCells();
}

ItemCategory MarketplaceSearchView::GetCategory(int index) const { return static_cast<ItemCategory>(index); }

std::vector<ItemSubCategory> MarketplaceSearchView::GetSubCategories(ItemCategory category) const {
  // A row whose category holds no tradable item is an empty row.
  auto found = _categories.find(category);
  return found == _categories.end() ? std::vector<ItemSubCategory>{} : found->second;
}

bool MarketplaceSearchView::IsActive(ItemCategory category) const {
  // None marks that nothing is chosen yet, so it isn't active even when compared with itself.
  return SelectedCategory != ItemCategory::None && SelectedCategory == category;
}

bool MarketplaceSearchView::IsSubActive(const std::vector<ItemSubCategory>& subCategories) const {
  // Compares whole lists, order included, and two empty lists don't count as a match.
  return !subCategories.empty() && !SelectedSubCategories.empty() && subCategories == SelectedSubCategories;
}

void MarketplaceSearchView::SelectCategory(ItemCategory parentCategory,
                                           const std::vector<ItemSubCategory>& subCategories) {
  // An empty choice is ignored before any state changes, which also makes Refresh harmless while
  // nothing has been selected.
  if (subCategories.empty()) return;
  // Called for its side effect: it fills _marketplaceView, which the packet below reads.
  Screen();
  SelectedSubCategories = subCategories;
  SelectedCategory = parentCategory;
  if (ScrollRect) ScrollRect->RefreshCells();
  // Subscribes before the request goes out and once per fetch; a second choice during a running
  // fetch reuses the subscription.
  if (!_clientPacketInstanceObserver) {
    _clientPacketInstanceObserver = &PacketObserver::Instance().GenericObserver();
    _clientPacketInstanceObserver->Subscribe<ServerMarketplaceFilterResultsPacket>(
        PacketAction(this, &MarketplaceSearchView::OnMarketplaceResultsPacket));
  }
  // Restarts the paging, so the handler next accepts page 0, which clears the collected listings.
  _expectedPage = 0;
  for (MarketplaceSortableHeader* header : _sortableHeaders)
    header->object().SetActive(ShowHeader(header->HeaderType));
  if (PopupManager* popups = PopupManager::Instance()) popups->ShowLoading();
  auto fetch = std::make_shared<ClientFetchMarketplaceItemsPacket>();
  fetch->NpcGuid = _marketplaceView ? _marketplaceView->NpcGuid : Guid();
  fetch->Category = SelectedSubCategories;
  fetch->ResultsPageIndex = 0;
  INetworkManager::Send(fetch);
}

// Passes the members by reference, so SelectCategory assigns the list to itself, which std::vector
// allows.
void MarketplaceSearchView::Refresh() { SelectCategory(SelectedCategory, SelectedSubCategories); }

void MarketplaceSearchView::OnMarketplaceResultsPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto page = PacketAs<ServerMarketplaceFilterResultsPacket>(packet);
  if (!page) return;
  if (_expectedPage < 0 || page->CurrentPageIndex != _expectedPage) {
    // A page outside the pending fetch would join the rows of another choice.
    Logger::Instance().LogError("Marketplace results page " + std::to_string(page->CurrentPageIndex) +
                                    " answered out of turn; dropped",
                                false);
    return;
  }
  // The rows on screen survive this: _keys holds its own shared pointers until RebuildKeys
  // replaces them after the last page.
  if (page->CurrentPageIndex == 0) _marketplaceItems.clear();
  for (const auto& listing : page->Results) {
    if (listing) _marketplaceItems.push_back(listing);
  }
  // Pages count from 0. With three pages, 0 and 1 each request the next one, and page 2 falls
  // through to the display since 2 is not less than 2.
  if (page->CurrentPageIndex < page->TotalPages - 1) {
    // Set before sending, so the answer finds the page number it has to match.
    _expectedPage = page->CurrentPageIndex + 1;
    auto fetch = std::make_shared<ClientFetchMarketplaceItemsPacket>();
    fetch->NpcGuid = Screen() ? _marketplaceView->NpcGuid : Guid();
    fetch->Category = SelectedSubCategories;
    fetch->ResultsPageIndex = _expectedPage;
    INetworkManager::Send(fetch);
    return;
  }
  // Definitions must be in place before the keys are built, because name and level are read from
  // them.
  for (const auto& listing : _marketplaceItems) ResolveListingItem(*listing);
  RebuildKeys();
  FilterResults();
  if (PopupManager* popups = PopupManager::Instance()) popups->HideLoading();
  StopFetch();
}

// Shows a ready list through the same resolve, key and filter steps as the last page of a fetch,
// but without the network. Null entries are dropped here because the steps below dereference each
// listing.
void MarketplaceSearchView::SetResults(std::vector<std::shared_ptr<MarketplaceItem>> results) {
  _marketplaceItems.clear();
  for (auto& listing : results) {
    if (listing) _marketplaceItems.push_back(std::move(listing));
  }
  for (const auto& listing : _marketplaceItems) ResolveListingItem(*listing);
  RebuildKeys();
  FilterResults();
}

void MarketplaceSearchView::RebuildKeys() {
  // One reading of the clock for all rows, so their times left can be compared.
  const DateTime now = INetworkManager::ServerUtcNowOrDevice();
  // This leaves the pointers in _filteredResults dangling, so FilterResults has to follow at once,
  // as it does in each caller.
  _keys.clear();
  _keys.reserve(_marketplaceItems.size());
  for (const auto& listing : _marketplaceItems) _keys.push_back(MarketplaceResults::KeysOf(listing, now));
}

// Starts again from all keys, so deleting letters from the search brings rows back without another
// fetch.
void MarketplaceSearchView::FilterResults() {
  const std::string text = SearchField ? MarketLowered(SearchField->text()) : std::string();
  _filteredResults.clear();
  _filteredResults.reserve(_keys.size());
  for (const MarketplaceResultKeys& keys : _keys) {
    // Stores pointers into _keys, not copies; they hold until _keys changes.
    if (MarketplaceResults::NameMatches(keys.Name, text)) _filteredResults.push_back(&keys);
  }
  const int count = static_cast<int>(_filteredResults.size());
  if (ItemsScrollRect) {
    ItemsScrollRect->SetTotalCount(count);
    // An empty result clears the cells explicitly, as the refill below is skipped for it.
    if (count == 0) ItemsScrollRect->ClearCells();
  }
  SortItems();
  // Comes after the sort, because the cells read their listing by position in the sorted list.
  if (ItemsScrollRect && count > 0) ItemsScrollRect->RefillCells();
}

void MarketplaceSearchView::SortItems() { MarketplaceResults::Sort(_filteredResults, _sortBy); }

void MarketplaceSearchView::OnSortHeader(MarketplaceHeaderType headerType, varnhold::SortOrder order) {
  // A column switched off loses all its entries. Clicking Name three times gives ascending, then
  // ascending and descending, where the later entry prevails in Sort, and finally none.
  if (order == SortOrder::None) {
    std::erase_if(_sortBy, [&](const SortDefinition& d) { return d.HeaderType == headerType; });
  } else {
    // Added at the end, which makes the column clicked last the leading one.
    _sortBy.push_back(SortDefinition{headerType, order});
  }
  SortItems();
  if (ItemsScrollRect) ItemsScrollRect->RefreshCells();
}

void MarketplaceSearchView::RemoveItemFromResults(const MarketplaceItem& listing) {
  if (_marketplaceItems.empty()) return;
  // Finds the listing by value, not by pointer, and removes the first match. The argument isn't
  // used after the erase, so it may refer to the removed listing itself.
  auto found = std::find_if(_marketplaceItems.begin(), _marketplaceItems.end(),
                            [&](const std::shared_ptr<MarketplaceItem>& item) { return *item == listing; });
  if (found == _marketplaceItems.end()) return;
  _marketplaceItems.erase(found);
  RebuildKeys();
  FilterResults();
}

// Index into the filtered and sorted rows, not into the fetched ones; null outside the range.
std::shared_ptr<MarketplaceItem> MarketplaceSearchView::GetItem(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= _filteredResults.size()) return nullptr;
  return _filteredResults[static_cast<std::size_t>(index)]->Listing;
}

// Hands out shared pointers instead of the internal key pointers, so the result stays valid after
// the keys are rebuilt.
std::vector<std::shared_ptr<MarketplaceItem>> MarketplaceSearchView::FilteredResults() const {
  std::vector<std::shared_ptr<MarketplaceItem>> rows;
  rows.reserve(_filteredResults.size());
  for (const auto* keys : _filteredResults) rows.push_back(keys->Listing);
  return rows;
}

bool MarketplaceSearchView::ShowHeader(MarketplaceHeaderType headerType) const {
  return MarketplaceResults::ShowHeader(headerType, SelectedCategory);
}

// ---- result row ----------------------------------------------------------------------------------------

void MarketplaceItemView::ScrollCellIndex(int index) {
  if (!_marketplaceSearchView) _marketplaceSearchView = object().GetComponentInParent<MarketplaceSearchView>(true);
  if (!_marketplaceView) _marketplaceView = object().GetComponentInParent<MarketplaceView>(true);
  if (!_marketplaceSearchView) return;
  // Replaced even when null, so BuyItem on a cell without a listing stops early.
  _marketPlaceItem = _marketplaceSearchView->GetItem(index);
  if (!_marketPlaceItem || !_marketPlaceItem->Item) return;
  ResolveListingItem(*_marketPlaceItem);
  PlayerEntity* local = PlayerManager::LocalPlayer();
  // True for the player's own listing, whose buy button is disabled below; without a player or an
  // identifier the listing counts as someone else's.
  const bool own = local && _marketPlaceItem->Identifier && _marketPlaceItem->Identifier->SellerGuid == local->PlayerGuid;
  if (InventorySlotView) {
    InventorySlotView->InventorySlotDisplayType = InventorySlotDisplayType::None;
    InventorySlotView->SetInventorySlot(_marketPlaceItem->Item, false, false, false, false, false);
  }
  if (ItemName) ItemName->text = InventorySlotExtensions::GetNameInColour(*_marketPlaceItem->Item);
  if (SellerName) SellerName->text = _marketPlaceItem->SellerName.value_or("");
  if (Cost) Cost->text = InventoryManager::ToItemCountText(MarketplaceResults::TotalOf(*_marketPlaceItem));
  if (TimeLeft) {
    // Read anew for each draw, so the text is current even though the sort key keeps the time of
    // the last rebuild.
    const DateTime now = INetworkManager::ServerUtcNowOrDevice();
    TimeLeft->text = PlayerTask::ToNiceTimeTextDaysShort(
        _marketPlaceItem->StartDate + TimeSpan::FromDays(MarketplaceConstants::NoOfDays) - now);
  }
  if (BuyButton) BuyButton->SetEnabled(!own);
  if (BuyButtonImage) BuyButtonImage->SetEnabled(!own);
  const ItemCategory category = _marketplaceSearchView->SelectedCategory;
  if (Quantity) {
    Quantity->object().SetActive(MarketplaceResults::ShowHeader(MarketplaceHeaderType::Quantity, category));
    Quantity->text = "x" + std::to_string(_marketPlaceItem->Item->ItemCount);
  }
  if (LevelReq) {
    LevelReq->object().SetActive(MarketplaceResults::ShowHeader(MarketplaceHeaderType::Level, category));
    const std::int32_t level = MarketplaceResults::LevelOf(_marketPlaceItem->Item->Item.get());
    // An item without a requirement is shown as level 1, although it is sorted with level 0.
    LevelReq->text = std::to_string(level == 0 ? 1 : level);
  }
}

void MarketplaceItemView::BuyItem() {
  if (!_marketPlaceItem || !_marketPlaceItem->Item) return;
  IConfirmDialogPresenter* dialogs = IConfirmDialogPresenter::Instance();
  if (!dialogs) return;
  // Holds the listing itself, since the cell can be recycled for another one while the dialog is
  // open. The confirm handler captures this copy and the Guid, not the cell, so it buys what the
  // text named.
  const std::shared_ptr<MarketplaceItem> listing = _marketPlaceItem;
  const Guid npc = _marketplaceView ? _marketplaceView->NpcGuid : Guid();
  ConfirmDialogRequest request;
  request.title = "Confirm Purchase";
  request.text = MarketplaceResults::BuyMessage(InventorySlotExtensions::GetNameInColour(*listing->Item),
                                                listing->Item->ItemCount, MarketplaceResults::TotalOf(*listing));
  request.confirmButton = "Confirm";
  request.cancelButton = "Cancel";
  request.enableContextClose = true;
  request.onConfirm = [listing, npc] {
    if (PopupManager* popups = PopupManager::Instance()) popups->ShowLoading();
    auto buy = std::make_shared<ClientBuyMarketplaceItemPacket>();
    buy->NpcGuid = npc;
    // The purchase names the listing by its identifier alone; count and price in the dialog are
    // for the player's eyes and aren't sent.
    buy->MarketplaceItemIdentifier = listing->Identifier;
    INetworkManager::Send(buy);
  };
  dialogs->ShowConfirmDialog(request);
}

void MarketplaceItemView::ShowInfo() {
  // The screen is looked up in ScrollCellIndex, so nothing opens before the cell has been given a
  // row.
  if (_marketplaceView) _marketplaceView->ShowItemPopup(InventorySlotView.get());
}

}  // namespace varnhold
