/*
 * Orders leaderboard rows best first and looks up the asking player's rank in a category.
 */
#include "shared/meta/skill_leaderboard.h"

namespace varnhold {

int LeaderboardItem::CompareTo(const LeaderboardItem* other) const {
  if (other == this) return 0;
  if (other == nullptr) return 1;
  // The sign is reversed so that an ascending sort puts high scores first: 10 against 7 gives -1.
  if (Value != other->Value) return Value > other->Value ? -1 : 1;
  if (SecondValue != other->SecondValue) return SecondValue > other->SecondValue ? -1 : 1;
  return 0;
}

std::optional<std::int32_t> SkillLeaderboard::RankIn(const std::string& category) const {
  if (!IndividualRank) return std::nullopt;
  auto it = IndividualRank->find(category);
  // A null entry counts as unranked.
  if (it == IndividualRank->end() || !it->second) return std::nullopt;
  return it->second->Rank;
}

}  // namespace varnhold
