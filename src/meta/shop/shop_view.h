#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/events/event_data.h"
#include "core/services/inetwork_entity.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "meta/shop/shop_packs.h"
#include "shared/inventory/inventory_slot.h"
#include "ui/framework/screen_view.h"
#include "ui/framework/tab_group.h"

namespace varnhold {

class ContextWindow;
class InventoryBarSlotsView;
class MembershipView;
class PlaySound;
class PreviewActionPanelContentView;
class WardrobeActionPanelView;

using ShopSlotSelected = std::function<void(const std::shared_ptr<IInventorySlot>&)>;
using ShopPreviewSkin = std::function<void(const std::vector<std::shared_ptr<IItem>>&)>;

// One pack of the shop list: its name, text, icon, one slot per content item and the skin preview button
// for capes and skins.
class ShopPackItemView : public engine::Component {
 public:
  engine::Ref<engine::Label> PackName;
  engine::Ref<engine::Label> PackDescription;
  engine::Ref<engine::Image> PackIcon;
  engine::Ref<InventoryBarSlotsView> SlotsView;
  engine::Ref<engine::SceneObject> PreviewSkinButton;

  void Set(ShopSlotSelected onSelected, ShopPreviewSkin onPreviewSkin, std::shared_ptr<ShopPackItem> pack);
  void Preview();
  // Selecting the slot at that index, as a tap on it would.
  void SelectSlot(std::size_t index);

  const std::vector<std::shared_ptr<InventorySlot>>& Slots() const { return _slots; }
  const std::shared_ptr<ShopPackItem>& Pack() const { return _shopPackItem; }

 private:
  std::shared_ptr<ShopPackItem> _shopPackItem;
  ShopSlotSelected _onSelected;
  ShopPreviewSkin _onPreviewSkin;
  std::vector<std::shared_ptr<InventorySlot>> _slots;
};

// The pack list: a fixed set of pack views, the surplus hidden; packs beyond them are not listed.
class ShopPackItemListView : public engine::Component {
 public:
  std::vector<engine::Ref<ShopPackItemView>> _shopPackItemViews;
  engine::Ref<engine::RectTransform> _scrollContent;

  void SetItemSlots(ShopSlotSelected onSelected, ShopPreviewSkin onPreviewSkin, const ShopPackList& packs,
                    bool resetPosition);
};

// One shop tab. Its badge marks unseen notifying packs of its category; the mounts tab's badge follows
// the daily mount horn alone. The tab strip refreshes the badges on the player's events.
class ShopCategoryItemView : public engine::Component {
 public:
  engine::Ref<engine::Label> Text;
  engine::Ref<engine::SceneObject> _notificationIcon;

  void Initialize(std::function<void(ShopCategories, int)> onSelect, ShopCategories category,
                  const std::string& text, int tabId);
  // The same, with the visible packs already at hand.
  void Initialize(std::function<void(ShopCategories, int)> onSelect, ShopCategories category,
                  const std::string& text, int tabId, const ShopPackList& visible);
  void Select();
  void UpdateNotificationIcon();
  void UpdateNotificationIcon(const ShopPackList& visible);
  bool NewItemsAvailable() const;
  bool NewItemsAvailable(const ShopPackList& visible) const;
  void SetItemsAsSeen();
  void OnEvent(const std::shared_ptr<IEventData>& data);

  ShopCategories Category() const { return _category; }

 private:
  std::function<void(ShopCategories, int)> _onSelect;
  ShopCategories _category = ShopCategories::General;
  int _tabId = 0;
};

// The shop's tab strip: one tab view per category of the visible packs, the rest hidden. On each of the
// player's events that can change the badges it filters the packs once and hands the list to every tab.
class ShopCategoryListView : public engine::Component {
 public:
  engine::Ref<TabGroup> _tabGroup;
  std::vector<engine::Ref<ShopCategoryItemView>> _categoryItemViews;

  void Initialize(std::function<void(ShopCategories)> onCategorySelected,
                  const std::vector<ShopCategories>& categories, bool force);
  void Initialize(std::function<void(ShopCategories)> onCategorySelected,
                  const std::vector<ShopCategories>& categories, bool force, const ShopPackList& visible);
  void OnCategorySelected(ShopCategories category, int tabId);
  void ClearSelection();
  void UpdateNotificationIcons();
  void OnEvent(const std::shared_ptr<IEventData>&) { UpdateNotificationIcons(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::function<void(ShopCategories)> _onCategorySelected;
  bool _force = false;
  std::weak_ptr<EntityEventObserver> _subscribed;
};

// The "ShopWindow" screen: the membership tab or the packs of one category tab.
class ShopView : public ScreenView {
 public:
  engine::Ref<ShopPackItemListView> _shopPackItemListView;
  engine::Ref<ShopCategoryListView> _categoryListView;
  engine::Ref<MembershipView> _membershipView;
  engine::Ref<TabGroup> _membershipCategories;
  engine::Ref<engine::SceneObject> _packArea;
  // The mounts tab's daily horn widget.
  engine::Ref<engine::SceneObject> _dailyMountHornView;
  // The item preview window a content slot opens.
  engine::Ref<PreviewActionPanelContentView> _actionPanelView;
  // The closable window of the skin preview; its wardrobe panel dresses a copy of the player.
  engine::Ref<ContextWindow> _previewSkinPanelView;
  engine::Ref<PlaySound> _showSound;

  static ShopPackList GetShopPackItems() { return ShopPacks::Visible(); }
  // The packs the local player may see, in the given order.
  static ShopPackList FilterShopItems(const ShopPackList& packs);

  void Show(std::shared_ptr<IScreenData> screenData) override;
  void Hide() override;
  bool IsShowing() const;
  void ShowMembership();
  void OnCategorySelected(ShopCategories category);
  void OnItemSelected(const std::shared_ptr<IInventorySlot>& slot);
  void OnPreviewSkin(const std::vector<std::shared_ptr<IItem>>& items);
  void OnMembershipUpdated(const std::shared_ptr<IEventData>& data);
  void UpdateShopItems();
  void UpdatePurchases();

  ShopCategories SelectedCategory() const { return _shopCategory; }
  const ShopPackList& PackItems() const { return _shopPackItems; }
  const std::vector<ShopCategories>& Categories() const { return _shopCategories; }

  void Start() override;
  void OnDisable() override;

 private:
  void FillList(const ShopPackList& packs);
  void Unsubscribe();
  WardrobeActionPanelView* PreviewSkinPanel() const;
  engine::Routine DressPreview(std::vector<std::shared_ptr<IItem>> items);

  ShopCategories _shopCategory = ShopCategories::General;
  ShopPackList _shopPackItems;
  std::vector<ShopCategories> _shopCategories;
  std::weak_ptr<EntityEventObserver> _subscribed;
};

}  // namespace varnhold
