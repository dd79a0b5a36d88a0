/*
 * Checks how running tasks and the daily horn become device notifications. The first tests hand
 * task lists and lookup functions to CollectTasks and compare titles and delivery times, with no
 * world involved. The later ones run the manager in a world and read what the platform's
 * notification service holds. There, losing focus schedules notices, while regaining it or
 * spawning the local player cancels them. Fire times go from the server's clock through the
 * device's clock to local time, so tests that check them set both the offset and the time zone.
 */
#include "meta/notifications/notification_manager.h"

#include <gtest/gtest.h>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/static_object.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/settings/settings_manager.h"
#include "engine/platform/local_notifications.h"
#include "entities/network/controller.h"
#include "hud/hud_controllers.h"
#include "meta/membership/membership_world.h"
#include "meta/rewards/reward_manager.h"
#include "shared/inventory/player_task.h"

namespace varnhold {
namespace {

using Task = NotificationManager::NotificationTask;

// A fixed moment keeps the grouping tests independent of the real clock: end times are built as
// offsets from it, and NoticesOf subtracts it again.
const DateTime kNotifyNow(2026, 3, 1, 12, 0, 0, DateTimeKind::Utc);

// A task list entry: a recipe (item id) or a worker at a world object (object id), ending that many
// seconds after now and making that many items.
std::shared_ptr<PlayerTask> NoticeRecipeTask(std::int32_t recipeId, int endsInSeconds,
                                             std::int32_t items = 1) {
  auto task = std::make_shared<PlayerTask>();
  task->RecipeItemId = recipeId;
  task->TotalItemCount = items;
  task->TaskEndTime = kNotifyNow + TimeSpan::FromSeconds(endsInSeconds);
  return task;
}
std::shared_ptr<PlayerTask> NoticeWorkerTask(std::int32_t objectId, int endsInSeconds) {
  // A worker entry has recipe id 0 and a set object id; a recipe entry leaves the object id at its
  // default.
  auto task = NoticeRecipeTask(0, endsInSeconds);
  task->WorkStaticObjectId = objectId;
  return task;
}

// A small item catalogue keyed by id. Recipes 1 to 6 come in pairs that share a skill, so a case
// can put different names in one group. Recipe 7 has the skill of NotifyMine, which lets a recipe
// and a worker merge.
class NotifyRecipes {
 public:
  NotifyRecipes() {
    Add(1, SkillType::Cooking, "Trout");
    Add(2, SkillType::Cooking, "Salmon");
    Add(3, SkillType::Metallurgy, "Iron Bar");
    Add(4, SkillType::Metallurgy, "Gold Bar");
    Add(5, SkillType::BlackSmithing, "Iron Helm");
    Add(6, SkillType::BlackSmithing, "Iron Boots");
    Add(7, SkillType::Geology, "Polished Stone");
    // Found by the lookup but of the wrong kind, which makes CollectTasks throw. An id that is not
    // in the map, such as 99, gives null and is skipped instead.
    items[8] = std::make_shared<Item>();  // not a recipe
  }
  std::shared_ptr<IItem> Find(std::int32_t id) const {
    auto it = items.find(id);
    return it == items.end() ? nullptr : it->second;
  }
  std::map<std::int32_t, std::shared_ptr<IItem>> items;

