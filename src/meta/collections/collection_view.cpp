/*
 * Runs the collection screen: category rows, a paged grid of item cells and a side panel that acts
 * on the selected entry. Show rebuilds the categories and the active filter, RefreshItems turns
 * the filter into a sorted list and returns to the first page, and OnPageChanged hands one page of
 * it to the slots view. A tapped cell comes back through OnItemSelected, which clears its new mark
 * and passes the entry to the panel. Owned and new marks come from the local player's
 * PlayerCollectionsController, and an equipment change redraws the current page while the screen
 * is shown.
 */
#include "meta/collections/collection_view.h"

#include <algorithm>
#include <unordered_set>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "hud/actions/button_action_data.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "meta/collections/collections_controllers.h"
#include "shared/items/item_links.h"
#include "shared/text/attributes.h"

namespace varnhold {

namespace {

PlayerCollectionsController* LocalBook() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  return local ? local->GetController<PlayerCollectionsController>() : nullptr;
}

// Without the colour service the plain definition name is returned, or an empty string for a null
// item. With it the id is enough: the item is attached to the link when there is one.
std::string CollectionNameInColour(const std::shared_ptr<IItem>& item, std::int32_t itemId) {
  auto* names = HudServices::Service<IItemNameColours>();
  if (!names) return item ? item->ItemData().Name : std::string();
  LinkItemDefinition link(itemId);
  if (item) link.SetItem(item);
  return names->GetNameInColour(link);
}

// A missing entry or item gives None, so it passes a type filter only if that filter lists None.
ItemTypes CollectionTypeOf(const CollectionSlot& entry) {
  return entry && entry->Item ? entry->Item->ItemData().Type : ItemTypes::None;
}

}  // namespace

// ---- cells -----------------------------------------------------------------------------------------------

void CollectionItemSlotView::SetEquipped(bool equipped) {
  _isEquipped = equipped;
  engine::SetActive(EquippedOverlay, equipped);
}

void CollectionItemSlotView::SetIsNew(bool isNew) {
  _isNew = isNew;
  engine::SetActive(NewItemOverlay, isNew);
}

void CollectionItemSlotView::SetOwned(bool owned) {
  _isOwned = owned;
  // An unowned item keeps its sprite and is told apart by tint alone.
  if (Icon) Icon->color = owned ? engine::Color::white() : UnownedColor;
}

void CollectionItemSlotView::Initialize(std::optional<CollectionSlot> data,
                                        std::function<void(ISlot<CollectionSlot>*)> onSelected, bool equipped,
                                        bool owned, bool isNew, bool selectable, bool isOverflow) {
  InitializeSlot(std::move(data), std::move(onSelected), selectable, isOverflow);
  // The marks go in after InitializeSlot and so replace what it cleared for an empty slot. A
  // caller without an entry has to pass false to keep the overlays off.
  SetEquipped(equipped);
  SetOwned(owned);
  SetIsNew(isNew);
}

void CollectionItemSlotView::InitializeSlot(std::optional<CollectionSlot> data,
                                            std::function<void(ISlot<CollectionSlot>*)> onSelected,
                                            bool selectable, bool /*isOverflow*/) {
  // An optional that holds a null pointer is turned into an empty one, so one has_value test is
  // enough before the entry is read.
  if (data && !*data) data.reset();
  _slot = std::move(data);
  _onSelected = std::move(onSelected);
  _selectable = selectable;
  if (Icon) {
    const auto* item = _slot ? dynamic_cast<const Item*>((*_slot)->Item.get()) : nullptr;
    Icon->sprite = item ? item->Icon() : nullptr;
    Icon->SetEnabled(_slot.has_value());
  }
  if (!_slot) {
    SetEquipped(false);
    SetIsNew(false);
  }
}

void CollectionItemSlotView::ClearSelected() { engine::SetActive(SelectedOverlay, false); }

void CollectionItemSlotView::SetSelected(bool /*playSound*/) {
  // An empty or unselectable cell never shows the highlight, even when asked to.
  engine::SetActive(SelectedOverlay, _slot.has_value() && _selectable);
}

void CollectionItemSlotView::Select() {
  if (!_selectable || !_slot) return;
  // The highlight is on before the listener runs, so the listener sees the cell in its selected
  // state.
  SetSelected(true);
  if (_onSelected) _onSelected(this);
}

