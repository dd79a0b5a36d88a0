#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shared/items/item_links.h"
#include "shared/npcs/npc_data.h"
#include "shared/quests/player_task_quest.h"

namespace varnhold {

// Static data of a task-quest definition; the kinds below add what their targets need.
struct TaskQuestData {
  virtual ~TaskQuestData() = default;

  TaskQuestType Type = TaskQuestType::KillMobs;
  TaskQuestDifficulty Difficulty = TaskQuestDifficulty::Easy;
  TaskQuestLevelRange LevelRange = TaskQuestLevelRange::Bronze;
  // The reward for a normal and for a daily completion.
  std::shared_ptr<ItemDefinition> NormalRewardChest;
  std::shared_ptr<ItemDefinition> DailyRewardChest;
};

// How many of a target tier.
struct AmountTaskQuestData {
  std::int32_t Tier = 0;
  std::int32_t Amount = 0;
};

struct KillMobsTaskQuestData : TaskQuestData {
  std::vector<AmountTaskQuestData> KillCounts;
};

struct FetchItemsTaskQuestData : TaskQuestData {
  std::vector<AmountTaskQuestData> FetchCounts;
};

struct KillBossTaskQuestData : TaskQuestData {
  std::vector<std::int32_t> AllowedTiers;
};

struct FindItemsData {
  std::int32_t EntitySpawnerServerId = 0;
  std::int32_t SpawnObjectServerId = 0;
  std::int32_t AmountToFind = 0;
  // Shown to the player.
  std::string SearchLocation;
};

struct FindItemsTaskQuestData : TaskQuestData {
  std::vector<FindItemsData> ItemsToFind;
};

struct TaskMobGroupData {
  std::int32_t CombatLevel = 0;
  std::int32_t Tier = 0;
  bool IsBoss = false;
  bool IsUnique = false;
  // Names of the zones where the group lives.
  std::vector<std::string> Zones;
  std::vector<NpcDefinition> MobGroup;
  std::vector<ItemDefinition> GarbageItems;
};

}  // namespace varnhold
