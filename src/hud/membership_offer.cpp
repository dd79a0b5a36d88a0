/*
 * Opens the membership offer popup for one limit: it resolves the popup's registered class name,
 * fetches the window, then initialises and shows it, giving up with false at the first step that
 * fails.
 */
#include "hud/membership_offer.h"

#include <memory>

#include "shared/util/logger.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

bool ShowMembershipOffer(MembershipOfferType type) {
  PopupManager* popups = PopupManager::Instance();
  if (!popups) return false;
  const auto popupClass = PopupClasses::Resolve(StoreMembershipOfferPopupClass);
  if (!popupClass) {
    Logger::Instance().LogError(
        std::string("Popup class ") + StoreMembershipOfferPopupClass + " not registered", false);
    return false;
  }
  PopupWindow* popup = popups->GetPopup(*popupClass);
  if (!popup) return false;
  popup->Initialize(std::make_shared<StoreMembershipOfferPopupData>(type))->Show();
  return true;
}

}  // namespace varnhold
