#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shared/text/enum_traits.h"
#include "shared/util/guid.h"

namespace varnhold {

// One row of a board: a player or a guild with its score.
class LeaderboardItem {
 public:
  enum class LeaderboardItemType : std::int32_t {
    Player = 0,
    Guild = 1,
  };

  ::varnhold::Guid Guid;
  // Null until set, and then left off the wire.
  std::optional<std::string> Name;
  // The ranked value; for skill boards the experience.
  std::int64_t Value = 0;
  LeaderboardItemType Type = LeaderboardItemType::Player;
  // Breaks ties of Value.
  std::int64_t SecondValue = 0;
  std::int32_t FactionId = 0;

  // Highest Value first, then highest SecondValue; 0 for the same row, 1 against nothing.
  int CompareTo(const LeaderboardItem* other) const;
};

template <>
struct EnumTraits<LeaderboardItem::LeaderboardItemType> {
  static std::span<const EnumMember<LeaderboardItem::LeaderboardItemType>> Members() {
    using enum LeaderboardItem::LeaderboardItemType;
    static constexpr std::array<EnumMember<LeaderboardItem::LeaderboardItemType>, 2> kMembers{{
        {Player, "Player"},
        {Guild, "Guild"},
    }};
    return kMembers;
  }
};

// The asking player's place in one category, counted from 0 (shown as Rank + 1).
class IndividualRank {
 public:
  std::int32_t Rank = 0;
};

// The answer of the leaderboard service: per category name (a SkillType name for skill boards), the
// ranked rows and the asking player's own rank.
class SkillLeaderboard {
 public:
  using Rows = std::vector<std::shared_ptr<LeaderboardItem>>;

  // A category sent without rows has no list at all, which differs from an empty one.
  std::map<std::string, std::optional<Rows>> Data;
  // Absent when the answer carries no ranks; a category without an entry means the player is unranked.
  std::optional<std::map<std::string, std::shared_ptr<::varnhold::IndividualRank>>> IndividualRank;
  // The boards cover all realms.
  bool Global = false;
  // Inactive players are ranked too.
  bool IncludeInactive = false;

  // The player's rank in a category, or none when unranked there.
  std::optional<std::int32_t> RankIn(const std::string& category) const;
};

}  // namespace varnhold