void CollectionItemSlotsView::InitializeSlotView(const std::optional<CollectionSlot>& slot,
                                                 CollectionItemSlotView& slotView, bool /*hasItem*/,
                                                 bool isOverflow) {
  // The callback holds a Ref instead of a raw this, so a tap that arrives after the view has gone
  // is dropped.
  engine::Ref<CollectionItemSlotsView> self(this);
  auto onSelected = [self](ISlot<CollectionSlot>* s) {
    if (self) self->OnItemSlotSelected(dynamic_cast<CollectionItemSlotView*>(s));
  };
  bool equipped = false, owned = false, isNew = false;
  if (slot && *slot) {
    const std::int32_t itemId = (*slot)->ItemId;
    // Without a local player or collections controller all three marks stay false and the cell is
    // drawn as unowned.
    PlayerEntity* local = PlayerManager::LocalPlayer();
    if (PlayerCollectionsController* book = LocalBook()) {
      owned = book->IsOwned(itemId);
      isNew = book->IsNewItem(itemId);
    }
    // Only an owned entry can show as worn: its equipment is read for it alone.
    if (owned) {
      if (auto* equipment = HudServices::ControllerOf<IEquipmentInventoryController>(local)) {
        for (const auto& worn : equipment->EquippedSlots())
          equipped = equipped || (worn && worn->ItemId == itemId);
      }
    }
  }
  slotView.Initialize(slot, onSelected, equipped, owned, isNew, true, isOverflow);
}

// ---- side panel ------------------------------------------------------------------------------------------

bool CollectionActionButton::Set(const std::shared_ptr<CollectionItemActionButtonData>& data) {
  _data = data;
  const bool owned = data && data->ItemSlot && data->IsOwned;
  const auto item = data && data->ItemSlot ? data->ItemSlot->GetItem() : nullptr;
  const bool hasAction = item && Attributes::GetAction(item->ItemData().Type) != ActionTypes::None;
  if (Label)
    Label->SetText(
        Attributes::GetDescription(data && data->Equipped ? ActionTypes::UnEquip : ActionTypes::Equip));
  if (Button) Button->object().SetActive(owned);
  // The result is wider than the button's own visibility. An unowned item whose type has an action
  // returns true while the button is hidden, so the panel keeps the group's parent showing.
  return owned || hasAction;
}

bool CollectionActionButton::IsBlocked() const {
  // The deadline itself is no longer blocked: a press exactly at _blockedUntil goes through.
  return engine().time().realtimeSinceStartup < _blockedUntil;
}

void CollectionActionButton::Run() {
  if (!_data || !_data->IsOwned || IsBlocked()) return;
  // The book acts on CollectionItem entries, so a slot of another kind ends here without an
  // action.
  auto entry = std::dynamic_pointer_cast<CollectionItem>(_data->ItemSlot);
  PlayerCollectionsController* book = LocalBook();
  if (!entry || !book) return;
  book->PerformCollectionItemAction(entry);
  // The pause starts after an action has been handed to the book. A press turned away above
  // neither starts nor extends it.
  _blockedUntil = engine().time().realtimeSinceStartup + BlockSeconds;
}

void CollectionActionPanelContentView::Set(const std::shared_ptr<CollectionItemActionButtonData>& data) {
  // Null data leaves the previous content standing; CollectionActionPanelView::Select shows the
  // instructions in that case and doesn't call this.
  if (!data) return;
  const auto& slot = data->ItemSlot;
  _item = slot ? slot->GetItem() : nullptr;
  // The slot's own item comes first. The definition lookup covers a slot that knows just its id,
  // and _item can still be null afterwards.
  if (!_item && slot) {
    if (ItemDefinitionManager* items = ItemDefinitionManager::Instance())
      _item = items->GetItemDefinition(slot->GetItemId());
  }
  if (ItemName) ItemName->SetText(slot ? CollectionNameInColour(_item, slot->GetItemId()) : std::string());
  if (InformationView) {
    const auto* item = dynamic_cast<const Item*>(_item.get());
    InformationView->SetText(item ? item->Description : std::string());
  }
  if (PreviewSlot) {
    auto entry = std::dynamic_pointer_cast<CollectionItem>(slot);
    std::optional<CollectionSlot> shown;
    if (entry) shown = entry;
    // The preview passes owned as true, so an unowned entry isn't tinted here. With no callback
    // and selectable false it doesn't react to taps.
    PreviewSlot->Initialize(shown, nullptr, data->Equipped, true, false, false, false);
  }
  // The flag, not an empty list, records that the search was made, so a panel without buttons
  // doesn't search again. Buttons added later aren't picked up.
  if (!_buttonsFound) {
    _childrenButtons = object().GetComponentsInChildren<CollectionActionButton>(true);
    _buttonsFound = true;
  }
  // A group shows while one of its buttons applies; groups keep the order the buttons were found in.
  std::vector<std::pair<engine::SceneObject*, bool>> groups;
  for (CollectionActionButton* button : _childrenButtons) {
    const bool applies = button->Set(data);
    engine::SceneObject* parent = button->object().parent();
    auto found =
        std::find_if(groups.begin(), groups.end(), [parent](const auto& g) { return g.first == parent; });
    if (found == groups.end()) {
      groups.emplace_back(parent, applies);
    } else {
      // Buttons under one parent share an entry: results of false and then true leave it true, so
      // the whole group shows. Switching the parents waits until every button has been asked, or
      // the last button alone would decide.
      found->second = found->second || applies;
    }
  }
  for (const auto& [parent, shown] : groups) {
    if (parent) parent->SetActive(shown);
  }
}

