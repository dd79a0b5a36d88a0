/*
 * Holds the local friend list and turns the player's choices into packets. The request methods
 * leave the list untouched; it changes when a ServerUpdatePlayerFriend packet reaches
 * OnUpdatePlayerFriendPacket, which merges the entry, may show a notice and then raises
 * PlayerFriendUpdate so that views read the list again. Activate and Deactivate bracket the packet
 * subscription.
 */
#include "social/friends/player_friend_controller.h"

#include <algorithm>

#include "core/events/entity_event_system.h"
#include "core/events/packet_action.h"
#include "core/settings/remote_config_manager.h"
#include "entities/characters/player_entity.h"
#include "entities/network/send_to_server.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_social_sources.h"
#include "hud/membership_offer.h"
#include "shared/packets/client/chat_packets.h"
#include "shared/packets/info_types.h"
#include "shared/packets/server/chat_packets.h"
#include "shared/util/logger.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

void ShowInfo(InfoTypes code) {
  if (PopupManager* popups = PopupManager::Instance()) popups->ShowInfoPopup(InfoText(code), false);
}

// A missing player manager, local player or membership source counts as no membership.
bool LocalMembershipActive() {
  PlayerManager* players = PlayerManager::Instance();
  PlayerEntity* local = players ? players->LocalPlayerEntity() : nullptr;
  const auto* membership = local ? local->FindController<IPlayerMembershipSource>() : nullptr;
  return membership && membership->IsMembershipActive();
}

template <class T>
void Send(const Guid& playerGuid) {
  auto message = std::make_shared<T>();
  message->PlayerGuid = playerGuid;
  SendToServer(message);
}

}  // namespace

PlayerFriendController::PlayerFriendController(FriendList playerFriends)
    : _playerFriends(std::move(playerFriends)) {
  // The searches and counts below dereference each entry without a check, so null entries must not
  // get into the list. The packet handler keeps the same rule by rejecting a packet with no entry.
  std::erase(_playerFriends, nullptr);
}

int PlayerFriendController::GetFriendCount() const {
  // Open requests and blocked players share the list but don't use up friend slots.
  return static_cast<int>(std::count_if(_playerFriends.begin(), _playerFriends.end(), [](const auto& entry) {
    return entry->FriendState == PlayerFriendState::Accepted;
  }));
}

int PlayerFriendController::GetFriendLimit() {
  const RemoteConfigManager* config = RemoteConfigManager::Instance();
  // With no configuration the limit is 0, so Accept sends nothing: even 0 friends is not below 0.
  if (!config) return 0;
  return config->GetValue<int>(LocalMembershipActive() ? RemoteConfigKey::FriendsLimitMember
                                                       : RemoteConfigKey::FriendsLimitStandard);
}

bool PlayerFriendController::IsBlocked(const Guid& playerGuid) const {
  return std::any_of(_playerFriends.begin(), _playerFriends.end(), [&](const auto& entry) {
    return entry->FriendPlayerGuid == playerGuid && entry->FriendState == PlayerFriendState::Blocked;
  });
}

void PlayerFriendController::RequestFriend(const Guid& playerGuid) {
  Send<ClientRequestPlayerFriendPacket>(playerGuid);
}

void PlayerFriendController::Accept(const Guid& playerGuid) {
  // The limit itself is already full: with a limit of 20, the 20th friend is accepted at a count
  // of 19, and at 20 the request is stopped here. The count is the local copy, so it lags until
  // the server's update arrives.
  if (GetFriendCount() < GetFriendLimit()) {
    Send<ClientAcceptPlayerFriendPacket>(playerGuid);
    return;
  }
  if (LocalMembershipActive()) {
    ShowInfo(InfoTypes::NoMoreSpaceForFriend);
  } else {
    ShowMembershipOffer(MembershipOfferType::FriendSlots);
  }
}

void PlayerFriendController::Decline(const Guid& playerGuid) {
  Send<ClientDeclinePlayerFriendPacket>(playerGuid);
}

void PlayerFriendController::CancelRequest(const Guid& playerGuid) {
  Send<ClientCancelRequestPlayerFriendPacket>(playerGuid);
}

