#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/scenes/scene_singleton.h"
#include "core/services/inetwork_entity.h"
#include "shared/combat/skills.h"
#include "shared/time/date_time.h"

namespace engine {
struct LocalNotification;
}

namespace varnhold {

class IItem;
class PlayerTask;
class StaticObject;

// Schedules the device notifications that bring the player back while the app is away (the daily mount
// horn, finished crafting and worker tasks) and withdraws them all when the player is back in the game.
class NotificationManager : public SceneSingleton<NotificationManager> {
 public:
  static constexpr const char* ChannelId = "game_channel0";
  static constexpr const char* SmallIconId = "small_icon";
  static constexpr const char* LargeIconId = "dragon_icon";
  static constexpr const char* NotificationBody = "Tap here to play!";

  // One pending notification about tasks, possibly several grouped.
  struct NotificationTask {
    bool IsWorkerTask = false;
    varnhold::SkillType SkillType = varnhold::SkillType::None;
    std::string ItemName;
    DateTime DeliveryTime;
    bool IsMultipleTasks = false;
    bool IsMultipleItems = false;
  };
  using ItemLookup = std::function<std::shared_ptr<IItem>(std::int32_t)>;
  using StaticObjectLookup = std::function<std::shared_ptr<StaticObject>(std::int32_t)>;

  void SendNotifications();
  static void SendRewardNotifications();
  static void SendTaskNotifications();
  // Converts the server time into the device's local time and schedules the notification.
  static void DoSendNotification(const std::string& title, DateTime deliveryTimeUtc);
  static engine::LocalNotification CreateNotification(const std::string& title, const std::string& body,
                                                      DateTime deliveryTime);

  // The task list grouped into notifications, in list order. Throws std::logic_error for a definition of
  // an unexpected kind.
  static std::vector<NotificationTask> CollectTasks(const std::vector<std::shared_ptr<PlayerTask>>& tasks,
                                                    DateTime serverNow, const ItemLookup& items,
                                                    const StaticObjectLookup& staticObjects);
  static std::string TitleOf(const NotificationTask& task);

  void Start() override;
  void OnDestroy() override;

 private:
  void OnLocalPlayerSpawned(INetworkEntity& player);
  void OnApplicationFocus(bool focused);
  void CancelAll();

  bool _subscribed = false;
};

}  // namespace varnhold