void CollectionActionPanelView::Select(const std::shared_ptr<CollectionItemActionButtonData>& data) {
  // CollectionView reports an empty selection as data with a null ItemSlot, so both forms of
  // nothing selected lead back to the instructions.
  if (!data || !data->ItemSlot) {
    ShowInstructions();
    return;
  }
  engine::SetActive(Instructions, false);
  if (Content) {
    Content->object().SetActive(true);
    Content->Set(data);
  }
}

void CollectionActionPanelView::ShowInstructions() {
  if (Content) Content->object().SetActive(false);
  engine::SetActive(Instructions, true);
}

// ---- category buttons ------------------------------------------------------------------------------------

void CollectionSubCategoryItemView::Set(CollectionCategory parentCategory,
                                        const std::vector<ItemTypes>& subCategories,
                                        CollectionCategoryList* categoryList) {
  SubCategoryItemView::Set(parentCategory, subCategories, categoryList);
  // The cast gives null for a list that isn't a CollectionView, and the new mark then stays off.
  const auto* owner = dynamic_cast<const CollectionView*>(categoryList);
  engine::SetActive(NewItemsOverlay, owner && owner->DoCategoriesHaveNewItems(subCategories));
}

// ---- the screen ------------------------------------------------------------------------------------------

PlayerCollectionsController* CollectionView::Book() const { return LocalBook(); }

void CollectionView::Awake() {
  ScreenView::Awake();
  if (object().childCount() > 0) object().GetChild(0)->SetActive(false);
}

void CollectionView::OnDestroy() {
  // Covers a screen destroyed without a Hide, which would leave the observer with a handler into a
  // dead object. After a Hide it finds nothing left to undo.
  UnsubscribeEquipment();
  ScreenView::OnDestroy();
}

void CollectionView::SubscribeEquipment() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  // _subscribed is a weak pointer to the observer in use. While that observer lives, a second Show
  // adds no second handler; once it has gone, the expired pointer lets a new subscription through.
  if (!local || !local->EventInstanceObserver() || !_subscribed.expired()) return;
  local->EventInstanceObserver()->Subscribe(
      EventType::EquipmentInventoryModified,
      EventAction<IEventData>(this, &CollectionView::OnEquipmentModified));
  _subscribed = local->EventInstanceObserver();
}

void CollectionView::UnsubscribeEquipment() {
  // Goes to the observer recorded at subscription, not to the current local player's, as the
  // player may have changed in between.
  if (auto observer = _subscribed.lock()) {
    observer->Unsubscribe(EventType::EquipmentInventoryModified,
                          EventAction<IEventData>(this, &CollectionView::OnEquipmentModified));
  }
  _subscribed.reset();
}

void CollectionView::OnEquipmentModified(const std::shared_ptr<IEventData>& /*data*/) { RefreshPage(); }

void CollectionView::Show(std::shared_ptr<IScreenData> screenData) {
  if (!_slotsView) return;
  ScreenView::Show(screenData);
  SubscribeEquipment();
  // Show can run many times on one screen. Without this each run would add a listener, and one tap
  // would be handled several times.
  _slotsView->OnSlotSelected.RemoveAllListeners();
  _slotsView->OnSlotSelected += [this](CollectionItemSlotView* view) { OnItemSelected(view); };

  _categories.clear();
  // The entry is created even if no item qualifies, so the category list has its row either way.
  std::vector<ItemTypes>& equippable = _categories[CollectionCategory::Equippable];
  if (ItemDefinitionManager* items = ItemDefinitionManager::Instance()) {
    for (const auto& item :
         items->GetFilteredItems([](const Item& i) { return i.ItemData().CanAddToCollections; })) {
      if (!dynamic_cast<const EquipableItem*>(item.get())) continue;
      const ItemTypes type = item->ItemData().Type;
      // Each type is kept once, in the order its first item turns up: items of types A, B, A give
      // A, B. The first becomes the default filter below.
      if (std::find(equippable.begin(), equippable.end(), type) == equippable.end())
        equippable.push_back(type);
    }
  }

  _slotsView->CanOverflow = false;
  _activeSubCategories.clear();
  if (!equippable.empty()) _activeSubCategories.push_back(equippable.front());
  _activeCategory = CollectionCategory::Equippable;
  _slotsView->ClearSelection();
  if (_actionPanelView) _actionPanelView->ShowInstructions();

  // Applied after the defaults and before RefreshItems, so the data wins and the list is built
  // from it. Without such data _filterOwned and _currentTab keep the values of the last use.
  if (auto* data = dynamic_cast<const CollectionScreenData*>(screenData.get()))
    InitializeFromScreenData(*data);
  RefreshItems();
  if (_categoriesScrollRect) {
    _categoriesScrollRect->SetTotalCount(static_cast<int>(_categories.size()));
    _categoriesScrollRect->RefillCells();
  }
}

