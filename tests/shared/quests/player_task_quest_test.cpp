/*
 * Checks the clock and identity rules of task quests. TaskQuestHelpers derives regeneration times
 * from a given moment, and PlayerTaskQuest uses the day boundary to decide whether a daily task
 * has lapsed. Time is passed in as an argument, so the results don't depend on the machine's
 * clock. The later tests cover the completion mark, bit counting, the equality and hash that a
 * player's quest shares with its definition, and the text forms.
 */
#include "shared/quests/player_task_quest.h"

#include <gtest/gtest.h>

#include <climits>

namespace varnhold {
namespace {

// Fixes year and month to March 2026 in UTC, so the cases differ just in day and time.
DateTime At(int day, int hour, int minute, int second = 0) {
  return DateTime(2026, 3, day, hour, minute, second, DateTimeKind::Utc);
}

TEST(TaskQuestHelpersTest, NormalRegenerationEveryThreeHours) {
  struct Case {
    DateTime now, next;
  };
  // Slots lie at multiples of three hours counted from midnight. For 14:20 the last slot was 12:00
  // and the next is 15:00; after 21:00 the next slot is hour 24, which must roll over to 00:00 of
  // the following day, or even of the following year.
  const Case cases[] = {
      {At(5, 14, 20), At(5, 15, 0)},
      {At(5, 15, 0), At(5, 18, 0)},  // an exact multiple waits for the next one
      {At(5, 15, 0, 1), At(5, 18, 0)},
      {At(5, 0, 0), At(5, 3, 0)},
      {At(5, 2, 59, 59), At(5, 3, 0)},
      {At(5, 21, 0), At(6, 0, 0)},
      {At(5, 23, 59, 59), At(6, 0, 0)},
      {DateTime(2026, 12, 31, 22, 30, 0, DateTimeKind::Utc), DateTime(2027, 1, 1, DateTimeKind::Utc)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TaskQuestHelpers::GetNextNormalTaskRegenerationTime(c.now), c.next) << c.now.ToString();
    EXPECT_EQ(TaskQuestHelpers::GetTimeUntilNormalRegeneration(c.now), c.next - c.now) << c.now.ToString();
  }
  EXPECT_EQ(TaskQuestHelpers::GetTimeUntilNormalRegeneration(At(5, 14, 20)), TimeSpan(0, 40, 0));
  // On a slot the wait is a full three hours, not zero, because the next slot is strictly later
  // than now.
  EXPECT_EQ(TaskQuestHelpers::GetTimeUntilNormalRegeneration(At(5, 15, 0)), TimeSpan(3, 0, 0));
  EXPECT_EQ(TaskQuestHelpers::GetCurrentHourTime(At(5, 14, 20, 33)), At(5, 14, 0));
}

TEST(TaskQuestHelpersTest, DailyRegenerationAtTheDayBoundary) {
  struct Case {
    DateTime now, last, next;
    TimeSpan until;
  };
  // Midnight belongs to the day it opens: at 00:00 the last regeneration is that same moment and
  // the next is a full 24 hours away.
  const Case cases[] = {
      {At(5, 0, 0), At(5, 0, 0), At(6, 0, 0), TimeSpan(24, 0, 0)},
      {At(5, 0, 0, 1), At(5, 0, 0), At(6, 0, 0), TimeSpan(23, 59, 59)},
      {At(5, 13, 30), At(5, 0, 0), At(6, 0, 0), TimeSpan(10, 30, 0)},
      {At(5, 23, 59, 59), At(5, 0, 0), At(6, 0, 0), TimeSpan(0, 0, 1)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TaskQuestHelpers::GetLastDailyTaskRegenerationTime(c.now), c.last) << c.now.ToString();
    EXPECT_EQ(TaskQuestHelpers::GetNextDailyTaskRegenerationTime(c.now), c.next) << c.now.ToString();
    EXPECT_EQ(TaskQuestHelpers::GetTimeUntilDailyRegeneration(c.now), c.until) << c.now.ToString();
  }
  // A fraction of a tick before midnight still belongs to the old day.
  const DateTime justBefore = At(6, 0, 0).AddTicks(-1);
  EXPECT_EQ(TaskQuestHelpers::GetLastDailyTaskRegenerationTime(justBefore), At(5, 0, 0));
  // With one argument TimeSpan counts ticks, unlike the hours, minutes and seconds form used in
  // the cases, so this expects a wait of exactly one tick.
  EXPECT_EQ(TaskQuestHelpers::GetTimeUntilDailyRegeneration(justBefore), TimeSpan(1));
}

TEST(PlayerTaskQuestTest, DailyTasksLapseAtTheNextDayBoundary) {
  PlayerTaskQuest daily;
  daily.IsDaily = true;
  // Taken one minute before midnight, so the task lapses after that minute: expiry follows the
  // calendar day, not 24 hours from the start.
  daily.StartTime = At(5, 23, 59);
  PlayerTaskQuest normal = daily;
  normal.IsDaily = false;
  struct Case {
    DateTime now;
    bool dailyExpired;
  };
  const Case cases[] = {
      {At(5, 23, 59, 30), false},
      {At(6, 0, 0), true},
      {At(6, 12, 0), true},
      {At(9, 0, 0), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(daily.HasExpired(c.now), c.dailyExpired) << c.now.ToString();
    EXPECT_FALSE(normal.HasExpired(c.now)) << c.now.ToString();
  }
  // A start exactly on the boundary counts towards the new day, so this task still stands at 23:00
  // on the 6th.
  PlayerTaskQuest takenAtMidnight = daily;
  takenAtMidnight.StartTime = At(6, 0, 0);
  EXPECT_FALSE(takenAtMidnight.HasExpired(At(6, 23, 0)));
}

TEST(PlayerTaskQuestTest, CompletionAndFoundItemBits) {
  PlayerTaskQuest quest;
  EXPECT_FALSE(quest.AlreadyCompleted());
  // Progress -1 marks a finished quest; a freshly made one doesn't count as completed.
  quest.Progress = -1;
  EXPECT_TRUE(quest.AlreadyCompleted());

  // Negative values count by their 32-bit two's complement pattern, so -1 has 32 bits set and
  // INT_MIN just the sign bit. A loop that shifts right until zero must work on an unsigned copy,
  // because a sign-extending shift of a negative value never gets there.
  const std::pair<std::int32_t, std::int32_t> bits[] = {{0, 0},       {0b1011, 3},   {-1, 32},
                                                        {INT_MIN, 1}, {INT_MAX, 31}, {0x00F0F001, 9}};
  for (const auto& [value, count] : bits) {
    EXPECT_EQ(TaskQuestHelpers::GetNumberOfBitsSet(value), count) << value;
  }
}

TEST(PlayerTaskQuestTest, EqualityIgnoresSlotTimeAndProgress) {
  PlayerTaskQuest a;
  a.SlotType = PlayerTaskQuestSlotType::First;
  a.ServerId = 5;
  a.TargetServerId = 7;
  a.IsDaily = true;
  a.Progress = 3;
  PlayerTaskQuest b = a;
  b.SlotType = PlayerTaskQuestSlotType::CompletedTwo;
  b.StartTime = At(1, 1, 1);
  b.Progress = -1;
  EXPECT_EQ(a, b);
  // Worked through: 5 * 397 = 1985, ^ 7 gives 1990, * 397 gives 790030, and ^ 1 for the daily flag
  // gives 790031. Changing the order of the fields changes this number.
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  // ((5 * 397) ^ 7) * 397 ^ 1
  EXPECT_EQ(a.GetHashCode(), 790031);

  struct Change {
    const char* what;
    void (*apply)(PlayerTaskQuest&);
  };
  const Change changes[] = {
      {"definition", [](PlayerTaskQuest& q) { q.ServerId = 6; }},
      {"target", [](PlayerTaskQuest& q) { q.TargetServerId = 8; }},
      {"daily flag", [](PlayerTaskQuest& q) { q.IsDaily = false; }},
  };
  for (const auto& change : changes) {
    // A fresh copy for each change, so a mismatch can come from that one field alone.
    PlayerTaskQuest other = a;
    change.apply(other);
    EXPECT_FALSE(a == other) << change.what;
  }

  const TaskQuestDefinition definition = a.ToTaskQuestDefinition();
  EXPECT_EQ(definition.ServerId, 5);
  EXPECT_EQ(definition.TargetServerId, 7);
  EXPECT_TRUE(definition.IsDaily);
  EXPECT_EQ(definition.GeneratedTime, DateTime::MinValue);
  EXPECT_TRUE(a.IsEqualToDefinition(definition));
  EXPECT_EQ(definition.GetHashCode(), a.GetHashCode());
  // GeneratedTime stays out of equality, so the same task generated at another time still matches;
  // the daily flag changed below does not.
  TaskQuestDefinition regenerated = definition;
  regenerated.GeneratedTime = At(5, 3, 0);
  EXPECT_EQ(definition, regenerated);
  regenerated.IsDaily = false;
  EXPECT_FALSE(a.IsEqualToDefinition(regenerated));
}

TEST(PlayerTaskQuestTest, TextForms) {
  PlayerTaskQuest quest;
  quest.SlotType = PlayerTaskQuestSlotType::Second;
  quest.ServerId = 12;
  quest.TargetServerId = 40;
  quest.StartTime = At(5, 14, 20, 1);
  quest.IsDaily = true;
  quest.Progress = -1;
  // The month comes first in the date: 5 March prints as 03/05/2026.
  EXPECT_EQ(
      quest.ToString(),
      "Slot Type: 'Second' Server Id: '12' Target Id: '40' StartTime: '03/05/2026 14:20:01' IsDaily: 'True' "
      "Progress: '-1'");
  EXPECT_EQ(quest.ToTaskQuestDefinition().ToString(), "ServerId: 12, TargetServerId: 40, IsDaily: True");
}

}  // namespace
}  // namespace varnhold
