/*
 * Fills the membership offer popup for the limit that the player ran into. Initialize takes the
 * offer type from the popup data and refreshes the widgets, and Show then puts the popup on
 * screen. Titles come from fixed texts per type, while the promised extra is computed from
 * constants or remote settings.
 */
#include "meta/shop/store_membership_offer_popup_view.h"

#include "core/settings/remote_config_manager.h"
#include "shared/characters/player_constants.h"
#include "shared/text/dotnet_format.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

// Gives 0 when there is no config manager, so callers need no check of their own but may end up
// with a quantity of 0.
int RemoteInt(RemoteConfigKey key) {
  const RemoteConfigManager* config = RemoteConfigManager::Instance();
  return config ? config->GetValue<int>(key) : 0;
}

}  // namespace

// Data that is missing or of another type is ignored, yet the popup is still returned so that the
// caller can chain on it.
PopupWindow* StoreMembershipOfferPopupView::Initialize(std::shared_ptr<IPopupData> data) {
  if (auto offer = DataAs<StoreMembershipOfferPopupData>(data)) {
    _membershipOfferType = offer->MembershipOfferType;
    UpdatePopup();
  }
  return this;
}

PopupWindow* StoreMembershipOfferPopupView::Show() {
  // Replacing the current popup comes before the base class shows this one. Without a manager that
  // step is skipped and the popup is shown all the same.
  if (PopupManager* popups = PopupManager::Instance())
    popups->ReplacePopup(this).ShowFillScreen().HideLoading();
  return PopupWindow::Show();
}

void StoreMembershipOfferPopupView::UpdatePopup() {
  if (_popupTitle) _popupTitle->SetText(GetPopupTitle());
  if (_descriptionTitle) _descriptionTitle->SetText(GetDescriptionTitle());
  if (_itemTitle) _itemTitle->SetText(GetItemTitle());
  for (const auto& offer : _membershipOfferData) {
    // The first entry with the current type wins. If none matches, the pictures from the previous
    // offer remain while the titles have already changed, so each type needs an entry.
    if (offer.MembershipOfferType != _membershipOfferType) continue;
    if (_backgroundImage) _backgroundImage->sprite = offer.Background;
    if (_overlayImage) _overlayImage->sprite = offer.Overlay;
    if (_itemImage) _itemImage->sprite = offer.Item;
    break;
  }
}

std::string StoreMembershipOfferPopupView::GetPopupTitle() const {
  switch (_membershipOfferType) {
    case MembershipOfferType::WorkerSlots:
      return "Worker Slots Full";
    case MembershipOfferType::Teleports:
      return "No Teleport Scrolls";
    case MembershipOfferType::TaskMasterSlots:
      return "Task Slots Full";
    case MembershipOfferType::FriendSlots:
      return "Friend Slots Full";
    case MembershipOfferType::MarketplaceSlots:
      return "Marketplace Slots Full";
    case MembershipOfferType::BankSlots:
      return "Bank Full";
  }
  // Reached only for a value outside the listed types. Leaving out a default case lets the
  // compiler warn when a new type is added but not handled.
  return {};
}

std::string StoreMembershipOfferPopupView::GetItemTitle() const {
  switch (_membershipOfferType) {
    case MembershipOfferType::WorkerSlots:
      return "Additional Worker Slots";
    case MembershipOfferType::Teleports:
      return "Unlimited Town Teleports";
    case MembershipOfferType::TaskMasterSlots:
      return "Additional Task Slots";
    case MembershipOfferType::FriendSlots:
      return "Additional Friend Slots";
    case MembershipOfferType::MarketplaceSlots:
      return "Additional Marketplace Slots";
    case MembershipOfferType::BankSlots:
      return "Additional Bank Slots";
  }
  return {};
}

std::string StoreMembershipOfferPopupView::GetTypeQuantity() const {
  int quantity = 0;
  switch (_membershipOfferType) {
    case MembershipOfferType::WorkerSlots:
      quantity = 3;
      break;
    case MembershipOfferType::Teleports:
      // Leaves early because there is no number to state; falling through to the end would print
      // 0.
      return {};
    case MembershipOfferType::TaskMasterSlots:
      quantity = 2;
      break;
    case MembershipOfferType::FriendSlots:
      // The extra is the difference between two remote limits: 150 for members and 100 for others
      // would give "50". If no config manager exists, both read as 0 and the text says "0".
      quantity =
          RemoteInt(RemoteConfigKey::FriendsLimitMember) - RemoteInt(RemoteConfigKey::FriendsLimitStandard);
      break;
    case MembershipOfferType::MarketplaceSlots:
      quantity = 5;
      break;
    case MembershipOfferType::BankSlots:
      // Uses the shared storage constants, so the advertised number follows when they are changed.
      quantity = PlayerConstants::BankStorageMember - PlayerConstants::BankStorageNonMember;
      break;
  }
  return DotNetFormat("{0}", quantity);
}

std::string StoreMembershipOfferPopupView::GetDescriptionTitle() const {
  // Teleports need a sentence of their own, as their quantity is empty and would leave a hole in
  // the text below. Worker slots, by contrast, read "Get Membership for an extra 3 slots!".
  if (_membershipOfferType == MembershipOfferType::Teleports)
    return "Get Membership for unlimited town teleports!";
  return "Get Membership for an extra " + GetTypeQuantity() + " slots!";
}

}  // namespace varnhold
