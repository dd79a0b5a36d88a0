/*
 * Runs the shop screen: a tab strip, a fixed set of pack views, a membership area and two preview
 * windows. Showing the screen caches the visible packs, builds the tabs from their categories and
 * fills the pack views. A tab tap runs from the tab through the strip to the screen, which refills
 * the list from that cache; slot taps and preview requests return through callbacks given to the
 * pack views. The strip and the screen subscribe to the local player's events and keep a weak
 * pointer to the observer they used, so that they unsubscribe from that same one.
 */
#include "meta/shop/shop_view.h"

#include "core/events/entity_event_system.h"
#include "core/settings/player_pref_helpers.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "hud/actions/popup_actions.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "inventory/actionpanel/preview_window.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/equipmentscreen/wardrobe_action_panel_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "meta/membership/membership_view.h"
#include "meta/shop/shop_screen_data.h"
#include "shared/items/item_links.h"
#include "ui/framework/menu_manager.h"

namespace varnhold {

namespace {

// Reads ShopPackData unchecked, so the caller must have tested it, as ShopPackItemView::Set does.
// Without an inventory manager the name is coloured opaque white.
std::string PackNameInColour(const ShopPackItem& pack) {
  const InventoryManager* manager = InventoryManager::Instance();
  const std::string html = manager ? manager->GetRarityColorHtml(pack.ItemData().Rarity) : "FFFFFFFF";
  return "<color=#" + html + ">" + pack.ShopPackData->PackName + "</color>";
}

// The definition of a pack's content entry; pack data read from the bundles carries ids only.
std::shared_ptr<IItem> ContentItem(const ItemAmountDefinition& entry) {
  if (entry.GetItem()) return entry.GetItem();
  // The lookup works on a local copy because the entry is const and belongs to the pack definition
  // shared by all views.
  ItemAmountDefinition link = entry;
  return LinkItemDefinitionExtensions::GetItemDefinition(link);
}

}  // namespace

// ---- pack views ------------------------------------------------------------------------------------------

void ShopPackItemView::Set(ShopSlotSelected onSelected, ShopPreviewSkin onPreviewSkin,
                           std::shared_ptr<ShopPackItem> pack) {
  _shopPackItem = std::move(pack);
  _onSelected = std::move(onSelected);
  _onPreviewSkin = std::move(onPreviewSkin);
  // Cleared before the early return, so a reused view cannot offer the previous pack's contents
  // through SelectSlot or Slots().
  _slots.clear();
  if (!_shopPackItem || !_shopPackItem->ShopPackData) return;
  const ShopPackItemData& data = *_shopPackItem->ShopPackData;
  if (PackName) PackName->SetText(PackNameInColour(*_shopPackItem));
  if (PackDescription) PackDescription->SetText(data.PackDescription);
  if (PackIcon) PackIcon->sprite = _shopPackItem->Icon();
  for (const ItemAmountDefinition& entry : data.PackItems) {
    auto slot = std::make_shared<InventorySlot>();
    slot->ItemId = entry.GetItemId();
    slot->ItemCount = entry.ItemCount;
    slot->Item = ContentItem(entry);
    _slots.push_back(std::move(slot));
  }
  if (SlotsView) {
    // A vector of InventorySlot pointers does not convert to one of interface pointers, so the
    // list is copied. Both lists point at the same slots, and a tap therefore reports the same
    // object as SelectSlot does.
    const std::vector<std::shared_ptr<IInventorySlot>> cells(_slots.begin(), _slots.end());
    engine::Ref<ShopPackItemView> self(this);
    SlotsView->SetItemSlots(
        [self](std::shared_ptr<IInventorySlot> slot) {
          if (self && self->_onSelected) self->_onSelected(slot);
        },
        cells, true);
  }
  engine::SetActive(PreviewSkinButton, _shopPackItem->EnablePreview && _shopPackItem->ShowEnablePreview());
}

// An index past the last slot is ignored, as is a call before a callback has been set.
void ShopPackItemView::SelectSlot(std::size_t index) {
  if (index < _slots.size() && _onSelected) _onSelected(_slots[index]);
}

void ShopPackItemView::Preview() {
  if (!_shopPackItem || !_shopPackItem->ShopPackData || !_onPreviewSkin) return;
  std::vector<std::shared_ptr<IItem>> items;
  // All content items are passed on unfiltered; DressPreview later skips those that have no body
  // mesh to show.
  for (const ItemAmountDefinition& entry : _shopPackItem->ShopPackData->PackItems)
    items.push_back(ContentItem(entry));
  _onPreviewSkin(items);
}

void ShopPackItemListView::SetItemSlots(ShopSlotSelected onSelected, ShopPreviewSkin onPreviewSkin,
                                        const ShopPackList& packs, bool resetPosition) {
  if (resetPosition && _scrollContent) {
    engine::Vector2 position = _scrollContent->anchoredPosition();
    position.y = 0;
    _scrollContent->SetAnchoredPosition(position);
  }
  // The loop runs over the views, not the packs. With 10 views and 3 packs, views 0 to 2 are
  // filled and 3 to 9 hidden; with 12 packs the last two get no view. The callbacks are copied for
  // each view, since moving them would leave the later views with empty ones.
  for (std::size_t i = 0; i < _shopPackItemViews.size(); ++i) {
    ShopPackItemView* view = _shopPackItemViews[i].get();
    if (!view) continue;
    const bool shown = i < packs.size();
    view->object().SetActive(shown);
    if (shown) view->Set(onSelected, onPreviewSkin, packs[i]);
  }
}

// ---- tabs ------------------------------------------------------------------------------------------------

void ShopCategoryItemView::Initialize(std::function<void(ShopCategories, int)> onSelect, ShopCategories category,
                                      const std::string& text, int tabId) {
  // Computes the visible list for this one tab. A caller that sets up several tabs should compute
  // it once and use the other overload, as the tab strip does.
  Initialize(std::move(onSelect), category, text, tabId, ShopPacks::Visible());
}

void ShopCategoryItemView::Initialize(std::function<void(ShopCategories, int)> onSelect, ShopCategories category,
                                      const std::string& text, int tabId, const ShopPackList& visible) {
  _onSelect = std::move(onSelect);
  _category = category;
  _tabId = tabId;
  if (Text) Text->SetText(text);
  UpdateNotificationIcon(visible);
}

// The callback runs before the packs are marked as seen. It must not initialize this tab again,
// because that would replace _onSelect while it is still running; the screen's handler only
// refills the pack list.
void ShopCategoryItemView::Select() {
  if (_onSelect) _onSelect(_category, _tabId);
  SetItemsAsSeen();
}

bool ShopCategoryItemView::NewItemsAvailable() const { return NewItemsAvailable(ShopPacks::Visible()); }

bool ShopCategoryItemView::NewItemsAvailable(const ShopPackList& visible) const {
  for (const auto& pack : visible) {
    if (pack->ShopPackData->ShopCategory == _category && pack->NotifyWhenAvailable && ShopPacks::IsUnseen(*pack)) {
      return true;
    }
  }
  return false;
}

// One list serves the check, the marking and the badge. With nothing new in this category the
// method returns at once, so a repeated tap on the tab writes no prefs and sends no event.
void ShopCategoryItemView::SetItemsAsSeen() {
  const ShopPackList visible = ShopPacks::Visible();
  if (!NewItemsAvailable(visible)) return;
  for (const auto& pack : visible) {
    if (pack->ShopPackData->ShopCategory != _category || !pack->NotifyWhenAvailable) continue;
    if (const auto key = pack->GetShopItemSeenPrefName()) PlayerPrefHelpers::SaveBoolPref(*key, true);
  }
  // Sent after the prefs are saved, so a listener that reads them again finds the packs already
  // seen.
  EntityEventSystem::SendEvent(EventType::UpdateShopItemsSeen, PlayerManager::LocalPlayer());
  UpdateNotificationIcon(visible);
}

void ShopCategoryItemView::UpdateNotificationIcon() {
  // The mounts tab never reads the packs.
  UpdateNotificationIcon(_category == ShopCategories::Mounts ? ShopPackList{} : ShopPacks::Visible());
}

void ShopCategoryItemView::UpdateNotificationIcon(const ShopPackList& visible) {
  bool badge = false;
  // The mounts badge ignores the list passed in and asks the reward manager instead; without one
  // the badge is off.
  if (_category == ShopCategories::Mounts) {
    auto* rewards = HudServices::Service<IRewardManager>();
    badge = rewards && rewards->CanCollectDailyMountHorn();
  } else {
    badge = NewItemsAvailable(visible);
  }
  engine::SetActive(_notificationIcon, badge);
}

void ShopCategoryItemView::OnEvent(const std::shared_ptr<IEventData>&) { UpdateNotificationIcon(); }

namespace {
// OnEnable and OnDisable both loop over this array, so an event added here is subscribed and
// unsubscribed alike.
constexpr EventType kShopTabEvents[] = {EventType::QuestsModified, EventType::QuestCompleted,
                                        EventType::UpdateDailyMountHorn, EventType::CombatLevelUp,
                                        EventType::GeneralSkillLevelUp};
}  // namespace

void ShopCategoryListView::OnEnable() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  // Without a local player nothing is subscribed, and the next attempt comes only when the strip
  // is enabled again.
  if (!local || !local->EventInstanceObserver()) return;
  for (EventType type : kShopTabEvents) {
    local->EventInstanceObserver()->Subscribe(type, EventAction<IEventData>(this, &ShopCategoryListView::OnEvent));
  }
  _subscribed = local->EventInstanceObserver();
}