 private:
  void Add(std::int32_t id, SkillType skill, const std::string& name) {
    auto recipe = std::make_shared<RecipeItem>();
    recipe->RecipeData.SkillType = skill;
    recipe->ItemData().Name = name;
    items[id] = recipe;
  }
};

// A mining spot the workers work at.
class NotifyMine : public StaticObject, public IWorkableStaticObject {
 public:
  WeaponTypes RequiredEquippedWeaponType() const override { return WeaponTypes::None; }
  std::int32_t MinimumWorkTime() const override { return 1; }
  std::int32_t MaximumWorkTime() const override { return 2; }
  std::shared_ptr<engine::Sprite> WorkIcon() const override { return nullptr; }
  std::shared_ptr<engine::Sprite> LargeWorkIcon() const override { return nullptr; }
  // Workers here are announced as "Mining", although the skill is Geology.
  varnhold::SkillType SkillType() const override { return SkillType::Geology; }
};

// Reduces each collected task to its title and its seconds after kNotifyNow, so a case can compare
// the whole list, order included. An exception from CollectTasks passes through to the caller,
// which the test for unexpected kinds relies on.
std::vector<std::pair<std::string, int>> NoticesOf(const std::vector<std::shared_ptr<PlayerTask>>& tasks) {
  NotifyRecipes recipes;
  auto mine = std::make_shared<NotifyMine>();
  auto plain = std::make_shared<StaticObject>();
  auto entries = NotificationManager::CollectTasks(
      tasks, kNotifyNow, [&](std::int32_t id) { return recipes.Find(id); },
      [&](std::int32_t id) -> std::shared_ptr<StaticObject> {
        // Object 50 can be worked at, 51 exists but cannot, and other ids are unknown.
        if (id == 50) return mine;
        if (id == 51) return plain;
        return nullptr;
      });
  std::vector<std::pair<std::string, int>> out;
  for (const Task& t : entries) {
    out.push_back(
        {NotificationManager::TitleOf(t), static_cast<int>((t.DeliveryTime - kNotifyNow).TotalSeconds())});
  }
  return out;
}

TEST(NotificationTasks, GroupingAndTitles) {
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<PlayerTask>> tasks;
    // Expected title and delivery in seconds after kNotifyNow; an empty list means that no notice
    // may come out.
    std::vector<std::pair<std::string, int>> notices;
  };
  // A merged notice takes the later end, so it never comes before the group is done: 120 and 140
  // give one notice at 140, while 120 and 420 stay two. The title names the item while the group
  // has one recipe and falls back to a general word such as "fish" or "equipment" when recipes
  // differ. In a mixed group the first task sets the wording: worker then recipe speaks of
  // workers, recipe then worker names Polished Stone.
  const Case cases[] = {
      {"ends within a minute: none", {NoticeRecipeTask(1, 30)}, {}},
      {"ends in two minutes", {NoticeRecipeTask(1, 120)}, {{"Your Trout has finished cooking", 120}}},
      {"two dishes 20 s apart",
       {NoticeRecipeTask(1, 120), NoticeRecipeTask(2, 140)},
       {{"Your fish has finished cooking", 140}}},
      {"two dishes 5 min apart",
       {NoticeRecipeTask(1, 120), NoticeRecipeTask(2, 420)},
       {{"Your Trout has finished cooking", 120}, {"Your Salmon has finished cooking", 420}}},
      {"several bars of one recipe", {NoticeRecipeTask(3, 120, 5)}, {{"Your Iron Bars are complete", 120}}},
      {"one bar", {NoticeRecipeTask(3, 120, 1)}, {{"Your Iron Bar is complete", 120}}},
      {"two smelting recipes together",
       {NoticeRecipeTask(3, 120), NoticeRecipeTask(4, 120)},
       {{"Your bars are complete", 120}}},
      {"two smithing recipes together",
       {NoticeRecipeTask(5, 120), NoticeRecipeTask(6, 120)},
       {{"Your equipment is complete", 120}}},
      {"several boots", {NoticeRecipeTask(6, 120, 2)}, {{"Your Iron Boots are complete", 120}}},
      {"the same recipe twice keeps its name",
       {NoticeRecipeTask(3, 120), NoticeRecipeTask(3, 130)},
       {{"Your Iron Bars are complete", 130}}},
      {"one worker", {NoticeWorkerTask(50, 120)}, {{"Your worker has finished Mining", 120}}},
      {"two workers",
       {NoticeWorkerTask(50, 120), NoticeWorkerTask(50, 150)},
       {{"Your workers have finished Mining", 150}}},
      {"worker first, then a recipe of its skill",
       {NoticeWorkerTask(50, 120), NoticeRecipeTask(7, 130)},
       {{"Your workers have finished Mining", 130}}},
      {"recipe first, then a worker of its skill",
       {NoticeRecipeTask(7, 120), NoticeWorkerTask(50, 130)},
       {{"Your Polished Stone is complete", 130}}},
      {"unknown recipe and object skipped", {NoticeRecipeTask(99, 120), NoticeWorkerTask(98, 120)}, {}},
  };
  // The wording follows the number of items: five of recipe 3 read "Iron Bars are", one reads
  // "Iron Bar is". Two tasks of one item each also count as several, and Iron Boots gets no second
  // plural ending.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NoticesOf(c.tasks), c.notices);
  }
}

