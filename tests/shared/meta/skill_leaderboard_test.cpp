/*
 * Checks the order of leaderboard rows and the lookup of a player's rank by category. Rows sort by
 * falling Value, then by falling SecondValue.
 */
#include "shared/meta/skill_leaderboard.h"

#include <gtest/gtest.h>

#include <memory>

namespace varnhold {
namespace {

LeaderboardItem Row(std::int64_t value, std::int64_t second) {
  LeaderboardItem row;
  row.Value = value;
  row.SecondValue = second;
  return row;
}

TEST(LeaderboardItem, HighestValueFirstThenHighestSecondValue) {
  const LeaderboardItem high = Row(1500, 0), low = Row(900, 99), tieA = Row(900, 5), tieB = Row(900, 5);
  // A negative result puts this row first, so the larger value compares as less.
  EXPECT_LT(high.CompareTo(&low), 0);
  EXPECT_GT(low.CompareTo(&high), 0);
  EXPECT_LT(low.CompareTo(&tieA), 0);
  EXPECT_EQ(tieA.CompareTo(&tieB), 0);
  EXPECT_EQ(tieA.CompareTo(&tieA), 0);
  // A row sorts after a null one.
  EXPECT_EQ(tieA.CompareTo(nullptr), 1);
}

TEST(SkillLeaderboard, ACategoryWithoutAnEntryIsUnranked) {
  SkillLeaderboard board;
  EXPECT_TRUE(board.Data.empty());
  EXPECT_FALSE(board.IndividualRank.has_value());
  EXPECT_EQ(board.RankIn("Mining"), std::nullopt);
  board.IndividualRank.emplace();
  (*board.IndividualRank)["Mining"] = std::make_shared<IndividualRank>(IndividualRank{0});
  // Rank 0 is a real rank, distinct from the empty optional returned for a category without an
  // entry.
  EXPECT_EQ(board.RankIn("Mining"), 0);
  EXPECT_EQ(board.RankIn("Fishing"), std::nullopt);
}

}  // namespace
}  // namespace varnhold
