#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "shared/quests/quest_node_data.h"
#include "shared/stats/stats.h"
#include "shared/time/date_time.h"
#include "shared/util/guid.h"

namespace varnhold {

// The rules of the quest nodes that the client predicts and the server decides by the same reading, so
// the two take the same branch.
struct QuestNodeRules {
  // The seed of a controller's random choice: the player's seed and the period's start added as 32-bit
  // integers, wrapping; Random mode draws a fresh one.
  static std::int32_t RandomChoiceSeed(QuestRandomNodeMode mode, const Guid& player, DateTime now);
  // The way (of count, more than 0) that a random choice's seed picks.
  static std::size_t RandomChoiceIndex(std::int32_t seed, std::size_t count);
  // The way a weighted choice takes for a roll in [0, 100): the first whose running sum of chances passes
  // the roll scaled to their total; the last for a roll past them all, 0 without choices.
  static std::size_t WeightedChoice(const std::vector<std::int32_t>& chances, double roll);

  // Every valid entry's value is held: have answers the player's level of a skill or value of a stat, or
  // none for a stat the player's table lacks (which is not met).
  static bool StatsMet(const std::vector<StatValue>& required,
                       const std::function<std::optional<std::int32_t>(const StatValue&)>& have);

  // A condition node's comparison of the player's value with the authored one. The quest operators
  // (HasAccepted, HasCompleted) compare a yes or no with 1.
  static bool Compare(QuestConditionOperator op, std::int64_t have, std::int64_t want);
};

}  // namespace varnhold
