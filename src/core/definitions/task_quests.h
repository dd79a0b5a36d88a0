/*
 * Gives four kinds of task one abstract interface, so that code can ask a TaskQuest for its texts,
 * amounts, locations and entities without knowing the kind. A player's target and progress are
 * arguments of const methods, so one definition can answer for many tasks. Raw progress differs by
 * kind: three kinds pass it through as the amount, while the area search packs it as bits. Callers
 * therefore convert it with GetProgressAmount before setting it beside GetTargetAmount, but hand
 * the raw number to the other methods.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/definitions/data_assets.h"
#include "shared/map/map_entity_asset.h"
#include "shared/quests/task_quest_data.h"

namespace varnhold {

// A task definition the server hands out: kill mobs of a group, fetch items they drop, kill a boss, or
// search an area. The target id and the progress number come from the server; the kind only reads them.
class TaskQuest : public TaskData {
 public:
  // The type is written with its namespace because the member bears the same name and hides it
  // inside the class. The derived kinds declare their own records the same way, and each carries
  // this common record beside its own.
  varnhold::TaskQuestData TaskQuestData;

  // Raw progress goes in and the number of things done comes out; the two are equal only for kinds
  // that return their argument unchanged.
  virtual std::int32_t GetProgressAmount(std::int32_t progress) const = 0;
  virtual std::int32_t GetTargetAmount(std::int32_t targetId) const = 0;
  virtual std::string GetTaskName(std::int32_t targetId) const = 0;
  // Expects the raw progress, not the result of GetProgressAmount: a mask of 5 reduced to the
  // amount 2 no longer tells which objects were found.
  virtual bool IsCompleted(std::int32_t targetId, std::int32_t progress) const = 0;
  virtual std::string GetTaskProgressText(std::int32_t targetId, std::int32_t progress) const = 0;
  virtual std::string GetTaskDescription(std::int32_t targetId) const = 0;
  virtual std::string GetTipText(std::int32_t targetId, std::int32_t progress) const = 0;
  virtual std::vector<std::string> GetTaskLocations(std::int32_t targetId) const = 0;
  // Those of `entityIds` that serve this task.
  virtual std::vector<std::int32_t> HasTaskWithEntities(const std::vector<std::int32_t>& entityIds,
                                                        std::int32_t targetId) const = 0;
  // The world entities to point at, and their kind.
  virtual std::vector<std::int32_t> GetTaskEntities(std::int32_t targetId, EntityType& entityType) const = 0;
};

// Progress is the amount itself, so 7 means 7. The amount needed is looked up by target id, so the
// same progress may complete one target and not another.
class KillMobsTaskQuest : public TaskQuest {
 public:
  varnhold::KillMobsTaskQuestData KillMobsTaskQuestData;

  std::int32_t GetProgressAmount(std::int32_t progress) const override { return progress; }
  std::int32_t GetTargetAmount(std::int32_t targetId) const override;
  std::string GetTaskName(std::int32_t targetId) const override;
  bool IsCompleted(std::int32_t targetId, std::int32_t progress) const override;
  std::string GetTaskProgressText(std::int32_t targetId, std::int32_t progress) const override;
  std::string GetTaskDescription(std::int32_t targetId) const override;
  std::string GetTipText(std::int32_t targetId, std::int32_t progress) const override;
  std::vector<std::string> GetTaskLocations(std::int32_t targetId) const override;
  std::vector<std::int32_t> HasTaskWithEntities(const std::vector<std::int32_t>& entityIds,
                                                std::int32_t targetId) const override;
  std::vector<std::int32_t> GetTaskEntities(std::int32_t targetId, EntityType& entityType) const override;
};

// The target id is an item's id here, and the needed amount depends on the mob groups that drop
// the item. Progress is a plain amount, as it is for kills.
class FetchItemsTaskQuest : public TaskQuest {
 public:
  varnhold::FetchItemsTaskQuestData FetchItemsTaskQuestData;

  std::int32_t GetProgressAmount(std::int32_t progress) const override { return progress; }
  // 0 (logged) for an item that no mob group drops.
  std::int32_t GetTargetAmount(std::int32_t targetId) const override;
  std::string GetTaskName(std::int32_t targetId) const override;
  bool IsCompleted(std::int32_t targetId, std::int32_t progress) const override;
  std::string GetTaskProgressText(std::int32_t targetId, std::int32_t progress) const override;
  std::string GetTaskDescription(std::int32_t targetId) const override;
  std::string GetTipText(std::int32_t targetId, std::int32_t progress) const override;
  std::vector<std::string> GetTaskLocations(std::int32_t targetId) const override;
  std::vector<std::int32_t> HasTaskWithEntities(const std::vector<std::int32_t>& entityIds,
                                                std::int32_t targetId) const override;
  std::vector<std::int32_t> GetTaskEntities(std::int32_t targetId, EntityType& entityType) const override;
};

class KillBossTaskQuest : public TaskQuest {
 public:
  varnhold::KillBossTaskQuestData KillBossTaskQuestData;

  std::int32_t GetProgressAmount(std::int32_t progress) const override { return progress; }
  // One kill is enough whichever boss is meant, so the target id is ignored and no lookup can
  // fail.
  std::int32_t GetTargetAmount(std::int32_t) const override { return 1; }
  std::string GetTaskName(std::int32_t targetId) const override;
  // Any positive progress completes the task: 0 does not, 1 does, and so does 3, although
  // GetProgressAmount then returns 3 against a target amount of 1.
  bool IsCompleted(std::int32_t, std::int32_t progress) const override { return progress > 0; }
  std::string GetTaskProgressText(std::int32_t targetId, std::int32_t progress) const override;
  std::string GetTaskDescription(std::int32_t targetId) const override;
  std::string GetTipText(std::int32_t targetId, std::int32_t progress) const override;
  std::vector<std::string> GetTaskLocations(std::int32_t targetId) const override;
  std::vector<std::int32_t> HasTaskWithEntities(const std::vector<std::int32_t>& entityIds,
                                                std::int32_t targetId) const override;
  std::vector<std::int32_t> GetTaskEntities(std::int32_t targetId, EntityType& entityType) const override;
};

// The target id is a spawner's id here, and GetItemData finds the entry that belongs to it. That
// lookup can come back empty, so code that uses it must test the pointer first.
class FindItemsTaskQuest : public TaskQuest {
 public:
  varnhold::FindItemsTaskQuestData FindItemsTaskQuestData;

  // The first entry searched around that spawner; none when no entry names it.
  const FindItemsData* GetItemData(std::int32_t spawnerId) const;

  // Progress is a bit mask: one bit per object found.
  std::int32_t GetProgressAmount(std::int32_t progress) const override;
  // 0 (logged) for a spawner that no entry names.
  std::int32_t GetTargetAmount(std::int32_t targetId) const override;
  std::string GetTaskName(std::int32_t targetId) const override;
  // Takes the mask as received. A mask of 4 has a single bit set and so stands for one object, not
  // four; measured directly against the target amount it would give a wrong answer.
  bool IsCompleted(std::int32_t targetId, std::int32_t progress) const override;
  std::string GetTaskProgressText(std::int32_t targetId, std::int32_t progress) const override;
  std::string GetTaskDescription(std::int32_t targetId) const override;
  std::string GetTipText(std::int32_t targetId, std::int32_t progress) const override;
  std::vector<std::string> GetTaskLocations(std::int32_t targetId) const override;
  std::vector<std::int32_t> HasTaskWithEntities(const std::vector<std::int32_t>& entityIds,
                                                std::int32_t targetId) const override;
  std::vector<std::int32_t> GetTaskEntities(std::int32_t targetId, EntityType& entityType) const override;
};

// Built on the base TaskData rather than on TaskQuest, so code that starts from the group's
// element type has to get to TaskQuest before it can call the operations above.
class BundleGroupData_Tasks : public BundleGroupData<TaskData> {};

}  // namespace varnhold
