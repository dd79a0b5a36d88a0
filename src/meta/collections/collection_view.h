#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/events/event_data.h"
#include "core/services/inetwork_entity.h"
#include "engine/scene_object.h"
#include "engine/ui/recycling_scroll_list.h"
#include "engine/ui/widgets.h"
#include "hud/actions/item_action_data.h"
#include "hud/bag/bag_screen_data.h"
#include "shared/inventory/collection_item.h"
#include "shared/items/item_types.h"
#include "shared/text/enum_traits.h"
#include "ui/category_tree.h"
#include "ui/framework/page_view.h"
#include "ui/framework/screen_view.h"
#include "ui/framework/slots_view.h"
#include "ui/framework/tab_group.h"

namespace varnhold {

template <>
struct EnumTraits<CollectionCategory> {
  static std::span<const EnumMember<CollectionCategory>> Members() {
    static constexpr std::array<EnumMember<CollectionCategory>, 2> kMembers{{
        {CollectionCategory::Equippable, "Equippable"},
        {CollectionCategory::None, "None"},
    }};
    return kMembers;
  }
};

class PlayerCollectionsController;
class CollectionView;

// A cell of the book holds an entry, shared with the screen's filtered list.
using CollectionSlot = std::shared_ptr<CollectionItem>;

// One cell of the book: the entry's icon, tinted dark while the player does not own it, with the worn and
// new overlays.
class CollectionItemSlotView : public engine::Component, public ISlot<CollectionSlot> {
 public:
  static constexpr engine::Color UnownedColor{0.1f, 0.1f, 0.1f, 1.0f};

  // Set in the scene; nothing reads it.
  std::string CollectionGroup;
  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::SceneObject> EquippedOverlay;
  engine::Ref<engine::SceneObject> NewItemOverlay;
  engine::Ref<engine::SceneObject> SelectedOverlay;

  bool IsEquipped() const { return _isEquipped; }
  bool IsNew() const { return _isNew; }
  bool IsOwned() const { return _isOwned; }
  void SetEquipped(bool equipped);
  void SetIsNew(bool isNew);
  void SetOwned(bool owned);

  // The cell's entry with its three marks.
  void Initialize(std::optional<CollectionSlot> data, std::function<void(ISlot<CollectionSlot>*)> onSelected,
                  bool equipped, bool owned, bool isNew, bool selectable, bool isOverflow);

  const std::optional<CollectionSlot>& Slot() const override { return _slot; }
  void InitializeSlot(std::optional<CollectionSlot> data,
                      std::function<void(ISlot<CollectionSlot>*)> onSelected, bool selectable,
                      bool isOverflow) override;
  void ClearSelected() override;
  void SetSelected(bool playSound) override;
  // Bound to a tap on the cell.
  void Select();

 private:
  std::optional<CollectionSlot> _slot;
  std::function<void(ISlot<CollectionSlot>*)> _onSelected;
  bool _selectable = false;
  bool _isEquipped = false;
  bool _isNew = false;
  bool _isOwned = false;
};

// The book's grid: each cell marked from the local player's equipment and collection book, read at the
// time the cell is bound (the player may have respawned since the grid was last filled).
class CollectionItemSlotsView : public SlotsView<CollectionItemSlotView, CollectionSlot> {
 protected:
  void InitializeSlotView(const std::optional<CollectionSlot>& slot, CollectionItemSlotView& slotView,
                          bool hasItem, bool isOverflow) override;
};

// The side panel's action: wears the entry, or removes it while worn ("Equip" / "UnEquip"). It applies to
// owned entries and to kinds that have an action, and shows its button for owned entries only; a press
// blocks it for a second, so that a double tap does not put the entry on and off again.
class CollectionActionButton : public engine::Component {
 public:
  static constexpr double BlockSeconds = 1.0;

  engine::Ref<engine::Button> Button;
  engine::Ref<engine::Label> Label;

  virtual bool Set(const std::shared_ptr<CollectionItemActionButtonData>& data);
  // Bound to a press on the button: asks the server through the local player's book.
  void Run();
  bool IsBlocked() const;

 private:
  std::shared_ptr<CollectionItemActionButtonData> _data;
  double _blockedUntil = -1;
};

// The side panel's content for a selected entry: a preview cell, the name in its rarity colour, the
// description and the actions that apply; a group of buttons shows while one of its buttons applies.
class CollectionActionPanelContentView : public engine::Component {
 public:
  engine::Ref<CollectionItemSlotView> PreviewSlot;
  engine::Ref<engine::Label> ItemName;
  engine::Ref<engine::Label> InformationView;

