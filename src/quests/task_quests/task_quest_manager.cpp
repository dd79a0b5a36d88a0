/*
 * Loads the task-quest bundle into a table by server id and derives from it a second table, from
 * entity spawner id to the object that spawner shows. LoadTaskQuests drives both steps, and
 * BuildSpawnerMap reads what BuildTables leaves behind, so their order matters. Each table is
 * filled in a local map and then moved into place. The spawner lookup is offered through the
 * ITaskSpawnSource slot, which Awake fills and OnDestroy clears.
 */
#include "quests/task_quests/task_quest_manager.h"

#include <unordered_set>

#include "core/definitions/data_assets.h"
#include "core/definitions/task_quests.h"
#include "core/scenes/loading_progress.h"
#include "engine/engine.h"
#include "shared/util/logger.h"

namespace varnhold {

void TaskQuestManager::Awake() {
  AwakeAsLoader(*this, LoadingProgress::TaskQuests);
  _loaded = false;
  // A manager that is not the current Instance leaves the slot alone.
  if (Instance() == this) engine().singletons().Set(typeid(ITaskSpawnSource), engine::Ref<engine::Component>(this));
}

void TaskQuestManager::OnDestroy() {
  ReleaseHandle();
  // Cleared only while it still points here, so a source registered since then stays.
  if (engine().singletons().Get(typeid(ITaskSpawnSource)).get() == this)
    engine().singletons().Set(typeid(ITaskSpawnSource), {});
}

engine::Routine TaskQuestManager::LoadTaskQuests() {
  LoaderSpec spec;
  spec.Address = DataAssetPath;
  spec.LoadingText = "Task Quests";
  spec.StartInfo = "Loading Task Quests";
  spec.EndInfo = "Finished Task Quests";
  auto nested = RunLoad(
      engine::Ref<engine::Object>(this), spec,
      [this](engine::DataAsset& asset) {
        if (auto* group = dynamic_cast<BundleGroupDataBase*>(&asset)) BuildTables(*group);
      },
      [this] { BuildSpawnerMap(); });
  co_yield nested;
}

void TaskQuestManager::BuildTables(BundleGroupDataBase& groupBase) {
  auto* group = dynamic_cast<BundleGroupData<TaskData>*>(&groupBase);
  if (!group) {
    Logger::Instance().LogError(std::string(DataAssetPath).append(": not a group of tasks"), false, false);
    return;
  }
  std::unordered_map<std::int32_t, std::shared_ptr<TaskQuest>> tasks;
  std::unordered_set<const TaskData*> seen;
  for (std::size_t i = 0; i < group->Objects.size(); ++i) {
    const auto& entry = group->Objects[i];
    // Null entries, id 0 and a repeat of the same object are passed over silently; two different
    // objects sharing an id, say 12 and 12, are logged below.
    if (!entry || entry->ServerId() == 0 || !seen.insert(entry.get()).second) continue;
    auto task = std::dynamic_pointer_cast<TaskQuest>(entry);
    if (!task) {
      Logger::Instance().LogError(std::string(DataAssetPath).append(": Objects[") + std::to_string(i) +
                                      "]: not a task quest (entry skipped)",
                                  false, false);
      continue;
    }
    // Two definitions under one id: the first stays, the other is named.
    if (!tasks.emplace(task->ServerId(), task).second) {
      Logger::Instance().LogError(std::string(DataAssetPath).append(": task quest id ") +
                                      std::to_string(task->ServerId()) + " is used twice (later entry skipped)",
                                  false, false);
    }
  }
  // The table shares ownership of its definitions, so they outlive the group's own references,
  // dropped next.
  _taskQuests = std::move(tasks);
  group->DropObjects();
  Progress = 1.0f;
}

void TaskQuestManager::BuildSpawnerMap() {
  std::unordered_map<std::int32_t, std::int32_t> spawners;
  for (const auto& [id, task] : _taskQuests) {
    // Only find-items tasks name spawners; a spawner listed twice keeps the value written last.
    auto* find = dynamic_cast<FindItemsTaskQuest*>(task.get());
    if (!find) continue;
    for (const auto& entry : find->FindItemsTaskQuestData.ItemsToFind)
      spawners[entry.EntitySpawnerServerId] = entry.SpawnObjectServerId;
  }
  _entitySpawnerToSpawnedId = std::move(spawners);
}

std::shared_ptr<TaskQuest> TaskQuestManager::GetTaskQuest(std::int32_t serverId) const {
  auto it = _taskQuests.find(serverId);
  if (it != _taskQuests.end()) return it->second;
  Logger::Instance().LogError("Could not find TaskQuest. ID: " + std::to_string(serverId), true, false);
  return nullptr;
}

// An unknown spawner is an ordinary answer here, none without a log, whereas GetTaskQuest logs a
// missing id.
std::optional<std::int32_t> TaskQuestManager::GetSpawnedId(std::int32_t entitySpawnerId) {
  auto it = _entitySpawnerToSpawnedId.find(entitySpawnerId);
  if (it == _entitySpawnerToSpawnedId.end()) return std::nullopt;
  return it->second;
}

}  // namespace varnhold
