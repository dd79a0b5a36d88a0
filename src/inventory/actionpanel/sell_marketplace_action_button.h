#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "inventory/actionpanel/action_panel_view.h"

namespace varnhold {

class IMarketplaceListingForm;

// Lists the selected stack on the marketplace at the sell form's price and quantity, after a
// confirmation; shown for tradable, unworn stacks at full durability that are not account-bound.
class SellMarketPlaceActionButton : public ActionButton {
 public:
  bool Set(std::shared_ptr<ActionButtonData> actionButtonData) override;
  void PerformAction() override;

  // The confirmation's message; the total is 64-bit so that a large listing never reads negative.
  static std::string ConfirmMessage(const std::string& nameInColour, std::int32_t quantity,
                                    std::int32_t pricePerItem);
  // The stack the request carries: the quantity, and slot id 0 when the stack holds fewer units.
  static std::shared_ptr<InventorySlot> ListedCopy(const InventorySlot& stack, std::int32_t quantity);

 private:
  std::shared_ptr<InventoryActionButtonData> _inventoryActionButtonData;
  IMarketplaceListingForm* _marketplaceView = nullptr;
  bool _lookedUp = false;
};

}  // namespace varnhold