void ShopCategoryListView::OnDisable() {
  // Unsubscribes from the observer remembered in OnEnable, not from the current player's, since
  // the player may have changed in between. If that observer is already destroyed there is nothing
  // left to remove.
  if (auto observer = _subscribed.lock()) {
    for (EventType type : kShopTabEvents) {
      observer->Unsubscribe(type, EventAction<IEventData>(this, &ShopCategoryListView::OnEvent));
    }
  }
  _subscribed.reset();
}

void ShopCategoryListView::UpdateNotificationIcons() {
  const ShopPackList visible = ShopPacks::Visible();
  for (const auto& view : _categoryItemViews) {
    // Inactive tabs are skipped; Initialize sets a tab's badge when it shows that tab.
    if (view && view->object().activeInHierarchy()) view->UpdateNotificationIcon(visible);
  }
}

void ShopCategoryListView::Initialize(std::function<void(ShopCategories)> onCategorySelected,
                                      const std::vector<ShopCategories>& categories, bool force) {
  Initialize(std::move(onCategorySelected), categories, force, ShopPacks::Visible());
}

void ShopCategoryListView::Initialize(std::function<void(ShopCategories)> onCategorySelected,
                                      const std::vector<ShopCategories>& categories, bool force,
                                      const ShopPackList& visible) {
  _onCategorySelected = std::move(onCategorySelected);
  _force = force;
  std::vector<engine::Image*> tabs;
  for (std::size_t i = 0; i < _categoryItemViews.size(); ++i) {
    ShopCategoryItemView* view = _categoryItemViews[i].get();
    if (!view) continue;
    const bool shown = i < categories.size();
    view->object().SetActive(shown);
    if (!shown) continue;
    // The tab id is the category's position in the list, so the second category gets id 1.
    // OnCategorySelected passes that id to the tab group.
    view->Initialize([this](ShopCategories c, int tab) { OnCategorySelected(c, tab); }, categories[i],
                     ShopPacks::CategoryText(categories[i]), static_cast<int>(i), visible);
    if (auto* image = view->object().GetComponent<engine::Image>()) tabs.push_back(image);
  }
  if (_tabGroup) _tabGroup->SetGroup(std::move(tabs));
}

