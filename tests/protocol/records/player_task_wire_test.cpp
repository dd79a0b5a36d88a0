/*
 * Pins the wire form of a player's running task, with its three times and its list of work items.
 * The first test fixes the bytes, including what is left out; the second checks that an unset
 * original end time keeps its special value through a round trip.
 */
#include "protocol/records/player_task_wire.h"

#include <gtest/gtest.h>

#include "../wire/wire_test_util.h"
#include "protocol/wire/wire_serializer.h"

namespace varnhold {
namespace {

TEST(PlayerTaskWireTest, ExactBytes) {
  PlayerTask task;
  task.TaskStartTime = DateTime::UnixEpoch;
  task.TaskEndTime = DateTime::UnixEpoch.AddMilliseconds(500);
  task.TaskItems = {ItemWorkInstance{nullptr, 7, 0, 0, 2}};
  task.TotalItemCount = 10;
  task.RewardXp = true;
  task.OriginalEndTime = DateTime::UnixEpoch;
  task.DisplayAlert = true;  // not sent
  // The end time has nanoseconds but no seconds, so its body starts at 10. The item writes id 7
  // and the final 2 in field 4; its two zeros are dropped.
  EXPECT_EQ(ToHex(Serialize(task)),
            "08 00 1A 00 22 06 10 80 CA B5 EE 01 2A 04 08 07 20 02 30 0A 40 01 4A 00");
}

TEST(PlayerTaskWireTest, RoundTripKeepsTheNeverSpedUpMark) {
  PlayerTask task;
  task.SlotType = PlayerTaskSlotType::Sixth;
  task.WorkStaticObjectId = 812;
  task.TaskStartTime = DateTime(2026, 3, 5, 12, 0, 0, DateTimeKind::Utc);
  task.TaskEndTime = DateTime(2026, 3, 5, 13, 0, 0, DateTimeKind::Utc);
  task.TaskItems = {ItemWorkInstance{nullptr, 7, 3, 4, 2}, ItemWorkInstance{nullptr, 9, 0, 0, 1}};
  task.RecipeItemId = 55;
  // The rest of the test depends on this default.
  ASSERT_EQ(task.OriginalEndTime, DateTime::MinValue);

  auto back = Deserialize<PlayerTask>(Serialize(task));
  EXPECT_EQ(back.SlotType, PlayerTaskSlotType::Sixth);
  EXPECT_EQ(back.WorkStaticObjectId, 812);
  EXPECT_EQ(back.TaskStartTime, task.TaskStartTime);
  EXPECT_EQ(back.TaskEndTime, task.TaskEndTime);
  // This must be exactly the smallest date-time, and the speedup amount computed from it must be
  // zero.
  EXPECT_EQ(back.OriginalEndTime, DateTime::MinValue);
  EXPECT_EQ(back.CalculateSpeedupAmount(), TimeSpan::Zero);
  ASSERT_EQ(back.TaskItems.size(), 2u);
  // The values 3 and 4 differ so that swapped fields would show.
  EXPECT_EQ(back.TaskItems[0].ScaledChance, 3);
  EXPECT_EQ(back.TaskItems[0].Experiance, 4);
  EXPECT_EQ(back.TaskItems[1].ItemId, 9);
  EXPECT_EQ(back.RecipeItemId, 55);
  EXPECT_FALSE(back.RewardXp);
}

}  // namespace
}  // namespace varnhold
