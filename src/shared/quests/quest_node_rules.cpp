/*
 * Picks the branch of a quest node and tests its conditions from the arguments alone, apart from
 * Random mode, which draws from Random::Next. A random choice takes two steps: RandomChoiceSeed
 * makes a seed from mode, player and time, and RandomChoiceIndex makes a way from that seed, so
 * the choice can be repeated wherever the seed is known. WeightedChoice, StatsMet and Compare each
 * stand alone.
 */
#include "shared/quests/quest_node_rules.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "shared/time/date_time_extensions.h"
#include "shared/util/random.h"
#include "shared/util/tarnwick_random.h"

namespace varnhold {

std::int32_t QuestNodeRules::RandomChoiceSeed(QuestRandomNodeMode mode, const Guid& player, DateTime now) {
  const auto playerDateSeed = [&](const DateTime& t) {
    // Added as unsigned, because signed overflow is undefined while unsigned sums wrap.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Random::ConvertToSeed(player)) +
                                     static_cast<std::uint32_t>(Random::ConvertToSeed(t)));
  };
  switch (mode) {
    case QuestRandomNodeMode::Random:
      return Random::Next();
    case QuestRandomNodeMode::Minute:
      return playerDateSeed(DateTimeExtensions::StartOfCurrentMinuteTime(now));
    case QuestRandomNodeMode::Hour:
      return playerDateSeed(DateTimeExtensions::StartOfCurrentHourTime(now));
    case QuestRandomNodeMode::Daily:
      return playerDateSeed(DateTimeExtensions::StartOfCurrentDayTime(now));
  }
  throw std::out_of_range("QuestRandomNodeMode " + std::to_string(static_cast<int>(mode)));
}

std::size_t QuestNodeRules::RandomChoiceIndex(std::int32_t seed, std::size_t count) {
  if (count == 0) return 0;
  TarnwickRandom random(seed);
  return static_cast<std::size_t>(random.Next(static_cast<std::int32_t>(count)));
}

std::size_t QuestNodeRules::WeightedChoice(const std::vector<std::int32_t>& chances, double roll) {
  if (chances.empty()) return 0;
  std::int64_t total = 0;
  for (std::int32_t c : chances) total += std::max(0, c);
  if (total <= 0) return 0;
  // For chances {1, 3} the total is 4: a roll of 20 leaves 0.8, which the first chance takes below
  // 0, so way 0; a roll of 25 leaves 1.0, which drops only to 0, so way 1. Negative chances count
  // as 0.
  double left = roll / 100.0 * static_cast<double>(total);
  for (std::size_t i = 0; i < chances.size(); ++i) {
    left -= std::max(0, chances[i]);
    if (left < 0) return i;
  }
  return chances.size() - 1;
}

bool QuestNodeRules::StatsMet(const std::vector<StatValue>& required,
                              const std::function<std::optional<std::int32_t>(const StatValue&)>& have) {
  for (const StatValue& entry : required) {
    if (!entry.IsValid()) continue;
    // Without a callback nothing counts as held, so the first valid entry fails.
    const std::optional<std::int32_t> held = have ? have(entry) : std::nullopt;
    if (!held || *held < entry.Value) return false;
  }
  return true;
}

bool QuestNodeRules::Compare(QuestConditionOperator op, std::int64_t have, std::int64_t want) {
  switch (op) {
    case QuestConditionOperator::HasAccepted:
    case QuestConditionOperator::HasCompleted:
    case QuestConditionOperator::Is:
      return have == want;
    case QuestConditionOperator::IsLessThan:
      return have < want;
    case QuestConditionOperator::IsGreaterThan:
      return have > want;
    case QuestConditionOperator::IsLessThanOrEqualTo:
      return have <= want;
    case QuestConditionOperator::IsGreaterThanOrEqualTo:
      return have >= want;
  }
  // An operator outside the list counts as not met, where RandomChoiceSeed throws for an unlisted
  // mode.
  return false;
}

}  // namespace varnhold