void CollectionView::Hide() {
  ScreenView::Hide();
  UnsubscribeEquipment();
}

void CollectionView::InitializeFromScreenData(const CollectionScreenData& data) {
  _currentTab = data.CurrentTab;
  _filterOwned = data.FilterOwned;
  _activeCategory = data.ActiveCategory;
  _activeSubCategories = data.ActiveSubCategories;
}

void CollectionView::FilterOwned(bool owned) {
  _filterOwned = owned;
  // The selection goes before the cells are refilled, as the selected cell may then hold another
  // entry or none.
  if (_slotsView) _slotsView->ClearSelection();
  RefreshItems();
}

// Draws on one of two sources. With filterOwned the entries come from the player's book; otherwise
// new ones are made from the definitions of each wanted type. Without a book the first gives an
// empty list, while the second still lists the definitions, none of them counted as owned.
std::vector<CollectionSlot> CollectionView::GetFilteredItems(const std::vector<ItemTypes>& types,
                                                             bool filterOwned) const {
  std::vector<CollectionSlot> entries;
  const PlayerCollectionsController* book = Book();
  const auto wanted = [&types](ItemTypes type) {
    return std::find(types.begin(), types.end(), type) != types.end();
  };
  if (filterOwned) {
    if (book) {
      for (const auto& [id, entry] : book->CollectionItems())
        if (wanted(CollectionTypeOf(entry))) entries.push_back(entry);
    }
  } else if (ItemDefinitionManager* items = ItemDefinitionManager::Instance()) {
    for (ItemTypes type : types) {
      const auto* list = items->GetItemsForCategory(type);
      if (!list) continue;
      for (const auto& item : *list) {
        if (!item) continue;
        const bool hidden = item->ItemData().DefaultHideFromCollection;
        // A definition hidden by default appears once the player owns it; without a book it stays
        // out.
        if (hidden && !(book && book->IsOwned(item->ServerData().ServerId))) continue;
        entries.push_back(std::make_shared<CollectionItem>(item));
      }
    }
  }
  // The owned marks are read once: the sort compares each entry many times.
  std::unordered_set<std::int32_t> owned;
  if (book) {
    for (const auto& entry : entries)
      if (entry && book->IsOwned(entry->ItemId)) owned.insert(entry->ItemId);
  }
  // Owned entries come first, and Compare orders each half: owned 9, unowned 2 and owned 5 put 9
  // and 5 ahead of 2 whatever Compare says about 2. Entries that compare equal keep the order of
  // their source.
  std::stable_sort(entries.begin(), entries.end(),
                   [&owned](const CollectionSlot& a, const CollectionSlot& b) {
                     const bool ownedA = owned.contains(a->ItemId), ownedB = owned.contains(b->ItemId);
                     if (ownedA != ownedB) return ownedA;
                     return CollectionItem::Compare(a.get(), b.get()) < 0;
                   });
  return entries;
}

void CollectionView::RefreshItems() {
  _filteredItems = GetFilteredItems(_activeSubCategories, _filterOwned);
  const int count = static_cast<int>(_filteredItems.size());
  // Rounds up and never goes below one, so an empty list still has a page 0 to draw. With 12 slots
  // per page, 24 entries give 35 / 12 = 2 pages and 25 give 36 / 12 = 3.
  const int pages = std::max(1, (count + SlotsPerPage - 1) / SlotsPerPage);
  if (_pageView) {
    _pageView->object().SetActive(pages > 1);
    _pageView->Set(pages, 0, [this](int page, bool changed) { OnPageChanged(page, changed); });
  } else {
    // Without a page view there is nothing to call back, so the first page is drawn directly.
    OnPageChanged(0, true);
  }
}

