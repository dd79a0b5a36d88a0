#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "core/events/event_data.h"
#include "core/events/ipacket_observer.h"
#include "core/services/inetwork_entity.h"
#include "engine/scene_object.h"
#include "engine/ui/recycling_scroll_list.h"
#include "engine/ui/widgets.h"
#include "inventory/actionpanel/marketplace_listing_form.h"
#include "shared/items/item_types.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/meta/marketplace_item.h"
#include "shared/time/date_time.h"
#include "ui/category_tree.h"
#include "ui/framework/screen_view.h"
#include "ui/framework/tab_group.h"

namespace varnhold {

class IItem;
class InventoryActionPanelView;
class InventorySlotView;
class InventorySlotsView;
class MarketplaceView;
class PlayerMarketplaceController;
class PreviewActionPanelContentView;
class ServerPacket;

enum class MarketplaceViews : std::int32_t { Buy = 0, Sell = 1, Manage = 2 };
enum class MarketplaceHeaderType : std::int32_t {
  Item = 0,
  Name = 1,
  Quantity = 2,
  Level = 3,
  Seller = 4,
  TimeLeft = 5,
  Cost = 6,
};
enum class SortOrder : std::int32_t { None = 0, Ascending = 1, Descending = 2 };

struct SortDefinition {
  MarketplaceHeaderType HeaderType = MarketplaceHeaderType::Item;
  varnhold::SortOrder SortOrder = varnhold::SortOrder::None;
  friend bool operator==(const SortDefinition&, const SortDefinition&) = default;
  std::int32_t GetHashCode() const {
    return static_cast<std::int32_t>(SortOrder) ^ (static_cast<std::int32_t>(HeaderType) * 397);
  }
};

// One result's sort keys, worked out once per result set so that a header press or a filter change
// only compares.
struct MarketplaceResultKeys {
  std::shared_ptr<MarketplaceItem> Listing;
  std::string Name;  // lower-cased
  std::string Seller;
  std::int32_t Quantity = 0;
  std::int32_t Level = 0;
  std::int64_t TimeLeftTicks = 0;
  std::int64_t Cost = 0;
};

// The search tab's rules, apart from the widgets.
class MarketplaceResults {
 public:
  static MarketplaceResultKeys KeysOf(const std::shared_ptr<MarketplaceItem>& listing, DateTime serverUtcNow);
  // The names' and sellers' order: one fixed comparison whatever the device's language. Letters compare
  // by their ASCII lower case first (bytes outside ASCII by value), then, for texts equal that way, by
  // their bytes, so that the order is total and the same on every device.
  static int CompareText(const std::string& a, const std::string& b);
  // The item's combat-level requirement: the first requirement that is a stat (not a skill) of type
  // CombatLevel; 0 without one.
  static std::int32_t LevelOf(const IItem* item);
  // Whether the name contains the text, ignoring ASCII case; an empty text matches all.
  static bool NameMatches(const std::string& loweredName, const std::string& loweredText);
  // Every definition re-sorts the whole list, stable, first to last: the last is the primary key. Without
  // definitions the stacks' own order.
  static void Sort(std::vector<const MarketplaceResultKeys*>& rows, const std::vector<SortDefinition>& sortBy);
  // The Level column shows for gear, the Quantity column for stackable goods; the others always.
  static bool ShowHeader(MarketplaceHeaderType header, ItemCategory category);
  // A listing's total, 64-bit: another player's price times count must never read negative.
  static std::int64_t TotalOf(const MarketplaceItem& listing);
  static std::string BuyMessage(const std::string& nameInColour, std::int32_t count, std::int64_t total);
};

// A column header: each press steps None, Ascending, Descending, None and tells the search tab.
class MarketplaceSortableHeader : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> Ascend;
  engine::Ref<engine::SceneObject> Descend;
  MarketplaceHeaderType HeaderType = MarketplaceHeaderType::Item;
  varnhold::SortOrder SortOrder = varnhold::SortOrder::None;