void PlayerFriendController::DeleteFriend(const Guid& playerGuid) {
  Send<ClientDeletePlayerFriendPacket>(playerGuid);
}

void PlayerFriendController::BlockPlayer(const Guid& playerGuid) {
  PopupManager* popups = PopupManager::Instance();
  auto* dialog = popups ? popups->GetPopup<PopupDialogView>() : nullptr;
  // Without the dialog there is no way to confirm, so no block packet is sent.
  if (!dialog) return;
  auto data = std::make_shared<PopupDialogViewPopupData>();
  data->Title = "Block Player";
  data->Message = "Are you sure you want to block the player?";
  // The callback captures the id by value and not the controller, so confirming still works if the
  // controller has gone while the dialog was open.
  data->OkButton = PopupDialogViewPopupData::ButtonProperties{
      "Confirm", [playerGuid] { Send<ClientBlockPlayerPacket>(playerGuid); }};
  data->CancelButton = PopupDialogViewPopupData::ButtonProperties{"Cancel", {}};
  data->EnableContextClose = true;
  if (PopupWindow* shown = dialog->Initialize(data)) shown->Show();
}

void PlayerFriendController::Activate() {
  // The observer is kept so that Deactivate unsubscribes from the same one. If it is null,
  // Deactivate returns early as well.
  _packetInstanceObserver = NetworkEntity()->PacketInstanceObserver();
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Subscribe<ServerUpdatePlayerFriend>(
      PacketAction(this, &PlayerFriendController::OnUpdatePlayerFriendPacket));
}

void PlayerFriendController::Deactivate() {
  if (!_packetInstanceObserver) return;
  // Has to name the same packet type, object and method as the subscription in Activate.
  _packetInstanceObserver->Unsubscribe<ServerUpdatePlayerFriend>(
      PacketAction(this, &PlayerFriendController::OnUpdatePlayerFriendPacket));
  _packetInstanceObserver.reset();
}

void PlayerFriendController::OnUpdatePlayerFriendPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerUpdatePlayerFriend>(packet);
  if (!message) return;
  const auto& entry = message->PlayerFriend;
  if (!entry) {
    Logger::Instance().LogError("Friend update without an entry ignored", false);
    return;
  }
  // Entries are matched by the friend's id alone, which keeps one entry per player as requests
  // turn into friendships or blocks.
  const auto found = std::find_if(_playerFriends.begin(), _playerFriends.end(), [&](const auto& held) {
    return held->FriendPlayerGuid == entry->FriendPlayerGuid;
  });
  if (found != _playerFriends.end()) {
    if (entry->FriendState == PlayerFriendState::Delete) {
      _playerFriends.erase(found);
    } else {
      // The old state must be read before the entry is replaced, or the change to Accepted
      // couldn't be seen. RequestTo to Accepted shows the notice; Accepted to Accepted, such as a
      // changed online status, shows none.
      const PlayerFriendState old = (*found)->FriendState;
      *found = entry;
      if (old != PlayerFriendState::Accepted && entry->FriendState == PlayerFriendState::Accepted) {
        ShowInfo(InfoTypes::FriendRequestAccepted);
      }
    }
  } else if (entry->FriendState == PlayerFriendState::Delete) {
    // Nothing to remove: a delete for an entry this list never held is not added as one.
    Logger::Instance().LogWarn("Friend delete for an unknown entry ignored");
  } else {
    _playerFriends.push_back(entry);
    // These notices are for entries new to the list. One that arrives already Accepted, for
    // instance, is added silently.
    switch (entry->FriendState) {
      case PlayerFriendState::Blocked:
        ShowInfo(InfoTypes::PlayerBlocked);
        break;
      case PlayerFriendState::RequestTo:
        ShowInfo(InfoTypes::FriendRequestSent);
        break;
      case PlayerFriendState::RequestFrom:
        ShowInfo(InfoTypes::FriendRequestReceived);
        break;
      default:
        break;
    }
  }
  // Sent after the list has changed, because listeners such as the contacts popup read it again at
  // once. An ignored delete for an unknown entry also gets here and causes a harmless refresh.
  EntityEventSystem::SendEvent(EventType::PlayerFriendUpdate, NetworkEntity());
}

}  // namespace varnhold
