#pragma once

#include <memory>
#include <vector>

#include "core/events/ipacket_observer.h"
#include "entities/network/controller.h"
#include "hud/hud_controllers.h"
#include "shared/packets/server_packet.h"
#include "shared/social/player_friend.h"
#include "shared/util/guid.h"

namespace varnhold {

// The local player's copy of the account's friend list: friends, open requests both ways and blocked
// players. The server changes it entry by entry; this is the one place that sends the friend requests.
// The list is shared with the views: an update replaces the entry object at its index.
class PlayerFriendController : public Controller, public IPlayerFriendController {
 public:
  using FriendList = std::vector<std::shared_ptr<PlayerFriend>>;

  // Empty entries of the spawn message are dropped.
  explicit PlayerFriendController(FriendList playerFriends);

  const FriendList& PlayerFriends() const override { return _playerFriends; }
  // The entries in state Accepted.
  int GetFriendCount() const;
  // How many friends the local player may have: the member limit or the standard one.
  static int GetFriendLimit();
  bool IsBlocked(const Guid& playerGuid) const;

  void RequestFriend(const Guid& playerGuid);
  // At the limit nothing is sent: a member reads why, a non-member is offered membership.
  void Accept(const Guid& playerGuid);
  void Decline(const Guid& playerGuid);
  void CancelRequest(const Guid& playerGuid);
  void DeleteFriend(const Guid& playerGuid);
  // Asks for confirmation first.
  void BlockPlayer(const Guid& playerGuid);

  void OnUpdatePlayerFriendPacket(const std::shared_ptr<ServerPacket>& packet);

  void Activate() override;
  void Deactivate() override;

 private:
  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  FriendList _playerFriends;
};

}  // namespace varnhold
