#pragma once

#include <string>
#include <vector>

#include "engine/routine.h"
#include "engine/scene_object.h"
#include "ui/framework/local_player_widget.h"

namespace varnhold {

// The HUD's shortcut buttons with their alert badges: each badge is switched on or off from the local
// player's state on spawn and on the events it follows; none holds a count.

// The bag button: lights when the marketplace has news for the player.
class LocalBagButtonView : public LocalPlayerWidget {
 public:
  engine::SceneObject* MarketplaceNotification = nullptr;

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void Refresh() override;

 private:
  void OnEvent(const std::shared_ptr<IEventData>&) { Refresh(); }
};

// The guild button: lights for pending invites or requests to manage.
class LocalGuildButtonView : public LocalPlayerWidget {
 public:
  engine::SceneObject* NewInvitesOrRequests = nullptr;

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void Refresh() override;

 private:
  void OnEvent(const std::shared_ptr<IEventData>&) { Refresh(); }
};

// The active-quest button: lights for an unread quest notification.
class LocalQuestButtonView : public LocalPlayerWidget {
 public:
  engine::SceneObject* NotificationIcon = nullptr;

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void Refresh() override;

 private:
  void OnEvent(const std::shared_ptr<IEventData>&) { Refresh(); }
};

// The quest log button: shown once the tutorial is complete, applied only when no scene is loading.
class LocalQuestsButtonView : public LocalPlayerWidget {
 public:
  engine::SceneObject* Button = nullptr;

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void Refresh() override;

 private:
  void OnEvent(const std::shared_ptr<IEventData>&) { Refresh(); }
  // Each refresh applies its own value when loading ends; none is cancelled.
  engine::Routine ApplyWhenLoaded(bool show);
};

// The shop button: shown once the tutorial is complete; lights for the daily mount horn or for a shop
// pack the player asked to be told about and has not seen on this character.
class LocalShopButtonView : public LocalPlayerWidget {
 public:
  static constexpr const char* ShopItemSeenInfix = "_ShopItemSeen_";

  engine::SceneObject* Button = nullptr;
  engine::SceneObject* NotificationIcon = nullptr;

  // The stored flag that marks a shop pack as seen by that player.
  static std::string GetShopItemSeenPrefName(const Guid& playerGuid, const std::string& packName);
  void UpdateView() { Refresh(); }

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void Refresh() override;

 private:
  void OnEvent(const std::shared_ptr<IEventData>&) { Refresh(); }
  bool AnyUnseenShopItem(INetworkEntity& player) const;
};

}  // namespace varnhold
