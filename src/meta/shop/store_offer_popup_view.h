#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/item.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "shared/inventory/inventory_slot.h"
#include "ui/framework/context_window.h"

namespace varnhold {

class InventoryBarSlotsView;

// The pack a store offer presents.
class StoreOfferPopupViewData : public IPopupData {
 public:
  explicit StoreOfferPopupViewData(std::shared_ptr<varnhold::ShopPackItem> pack) : ShopPackItem(std::move(pack)) {}
  std::shared_ptr<varnhold::ShopPackItem> ShopPackItem;
};

// Presents one shop pack after a level-up and remembers, per player, that it was offered.
class StoreOfferPopupView : public PopupWindow {
 public:
  engine::Ref<engine::Label> _popupTitle;
  engine::Ref<engine::Label> _descriptionTitle;
  engine::Ref<engine::Label> _descriptionText;
  engine::Ref<InventoryBarSlotsView> _inventoryBarSlotsView;
  // Item details open at this spot of the screen.
  engine::Ref<engine::RectTransform> _infoPopupPosition;

  // The stored "shown" flag of an offer for the local player; empty without a local player.
  static std::string GetStoreOfferShownPlayerPref(const std::string& productId);

  PopupWindow* Initialize(std::shared_ptr<IPopupData> data) override;
  // Without a pack nothing is shown.
  PopupWindow* Show() override;
  void OnItemSelected(const std::shared_ptr<IInventorySlot>& slot);
  void Close() override;

  const std::vector<std::shared_ptr<InventorySlot>>& Slots() const { return _slots; }

 private:
  std::shared_ptr<StoreOfferPopupViewData> _data;
  std::vector<std::shared_ptr<InventorySlot>> _slots;
};

}  // namespace varnhold