// The tab group is switched first, then the screen is told, which changes the content below the
// tabs.
void ShopCategoryListView::OnCategorySelected(ShopCategories category, int tabId) {
  if (_tabGroup) _tabGroup->SelectTab(tabId, _force);
  if (_onCategorySelected) _onCategorySelected(category);
}

void ShopCategoryListView::ClearSelection() {
  if (_tabGroup) _tabGroup->ClearSelection();
}

// ---- screen ----------------------------------------------------------------------------------------------

void ShopView::Start() {
  // The screen opens hidden: its content root is the first child. A screen shown as it loaded (before its
  // first frame) stays shown.
  if (!IsShown() && object().childCount() > 0) object().GetChild(0)->SetActive(false);
}

void ShopView::Show(std::shared_ptr<IScreenData> screenData) {
  // Without a pack list the screen cannot work, so it closes the open screens and leaves before
  // subscribing to anything.
  if (!_shopPackItemListView) {
    if (MenuManager* menus = MenuManager::Instance()) menus->CloseScreens();
    return;
  }
  PlayerEntity* local = PlayerManager::LocalPlayer();
  // The expired() test keeps a second Show without a Hide from subscribing twice, yet allows a new
  // subscription once the old observer has been destroyed.
  if (local && local->EventInstanceObserver() && _subscribed.expired()) {
    local->EventInstanceObserver()->Subscribe(EventType::PlayerMembershipUpdate,
                                              EventAction<IEventData>(this, &ShopView::OnMembershipUpdated));
    _subscribed = local->EventInstanceObserver();
  }
  UpdatePurchases();
  ScreenView::Show(screenData);
  if (_showSound) _showSound->Run();
  UpdateShopItems();
  // The screen starts on the first visible category. With no visible packs General stands in, and
  // the list is filled with nothing, which hides every pack view.
  _shopCategory = _shopCategories.empty() ? ShopCategories::General : _shopCategories.front();
  FillList(ShopPacks::InCategory(_shopPackItems, _shopCategory));
  if (_actionPanelView) _actionPanelView->Set(nullptr);
  if (_previewSkinPanelView) _previewSkinPanelView->CheckAndClose(true);
  ShowMembership();
  // Must come after ShowMembership, which hides the pack area that OnCategorySelected shows again.
  // Without ShopScreenData, or with null data, the cast gives null and the membership area stays
  // open.
  if (auto* data = dynamic_cast<ShopScreenData*>(screenData.get())) OnCategorySelected(data->ShopCategory);
}

