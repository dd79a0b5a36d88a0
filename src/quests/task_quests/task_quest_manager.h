#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "core/definitions/definition_loader.h"
#include "core/scenes/scene_singleton.h"
#include "entities/statics/itask_spawn_source.h"

namespace varnhold {

class BundleGroupDataBase;
class TaskQuest;

// Every task-quest definition by server id, loaded once at start-up, and which static object each task
// spawner of the search tasks shows.
class TaskQuestManager : public SceneSingleton<TaskQuestManager>, public DefinitionLoader, public ITaskSpawnSource {
 public:
  static constexpr const char* DataAssetPath = "Assets/Data/BundleGroupData_Tasks.asset";

  using SceneSingleton<TaskQuestManager>::Instance;

  engine::Routine LoadTaskQuests();
  engine::Routine Load() { return LoadTaskQuests(); }
  // None, with an error, for an id no definition has.
  std::shared_ptr<TaskQuest> GetTaskQuest(std::int32_t serverId) const;
  std::optional<std::int32_t> GetSpawnedId(std::int32_t entitySpawnerId) override;

  void BuildTables(BundleGroupDataBase& group);
  void BuildSpawnerMap();
  std::size_t Count() const { return _taskQuests.size(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  std::unordered_map<std::int32_t, std::shared_ptr<TaskQuest>> _taskQuests;
  std::unordered_map<std::int32_t, std::int32_t> _entitySpawnerToSpawnedId;
};

}  // namespace varnhold
