#pragma once

#include <memory>
#include <vector>

#include "core/events/event_data.h"
#include "core/services/inetwork_entity.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/social/player_friend.h"
#include "social/friends/player_friend_view.h"
#include "ui/framework/context_window.h"

namespace varnhold {

// The contacts popup: friends, requests and blocked players on three tabs, with the friend slots on the
// friends tab and a mark for incoming requests. It follows the friend list while it is open.
class ContactsDialogView : public PopupWindow {
 public:
  engine::Ref<engine::SceneObject> EmptyListItem;
  engine::Ref<PlayerFriendViewList> FriendViewList;
  engine::Ref<engine::SceneObject> NewRequestIcon;
  engine::Ref<engine::ScrollRect> ScrollRect;
  engine::Ref<engine::SceneObject> _openStoreButton;
  engine::Ref<engine::Label> _slotsInfoText;
  engine::Ref<engine::SceneObject> _slotInfoPanel;

  PopupWindow* Initialize(std::shared_ptr<IPopupData> data) override;
  PopupWindow* Show() override;
  void SetTab(ContactListFilter filter);
  void ShowPopup();
  bool CheckAndClose(bool forceClose = false) override;

  ContactListFilter CurrentFilter() const { return _currentContactListFilter; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void UpdateFriends();
  void UpdateSlotInfo();
  void OnPlayerFriendUpdate(const std::shared_ptr<IEventData>&);

  std::vector<std::shared_ptr<PlayerFriend>> _playerFriends;
  ContactListFilter _currentContactListFilter = ContactListFilter::Contacts;
  std::weak_ptr<EntityEventObserver> _subscribed;
};

}  // namespace varnhold