void ShopView::Hide() {
  ScreenView::Hide();
  Unsubscribe();
}

void ShopView::OnDisable() { Unsubscribe(); }

// Reached from both Hide and OnDisable. The second call finds the weak pointer empty and does
// nothing.
void ShopView::Unsubscribe() {
  if (auto observer = _subscribed.lock()) {
    observer->Unsubscribe(EventType::PlayerMembershipUpdate,
                          EventAction<IEventData>(this, &ShopView::OnMembershipUpdated));
  }
  _subscribed.reset();
}

// Looks at the content root, the first child that Start hides, and not at the screen's own object.
// A screen without children counts as not showing.
bool ShopView::IsShowing() const { return object().childCount() > 0 && object().GetChild(0)->activeSelf(); }

void ShopView::FillList(const ShopPackList& packs) {
  if (!_shopPackItemListView) return;
  // The final true scrolls the list back to the top on every refill, so a new category does not
  // open halfway down.
  _shopPackItemListView->SetItemSlots([this](const auto& slot) { OnItemSelected(slot); },
                                      [this](const auto& items) { OnPreviewSkin(items); }, packs, true);
}

void ShopView::UpdateShopItems() {
  _shopPackItems = GetShopPackItems();
  _shopCategories = ShopPacks::CategoriesOf(_shopPackItems);
  if (_categoryListView) {
    // The tabs get the list just computed, so their badges need no further filtering of the packs.
    _categoryListView->Initialize([this](ShopCategories c) { OnCategorySelected(c); }, _shopCategories, true,
                                  _shopPackItems);
  }
}

void ShopView::UpdatePurchases() {
  UpdateShopItems();
  ShopPackList packs = ShopPacks::InCategory(_shopPackItems, _shopCategory);
  // The selected category may have lost its last visible pack since the previous refresh; the
  // first remaining category is then listed instead of an empty page.
  if (packs.empty() && !_shopCategories.empty()) {
    packs = ShopPacks::InCategory(_shopPackItems, _shopCategories.front());
  }
  ShopPacks::Sort(packs);
  FillList(packs);
}

