/*
 * Keeps the contacts popup in step with the local player's friend list. UpdateFriends copies the
 * list from PlayerFriendController, sets the request mark, has PlayerFriendViewList fill the rows
 * and ends with the slots bar; opening the popup and each PlayerFriendUpdate event lead there.
 * SetTab only filters the copy already held. The event subscription lasts from OnEnable to
 * OnDisable.
 */
#include "social/friends/contacts_dialog_view.h"

#include <algorithm>
#include <string>

#include "core/events/event_instance_observer.h"
#include "core/services/iplayer_manager.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_social_sources.h"
#include "shared/text/dotnet_format.h"
#include "social/friends/player_friend_controller.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

PopupWindow* ContactsDialogView::Initialize(std::shared_ptr<IPopupData>) {
  UpdateFriends();
  return this;
}

PopupWindow* ContactsDialogView::Show() {
  if (PopupManager* popups = PopupManager::Instance())
    popups->ReplacePopup(this).ShowFillScreen().HideLoading();
  return PopupWindow::Show();
}

void ContactsDialogView::ShowPopup() { UpdateFriends(); }

// The result of the base call is dropped: callers get true whatever it returned.
bool ContactsDialogView::CheckAndClose(bool forceClose) {
  PopupWindow::CheckAndClose(forceClose);
  return true;
}

void ContactsDialogView::OnEnable() {
  PopupWindow::OnEnable();
  PlayerEntity* local = PlayerManager::LocalPlayer();
  if (local && local->EventInstanceObserver()) {
    local->EventInstanceObserver()->Subscribe(
        EventType::PlayerFriendUpdate,
        EventAction<IEventData>(this, &ContactsDialogView::OnPlayerFriendUpdate));
    // Remembers the observer actually subscribed to, so OnDisable unsubscribes from that one even
    // if the local player has changed by then. Being weak, it doesn't keep the observer alive.
    _subscribed = local->EventInstanceObserver();
  }
}

void ContactsDialogView::OnDisable() {
  if (auto observer = _subscribed.lock()) {
    observer->Unsubscribe(EventType::PlayerFriendUpdate,
                          EventAction<IEventData>(this, &ContactsDialogView::OnPlayerFriendUpdate));
  }
  _subscribed.reset();
  PopupWindow::OnDisable();
}

void ContactsDialogView::OnPlayerFriendUpdate(const std::shared_ptr<IEventData>&) { UpdateFriends(); }

void ContactsDialogView::UpdateFriends() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  const auto* friends = local ? local->GetController<PlayerFriendController>() : nullptr;
  // The copied vector shares its entry objects with the controller, but later additions, removals
  // and replacements there show up only after the next call.
  _playerFriends = friends ? friends->PlayerFriends() : std::vector<std::shared_ptr<PlayerFriend>>{};
  // Looks at the whole list, not the current tab, so an incoming request is marked while Contacts
  // or Blocked is open too.
  engine::SetActive(NewRequestIcon, std::any_of(_playerFriends.begin(), _playerFriends.end(), [](const auto& entry) {
             return entry->FriendState == PlayerFriendState::RequestFrom;
           }));
  if (_playerFriends.empty()) {
    engine::SetActive(EmptyListItem, true);
    if (FriendViewList) FriendViewList->SetEmpty();
  } else {
    // Reuses the list's own filter, so an update from the server leaves the player on the chosen
    // tab. The list can be non-empty and still have nothing for that tab, in which case the empty
    // line shows.
    const bool any = FriendViewList && FriendViewList->UpdateItems(_playerFriends, FriendViewList->Filter());
    engine::SetActive(EmptyListItem, !any);
    if (ScrollRect) ScrollRect->SetVerticalNormalizedPosition(1);
  }
  UpdateSlotInfo();
}

void ContactsDialogView::SetTab(ContactListFilter filter) {
  _currentContactListFilter = filter;
  const bool any = FriendViewList && FriendViewList->UpdateItems(_playerFriends, filter);
  engine::SetActive(EmptyListItem, !any);
  UpdateSlotInfo();
}

void ContactsDialogView::UpdateSlotInfo() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  const auto* friends = local ? local->GetController<PlayerFriendController>() : nullptr;
  const int count = friends ? friends->GetFriendCount() : 0;
  // The bar belongs to the Contacts tab and needs at least one accepted friend; with 0 friends it
  // stays hidden even there.
  if (_currentContactListFilter != ContactListFilter::Contacts || count < 1) {
    engine::SetActive(_slotInfoPanel, false);
    return;
  }
  engine::SetActive(_slotInfoPanel, true);
  if (_slotsInfoText)
    _slotsInfoText->SetText(DotNetFormat("{0}/{1}", count, PlayerFriendController::GetFriendLimit()));
  // A count of 1 or more can only come from the local player's controller, so local is not null
  // here. With 3 friends and a limit of 20 the text reads "3/20".
  const auto* membership = local->FindController<IPlayerMembershipSource>();
  engine::SetActive(_openStoreButton, !(membership && membership->IsMembershipActive()));
}

}  // namespace varnhold
