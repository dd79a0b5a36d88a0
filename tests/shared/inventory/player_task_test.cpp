/*
 * Pins how a timed work task turns clock times into progress and earned items, and how time spans
 * become display text. Tasks are plain records filled in by hand and the current time is passed
 * in, so no result depends on the real clock. The duration and text functions are static and need
 * no task.
 */
#include "shared/inventory/player_task.h"

#include <gtest/gtest.h>

#include <cmath>

namespace varnhold {
namespace {

DateTime TimeAt(int hour, int minute, int second = 0) {
  return DateTime(2026, 3, 5, hour, minute, second, DateTimeKind::Utc);
}

TEST(PlayerTaskTest, TaskDuration) {
  struct Case {
    std::int32_t skill;
    std::int32_t expected;
  };
  // Duration does not fall in a straight line: skill 10 gives 150, 15 points more halve it, 30
  // more cut it to a third. Skill 9 gives -1, which is no length.
  for (const auto& c : {Case{25, 75}, Case{40, 50}, Case{10, 150}, Case{9, -1}}) {
    EXPECT_EQ(PlayerTask::CalculateTaskDuration(10, 30, 5, c.skill, 10), c.expected) << c.skill;
  }
}

TEST(PlayerTaskTest, ProgressOfATaskNeverSpedUp) {
  PlayerTask task;
  task.TaskStartTime = TimeAt(12, 0);
  task.TaskEndTime = TimeAt(13, 0);
  EXPECT_EQ(task.CalculateSpeedupAmount(), TimeSpan::Zero);
  EXPECT_FLOAT_EQ(task.CalculateProgress(TimeAt(12, 30)), 0.5f);
  EXPECT_FLOAT_EQ(task.CalculateProgress(TimeAt(14, 0)), 1.0f);
  EXPECT_FLOAT_EQ(task.CalculateProgress(TimeAt(11, 0)), 0.0f);
  // The second argument is added to the elapsed time: 15 + 15 of 60 minutes.
  EXPECT_FLOAT_EQ(task.CalculateProgress(TimeAt(12, 15), TimeSpan(0, 15, 0)), 0.5f);
}

TEST(PlayerTaskTest, ProgressAfterASpeedUpCountsTheTimeSaved) {
  PlayerTask task;
  task.TaskStartTime = TimeAt(12, 0);
  task.OriginalEndTime = TimeAt(13, 0);
  task.TaskEndTime = TimeAt(12, 40);
  EXPECT_EQ(task.CalculateSpeedupAmount(), TimeSpan(0, 20, 0));
  // 20 minutes elapsed plus 20 saved, measured against the original hour; against the shortened 40
  // minutes it would be 0.5.
  EXPECT_EQ(task.CalculateProgress(TimeAt(12, 20)), 40.0f * 60.0f / 3600.0f);
  EXPECT_FLOAT_EQ(task.CalculateProgress(TimeAt(12, 20), TimeSpan(0, 10, 0)), 50.0f / 60.0f);
}

TEST(PlayerTaskTest, ATaskWithoutLengthIsDone) {
  // Zero length would make progress 0 / 0, a NaN, and an earlier end gives a negative length; both
  // count as finished.
  for (auto end : {TimeAt(12, 0), TimeAt(11, 0)}) {
    PlayerTask task;
    task.TaskStartTime = TimeAt(12, 0);
    task.TaskEndTime = end;
    task.TotalItemCount = 4;
    const float progress = task.CalculateProgress(TimeAt(12, 0));
    EXPECT_FALSE(std::isnan(progress));
    EXPECT_EQ(progress, 1.0f);
    EXPECT_EQ(task.CalculateItemsEarned(TimeAt(12, 0)), 4);
  }
}

TEST(PlayerTaskTest, ItemsEarned) {
  PlayerTask task;
  task.TaskStartTime = TimeAt(12, 0);
  task.TaskEndTime = TimeAt(13, 40);  // 6000 s
  task.TotalItemCount = 10;
  // 10 x 0.55 is 5.5, and the half item is not earned yet.
  EXPECT_EQ(task.CalculateItemsEarned(TimeAt(12, 55)), 5);  // progress 0.55
  EXPECT_FALSE(task.IsCompleted());

  task.TotalItemCount = 0;
  // With a zero total the count comes from the list, 3 + 4, even at the start time.
  task.TaskItems = {ItemWorkInstance{nullptr, 7, 1, 1, 3}, ItemWorkInstance{nullptr, 8, 1, 1, 4}};
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.CalculateItemsEarned(TimeAt(12, 0)), 7);
}

TEST(PlayerTaskTest, DurationTexts) {
  struct Case {
    TimeSpan span;
    const char* nice;
    const char* niceLong;
    const char* daysShort;
    const char* simple;
  };
  // Hours run past 24 except in the day form, which also shows less than a minute as 1m. A
  // negative span keeps its sign in the first two texts.
  const Case cases[] = {
      {TimeSpan(0, 0, 30), "30s", "30 seconds", "1m", "0:30"},
      {TimeSpan(0, 0, 5), "5s", "5 seconds", "1m", "0:05"},
      {TimeSpan(0, 1, 5), "1m 5s", "1 minutes 5 seconds", "1m", "1:05"},
      {TimeSpan(1, 2, 3), "1h 2m 3s", "1 hours 2 minutes 3 seconds", "1h 2m", "1:02:03"},
      {TimeSpan(1, 2, 0, 0), "26h 0m 0s", "26 hours 0 minutes 0 seconds", "1d 2h", "26:00:00"},
      {TimeSpan(0, 0, 0), "0s", "0 seconds", "1m", "0:00"},
      {TimeSpan(0, 0, -5), "-5s", "-5 seconds", "1m", "0:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.simple);
    EXPECT_EQ(PlayerTask::ToNiceTimeText(c.span), c.nice);
    EXPECT_EQ(PlayerTask::ToNiceTimeTextLong(c.span), c.niceLong);
    EXPECT_EQ(PlayerTask::ToNiceTimeTextDaysShort(c.span), c.daysShort);
    EXPECT_EQ(PlayerTask::ToSimpleTimeText(c.span), c.simple);
  }
  EXPECT_EQ(PlayerTask::ToNiceTimeTextDays(TimeSpan(2, 5, 0, 0)),
            "<color=#00FFFFFF>2</color> Days, <color=#00FFFFFF>5</color> Hours");
  EXPECT_EQ(PlayerTask::ToNiceTimeTextDays(TimeSpan(5, 7, 0)),
            "<color=#00FFFFFF>5</color> Hours, <color=#00FFFFFF>7</color> Minutes ");
  EXPECT_EQ(PlayerTask::ToNiceTimeTextDays(TimeSpan(0, 7, 0)),
            "<color=red>0</color> Hours, <color=#00FFFFFF>7</color> minutes");
}

}  // namespace
}  // namespace varnhold
