/*
 * Shows friend entries in a fixed set of rows and forwards the row buttons. PlayerFriendViewList
 * filters and sorts the list it is given, then hands each visible row its entry through
 * SetPlayerFriend. A row keeps that entry, and its button methods pass the entry's id to the local
 * friend controller or the player manager, or the entry itself to the chat. A click doesn't alter
 * the row; it changes when the list is filled again.
 */
#include "social/friends/player_friend_view.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "hud/hud_services.h"
#include "social/friends/player_friend_controller.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

// Looked up on each click instead of being stored, so a row follows a change of local player; null
// when there is none.
PlayerFriendController* LocalFriends() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  return local ? local->GetController<PlayerFriendController>() : nullptr;
}

// Requests covers both directions, so incoming and outgoing requests share one tab and differ by
// the buttons their rows show.
std::vector<PlayerFriendState> StatesOf(ContactListFilter filter) {
  switch (filter) {
    case ContactListFilter::Contacts:
      return {PlayerFriendState::Accepted};
    case ContactListFilter::Requests:
      return {PlayerFriendState::RequestFrom, PlayerFriendState::RequestTo};
    case ContactListFilter::Blocked:
      return {PlayerFriendState::Blocked};
  }
  // Reached only by a number cast to the enum that matches no case, such as a tab index out of
  // step with it.
  throw std::invalid_argument("Unknown contact list filter " + std::to_string(static_cast<int>(filter)));
}

}  // namespace

void PlayerFriendOnlineStatus::SetOnlineStatus(PlayerOnlineStatusType status) {
  // One status is compared three times, so at most one of the marks is on.
  engine::SetActive(Online, status == PlayerOnlineStatusType::Online);
  engine::SetActive(Offline, status == PlayerOnlineStatusType::Offline);
  engine::SetActive(Unknown, status == PlayerOnlineStatusType::Unknown);
}

PlayerFriendOnlineStatus& PlayerFriendOnlineStatus::Build(engine::SceneObject& parent, engine::Vector2 offset,
                                                          float size) {
  auto& status =
      UiBuilder::Rect(parent, "Status", offset, {size, size}).AddComponent<PlayerFriendOnlineStatus>();
  status.Online = &UiBuilder::Rect(status.object(), "Online", {0, 0}, {size, size});
  status.Offline = &UiBuilder::Rect(status.object(), "Offline", {0, 0}, {size, size});
  status.Unknown = &UiBuilder::Rect(status.object(), "Unknown", {0, 0}, {size, size});
  return status;
}

void PlayerFriendView::SetPlayerFriend(std::shared_ptr<varnhold::PlayerFriend> entry) {
  PlayerFriend = std::move(entry);
  // A null entry leaves the widgets as they were, but it is stored, so the row's buttons do
  // nothing from then on.
  if (!PlayerFriend) return;
  if (Name) Name->SetText(PlayerFriend->Name.value_or(""));
  if (OnlineStatus) OnlineStatus->SetOnlineStatus(PlayerFriend->OnlineStatus);
  const PlayerFriendState state = PlayerFriend->FriendState;
  // Each group is set on every call because rows are reused: one that showed a request may hold a
  // friend next, and the old buttons have to go.
  engine::SetActive(Accepted, state == PlayerFriendState::Accepted);
  engine::SetActive(RequestedFrom, state == PlayerFriendState::RequestFrom);
  engine::SetActive(RequestedTo, state == PlayerFriendState::RequestTo);
  engine::SetActive(Blocked, state == PlayerFriendState::Blocked);
  if (UnreadMessagesIcon) {
    const auto* chat = HudServices::Service<IChatManager>();
    const PlayerEntity* local = PlayerManager::LocalPlayer();
    // The private channel's name is made from both players' ids, so without a local player the
    // mark is simply off.
    const bool unread =
        chat && local &&
        chat->HasUnreadMessages(ChatChannel::Private, IChatManager::GetPrivateChannelName(
                                                          PlayerFriend->FriendPlayerGuid, local->PlayerGuid));
    UnreadMessagesIcon->SetActive(unread);
  }
}

void PlayerFriendView::Accept() {
  if (auto* friends = LocalFriends(); friends && PlayerFriend)
    friends->Accept(PlayerFriend->FriendPlayerGuid);
}
void PlayerFriendView::Decline() {
  if (auto* friends = LocalFriends(); friends && PlayerFriend)
    friends->Decline(PlayerFriend->FriendPlayerGuid);
}
void PlayerFriendView::Cancel() {
  if (auto* friends = LocalFriends(); friends && PlayerFriend)
    friends->CancelRequest(PlayerFriend->FriendPlayerGuid);
}
// Serves two buttons: Delete on a friend's row and Unblock on a blocked player's row.
void PlayerFriendView::Delete() {
  if (auto* friends = LocalFriends(); friends && PlayerFriend)
    friends->DeleteFriend(PlayerFriend->FriendPlayerGuid);
}
void PlayerFriendView::Block() {
  if (auto* friends = LocalFriends(); friends && PlayerFriend)
    friends->BlockPlayer(PlayerFriend->FriendPlayerGuid);
}
void PlayerFriendView::Info() {
  if (PlayerManager* players = PlayerManager::Instance(); players && PlayerFriend) {
    players->GetPlayerInformation(PlayerFriend->FriendPlayerGuid);
  }
}
void PlayerFriendView::Message() {
  if (auto* chat = HudServices::Service<IChatManager>(); chat && PlayerFriend)
    chat->OpenPrivateChat(PlayerFriend);
}

void PlayerFriendViewList::SetPlayerFriends(const FriendList& list) { UpdateItems(list, _contactListFilter); }

bool PlayerFriendViewList::UpdateItems(const FriendList& list, ContactListFilter filter) {
  // Worked out before the filter is stored, so an unknown filter throws with the list and its rows
  // unchanged.
  const std::vector<PlayerFriendState> states = StatesOf(filter);
  _contactListFilter = filter;
  FriendList shown;
  for (const auto& entry : list) {
    if (entry && std::find(states.begin(), states.end(), entry->FriendState) != states.end())
      shown.push_back(entry);
  }
  // Sorts the filtered copy and not the caller's list. Being stable, it keeps entries that compare
  // equal in list order, so they don't swap places between refreshes.
  std::stable_sort(shown.begin(), shown.end(),
                   [](const auto& a, const auto& b) { return a->CompareTo(b.get()) < 0; });
  // Rows placed by the builder are used as they are; otherwise the child rows are collected once,
  // on the first update.
  if (_playerFriendViews.empty()) {
    for (PlayerFriendView* row : object().GetComponentsInChildren<PlayerFriendView>(true)) {
      _playerFriendViews.emplace_back(row);
    }
  }
  // With 8 rows and 3 matching entries, rows 0 to 2 are filled and rows 3 to 7 hidden. The number
  // of rows is the most that can show at once.
  for (std::size_t i = 0; i < _playerFriendViews.size(); ++i) {
    PlayerFriendView* row = _playerFriendViews[i].get();
    if (!row) continue;
    if (i < shown.size()) {
      // A row hidden by an earlier, shorter list has to be switched on again.
      row->object().SetActive(true);
      row->SetPlayerFriend(shown[i]);
    } else {
      row->object().SetActive(false);
    }
  }
  // Tells the caller whether the filter matched anything, which decides if the empty line shows.
  return !shown.empty();
}

// Hides the rows but keeps the filter, so the next update can return to the same tab.
void PlayerFriendViewList::SetEmpty() {
  for (const auto& row : _playerFriendViews) {
    if (row) row->object().SetActive(false);
  }
}

}  // namespace varnhold
