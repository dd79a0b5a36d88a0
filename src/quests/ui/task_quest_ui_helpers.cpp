/*
 * Gives the task screens common access to the local player's tasks, membership, the clock and task
 * definitions, and builds the ordered list they show. Lookups that go through the player or a
 * manager answer null or false when it is missing, so callers check the result. The one piece of
 * state is the map-opening function.
 */
#include "quests/ui/task_quest_ui_helpers.h"

#include <algorithm>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/task_quests.h"
#include "core/services/inetwork_manager.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_social_sources.h"
#include "quests/task_quests/player_task_quest_controller.h"
#include "quests/task_quests/task_quest_manager.h"

namespace varnhold {

PlayerTaskQuestController* TaskQuestUi::LocalTasks() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  return local ? local->GetController<PlayerTaskQuestController>() : nullptr;
}

bool TaskQuestUi::IsLocalMember() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  const auto* membership = local ? local->FindController<IPlayerMembershipSource>() : nullptr;
  return membership && membership->IsMembershipActive();
}

DateTime TaskQuestUi::ServerNow() { return INetworkManager::ServerUtcNowOrDevice(); }

std::shared_ptr<TaskQuest> TaskQuestUi::FindTask(std::int32_t serverId) {
  TaskQuestManager* manager = TaskQuestManager::Instance();
  return manager ? manager->GetTaskQuest(serverId) : nullptr;
}

std::shared_ptr<Item> TaskQuestUi::RewardChest(const TaskQuest& task, bool daily) {
  const auto& chest = daily ? task.TaskQuestData.DailyRewardChest : task.TaskQuestData.NormalRewardChest;
  if (!chest || !chest->IsValidItem()) return nullptr;
  // The item the reference itself yields is preferred; if that is not an Item, the definition is
  // looked up by its id.
  if (auto resolved = std::dynamic_pointer_cast<Item>(chest->GetItem())) return resolved;
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  return items ? items->GetItem(chest->GetItemId()) : nullptr;
}

std::string TaskQuestUi::JoinLocations(const std::vector<std::string>& locations) {
  std::string joined;
  for (const auto& place : locations) {
    // The separator depends on the text so far, so empty names at the front add no comma: "",
    // "Mill", "Dock" gives "Mill, Dock".
    if (!joined.empty()) joined += ", ";
    joined += place;
  }
  return joined;
}

std::vector<PlayerTaskQuest> TaskQuestUi::OrderedTasks(const PlayerTaskQuestController& tasks) {
  // Difficulty is looked up once per task and carried along, so the comparison needs no definition
  // lookups.
  struct Entry {
    PlayerTaskQuest task;
    TaskQuestDifficulty difficulty;
  };
  std::vector<Entry> entries;
  for (const auto& [slot, task] : tasks.PlayerTaskQuests()) {
    auto definition = FindTask(task.ServerId);
    entries.push_back({task, definition ? definition->TaskQuestData.Difficulty : TaskQuestDifficulty::Easy});
  }
  // The sort must be stable, as tasks that tie on both keys keep the controller's order. The daily
  // flag outranks difficulty, so a hard daily task still comes before an easy normal one.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.task.IsDaily != b.task.IsDaily) return a.task.IsDaily;
    return a.difficulty < b.difficulty;
  });
  std::vector<PlayerTaskQuest> ordered;
  ordered.reserve(entries.size());
  for (auto& entry : entries) ordered.push_back(std::move(entry.task));
  return ordered;
}

std::function<void(const TaskQuestDefinition&, PlayerTaskQuestSlotType)>& TaskQuestUi::OpenTaskMap() {
  // Returned by reference, so the client installs its function by assigning to the result.
  static std::function<void(const TaskQuestDefinition&, PlayerTaskQuestSlotType)> open;
  return open;
}

}  // namespace varnhold
