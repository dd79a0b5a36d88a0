/*
 * Schedules device notifications when the app loses focus and withdraws them when it regains focus
 * or the local player spawns. On focus loss the reward path asks when the daily horn is due, while
 * the task path turns the player's running tasks into grouped entries, words each one and
 * schedules it. Both paths end in the same scheduling step, which converts server time to device
 * time. Each path catches its own exceptions, so a failure in one leaves the other running.
 * Nothing is sent or withdrawn on a focus change until the local player is ready.
 */
#include "meta/notifications/notification_manager.h"

#include <stdexcept>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/static_object.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/settings/settings_manager.h"
#include "engine/engine.h"
#include "engine/platform/local_notifications.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "hud/hud_controllers.h"
#include "meta/rewards/reward_manager.h"
#include "net/network_manager.h"
#include "shared/inventory/player_task.h"
#include "shared/text/attributes.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

void LogNotificationError(const std::exception& error) {
  Logger::Instance().LogError(std::string("Notification Manager: ") + error.what(), true, false);
}

// The empty check must come first, because calling back() on an empty string is undefined.
bool NoticeEndsWithS(const std::string& text) { return !text.empty() && text.back() == 's'; }

// The word for several different things a skill made at once.
const char* GroupNameOf(SkillType skill) {
  switch (skill) {
    case SkillType::Cooking:
      return "fish";
    case SkillType::Metallurgy:
      return "bars";
    case SkillType::BlackSmithing:
      return "equipment";
    // Null means there is no collective word, and the caller then keeps the name of the first item
    // in the group.
    default:
      return nullptr;
  }
}

}  // namespace

void NotificationManager::Start() {
  engine::Platform& platform = engine().platform();
  engine::NotificationChannel channel;
  channel.id = ChannelId;
  channel.name = "Default Channel";
  channel.description = "Generic notifications";
  channel.importance = engine::NotificationImportance::High;
  channel.canBypassDnd = false;
  channel.canShowBadge = false;
  channel.enableLights = true;
  channel.enableVibration = true;
  channel.lockScreenVisibility = 1;
  // The channel is registered under the same id that scheduling passes later, so this has to
  // happen before the first notification goes out.
  platform.localNotifications.RegisterChannel(channel);
  platform.applicationFocus.AddListener(
      engine::Event<bool>::Handler(this, &NotificationManager::OnApplicationFocus));
  // Without a player manager at this point the spawn callback is never attached, and _subscribed
  // stays false so that OnDestroy does not try to detach it.
  if (PlayerManager* players = PlayerManager::Instance()) {
    players->SubscribeLocalPlayerSpawnedAndDestroyed(
        IPlayerManager::LocalPlayerCallback(this, &NotificationManager::OnLocalPlayerSpawned));
    _subscribed = true;
  }
}

void NotificationManager::OnDestroy() {
  // The handler must name the same object and method as in Start, since that pair is what
  // identifies the listener to remove.
  engine().platform().applicationFocus.RemoveListener(
      engine::Event<bool>::Handler(this, &NotificationManager::OnApplicationFocus));
  if (!_subscribed) return;
  // The player manager is looked up again instead of being kept from Start, because it may already
  // be gone during teardown.
  if (PlayerManager* players = PlayerManager::Instance()) {
    players->UnsubscribeLocalPlayerSpawnedAndDestroyed(
        IPlayerManager::LocalPlayerCallback(this, &NotificationManager::OnLocalPlayerSpawned));
  }
  _subscribed = false;
}

void NotificationManager::CancelAll() { engine().platform().localNotifications.CancelAll(); }

void NotificationManager::OnLocalPlayerSpawned(INetworkEntity&) { CancelAll(); }

void NotificationManager::OnApplicationFocus(bool focused) {
  PlayerManager* players = PlayerManager::Instance();
  // Losing focus in a menu or while loading schedules nothing, as there are no tasks to read yet.
  // Notifications left from an earlier session are withdrawn by the spawn callback instead.
  if (!players || !players->LocalPlayerIsReady()) return;
  if (focused) {
    CancelAll();
  } else {
    SendNotifications();
  }
}

