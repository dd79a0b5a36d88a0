#pragma once

#include <cstdint>
#include <string>

#include "ui/framework/context_window.h"

namespace varnhold {

// The limits that membership raises, each with its offer in the membership offer popup.
enum class MembershipOfferType : std::int32_t {
  WorkerSlots = 0,
  Teleports = 1,
  TaskMasterSlots = 2,
  FriendSlots = 3,
  MarketplaceSlots = 4,
  BankSlots = 5,
};

class StoreMembershipOfferPopupData : public IPopupData {
 public:
  explicit StoreMembershipOfferPopupData(varnhold::MembershipOfferType type) : MembershipOfferType(type) {}
  varnhold::MembershipOfferType MembershipOfferType;
};

// The class name under which the popup manager finds the offer popup; the features that hit a limit open
// it by this name, as the popup itself lives in a module beside theirs.
inline constexpr const char* StoreMembershipOfferPopupClass = "StoreMembershipOfferPopupView";

// Initialises and shows the offer popup for that limit; false (logged by the manager) when there is no
// popup manager or the popup is not registered.
bool ShowMembershipOffer(MembershipOfferType type);

}  // namespace varnhold
