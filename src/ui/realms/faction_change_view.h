#pragma once

#include <memory>

#include "engine/ui/widgets.h"
#include "shared/account/sign_in_records.h"
#include "shared/inventory/inventory_slot.h"
#include "ui/framework/context_window.h"
#include "ui/realms/server_list_view.h"

namespace varnhold {

// Opens the faction change popup for the faction change scroll in this bag slot.
class FactionChangeViewData : public IPopupData {
 public:
  varnhold::InventorySlot InventorySlot;
};

// The faction change popup: the player's realm, the realm list to pick another from, and the join that
// asks for the typed confirmation before the scroll is used. The server moves the character.
class FactionChangeView : public PopupWindow {
 public:
  engine::Ref<engine::Label> _currentFactionText;
  engine::Ref<ServerListView> _serverListView;
  engine::Ref<engine::Button> _joinButton;

  bool CheckAndClose(bool forceClose = false) override;
  PopupWindow* Show() override;
  PopupWindow* Initialize(std::shared_ptr<IPopupData> popupData) override;

  void OnFactionSelected();
  void OnJoinButtonPressed();
  void ChangeFaction();

  const InventorySlot& ScrollSlot() const { return _inventorySlot; }

 private:
  bool IsCurrent(const FactionInformation* faction) const;

  InventorySlot _inventorySlot;
  std::shared_ptr<FactionInformation> _currentFaction;
};

}  // namespace varnhold
