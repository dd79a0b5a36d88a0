/*
 * Lets the player pick another realm and spend a faction change scroll on it. Initialize takes the
 * bag slot and the current faction and listens to the realm list, whose selections switch the join
 * button on or off. Join opens a typed confirmation, and confirming it runs ChangeFaction, which
 * sends the slot and the chosen id to the server. The selection itself stays in the list and is
 * read from there at each step.
 */
#include "ui/realms/faction_change_view.h"

#include "net/network_manager.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/util/logger.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

PopupWindow* FactionChangeView::Show() {
  if (auto* popups = PopupManager::Instance()) popups->ReplacePopup(this).ShowFillScreen().HideLoading();
  return PopupWindow::Show();
}

PopupWindow* FactionChangeView::Initialize(std::shared_ptr<IPopupData> popupData) {
  if (auto data = DataAs<FactionChangeViewData>(popupData)) _inventorySlot = data->InventorySlot;
  auto* network = NetworkManager::Instance();
  _currentFaction = network ? network->PlayerFaction() : nullptr;
  if (_currentFactionText)
    _currentFactionText->SetText(_currentFaction ? _currentFaction->FactionName.value_or("") : "");
  if (_serverListView) {
    // Assigned rather than added, so initialising again replaces the handler instead of stacking a
    // second one.
    _serverListView->OnFactionSelected = [this] { OnFactionSelected(); };
    _serverListView->UpdateView();
  }
  // The list may already hold a suggested realm without having raised a selection event, so the
  // button's state is worked out once here.
  OnFactionSelected();
  return this;
}

bool FactionChangeView::IsCurrent(const FactionInformation* faction) const {
  // Compared by id, so two separate records of one realm still match. When the current faction is
  // unknown this is false, and whichever realm is selected can be joined.
  return faction && _currentFaction && faction->FactionId == _currentFaction->FactionId;
}

void FactionChangeView::OnFactionSelected() {
  if (!_joinButton) return;
  auto selected = _serverListView ? _serverListView->GetSelectedFaction() : nullptr;
  _joinButton->interactable = selected && !IsCurrent(selected.get());
}

void FactionChangeView::OnJoinButtonPressed() {
  auto selected = _serverListView ? _serverListView->GetSelectedFaction() : nullptr;
  // The same condition as the button's state, checked again so that this method does not depend on
  // interactable being up to date.
  if (!selected || IsCurrent(selected.get())) return;
  auto* popups = PopupManager::Instance();
  auto* input = popups ? popups->GetPopup<InputFieldPopupSmallView>() : nullptr;
  if (!input) {
    Logger::Instance().LogError("No typed-confirmation popup to change the faction with");
    return;
  }
  // The confirmation may still be open when this view is gone, so the callback holds a reference
  // it can test instead of a bare pointer.
  engine::Ref<FactionChangeView> self(this);
  auto data = TypedConfirmation::Data("Change Faction",
                                      "Changing your faction to <color=#00FF00FF>" +
                                          selected->FactionName.value_or("") +
                                          "</color> will consume your <color=#00FFFFFF>Faction Change "
                                          "Scroll</color>.\n\nAre you sure you want "
                                          "to continue?",
                                      "Confirm", [self] {
                                        if (self) self->ChangeFaction();
                                      });
  if (PopupWindow* window = input->Initialize(data)) window->Show();
}

void FactionChangeView::ChangeFaction() {
  auto selected = _serverListView ? _serverListView->GetSelectedFaction() : nullptr;
  auto* network = NetworkManager::Instance();
  if (!selected || !network) {
    Logger::Instance().LogError("No faction or network manager to change the faction with");
    return;
  }
  auto request = std::make_shared<ClientUseFactionChangeBagItemPacket>();
  request->InventorySlot.Set(std::make_shared<InventorySlot>(_inventorySlot));
  request->FactionId = selected->FactionId;
  network->SendPacket(request);
  // Closes as soon as the request is sent, without waiting for an answer.
  Close();
}

bool FactionChangeView::CheckAndClose(bool forceClose) {
  if (PopupWindow::CheckAndClose(forceClose)) Close();
  return true;
}

}  // namespace varnhold
