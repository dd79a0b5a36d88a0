#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/definitions/npc.h"
#include "quests/highlights/highlight_data.h"
#include "shared/quests/player_task_quest.h"

namespace varnhold {

class QuestMarkerSystem;

// One kind of map highlight for the shown map, worked out from the filtered quest or task quest.
class IHighlightDataCalculator {
 public:
  virtual ~IHighlightDataCalculator() = default;
  virtual std::optional<MapEntitiesHighlightData> Calculate(QuestMarkerSystem& markerSystem) = 0;
};

class HighlightDataCalculatorHelpers {
 public:
  // The map links on the shown map that lead towards the records' entities on other maps (none when no
  // entity is on another map).
  static std::optional<MapEntityList> GetEntrancesToEntities(std::int32_t mapId,
                                                             const std::vector<HighlightsData>& highlights);
  // Whether the local player holds the task and it is complete or expired.
  static bool IsTaskCompleteOrExpired(const TaskQuestDefinition& definition);
};

class TaskEnemiesHighlightDataCalculator : public IHighlightDataCalculator {
 public:
  std::optional<MapEntitiesHighlightData> Calculate(QuestMarkerSystem& markerSystem) override;
  static MapEntityList GetEnemiesWithTrackedTask(const TaskQuestDefinition& definition, std::int32_t mapId,
                                                 std::int32_t configId);
};

class TaskMasterNpcHighlightDataCalculator : public IHighlightDataCalculator {
 public:
  std::optional<MapEntitiesHighlightData> Calculate(QuestMarkerSystem& markerSystem) override;
};

class TaskEntitySpawnerHighlightDataCalculator : public IHighlightDataCalculator {
 public:
  std::optional<MapEntitiesHighlightData> Calculate(QuestMarkerSystem& markerSystem) override;
  static MapEntityList GetEntitySpawnersWithTask(const TaskQuestDefinition& definition, std::int32_t mapId,
                                                 std::int32_t configId);
};

// Holds the task masters of every map, gathered at each local-player spawn.
class TaskEntranceHighlightDataCalculator : public IHighlightDataCalculator, public IInitializable {
 public:
  void Initialize() override;
  std::optional<MapEntitiesHighlightData> Calculate(QuestMarkerSystem& markerSystem) override;
  bool Initialized() const { return _initialized; }

 private:
  std::optional<MapEntityList> GetEntrancesWithTrackedTask(const TaskQuestDefinition& definition,
                                                           std::int32_t mapId);
  std::vector<std::int32_t> _allTaskMasterNpcs;
  bool _initialized = false;
};

class QuestEntitiesHighlightDataCalculator : public IHighlightDataCalculator {
 public:
  // What the quest's next targets are on the shown map, with the kind of the first target.
  struct EntitiesWithQuestData {
    MapEntityList MapEntities;
    varnhold::EntityType EntityType = varnhold::EntityType::StaticEntity;
    NpcTypes NpcType = NpcTypes::None;
    bool ShowPathTo = false;
  };

  std::optional<MapEntitiesHighlightData> Calculate(QuestMarkerSystem& markerSystem) override;
  static std::optional<EntitiesWithQuestData> GetEntitiesWithQuest(const std::string& questId, std::int32_t mapId,
                                                                   std::int32_t configId);
};

class QuestEntranceHighlightDataCalculator : public IHighlightDataCalculator {
 public:
  std::optional<MapEntitiesHighlightData> Calculate(QuestMarkerSystem& markerSystem) override;
};

}  // namespace varnhold