void NotificationManager::SendNotifications() {
  SendRewardNotifications();
  SendTaskNotifications();
}

engine::LocalNotification NotificationManager::CreateNotification(const std::string& title,
                                                                  const std::string& body,
                                                                  DateTime deliveryTime) {
  engine::LocalNotification notification;
  notification.title = title;
  notification.text = body;
  notification.smallIcon = SmallIconId;
  notification.largeIcon = LargeIconId;
  notification.fireTimeLocalTicks = deliveryTime.Ticks();
  return notification;
}

// Works in two steps. With the server 2 minutes ahead of the device, a delivery at 13:00 server
// time becomes 12:58 device UTC, and on a device in a UTC+2 zone it is scheduled for 14:58 local
// time. Without a network manager the offset is zero and server time is taken as device UTC.
void NotificationManager::DoSendNotification(const std::string& title, DateTime deliveryTimeUtc) {
  NetworkManager* network = NetworkManager::Instance();
  const TimeSpan offset = network ? network->TimeOffset() : TimeSpan();
  // Server time back onto the device's clock, then onto its wall clock.
  const std::int64_t deviceUtc = (deliveryTimeUtc - offset).Ticks();
  engine::Engine* current = engine::Engine::TryCurrent();
  // With no running engine there is no platform to schedule on, so the notification is dropped
  // silently.
  if (!current) return;
  engine::Platform& platform = current->platform();
  const DateTime local(platform.timeZone.ToLocalTicks(deviceUtc), DateTimeKind::Local);
  platform.localNotifications.Schedule(CreateNotification(title, NotificationBody, local), ChannelId);
}

void NotificationManager::SendRewardNotifications() {
  try {
    NetworkManager* network = NetworkManager::Instance();
    if (!network || !RewardManager::Instance()) return;
    TimeSpan remaining;
    // A horn that can be collected now needs no reminder. Otherwise remaining holds the wait,
    // which is added to the server's clock because the scheduling step expects server time.
    if (RewardManager::CanCollectDailyMountHorn(remaining)) return;
    DoSendNotification("Your free daily mount horn is ready to collect", network->ServerUtcNow() + remaining);
  } catch (const std::exception& error) {
    LogNotificationError(error);
  }
}

// Makes one pass over the tasks, building an entry for each and either merging it into an earlier
// entry or appending it. Null tasks and tasks whose definition cannot be found are skipped,
// whereas a definition of the wrong kind throws and abandons the whole list.
std::vector<NotificationManager::NotificationTask> NotificationManager::CollectTasks(
    const std::vector<std::shared_ptr<PlayerTask>>& tasks, DateTime serverNow, const ItemLookup& items,
    const StaticObjectLookup& staticObjects) {
  std::vector<NotificationTask> entries;
  // Tasks ending within the next minute, or already over, are left out. At 12:00:00 a task ending
  // at 12:01:00 is skipped and one ending at 12:01:01 is kept.
  const DateTime soonest = serverNow + TimeSpan::FromMinutes(1);
  for (const auto& task : tasks) {
    if (!task || task->TaskEndTime <= soonest) continue;
    NotificationTask entry;
    // A recipe id of 1 or more marks a crafting task; anything lower is treated as worker labour
    // on a static object.
    if (task->RecipeItemId >= 1) {
      std::shared_ptr<IItem> item = items ? items(task->RecipeItemId) : nullptr;
      if (!item) continue;
      auto recipe = std::dynamic_pointer_cast<RecipeItem>(item);
      if (!recipe) throw std::logic_error("Item " + std::to_string(task->RecipeItemId) + " is not a recipe");
      entry.SkillType = recipe->RecipeData.SkillType;
      entry.ItemName = recipe->ItemData().Name;
      entry.IsMultipleItems = task->TotalItemCount > 1;
    } else {
      std::shared_ptr<StaticObject> object =
          staticObjects ? staticObjects(task->WorkStaticObjectId) : nullptr;
      if (!object) continue;
      auto* workable = dynamic_cast<IWorkableStaticObject*>(object.get());
      if (!workable) {
        throw std::logic_error("Static object " + std::to_string(task->WorkStaticObjectId) +
                               " is not workable");
      }
      entry.SkillType = workable->SkillType();
      // ItemName stays empty for worker tasks, since their title is built from the skill alone.
      entry.IsWorkerTask = true;
    }
    entry.DeliveryTime = task->TaskEndTime;
    NotificationTask* group = nullptr;
    for (NotificationTask& existing : entries) {
      // The distance is measured to the group's current delivery time, which moves as tasks join.
      // Cooking tasks ending at 10:00:00, 10:00:40 and 10:01:20 therefore form one group, although
      // the first and last are 80 seconds apart. Exactly one minute apart does not merge.
      const TimeSpan apart = existing.DeliveryTime - entry.DeliveryTime;
      if (existing.SkillType == entry.SkillType && apart.Duration() < TimeSpan::FromMinutes(1)) {
        group = &existing;
        break;
      }
    }
    if (!group) {
      entries.push_back(std::move(entry));
      continue;
    }
    group->IsMultipleTasks = true;
    group->IsMultipleItems = true;
    // The group fires at its latest end time, so the message is not shown before all of its tasks
    // are done.
    if (entry.DeliveryTime > group->DeliveryTime) group->DeliveryTime = entry.DeliveryTime;
    // Two different bars become "bars", while two tasks for the same item keep the item's name and
    // leave the plural to TitleOf.
    if (group->ItemName != entry.ItemName) {
      if (const char* name = GroupNameOf(group->SkillType)) group->ItemName = name;
    }
  }
  return entries;
}