// Unlike RefreshItems this keeps the current page, so equipping an item doesn't send the player
// back to the first one. The list is rebuilt first because OnPageChanged cuts its slice from it.
void CollectionView::RefreshPage() {
  _filteredItems = GetFilteredItems(_activeSubCategories, _filterOwned);
  OnPageChanged(_pageView ? _pageView->CurrentPage : 0, false);
}

void CollectionView::OnPageChanged(int page, bool /*changed*/) {
  if (!_slotsView) return;
  const int count = static_cast<int>(_filteredItems.size());
  // Counts the entries from this page to the end. With 12 per page and 30 entries, page 2 has 30 -
  // 24 = 6 and shows those six; page 3 gives -6 and clears the grid. Testing it first also keeps
  // the iterator below within the list.
  const int rest = count - page * SlotsPerPage;
  if (rest > 0) {
    const auto first = _filteredItems.begin() + page * SlotsPerPage;
    const std::vector<CollectionSlot> shown(first, first + std::min(rest, SlotsPerPage));
    _slotsView->UpdateSlots(shown, false, true);
    _slotsView->ScrollToTop();
  } else {
    _slotsView->UpdateSlots({}, false, true);
  }
}

void CollectionView::OnItemSelected(CollectionItemSlotView* slotView) {
  _selectedSlotView = engine::Ref<CollectionItemSlotView>(slotView);
  CollectionSlot entry = slotView && slotView->Slot() ? *slotView->Slot() : nullptr;
  PlayerCollectionsController* book = Book();
  if (book && book->TryClearNew(entry)) {
    // The new mark shows on the cell and on the category rows, and listeners elsewhere learn of it
    // from the event. Each is updated here, without rebuilding the grid.
    slotView->SetIsNew(false);
    RefreshCategoryRows();
    EntityEventSystem::SendEvent(EventType::PlayerCollectionsUpdated, PlayerManager::LocalPlayer());
  }
  if (!_actionPanelView) return;
  auto data = std::make_shared<CollectionItemActionButtonData>();
  data->ItemSlot = entry;
  // Both flags are the ones the cell was last drawn with; they aren't read from the book or the
  // equipment again.
  data->Equipped = slotView && slotView->IsEquipped();
  data->IsOwned = slotView && slotView->IsOwned();
  data->ScreenView = this;
  _actionPanelView->Select(data);
}

bool CollectionView::DoCategoriesHaveNewItems(const std::vector<ItemTypes>& subCategories) const {
  const PlayerCollectionsController* book = Book();
  if (!book) return false;
  for (const auto& [id, entry] : book->NewCollectionItems()) {
    // The first match is enough. New entries come from the whole book, whatever the owned filter
    // or the current page shows.
    if (std::find(subCategories.begin(), subCategories.end(), CollectionTypeOf(entry)) != subCategories.end())
      return true;
  }
  return false;
}

void CollectionView::RefreshCategoryRows() {
  if (_categoriesScrollRect) _categoriesScrollRect->RefreshCells();
}

CollectionCategory CollectionView::GetCategory(int index) const {
  // The row number is taken as the enum value itself, so rows follow the numbering of
  // CollectionCategory and not the contents of _categories.
  return static_cast<CollectionCategory>(index);
}

std::vector<ItemTypes> CollectionView::GetSubCategories(CollectionCategory category) const {
  const auto found = _categories.find(category);
  // An unknown category gives an empty list, and the caller gets a copy it can keep after
  // _categories is rebuilt.
  return found == _categories.end() ? std::vector<ItemTypes>{} : found->second;
}

void CollectionView::SelectCategory(CollectionCategory parentCategory,
                                    const std::vector<ItemTypes>& subCategories) {
  // Stored before the refreshes, because RefreshItems filters by _activeSubCategories. It also
  // goes back to the first page, as the old page number means nothing in the new list.
  _activeCategory = parentCategory;
  _activeSubCategories = subCategories;
  RefreshCategoryRows();
  RefreshItems();
}

bool CollectionView::IsActive(CollectionCategory category) const {
  // None never counts as active, even while it is the current value.
  return _activeCategory != CollectionCategory::None && _activeCategory == category;
}

bool CollectionView::IsSubActive(const std::vector<ItemTypes>& subCategories) const {
  // Two empty lists would compare equal, so emptiness is ruled out first. The comparison below
  // heeds order: A, B doesn't match B, A.
  if (subCategories.empty() || _activeSubCategories.empty()) return false;
  return subCategories == _activeSubCategories;
}

}  // namespace varnhold