  void Set(const std::shared_ptr<CollectionItemActionButtonData>& data);
  const std::shared_ptr<IItem>& ShownItem() const { return _item; }
  const std::vector<CollectionActionButton*>& Buttons() const { return _childrenButtons; }

 private:
  std::shared_ptr<IItem> _item;
  std::vector<CollectionActionButton*> _childrenButtons;
  bool _buttonsFound = false;
};

// The side panel: the content for a selection, the instructions without one.
class CollectionActionPanelView : public engine::Component {
 public:
  engine::Ref<CollectionActionPanelContentView> Content;
  engine::Ref<engine::SceneObject> Instructions;

  void Select(const std::shared_ptr<CollectionItemActionButtonData>& data);
  void ShowInstructions();
};

using CollectionCategoryList = ICategoryList<CollectionCategory, ItemTypes>;

// A sub-category button that also marks groups holding entries not looked at yet.
class CollectionSubCategoryItemView : public SubCategoryItemView<CollectionCategory, ItemTypes> {
 public:
  engine::Ref<engine::SceneObject> NewItemsOverlay;

  void Set(CollectionCategory parentCategory, const std::vector<ItemTypes>& subCategories,
           CollectionCategoryList* categoryList) override;
};

class CollectionCategoryItemView
    : public CategoryItemView<CollectionSubCategoryItemView, CollectionView, CollectionCategory, ItemTypes> {
};

// The "CollectionsWindow" screen: the book by item type, 48 entries a page, optionally only the owned ones.
class CollectionView : public ScreenView, public CollectionCategoryList {
 public:
  static constexpr int SlotsPerPage = 48;

  engine::Ref<CollectionItemSlotsView> _slotsView;
  engine::Ref<CollectionActionPanelView> _actionPanelView;
  engine::Ref<TabGroup> _tabGroup;
  engine::Ref<PageView> _pageView;
  engine::Ref<engine::RecyclingScrollList> _categoriesScrollRect;

  void Show(std::shared_ptr<IScreenData> screenData) override;
  void Hide() override;
  // Bound to the owned-only filter.
  void FilterOwned(bool owned);
  void RefreshItems();
  void RefreshPage();
  void OnPageChanged(int page, bool changed);
  void OnItemSelected(CollectionItemSlotView* slotView);
  bool DoCategoriesHaveNewItems(const std::vector<ItemTypes>& subCategories) const;
  void InitializeFromScreenData(const CollectionScreenData& data);

  CollectionCategory GetCategory(int index) const override;
  std::vector<ItemTypes> GetSubCategories(CollectionCategory category) const override;
  void SelectCategory(CollectionCategory parentCategory,
                      const std::vector<ItemTypes>& subCategories) override;
  bool IsActive(CollectionCategory category) const override;
  bool IsSubActive(const std::vector<ItemTypes>& subCategories) const override;

  // The entries of those types: the owned ones only, or every definition not hidden from the book
  // (hidden ones once owned); owned entries first, then in the items' order.
  std::vector<CollectionSlot> GetFilteredItems(const std::vector<ItemTypes>& types, bool filterOwned) const;

  const std::vector<CollectionSlot>& FilteredItems() const { return _filteredItems; }
  const std::vector<ItemTypes>& ActiveSubCategories() const { return _activeSubCategories; }
  CollectionCategory ActiveCategory() const { return _activeCategory; }
  bool IsFilteringOwned() const { return _filterOwned; }
  int CurrentTab() const { return _currentTab; }
  CollectionItemSlotView* SelectedSlotView() const { return _selectedSlotView.get(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  // The local player's book, looked up on each use: a respawn replaces it.
  PlayerCollectionsController* Book() const;
  void RefreshCategoryRows();
  void SubscribeEquipment();
  void UnsubscribeEquipment();
  void OnEquipmentModified(const std::shared_ptr<IEventData>& data);

  std::vector<ItemTypes> _activeSubCategories;
  CollectionCategory _activeCategory = CollectionCategory::None;
  engine::Ref<CollectionItemSlotView> _selectedSlotView;
  int _currentTab = 0;
  std::map<CollectionCategory, std::vector<ItemTypes>> _categories;
  bool _filterOwned = false;
  std::vector<CollectionSlot> _filteredItems;
  std::weak_ptr<EntityEventObserver> _subscribed;
};

}  // namespace varnhold