// Picks the wording by kind of task and then by skill. Worker entries return first because they
// have no item name to show.
std::string NotificationManager::TitleOf(const NotificationTask& task) {
  if (task.IsWorkerTask) {
    return std::string("Your ") + (task.IsMultipleTasks ? "workers have" : "worker has") + " finished " +
           Attributes::GetDescription(task.SkillType);
  }
  if (task.SkillType == SkillType::Cooking) return "Your " + task.ItemName + " has finished cooking";
  std::string name = task.ItemName;
  // Several of "Iron Bar" become "Iron Bars". The collective word "bars" is excluded because it is
  // already plural.
  if (task.SkillType == SkillType::Metallurgy && name != "bars" && task.IsMultipleItems) name += "s";
  // "equipment" takes no plural, and a name such as "Iron Gloves" already ends in s and is left
  // alone.
  if (task.SkillType == SkillType::BlackSmithing && name != "equipment" && task.IsMultipleItems &&
      !NoticeEndsWithS(name))
    name += "s";
  // The verb follows the final letter and not the count, so a single "Iron Gloves" still reads
  // "are complete", while "equipment" reads "is complete".
  return "Your " + name + " " + (NoticeEndsWithS(name) ? "are" : "is") + " complete";
}

void NotificationManager::SendTaskNotifications() {
  try {
    SettingsManager* settings = SettingsManager::Instance();
    // This setting silences the task notifications only; the reward path does not consult it.
    if (!settings || !settings->TaskNotification) return;
    PlayerManager* players = PlayerManager::Instance();
    PlayerEntity* local = players ? PlayerManager::LocalPlayer() : nullptr;
    if (!local) return;
    NetworkManager* network = NetworkManager::Instance();
    ItemDefinitionManager* items = ItemDefinitionManager::Instance();
    StaticObjectDefinitionManager* staticObjects = StaticObjectDefinitionManager::Instance();
    if (!network || !items || !staticObjects) return;
    auto* tasks = local->FindController<IPlayerTasksController>();
    if (!tasks) return;
    // The list is completed before anything is scheduled, so an exception in CollectTasks means no
    // task notification at all instead of a partial set. The lambdas hold plain manager pointers,
    // which is fine because they are used only during this call.
    const auto entries = CollectTasks(
        tasks->PlayerTasks(), network->ServerUtcNow(),
        [items](std::int32_t id) { return items->GetItemDefinition(id); },
        [staticObjects](std::int32_t id) { return staticObjects->GetStaticObjectDefinition(id); });
    for (const NotificationTask& entry : entries) DoSendNotification(TitleOf(entry), entry.DeliveryTime);
  } catch (const std::exception& error) {
    LogNotificationError(error);
  }
}

}  // namespace varnhold
