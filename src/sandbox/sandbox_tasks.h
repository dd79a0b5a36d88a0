#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "shared/quests/player_task_quest.h"
#include "shared/time/date_time.h"
#include "shared/util/guid.h"

namespace varnhold {

struct SandboxMaps;
struct SandboxItems;

// The game server's task boards and the counting of the characters' task quests, over the pack's task
// definitions and mob groups (as the client reads them) and its enemies' loot packs.
class SandboxTaskBoards {
 public:
  static constexpr std::size_t kNormalOffers = 3;
  static constexpr std::size_t kDailyOffers = 2;
  static constexpr std::int32_t kSlots = 1;
  static constexpr std::int32_t kMemberSlots = 3;

  SandboxTaskBoards(std::shared_ptr<const SandboxMaps> maps, std::shared_ptr<const SandboxItems> items);

  // Every task and target pair the definitions allow, by task id then target id: a kill task over each
  // ordinary group with a count for its tier, a fetch task over each garbage item with a count for its
  // lowest tier, a boss task over each boss group of an allowed tier, a find task over each search entry.
  std::vector<TaskQuestDefinition> Candidates() const;
  // A giver's normal or daily board for the period `now` lies in (normal boards are redrawn at every third
  // hour, daily boards at midnight): a draw seeded by the giver and the period's start, so that a giver
  // shows the same board all period long and tests can predict it.
  std::vector<TaskQuestDefinition> Board(const Guid& giver, DateTime now, bool daily) const;
  static DateTime PeriodStart(DateTime now, bool daily);

  bool Knows(std::int32_t taskId) const;
  // How much progress completes the task for the target; 0 for a task or target the pack lacks.
  std::int32_t TargetAmount(std::int32_t taskId, std::int32_t targetId) const;
  // The progress reaches the target (one bit per object found for a find task); false for an unknown
  // task or target, and for a record already completed.
  bool IsCompleted(const PlayerTaskQuest& record) const;
  // Counts the kill of an NPC of that id for the record: a member of a kill or boss task's group, or an
  // enemy whose loot holds a fetch task's item. True when the progress moved.
  bool CountKill(PlayerTaskQuest& record, std::int32_t npcId) const;
  // Marks the object of that index (0 to 30) found around the spawner for a find task there. True when
  // the progress moved.
  bool CountFound(PlayerTaskQuest& record, std::int32_t spawnerId, std::int32_t objectIndex) const;
  // The chest the task gives, normal or daily; none for an unknown task or one without a chest.
  std::optional<std::int32_t> RewardChest(const PlayerTaskQuest& record) const;

 private:
  bool Drops(std::int32_t npcId, std::int32_t itemId) const;

  std::shared_ptr<const SandboxMaps> _maps;
  std::shared_ptr<const SandboxItems> _items;
};

}  // namespace varnhold