  void Set(std::function<void(MarketplaceHeaderType, varnhold::SortOrder)> onSortAction);
  // Bound to a press on the header.
  void ToggleSort();

 private:
  void ShowArrows();
  std::function<void(MarketplaceHeaderType, varnhold::SortOrder)> _onSortAction;
};

class MarketplaceSearchView;
using MarketplaceCategoryList = ICategoryList<ItemCategory, ItemSubCategory>;
class MarketplaceSubCategoryItemView : public SubCategoryItemView<ItemCategory, ItemSubCategory> {};
class MarketplaceCategoryItemView
    : public CategoryItemView<MarketplaceSubCategoryItemView, MarketplaceSearchView, ItemCategory, ItemSubCategory> {
};

// The Buy tab: the categories holding tradable items, every page of a choice fetched from the server, then
// filtered by name and sorted here.
class MarketplaceSearchView : public engine::Component, public MarketplaceCategoryList {
 public:
  engine::Ref<engine::RecyclingScrollList> ScrollRect;
  engine::Ref<engine::RecyclingScrollList> ItemsScrollRect;
  engine::Ref<engine::InputField> SearchField;
  std::vector<ItemSubCategory> SelectedSubCategories;
  ItemCategory SelectedCategory = ItemCategory::None;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void UpdateView();
  void Refresh();
  void FilterResults();
  void OnSortHeader(MarketplaceHeaderType headerType, varnhold::SortOrder order);
  void RemoveItemFromResults(const MarketplaceItem& listing);
  std::shared_ptr<MarketplaceItem> GetItem(int index) const;
  bool ShowHeader(MarketplaceHeaderType headerType) const;
  void OnMarketplaceResultsPacket(const std::shared_ptr<ServerPacket>& packet);

  ItemCategory GetCategory(int index) const override;
  std::vector<ItemSubCategory> GetSubCategories(ItemCategory category) const override;
  void SelectCategory(ItemCategory parentCategory, const std::vector<ItemSubCategory>& subCategories) override;
  bool IsActive(ItemCategory category) const override;
  bool IsSubActive(const std::vector<ItemSubCategory>& subCategories) const override;

  const std::vector<std::shared_ptr<MarketplaceItem>>& MarketplaceItems() const { return _marketplaceItems; }
  std::vector<std::shared_ptr<MarketplaceItem>> FilteredResults() const;
  const std::vector<SortDefinition>& SortBy() const { return _sortBy; }
  const std::vector<MarketplaceSortableHeader*>& SortableHeaders() const { return _sortableHeaders; }
  bool IsFetching() const { return _clientPacketInstanceObserver != nullptr; }
  int CategoryCount() const { return static_cast<int>(_categories.size()); }
  // Knob for tests and the benchmark: the categories as given, not from the item definitions.
  void SetCategories(std::map<ItemCategory, std::vector<ItemSubCategory>> categories);
  // The results as if every page had arrived (the keys computed once).
  void SetResults(std::vector<std::shared_ptr<MarketplaceItem>> results);

 private:
  void BuildCategories();
  void CollectHeaders();
  void StopFetch();
  void SortItems();
  void RebuildKeys();
  MarketplaceView* Screen();

  std::vector<MarketplaceSortableHeader*> _sortableHeaders;
  std::vector<SortDefinition> _sortBy;
  std::map<ItemCategory, std::vector<ItemSubCategory>> _categories;
  IPacketInstanceObserver* _clientPacketInstanceObserver = nullptr;
  // The page the pending fetch waits for next; a page answered outside a fetch, or out of turn, is dropped.
  std::int32_t _expectedPage = -1;
  std::vector<std::shared_ptr<MarketplaceItem>> _marketplaceItems;
  std::vector<MarketplaceResultKeys> _keys;
  std::vector<const MarketplaceResultKeys*> _filteredResults;
  MarketplaceView* _marketplaceView = nullptr;
  bool _categoriesBuilt = false;
};

