#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/scene_object.h"
#include "shared/account/membership_type.h"
#include "shared/characters/character_data.h"
#include "shared/guilds/guild.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/inventory/player_task.h"
#include "shared/items/item_interfaces.h"
#include "shared/items/item_types.h"
#include "shared/social/chat_types.h"
#include "shared/social/player_friend.h"
#include "shared/stats/stats.h"
#include "world/icamera_orbit.h"

namespace varnhold {

class INetworkEntity;

// What the HUD reads of the controllers and managers of other modules, reached through HudServices.
// Each owner implements the interface of its own controller or manager.

// ---- inventory --------------------------------------------------------------------------------------
class IEquipmentInventoryController {
 public:
  virtual ~IEquipmentInventoryController() = default;
  // The first slot of the primary set holding an item of the kind, or null.
  virtual std::shared_ptr<EquipmentInventorySlot> GetEquippedSlot(ItemTypes itemType) const = 0;
  // The item in the main-hand slot, or null.
  virtual std::shared_ptr<IItem> EquippedWeapon() const = 0;
  // Every equipped slot of both sets, in the controller's order; a copy, safe to keep while it changes.
  virtual std::vector<std::shared_ptr<EquipmentInventorySlot>> EquippedSlots() const { return {}; }
  // The primary main-hand weapon's type; None without one or, with the flag, when it cannot be used now.
  virtual WeaponTypes GetEquippedWeaponType(bool /*returnNoneWhenInvalid*/) const {
    return WeaponTypes::None;
  }
};

class IPlayerTasksController {
 public:
  virtual ~IPlayerTasksController() = default;
  virtual bool ShowNotification() const = 0;
  virtual const std::vector<std::shared_ptr<PlayerTask>>& PlayerTasks() const = 0;
  // Clears the notification and every task's alert, then raises PlayerTaskAlertsModified.
  virtual void ClearAllAlerts() = 0;
  // When set, clears the notification and raises PlayerTaskAlertsModified.
  virtual void HideNotification() = 0;
};

// One row of a worker task list: the job it shows, none for a free or members-only slot.
class IPlayerTaskView {
 public:
  virtual ~IPlayerTaskView() = default;
  virtual std::shared_ptr<PlayerTask> ShownTask() const = 0;
};

// The worker task list of the quick-action area; a tap on a row with a job raises OnItemSelected with it.
class IPlayerTasksView : public engine::Component {
 public:
  engine::Event<IPlayerTaskView*> OnItemSelected;
  virtual void UpdateTaskViews() = 0;
};

class IWorkerDialogs {
 public:
  virtual ~IWorkerDialogs() = default;
  // Opens the worker dialog on that task with empty speed-up, collect and cancel actions.
  virtual void ShowCollectWorkerDialog(const std::shared_ptr<PlayerTask>& task) = 0;
};

// ---- quests -----------------------------------------------------------------------------------------
class IPlayerQuestController {
 public:
  virtual ~IPlayerQuestController() = default;
  virtual bool HasUnreadNotification() const = 0;
  virtual bool IsTutorialComplete() const = 0;
  // The ids of the quest chains the player has completed.
  virtual std::vector<std::int32_t> GetCompletedQuests() const { return {}; }
};

// ---- social -----------------------------------------------------------------------------------------
class IPlayerGuildController {
 public:
  virtual ~IPlayerGuildController() = default;
  virtual bool HasInvites() const = 0;
  virtual bool HasRequestsToManage() const = 0;
  // The guild's members of rank R1 and above, sorted; empty without a guild.
  virtual std::vector<std::shared_ptr<GuildMember>> GetFilteredGuildMembers() const { return {}; }
};

class IPlayerFriendController {
 public:
  virtual ~IPlayerFriendController() = default;
  // No empty entries.
  virtual const std::vector<std::shared_ptr<PlayerFriend>>& PlayerFriends() const = 0;
};

class IPlayerPartyController {
 public:
  virtual ~IPlayerPartyController() = default;
  virtual bool IsLocalPartyLeader() const = 0;
  // A member of a party, the leader included.
  virtual bool IsInParty() const { return false; }
};

class IChatManager {
 public:
  virtual ~IChatManager() = default;
  engine::Event<> ActiveChannelChanged;
  engine::Event<> OnChatMessageModified;
  // Whether any chat channel the player can read has unread messages.
  virtual bool HasChannelsWithUnreadMessages(INetworkEntity& localPlayer) const = 0;
  // The faction tag shown beside a name (empty for an empty faction name).
  virtual std::string FormatFaction(const std::string& factionName, bool isMyFaction,
                                    bool addSpaceAtEnd) const = 0;
  // The unread mark of one room of a channel; false when the channel or the room has no lines.
  virtual bool HasUnreadMessages(ChatChannel, const std::string& /*room*/) const { return false; }
  // Opens the chat window on the private conversation with that friend.
  virtual void OpenPrivateChat(const std::shared_ptr<PlayerFriend>&) {}
  virtual ChatChannel ActiveChannel() const { return ChatChannel::Channel; }
  virtual void SetActiveChannel(ChatChannel) {}
  // The private room's key: both players' ids as text, sorted, joined without separator, so that both
  // sides name the room alike.
  static std::string GetPrivateChannelName(const Guid& friendPlayerGuid, const Guid& localPlayerGuid) {
    std::string a = friendPlayerGuid.ToString(), b = localPlayerGuid.ToString();
    return a < b ? a + b : b + a;
  }
};

// ---- marketplace, shop, progression, news ---------------------------------------------------------------
class IPlayerMarketplaceController {
 public:
  virtual ~IPlayerMarketplaceController() = default;
  virtual bool HasMarketplaceUpdate() const = 0;
  // Some of the player's own listings are known (listed, sold or expired).
  virtual bool HasItemsOnMarketplace() const { return false; }
};

class IPlayerCollectionsController {
 public:
  virtual ~IPlayerCollectionsController() = default;
  virtual bool HasNewItems() const = 0;
};

class IPlayerMembershipController {
 public:
  virtual ~IPlayerMembershipController() = default;
  virtual MembershipType GetMembershipType() const = 0;
};

class INewsManager {
 public:
  virtual ~INewsManager() = default;
  virtual bool AnyNewsUnread() const = 0;
};

class IRewardManager {
 public:
  virtual ~IRewardManager() = default;
  virtual bool CanCollectDailyMountHorn() const = 0;
};

struct ShopPackItemInfo {
  std::string Name;
  bool NotifyWhenAvailable = false;
};

class IShopView {
 public:
  virtual ~IShopView() = default;
  virtual std::vector<ShopPackItemInfo> GetShopPackItems() const = 0;
};

}  // namespace varnhold
