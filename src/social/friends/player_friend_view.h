#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/social/player_friend.h"

namespace varnhold {

// The three online marks of a friend row; exactly one shows.
class PlayerFriendOnlineStatus : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> Online;
  engine::Ref<engine::SceneObject> Offline;
  engine::Ref<engine::SceneObject> Unknown;
  void SetOnlineStatus(PlayerOnlineStatusType status);

  // The indicator "Status" under parent: three marks of side size on one spot.
  static PlayerFriendOnlineStatus& Build(engine::SceneObject& parent, engine::Vector2 offset, float size);
};

// Which entries a contacts tab lists.
enum class ContactListFilter : std::int32_t { Contacts = 0, Requests = 1, Blocked = 2 };

// One row of the friend list: the name, the online mark, the buttons of the entry's state and the mark of
// unread private lines. Any state group and the unread mark may be missing from a layout.
class PlayerFriendView : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> Accepted;
  engine::Ref<engine::SceneObject> RequestedFrom;
  engine::Ref<engine::SceneObject> RequestedTo;
  engine::Ref<engine::SceneObject> Blocked;
  engine::Ref<engine::SceneObject> UnreadMessagesIcon;
  engine::Ref<engine::Label> Name;
  engine::Ref<PlayerFriendOnlineStatus> OnlineStatus;
  std::shared_ptr<varnhold::PlayerFriend> PlayerFriend;

  void SetPlayerFriend(std::shared_ptr<varnhold::PlayerFriend> entry);

  // Row buttons: the local player's friend controller with this row's player.
  void Accept();
  void Decline();
  void Cancel();
  void Delete();
  void Block();
  void Info();
  void Message();
};

// The rows of the contacts popup, filled with the entries of one tab in list order.
class PlayerFriendViewList : public engine::Component {
 public:
  using FriendList = std::vector<std::shared_ptr<varnhold::PlayerFriend>>;

  std::vector<engine::Ref<PlayerFriendView>> _playerFriendViews;

  void SetPlayerFriends(const FriendList& list);
  // Shows the entries of the filter's states, sorted, one per row while rows last; whether any matched.
  // A filter outside the three tabs throws std::invalid_argument.
  bool UpdateItems(const FriendList& list, ContactListFilter filter);
  void SetEmpty();
  ContactListFilter Filter() const { return _contactListFilter; }

 private:
  ContactListFilter _contactListFilter = ContactListFilter::Contacts;
};

}  // namespace varnhold