// One result row.
class MarketplaceItemView : public engine::Component, public IRecyclingListRow {
 public:
  engine::Ref<varnhold::InventorySlotView> InventorySlotView;
  engine::Ref<engine::Label> ItemName;
  engine::Ref<engine::Label> Quantity;
  engine::Ref<engine::Label> LevelReq;
  engine::Ref<engine::Label> SellerName;
  engine::Ref<engine::Label> TimeLeft;
  engine::Ref<engine::Label> Cost;
  engine::Ref<engine::Image> BuyButtonImage;
  engine::Ref<engine::Button> BuyButton;

  void ScrollCellIndex(int index) override;
  // Bound to the buy button: the confirmation, then the request.
  void BuyItem();
  // Bound to the slot.
  void ShowInfo();
  const std::shared_ptr<MarketplaceItem>& Listing() const { return _marketPlaceItem; }

 private:
  MarketplaceSearchView* _marketplaceSearchView = nullptr;
  MarketplaceView* _marketplaceView = nullptr;
  std::shared_ptr<MarketplaceItem> _marketPlaceItem;
};

// The Manage tab: the player's own listings, sold first, then expired, then listed, oldest first.
class MarketplaceManageView : public engine::Component {
 public:
  engine::Ref<engine::RecyclingScrollList> ItemsScrollRect;

  void UpdateView();
  std::shared_ptr<MarketplaceItem> GetItem(int index) const;
  const std::vector<std::shared_ptr<MarketplaceItem>>& Items() const { return _marketplaceItems; }
  static void Order(std::vector<std::shared_ptr<MarketplaceItem>>& listings);

 private:
  std::vector<std::shared_ptr<MarketplaceItem>> _marketplaceItems;
};

// One of the player's listings with its state, proceeds and the actions its state allows.
class MarketplaceItemManageView : public engine::Component, public IRecyclingListRow {
 public:
  engine::Ref<varnhold::InventorySlotView> InventorySlotView;
  engine::Ref<engine::Label> ItemName;
  engine::Ref<engine::Label> Quantity;
  engine::Ref<engine::Label> TimeLeft;
  engine::Ref<engine::Label> Cost;
  engine::Ref<engine::Label> CollectButtonText;
  engine::Ref<engine::SceneObject> Sold, Listed, Unlisted;
  engine::Ref<engine::SceneObject> Relist, Unlist, CollectReward, RetrieveItem;

  void ScrollCellIndex(int index) override;
  void RelistItem();
  void UnlistItem();
  void CollectItemReward();
  void RetrieveBackItem();
  void ShowInfo();
  const std::shared_ptr<MarketplaceItem>& Listing() const { return _marketPlaceItem; }

  // The seller's share shown on the collect button: floor(total - fee x total) in single precision.
  static std::int64_t ProceedsOf(std::int64_t total);
  // "Completed", "Expired" or the time left.
  static std::string TimeLeftText(const MarketplaceItem& listing, DateTime serverUtcNow);
  static std::string RelistMessage(const std::string& nameInColour, std::int32_t count, std::int64_t total);
  static std::string UnlistMessage(const std::string& nameInColour, std::int32_t count);

 private:
  MarketplaceManageView* _marketplaceManageView = nullptr;
  MarketplaceView* _marketplaceView = nullptr;
  std::shared_ptr<MarketplaceItem> _marketPlaceItem;
};

// The Sell tab: the bag stacks that may be listed, and the price and quantity form the list action reads.
class MarketplaceSellView : public engine::Component {
 public:
  engine::Ref<varnhold::InventorySlotsView> InventorySlotsView;
  engine::Ref<varnhold::InventoryActionPanelView> InventoryActionPanelView;
  engine::Ref<engine::InputField> PerItemCostInput;
  engine::Ref<engine::InputField> QuantityInput;
  engine::Ref<engine::Label> MinValue;
  engine::Ref<engine::Slider> QuantitySlider;
  engine::Ref<engine::Label> TotalAmount;
  engine::Ref<engine::Label> SaleFee;

