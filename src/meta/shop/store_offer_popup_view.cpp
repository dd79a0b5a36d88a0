/*
 * Presents a single shop pack as a popup and records that the local player has seen it. Initialize
 * must run before Show: it stores the pack, sets the texts and turns the contents into inventory
 * slots for the slot bar. Show then writes the flag and opens the popup, and a tap on a slot leads
 * to the item's details.
 */
#include "meta/shop/store_offer_popup_view.h"

#include "core/definitions/definition_hooks.h"
#include "core/settings/player_pref_helpers.h"
#include "engine/ui/rect_transform.h"
#include "inventory/views/inventory_slots_view.h"
#include "shared/items/item_links.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {
constexpr float kOfferItemDetailsScale = 0.8f;
}  // namespace

// The key joins player and product, so two players on one device, or two products for one player,
// have separate flags. Changing its form would make earlier offers count as not shown.
std::string StoreOfferPopupView::GetStoreOfferShownPlayerPref(const std::string& productId) {
  const auto& hooks = DefinitionHooks::Instance();
  const std::optional<Guid> player = hooks.LocalPlayerGuid ? hooks.LocalPlayerGuid() : std::nullopt;
  if (!player) return {};
  return player->ToString() + "_StoreOfferPopupShown_" + productId;
}

PopupWindow* StoreOfferPopupView::Initialize(std::shared_ptr<IPopupData> data) {
  // Overwritten even when the data is missing or of another type, which makes a following Show do
  // nothing instead of repeating the old pack.
  _data = DataAs<StoreOfferPopupViewData>(data);
  _slots.clear();
  if (!_data || !_data->ShopPackItem || !_data->ShopPackItem->ShopPackData) return this;
  const ShopPackItemData& pack = *_data->ShopPackItem->ShopPackData;
  if (_popupTitle) _popupTitle->SetText(pack.PackName);
  if (_descriptionTitle) _descriptionTitle->SetText(pack.PackOfferTitle);
  if (_descriptionText) _descriptionText->SetText(pack.PackDescription);
  for (const ItemAmountDefinition& entry : pack.PackItems) {
    auto slot = std::make_shared<InventorySlot>();
    slot->Item = entry.GetItem();
    slot->ItemId = entry.GetItemId();
    slot->ItemCount = entry.ItemCount;
    _slots.push_back(std::move(slot));
  }
  if (_inventoryBarSlotsView) {
    // A vector of InventorySlot pointers does not convert to a vector of interface pointers, so a
    // second one is built from the range. Both share the same slots.
    const std::vector<std::shared_ptr<IInventorySlot>> cells(_slots.begin(), _slots.end());
    engine::Ref<StoreOfferPopupView> self(this);
    _inventoryBarSlotsView->SetItemSlots(
        [self](std::shared_ptr<IInventorySlot> slot) {
          if (self) self->OnItemSelected(slot);
        },
        cells, true);
  }
  return this;
}

PopupWindow* StoreOfferPopupView::Show() {
  if (!_data || !_data->ShopPackItem || !_data->ShopPackItem->ShopPackData) return this;
  const std::string key = GetStoreOfferShownPlayerPref(_data->ShopPackItem->ShopPackData->ProductId);
  // An empty key means there is no local player: the offer is still shown, but no flag is stored
  // for it.
  if (!key.empty()) PlayerPrefHelpers::SaveBoolPref(key, true);
  if (PopupManager* popups = PopupManager::Instance()) popups->ReplacePopup(this).ShowFillScreen().HideLoading();
  return PopupWindow::Show();
}

void StoreOfferPopupView::OnItemSelected(const std::shared_ptr<IInventorySlot>& slot) {
  PopupManager* popups = PopupManager::Instance();
  if (!popups || !slot) return;
  // Without a marked spot the details open at the default position of an empty vector.
  const engine::Vector2 at = _infoPopupPosition ? _infoPopupPosition->anchoredPosition() : engine::Vector2{};
  popups->ShowItemStatsPopup(slot.get(), at, kOfferItemDetailsScale);
}

// Names the ContextWindow version explicitly, so any override between that class and this one is
// passed over.
void StoreOfferPopupView::Close() { ContextWindow::Close(); }

}  // namespace varnhold
