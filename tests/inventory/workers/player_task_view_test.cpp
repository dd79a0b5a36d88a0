/*
 * Checks the time text of a worker task against one fixed instant: a remaining count of zero reads
 * as Done whatever the end time says, and an unfinished task counts down to 0:00 and stops there.
 */
#include <gtest/gtest.h>

#include <string>

#include "inventory/workers/player_tasks_view.h"

namespace varnhold {
namespace {

TEST(PlayerTaskViewTime, DoneOnlyOnTheServersRecordAndNoTimeBelowZero) {
  const DateTime start = DateTime::UtcNow();
  struct Case {
    const char* name;
    double endInSeconds;
    std::int32_t remaining;
  };
  const Case cases[] = {
      {"finished by the server", 60, 0},
      {"finished early by the server", 600, 0},
      {"past its end, not yet finished", -5, 100},
  };
  for (const Case& c : cases) {
    PlayerTask task;
    task.TaskStartTime = start - TimeSpan::FromSeconds(10);
    task.TaskEndTime = start + TimeSpan::FromSeconds(c.endInSeconds);
    // The count decides, not the clock: 0 with 600 seconds left gives Done, while 100 with the end
    // 5 seconds past gives 0:00.
    task.TotalItemCount = c.remaining;
    const std::string text = PlayerTaskView::TimeText(task, start);
    if (c.remaining == 0) {
      EXPECT_EQ(text, "Done") << c.name;
    } else {
      EXPECT_EQ(text, "0:00") << c.name;
    }
  }
  PlayerTask running;
  running.TaskEndTime = start + TimeSpan::FromSeconds(90);
  running.TotalItemCount = 10;
  EXPECT_EQ(PlayerTaskView::TimeText(running, start), "1:30");
}

}  // namespace
}  // namespace varnhold
