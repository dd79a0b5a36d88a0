/*
 * Puts a stack up for sale in two stages. Set decides from the stack's definition and state
 * whether the button shows, and PerformAction later reads price, quantity and NPC from the listing
 * form found in a parent object. A request leaves only from the confirm button of the dialog,
 * after the form has reported a free listing slot. PerformAction depends on Set having run,
 * because Set stores the selected data and looks up the form.
 */
#include "inventory/actionpanel/sell_marketplace_action_button.h"

#include "core/audio/sound_manager.h"
#include "core/definitions/item.h"
#include "core/services/inetwork_manager.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_social_sources.h"
#include "hud/membership_offer.h"
#include "inventory/actionpanel/marketplace_listing_form.h"
#include "inventory/controllers/inventory_extensions.h"
#include "shared/packets/client/marketplace_packets.h"
#include "shared/packets/info_types.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

// Null covers both missing data and a slot of another type, so callers have one test to make.
std::shared_ptr<InventorySlot> ListingButtonStack(const InventoryActionButtonData* data) {
  return data ? std::dynamic_pointer_cast<InventorySlot>(data->InventorySlot) : nullptr;
}

// A missing local player or membership source counts as no membership, which leads PerformAction
// to the offer and not to the limit notice.
bool ListingMembershipActive() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  const auto* membership = local ? local->FindController<IPlayerMembershipSource>() : nullptr;
  return membership && membership->IsMembershipActive();
}

}  // namespace

std::string SellMarketPlaceActionButton::ConfirmMessage(const std::string& nameInColour, std::int32_t quantity,
                                                        std::int32_t pricePerItem) {
  // One factor is widened before the multiplication; widening the product would come too late.
  // 50,000 units at 50,000 each make 2,500,000,000, above the 32-bit maximum of 2,147,483,647.
  const std::int64_t total = static_cast<std::int64_t>(pricePerItem) * quantity;
  return DotNetFormat(
      "Are you sure you want to List \n{0} <color={1}>x{2:n0}</color> \nfor sale at \n<color=yellow>{3:n0} "
      "Credits</color>",
      nameInColour, "#00FFFFFF", quantity, total);
}

std::shared_ptr<InventorySlot> SellMarketPlaceActionButton::ListedCopy(const InventorySlot& stack,
                                                                      std::int32_t quantity) {
  // Works on a clone, so the stack in the bag keeps its own slot and count. With 5 held, asking
  // for 8 gives slot 0 and count 8, while asking for 3 keeps the slot and gives count 3.
  auto copy = std::static_pointer_cast<InventorySlot>(stack.Clone());
  if (stack.ItemCount < quantity) copy->SlotId = 0;
  copy->ItemCount = quantity;
  return copy;
}

bool SellMarketPlaceActionButton::Set(std::shared_ptr<ActionButtonData> actionButtonData) {
  ActionButton::Set(actionButtonData);
  _inventoryActionButtonData = std::dynamic_pointer_cast<InventoryActionButtonData>(actionButtonData);
  // The parent search runs on the first Set only, and a null result is kept too; a button moved
  // under another form later would still use the first one.
  if (!_lookedUp) {
    _lookedUp = true;
    _marketplaceView = object().GetComponentInParent<IMarketplaceListingForm>(true);
  }
  const auto stack = ListingButtonStack(_inventoryActionButtonData.get());
  const auto item = stack ? InventorySlotExtensions::GetItemDefinition(*stack) : nullptr;
  // A non-null item implies a non-null stack and button data, so the later terms may dereference
  // both; keep the item test first.
  const bool shown = item && item->ItemData().Tradable && !_inventoryActionButtonData->Equipped &&
                     stack->IsAtMaxDurability() && !stack->IsAccountBound();
  if (ButtonView) ButtonView->object().SetActive(shown);
  return shown;
}

void SellMarketPlaceActionButton::PerformAction() {
  ActionButton::PerformAction();
  const auto stack = ListingButtonStack(_inventoryActionButtonData.get());
  if (!stack) return;
  if (!_marketplaceView) {
    Logger::Instance().LogError("The list action sits outside a marketplace screen; nothing is listed");
    return;
  }
  PopupManager* popups = PopupManager::Instance();
  if (!_marketplaceView->HasFreeListingSlot()) {
    if (ListingMembershipActive()) {
      if (popups) popups->ShowInfoPopup(InfoText(InfoTypes::MarketplaceSlotsLimit), false);
    } else {
      ShowMembershipOffer(MembershipOfferType::MarketplaceSlots);
    }
    return;
  }
  const std::int32_t perItem = _marketplaceView->ListingPricePerItem();
  const std::int32_t quantity = _marketplaceView->ListingQuantity();
  auto* dialog = popups ? popups->GetPopup<PopupDialogView>() : nullptr;
  if (!dialog) {
    Logger::Instance().LogError("The dialog popup is missing; the listing is not asked");
    return;
  }
  const Guid npc = _marketplaceView->ListingNpcGuid();
  // Stack, price, quantity and NPC are copied into the callback, so the request matches the text
  // the player confirmed even if the form or the bag changes while the dialog is open.
  const InventorySlot taken = *stack;
  auto data = std::make_shared<PopupDialogViewPopupData>();
  data->Title = "Confirm Item Listing";
  data->Message = ConfirmMessage(InventorySlotExtensions::GetNameInColour(*stack), quantity, perItem);
  data->OkButton = PopupDialogViewPopupData::ButtonProperties{"Confirm", [taken, quantity, perItem, npc] {
    auto message = std::make_shared<ClientListMarketplaceItemPacket>();
    message->NpcGuid = npc;
    message->InventorySlot.Set(ListedCopy(taken, quantity));
    message->PricePerItem = perItem;
    if (PopupManager* shown = PopupManager::Instance()) shown->ShowLoading();
    INetworkManager::Send(message);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayEventSound("ui_marketplace_list");
  }};
  // Cancel needs no handler, since nothing has been sent or changed by then.
  data->CancelButton = PopupDialogViewPopupData::ButtonProperties{"Cancel", nullptr};
  data->EnableContextClose = true;
  if (PopupWindow* shown = dialog->Initialize(data)) shown->Show();
}

}  // namespace varnhold