TEST(NotificationTasks, AnUnexpectedDefinitionKindEndsTheList) {
  // Recipe 1 is valid and comes first, yet the caller gets no partial list: one wrong definition
  // fails the whole call.
  EXPECT_THROW(NoticesOf({NoticeRecipeTask(1, 120), NoticeRecipeTask(8, 120)}), std::logic_error);
  EXPECT_THROW(NoticesOf({NoticeWorkerTask(51, 120)}), std::logic_error);
}

// The tasks of the local player, as its tasks controller lists them.
class NotifyTasks : public Controller, public IPlayerTasksController {
 public:
  void Activate() override {}
  void Deactivate() override {}
  bool ShowNotification() const override { return false; }
  // Returns the public vector itself, so a test changes the player's tasks by assigning to it,
  // without adding the controller again.
  const std::vector<std::shared_ptr<PlayerTask>>& PlayerTasks() const override { return tasks; }
  void ClearAllAlerts() override {}
  void HideNotification() override {}
  std::vector<std::shared_ptr<PlayerTask>> tasks;
};

// Puts the settings, definitions, rewards and notification manager into a world. No local player
// is spawned here, so that a test can also check what happens without one.
class NotificationManagerTest : public MetaWorld {
 protected:
  NotificationManagerTest() {
    auto& common = world.Common();
    settings = &common.AddComponent<SettingsManager>();
    common.AddComponent<ItemDefinitionManager>();
    // The worker at object 60 resolves to this object. It has no skill set, which is why its title
    // ends in "None".
    common.AddComponent<StaticObjectDefinitionManager>().StubItem = std::make_shared<WorkStaticObject>();
    auto& rewardObject = world.Engine().CreateObject("NotifyRewards", &common);
    // The object stays inactive until HornCheck is set, so the reward manager does not start up
    // without it.
    rewardObject.SetActive(false);
    auto& rewards = rewardObject.AddComponent<RewardManager>();
    // Reads the horn member at the time of the call, so a test changes the answer just by writing
    // to that member.
    rewards.HornCheck = [this](const std::string&) { return horn; };
    rewardObject.SetActive(true);
    manager = &common.AddComponent<NotificationManager>();
    world.Pump();
  }

  engine::Platform& Device() { return world.Engine().platform(); }
  const std::vector<engine::LocalNotificationService::Scheduled>& Scheduled() {
    return Device().localNotifications.ScheduledNotifications();
  }

  SettingsManager* settings = nullptr;
  NotificationManager* manager = nullptr;
  // The local player's tasks controller, shared by every spawn of the test.
  std::shared_ptr<NotifyTasks> tasksController = std::make_shared<NotifyTasks>();
  // Has to be declared after tasksController: members are initialised in declaration order, and
  // this reference is bound to what that pointer holds.
  NotifyTasks& tasks = *tasksController;
  DailyMountHornCheck horn{true, true, TimeSpan::FromMinutes(30)};
};