  std::int32_t PerItemCostValue = 0;
  std::int32_t Quantity = 0;

  void Awake() override;
  void UpdateView();
  void OnItemSelected(varnhold::InventorySlotView* slotView);
  void OnPerItemCostModified(const std::string& text);
  void OnQuantityModified(const std::string& text);
  void OnQuantitySliderModified(float value);
  void IncreaseQuantity();
  void DecreaseQuantity();
  void UpdateTotals();

  // The bag stacks that may be listed: tradable, whole, not account-bound, not worn, not special.
  static std::vector<std::shared_ptr<InventorySlot>> SellableStacks(
      const std::vector<std::shared_ptr<InventorySlot>>& bag, const std::function<bool(const InventorySlot&)>& worn);
  // The highest price whose total for a full tradable stack stays within 32 bits.
  static std::int32_t MaxPricePerItem(std::int32_t itemStackSize, std::int32_t tradableStackMultiple);
  // The typed price as the form takes it: none changes nothing.
  static std::optional<std::int32_t> PriceFromText(const std::string& text, std::int32_t current, std::int32_t minCost,
                                                   std::int32_t maxCost);
  static std::optional<std::int32_t> QuantityFromText(const std::string& text, std::int32_t current,
                                                      std::int32_t maxQuantity);
  // Whole number with thousands separators.
  static std::string Thousands(std::int64_t value);

  varnhold::InventorySlotView* SelectedSlotView() const { return _selectedInventorySlotView.get(); }
  std::int32_t MaxQuantity() const { return _maxQuantity; }
  std::int32_t PerItemMinCost() const { return _perItemMinCost; }

 private:
  void ApplyPrice(std::int32_t value);
  void ApplyQuantity(std::int32_t value);

  std::int32_t _perItemMinCost = 0;
  std::int32_t _defaultCost = 0;
  engine::Ref<varnhold::InventorySlotView> _selectedInventorySlotView;
  std::int32_t _maxQuantity = 1;
  std::int32_t _maxPerItemCost = 0;
};

// What the marketplace NPC's screen is given: the NPC by id.
// The "Marketplace" screen: Buy, Sell and Manage tabs at one marketplace NPC.
class MarketplaceView : public ScreenView, public IMarketplaceListingForm {
 public:
  engine::Ref<TabGroup> Tabs;
  engine::Ref<varnhold::MarketplaceSearchView> MarketplaceSearchView;
  engine::Ref<varnhold::MarketplaceSellView> MarketplaceSellView;
  engine::Ref<varnhold::MarketplaceManageView> MarketplaceManageView;
  engine::Ref<engine::SceneObject> NotificationIcon;
  Guid NpcGuid;
  engine::Ref<PreviewActionPanelContentView> PreviewActionPanel;

  void Show(std::shared_ptr<IScreenData> screenData) override;
  void Hide() override;
  void OnDestroy() override;
  void SelectTab(MarketplaceViews tab);
  MarketplaceViews ActiveTab() const { return _activeTab; }
  void UpdateNotificationIcon();
  void ShowItemPopup(varnhold::InventorySlotView* slotView);
  void OnInventoryModified(const std::shared_ptr<IEventData>& data);
  void OnMarketplaceItemsModified(const std::shared_ptr<IEventData>& data);
  void OnMarketplaceItemPurchased(const std::shared_ptr<IEventData>& data);

  std::int32_t ListingPricePerItem() const override;
  std::int32_t ListingQuantity() const override;
  Guid ListingNpcGuid() const override { return NpcGuid; }
  bool HasFreeListingSlot() const override;

  // The local player's listings, looked up on each use: a respawn replaces them.
  static PlayerMarketplaceController* OwnListings();

 private:
  void Unsubscribe();
  std::weak_ptr<EntityEventObserver> _subscribed;
  MarketplaceViews _activeTab = MarketplaceViews::Buy;
};

}  // namespace varnhold
