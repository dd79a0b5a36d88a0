/*
 * Drives a PlayerTasksController with packets from a test server and checks what it then holds and
 * announces. Spawn builds the local player around a starting job list and begins recording its
 * events; Update and Remove wrap a job or a slot in a packet, and Receive addresses, sends and
 * pumps it. The tests read the effects back from the job list, the recorded events, the queued
 * info popups, the notification flag and the engine log. Packets follow Spawn, which supplies both
 * the controller and the recording.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/static_object.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/events/event_data.h"
#include "entities/players/player_world.h"
#include "inventory/player_tasks_controller.h"
#include "shared/packets/server/work_packets.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

// 799 and 999 are left out of the tables built by the fixture, so a job naming them points at no
// known definition.
constexpr std::int32_t kJobRock = 700, kJobStation = 701, kJobUnknownObject = 799;
constexpr std::int32_t kJobRecipe = 900, kJobUnknownRecipe = 999, kJobGem = 901, kJobBetterGem = 902;

// The remaining count is stored as TotalItemCount, and zero marks a job that has finished. A
// recipe id of zero stands for a job without a recipe, such as gathering at the rock.
std::shared_ptr<PlayerTask> Job(PlayerTaskSlotType slot, std::int32_t objectId, std::int32_t recipeId,
                                std::int32_t remaining) {
  auto task = std::make_shared<PlayerTask>();
  task->SlotType = slot;
  task->WorkStaticObjectId = objectId;
  task->RecipeItemId = recipeId;
  task->TotalItemCount = remaining;
  return task;
}

// The local player with a job list, a rock and a station to work at, one recipe, and the info popups.
class PlayerJobs : public PlayerWorld {
 protected:
  PlayerJobs() {
    auto& defs = world.Engine().CreateObject("JobDefinitions");
    BundleGroupData_StaticObjects statics;
    auto rock = std::make_shared<ExhaustibleStaticObject>();  // no requirement: a gathering job
    rock->ServerData().ServerId = kJobRock;
    auto station = std::make_shared<StaticObject>();
    station->ServerData().ServerId = kJobStation;
    statics.Objects = {rock, station};
    defs.AddComponent<StaticObjectDefinitionManager>().BuildTables(statics);
    BundleGroupData_Items items;
    // The recipe id must stay first in this list: the static cast after the loop takes Objects[0]
    // for a RecipeItem without checking it.
    for (std::int32_t id : {kJobRecipe, kJobGem, kJobBetterGem}) {
      std::shared_ptr<Item> item = id == kJobRecipe ? std::make_shared<RecipeItem>() : std::make_shared<Item>();
      item->ServerData().ServerId = id;
      items.Objects.push_back(item);
    }
    std::static_pointer_cast<RecipeItem>(items.Objects[0])->RecipeData.SkillType = SkillType::Cooking;
    defs.AddComponent<ItemDefinitionManager>().BuildTables(items);
    // No info popup view: the shown texts stay queued where the test reads them.
    popups = &world.Engine().CreateObject("JobPopups").AddComponent<PopupManager>();
    world.Pump();
  }

  // The controller gets its jobs while the player is being made, and recording starts afterwards,
  // so events of the initial list are not in the log. The returned reference belongs to the
  // player, which the fixture keeps alive through its local member.
  PlayerTasksController& Spawn(PlayerTasksController::TaskList jobs) {
    Player p = MakeLocal([&](PlayerEntity& player) {
      player.AddController(std::make_shared<PlayerTasksController>(std::move(jobs)));
    });
    local = p.entity;
    Record(*local, "job", {EventType::PlayerTaskUpdate, EventType::PlayerTaskAdd,
                           EventType::PlayerTaskAlertsModified, EventType::EnhanceResult});
    // Record keeps only a tag and a number, so the enhancement's data is caught separately. The
    // cast leaves null if the event carries another type, which the test's ASSERT_TRUE then
    // reports.
    local->EventInstanceObserver()->Subscribe(EventType::EnhanceResult, [this](const std::shared_ptr<IEventData>& d) {
      enhance = std::dynamic_pointer_cast<EnhanceResultEventData>(d);
    });
    return *local->GetController<PlayerTasksController>();
  }

  template <class T>
  void Receive(std::shared_ptr<T> message) {
    // The packet is stamped with the local player's id, and the pump lets it take effect before
    // the caller checks anything.
    message->ServerInstanceId = world.LocalPlayerId();
    world.Server().Send(message);
    world.Pump();
  }
  // The same packet starts a job and changes a running one; whether the slot is already taken
  // decides which of the two it is.
  void Update(std::shared_ptr<PlayerTask> task) {
    auto message = std::make_shared<ServerUpdatePlayerTaskPacket>();
    message->PlayerTask = std::move(task);
    Receive(message);
  }
  void Remove(PlayerTaskSlotType slot) {
    auto message = std::make_shared<ServerRemovePlayerTaskPacket>();
    message->TaskSlotType = slot;
    Receive(message);
  }
  // Writes slot numbers in list order, with "!" for an alert and a space after each: slot 0 quiet
  // and slot 1 alerted give "0 1! ". The trailing space is part of the expected strings.
  std::string Slots(const PlayerTasksController& tasks) const {
    std::string line;
    for (const auto& t : tasks.PlayerTasks())
      line += std::to_string(static_cast<int>(t->SlotType)) + (t->DisplayAlert ? "! " : " ");
    return line;
  }

  PopupManager* popups = nullptr;
  std::shared_ptr<PlayerEntity> local;
  std::shared_ptr<EnhanceResultEventData> enhance;
};

TEST_F(PlayerJobs, TheServersJobMessagesKeepOneJobPerSlotAndRaiseTheirEvents) {
  PlayerTasksController& tasks = Spawn({Job(PlayerTaskSlotType::First, kJobRock, 0, 0)});
  // A finished job at spawn lights the badge, not the job's own alert.
  EXPECT_TRUE(tasks.ShowNotification());
  EXPECT_EQ(Slots(tasks), "0 ");
  // Lowered by hand so that the later step where a job finishes can be seen raising it again.
  tasks.SetShowNotification(false);

  // The expected state after one step. The events are those of that step alone, while the popup
  // count runs on from the steps before.
  struct Step {
    const char* name;
    std::function<void()> act;
    const char* slots;
    std::vector<std::string> events;
    std::size_t popups;
    bool notification;
  };
  // The numbers are event types as Record writes them: 40 announces a new job and 7 a change to
  // the jobs.
  const std::string update = "job 7", add = "job 40";
  // The steps share one controller and build on each other, so their order matters: the second
  // worker must be hired before its update can clear the alert and its last update can finish it.
  const Step steps[] = {
      {"a worker hired at the rock", [&] { Update(Job(PlayerTaskSlotType::Second, kJobRock, 0, 5)); }, "0 1! ",
       {add, update}, 1, false},
      {"a recipe started", [&] { Update(Job(PlayerTaskSlotType::Third, kJobStation, kJobRecipe, 3)); },
       "0 1! 2! ", {add, update}, 2, false},
      {"a running job's update clears its alert", [&] { Update(Job(PlayerTaskSlotType::Second, kJobRock, 0, 4)); },
       "0 1 2! ", {update}, 2, false},
      {"the job finishes", [&] { Update(Job(PlayerTaskSlotType::Second, kJobRock, 0, 0)); }, "0 1! 2! ",
       {update}, 2, true},
      {"a removal", [&] { Remove(PlayerTaskSlotType::First); }, "1! 2! ", {update}, 2, true},
      {"a removal of an empty slot", [&] { Remove(PlayerTaskSlotType::Sixth); }, "1! 2! ", {}, 2, true},
  };
  for (const Step& s : steps) {
    events.clear();
    s.act();
    EXPECT_EQ(Slots(tasks), s.slots) << s.name;
    EXPECT_EQ(events, s.events) << s.name;
    EXPECT_EQ(popups->InfoMessages().size(), s.popups) << s.name;
    EXPECT_EQ(tasks.ShowNotification(), s.notification) << s.name;
  }
  // Stops the test here if a popup is lacking, because the next lines index both.
  ASSERT_EQ(popups->InfoMessages().size(), 2u);
  // The rock's job has no recipe and is titled Gathering; the station's job takes its title from
  // the recipe's skill, Cooking.
  EXPECT_EQ(popups->InfoMessages()[0], "<color=#00FFFFFF>Gathering</color> Task Started");
  EXPECT_EQ(popups->InfoMessages()[1], "<color=#00FFFFFF>Cooking</color> Task Started");

  events.clear();
  tasks.HideNotification();
  tasks.HideNotification();  // already hidden: nothing to announce
  tasks.ClearAllAlerts();
  EXPECT_EQ(Slots(tasks), "1 2 ");
  // Three calls leave two events: one from the first hide and one from clearing the alerts.
  EXPECT_EQ(events, (std::vector<std::string>{"job 60", "job 60"}));
  // Two jobs are held at this point, so the total is not the length of the job list.
  EXPECT_EQ(tasks.GetTotalSlotsCount(), 3);
}

// A job that cannot be described is still a job: it is stored, alerted and announced, and just its
// popup is dropped.
TEST_F(PlayerJobs, AJobAtAnUnknownObjectOrRecipeIsKeptWithoutItsPopup) {
  PlayerTasksController& tasks = Spawn({});
  EXPECT_FALSE(tasks.ShowNotification());
  Update(Job(PlayerTaskSlotType::First, kJobUnknownObject, 0, 5));
  Update(Job(PlayerTaskSlotType::Second, kJobStation, kJobUnknownRecipe, 5));
  Update(Job(PlayerTaskSlotType::Third, kJobStation, 0, 5));  // a station is no work object
  EXPECT_EQ(Slots(tasks), "0! 1! 2! ");
  // For a new job the add comes before the update, three times over.
  EXPECT_EQ(events, (std::vector<std::string>{"job 40", "job 7", "job 40", "job 7", "job 40", "job 7"}));
  EXPECT_TRUE(popups->InfoMessages().empty());
  EXPECT_TRUE(world.Engine().log().Contains("names no known work object 799"));
  EXPECT_TRUE(world.Engine().log().Contains("names no known recipe 999"));
}

TEST_F(PlayerJobs, AnEnhancementResultIsPassedOnWithItsItems) {
  PlayerTasksController& tasks = Spawn({});
  auto result = std::make_shared<ServerEnhanceResultRecipeWorkEntityPacket>();
  result->Success = true;
  result->StartId = kJobGem;
  result->ResultId = kJobBetterGem;
  Receive(result);
  ASSERT_TRUE(enhance);
  EXPECT_TRUE(enhance->Success);
  // The start item is checked by its id, the result item by the definition it was resolved to.
  EXPECT_EQ(enhance->StartItem->ItemId, kJobGem);
  ASSERT_TRUE(enhance->ResultItem->Item);
  EXPECT_EQ(enhance->ResultItem->Item->ServerData().ServerId, kJobBetterGem);
  // An enhancement result must not leave a job behind in the list.
  EXPECT_TRUE(tasks.PlayerTasks().empty());
}

TEST_F(PlayerJobs, JobsAtAnObjectAreListedForTheLocalPlayer) {
  // Before a player exists the answer is a null pointer, which callers must tell apart from the
  // empty list given later for an object without jobs.
  EXPECT_EQ(PlayerTaskHelpers::GetAllTasksOfType(nullptr), nullptr);  // no local player
  Spawn({Job(PlayerTaskSlotType::First, kJobRock, 0, 2), Job(PlayerTaskSlotType::Second, kJobStation, kJobRecipe, 1),
         Job(PlayerTaskSlotType::Third, kJobRock, 0, 0)});
  StaticObjectDefinitionManager& statics = *StaticObjectDefinitionManager::Instance();
  auto slotsOf = [](const std::shared_ptr<PlayerTasksController::TaskList>& list) {
    std::string line;
    for (const auto& t : *list) line += std::to_string(static_cast<int>(t->SlotType));
    return line;
  };
  // Slot 2 is listed although its job has finished: the filter goes by object and not by what
  // remains.
  EXPECT_EQ(slotsOf(PlayerTaskHelpers::GetAllTasksOfType(statics.GetStaticObjectDefinition(kJobRock).get())), "02");
  EXPECT_EQ(slotsOf(PlayerTaskHelpers::GetAllTasksOfType(nullptr)), "012");
  // A null definition lists all three jobs, as the line above shows, so an empty result here also
  // needs the lookup of an unregistered id to return something other than null.
  auto none = PlayerTaskHelpers::GetAllTasksOfType(statics.GetStaticObjectDefinition(kJobUnknownObject).get());
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->empty());
}

}  // namespace
}  // namespace varnhold
