#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shared/quests/player_task_quest.h"
#include "shared/time/date_time.h"

namespace varnhold {

class Item;
class PlayerTaskQuestController;
class TaskQuest;

// What every task view reads alike: the local player's tasks, the server clock, definitions and their
// reward chests, and the order in which held tasks are listed.
struct TaskQuestUi {
  // Countdowns read hours (whole days added), minutes and seconds.
  static constexpr const char* kCountdownFormat = "hh\\:mm\\:ss";

  static PlayerTaskQuestController* LocalTasks();
  static bool IsLocalMember();
  static DateTime ServerNow();
  // None, logged by the manager, for an id the client does not know.
  static std::shared_ptr<TaskQuest> FindTask(std::int32_t serverId);
  // The daily or the normal chest of the task as an item definition; none when it has none.
  static std::shared_ptr<Item> RewardChest(const TaskQuest& task, bool daily);
  static std::string JoinLocations(const std::vector<std::string>& locations);
  // Daily tasks first, then by difficulty (easiest first), otherwise in slot order; a task whose
  // definition is unknown counts as easy.
  static std::vector<PlayerTaskQuest> OrderedTasks(const PlayerTaskQuestController& tasks);

  // Opens the filtered map on a task's targets (the slot None for an offer); installed by the client,
  // nothing happens without it.
  static std::function<void(const TaskQuestDefinition&, PlayerTaskQuestSlotType)>& OpenTaskMap();
};

}  // namespace varnhold