// Counterpart of OnCategorySelected: each shows its own area, hides the other's and clears the
// other tab group's selection. A new area has to be switched in both methods, or it stays visible
// beside the wrong tab.
void ShopView::ShowMembership() {
  if (_membershipView) _membershipView->UpdateView();
  if (_categoryListView) _categoryListView->ClearSelection();
  if (_membershipView) _membershipView->object().SetActive(true);
  engine::SetActive(_packArea, false);
  engine::SetActive(_dailyMountHornView, false);
  if (_membershipCategories) _membershipCategories->SelectTab(0);
}

void ShopView::OnCategorySelected(ShopCategories category) {
  _shopCategory = category;
  // Uses the packs cached by the last UpdateShopItems, so switching tabs does not pick up packs
  // that have become visible since then.
  FillList(ShopPacks::InCategory(_shopPackItems, category));
  if (_membershipView) _membershipView->object().SetActive(false);
  engine::SetActive(_packArea, true);
  if (_membershipCategories) _membershipCategories->ClearSelection();
  engine::SetActive(_dailyMountHornView, category == ShopCategories::Mounts);
}

ShopPackList ShopView::FilterShopItems(const ShopPackList& packs) {
  return ShopPacks::Filter(packs, ShopPlayerLevels::LocalPlayer());
}

void ShopView::OnItemSelected(const std::shared_ptr<IInventorySlot>& slot) {
  if (!_actionPanelView || !slot) return;
  _actionPanelView->object().SetActive(true);
  _actionPanelView->Set(slot);
}

// Searched for on each call and null when the window or its panel is missing, so callers must test
// the result.
WardrobeActionPanelView* ShopView::PreviewSkinPanel() const {
  return _previewSkinPanelView
             ? _previewSkinPanelView->object().GetComponentInChildren<WardrobeActionPanelView>(true)
             : nullptr;
}

void ShopView::OnPreviewSkin(const std::vector<std::shared_ptr<IItem>>& items) {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  // The preview dresses a copy of the local player, so without one the window is not even opened.
  if (!_previewSkinPanelView || !local) return;
  _previewSkinPanelView->object().SetActive(true);
  WardrobeActionPanelView* panel = PreviewSkinPanel();
  if (!panel) return;
  panel->SelectInventorySlot(std::shared_ptr<const InventorySlot>());
  panel->SetSkin(*local, false, true);
  StartRoutine(DressPreview(items));
}

// The items are taken by value because the routine outlives the call that starts it. A reference
// would dangle after the first suspension, since ShopPackItemView::Preview passes a local vector.
engine::Routine ShopView::DressPreview(std::vector<std::shared_ptr<IItem>> items) {
  engine::Ref<ShopView> self(this);
  WardrobeActionPanelView* found = PreviewSkinPanel();
  if (!found) co_return;
  // The screen and the panel may both be destroyed while the routine is suspended, so they are
  // held as Refs and tested again before use.
  engine::Ref<WardrobeActionPanelView> panel(found);
  auto setUp = panel->SetPlayer();
  co_yield setUp;
  // Looked up again: the player may have gone while the copy was set up.
  PlayerEntity* local = PlayerManager::LocalPlayer();
  if (!self || !panel || !local) co_return;
  const auto data = local->CharacterData();
  // The gender picks the template path of each item's mesh. It is cast from ClassType, and Male is
  // used when there is no character data.
  const GenderType gender = data ? static_cast<GenderType>(data->ClassType) : GenderType::Male;
  for (const auto& entry : items) {
    const auto* item = dynamic_cast<const Item*>(entry.get());
    // The cast also gives null for a null entry, so missing definitions are skipped together with
    // items that have no body mesh. A pack with one skin and two items without a mesh changes only
    // the skin's body part.
    if (!item || !item->HasBodyMeshSlot) continue;
    const std::optional<BodyPartLocation> location = GetBodyMeshSlotLocationValue(*item);
    if (location) panel->SetSkin(*location, item->GetTemplatePath(gender));
  }
  // Called once after the loop, so a single update covers all the parts set above.
  panel->TryUpdateAll();
}

// Refreshes only the membership view; the cached packs and the tabs stay as they are.
void ShopView::OnMembershipUpdated(const std::shared_ptr<IEventData>&) {
  if (_membershipView) _membershipView->UpdateView();
}

}  // namespace varnhold
