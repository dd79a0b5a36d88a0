#pragma once

#include <string>
#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/meta/skill_leaderboard.h"

namespace varnhold {

template <>
struct WireTable<LeaderboardItem> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&LeaderboardItem::Guid, Wire::Guid, When::Always),
      Field<2>(&LeaderboardItem::Name, Wire::String, When::NotNull),
      Field<3>(&LeaderboardItem::Value, Wire::Int64, When::NotZero),
      Field<4>(&LeaderboardItem::Type, Wire::Enum, When::NotZero),
      Field<5>(&LeaderboardItem::SecondValue, Wire::Int64, When::NotZero),
      Field<6>(&LeaderboardItem::FactionId, Wire::Int32, When::NotZero),
  };
};

template <>
struct WireTable<IndividualRank> {
  static constexpr auto Fields = std::tuple{Field<1>(&IndividualRank::Rank, Wire::Int32, When::NotZero)};
};

// Data entries: the key even when empty, each row at field 2; a category repeated (or without a key)
// fails the read. Rank entries: an empty key is left out, a repeated key keeps the later rank.
template <>
struct WireTable<SkillLeaderboard> {
  static constexpr auto Fields = std::tuple{
      Field<1>(&SkillLeaderboard::Data,
               Wire::AddingMap(Wire::String, When::NotNull, Wire::Message, When::NotNull), When::NotNull),
      Field<2>(&SkillLeaderboard::IndividualRank,
               Wire::ReplacingMap(Wire::String, When::NotEmpty, Wire::Message, When::NotNull), When::NotNull),
      Field<3>(&SkillLeaderboard::Global, Wire::Bool, When::True),
      Field<4>(&SkillLeaderboard::IncludeInactive, Wire::Bool, When::True),
  };
};

}  // namespace varnhold
