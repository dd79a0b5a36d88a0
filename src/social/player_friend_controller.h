#pragma once

#include <memory>
#include <vector>

#include "entities/network/controller.h"
#include "hud/hud_controllers.h"
#include "shared/social/player_friend.h"

namespace varnhold {

// The local player's friends as the spawn message lists them.
class PlayerFriendController : public Controller, public IPlayerFriendController {
 public:
  using FriendList = std::vector<std::shared_ptr<PlayerFriend>>;

  // Empty entries of the message are dropped.
  explicit PlayerFriendController(FriendList playerFriends) : _playerFriends(std::move(playerFriends)) {
    std::erase(_playerFriends, nullptr);
  }

  const FriendList& PlayerFriends() const override { return _playerFriends; }

  void Activate() override {}
  void Deactivate() override {}

 private:
  FriendList _playerFriends;
};

}  // namespace varnhold