TEST_F(NotificationManagerTest, RegistersItsChannelAndFiresAtTheServerMomentInLocalTime) {
  const engine::NotificationChannel* channel = Device().localNotifications.FindChannel("game_channel0");
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->name, "Default Channel");
  EXPECT_EQ(channel->description, "Generic notifications");
  EXPECT_EQ(channel->importance, engine::NotificationImportance::High);
  EXPECT_FALSE(channel->canShowBadge);
  EXPECT_TRUE(channel->enableLights && channel->enableVibration);
  // The device 10 minutes behind the server, two hours east of universal time.
  world.SetServerTimeOffset(TimeSpan::FromMinutes(10));
  Device().timeZone.SetFixedOffsetMinutes(120);
  const DateTime serverTime(2026, 3, 1, 18, 0, 0, DateTimeKind::Utc);
  NotificationManager::DoSendNotification("Ready", serverTime);
  ASSERT_EQ(Scheduled().size(), 1u);
  const engine::LocalNotification& n = Scheduled()[0].notification;
  // 18:00 on the server is 17:50 on the device, whose clock is 10 minutes behind, and two hours
  // east makes that 19:50 local. Without the first step the notice would come 10 minutes late.
  EXPECT_EQ(n.fireTimeLocalTicks, DateTime(2026, 3, 1, 19, 50, 0).Ticks());
  EXPECT_EQ(n.title, "Ready");
  EXPECT_EQ(n.text, "Tap here to play!");
  EXPECT_EQ(n.smallIcon, "small_icon");
  EXPECT_EQ(n.largeIcon, "dragon_icon");
  EXPECT_EQ(Scheduled()[0].channelId, "game_channel0");
}

TEST_F(NotificationManagerTest, LeavingSchedulesTheHornAndTasksComingBackOrSpawningCancels) {
  Device().SetFocused(false);
  EXPECT_TRUE(Scheduled().empty()) << "no local player yet";
  // Focus is given back so that the next loss of it is a real change.
  Device().SetFocused(true);
  auto local = MakeLocal([this](PlayerEntity& p) { p.AddController(tasksController); });
  world.Pump();
  // Only a lower bound is checked, because regaining focus above may already have cancelled once.
  const int cancelledAtSpawn = Device().localNotifications.cancelAllCount;
  EXPECT_GE(cancelledAtSpawn, 1);
  tasks.tasks = {NoticeWorkerTask(60, 600)};
  // The helper counts from the fixed kNotifyNow, which is not this world's clock. The end is
  // therefore set again to ten minutes after the server's present time, well past the one-minute
  // range in which tasks give no notice.
  for (auto& task : tasks.tasks) task->TaskEndTime = world.ServerUtcNow() + TimeSpan::FromMinutes(10);

  struct Case {
    const char* name;
    bool taskSetting;
    bool hornReady;
    // In the order of scheduling: the horn comes before the tasks.
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {"both",
       true,
       false,
       {"Your free daily mount horn is ready to collect", "Your worker has finished None"}},
      {"tasks switched off", false, false, {"Your free daily mount horn is ready to collect"}},
      {"the horn collectable", true, true, {"Your worker has finished None"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings->TaskNotification = c.taskSetting;
    // Failing requirements mean that the horn cannot be collected yet, so a reminder is due. A
    // horn that is ready now needs none.
    horn.FailingRequirements = !c.hornReady;
    Device().SetFocused(false);
    std::vector<std::string> titles;
    for (const auto& s : Scheduled()) titles.push_back(s.notification.title);
    EXPECT_EQ(titles, c.titles);
    // Read after the notices are scheduled, so the difference below is the cancelling done by the
    // return of focus alone, exactly once.
    const int before = Device().localNotifications.cancelAllCount;
    Device().SetFocused(true);
    EXPECT_EQ(Device().localNotifications.cancelAllCount, before + 1);
    EXPECT_TRUE(Scheduled().empty());
  }
  // The horn fires at its due time on the server's clock.
  horn.FailingRequirements = true;
  // With no server offset and no zone offset, local fire time equals server time, so the due time
  // can be compared directly. The match is to the tick and needs the world's clock to stand still
  // between the call and the check.
  world.SetServerTimeOffset(TimeSpan());
  Device().timeZone.SetFixedOffsetMinutes(0);
  NotificationManager::SendRewardNotifications();
  ASSERT_EQ(Scheduled().size(), 1u);
  EXPECT_EQ(Scheduled()[0].notification.fireTimeLocalTicks,
            (world.ServerUtcNow() + TimeSpan::FromMinutes(30)).Ticks());
  // A new spawn of the local player withdraws everything.
  MakeLocal();
  // Focus does not change here, so the spawn alone has to clear the horn notice scheduled just
  // above.
  world.Pump();
  EXPECT_TRUE(Scheduled().empty());
}

}  // namespace
}  // namespace varnhold
