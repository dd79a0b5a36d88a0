/*
 * Checks the order in which worker jobs are listed and the texts that name a job and count its
 * yield. Both tests build tasks around one instant, so that the end times and the elapsed share
 * are exact.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "inventory/workers/player_tasks_view.h"

namespace varnhold {
namespace {

TEST(PlayerTasksOrder, FinishedJobsComeFirstThenTheEarliestEndKeepingTiesInOrder) {
  const DateTime ten = DateTime::UtcNow();
  auto job = [&](PlayerTaskSlotType slot, double minutesFromTen, bool finished) {
    auto task = std::make_shared<PlayerTask>();
    task->SlotType = slot;
    task->TaskEndTime = ten + TimeSpan::FromMinutes(minutesFromTen);
    task->TotalItemCount = finished ? 0 : 5;
    return task;
  };
  using S = PlayerTaskSlotType;
  // Third and Fifth are finished and lead by end time, -60 before 30. Second and Forth tie at 1
  // minute and keep their input order, and First follows at 5.
  std::vector<std::shared_ptr<PlayerTask>> tasks = {job(S::First, 5, false), job(S::Second, 1, false),
                                                    job(S::Third, -60, true), job(S::Forth, 1, false),
                                                    job(S::Fifth, 30, true)};
  PlayerTasksView::OrderTasks(tasks);
  std::vector<S> order;
  for (const auto& task : tasks) order.push_back(task->SlotType);
  EXPECT_EQ(order, (std::vector<S>{S::Third, S::Fifth, S::Second, S::Forth, S::First}));
}

TEST(PlayerTaskTexts, ACraftIsNamedWithItsTotalUnlessItIsOneAndCountsWhatItEarned) {
  EXPECT_EQ(PlayerTaskView::TaskItemText("Recipe: Smoked Eel", 12), "Recipe: Smoked Eel <color=#00ff00ff>x12</color>");
  EXPECT_EQ(PlayerTaskView::TaskItemText("Recipe: Smoked Eel", 1), "Recipe: Smoked Eel");
  const DateTime now = DateTime::UtcNow();
  PlayerTask finished;
  finished.TaskStartTime = now - TimeSpan::FromMinutes(10);
  finished.TaskEndTime = now - TimeSpan::FromMinutes(1);
  // A finished job has no remaining count, so its total comes from the yield in TaskItems, here
  // 12.
  finished.TotalItemCount = 0;
  ItemWorkInstance yield;
  yield.ItemId = 141;
  yield.ItemCount = 12;
  finished.TaskItems.push_back(yield);
  EXPECT_EQ(PlayerTaskView::Total(finished, now), 12);
  EXPECT_EQ(PlayerTaskView::AmountText(finished, now), "12 / 12");
  PlayerTask running;
  running.TaskStartTime = now - TimeSpan::FromMinutes(5);
  running.TaskEndTime = now + TimeSpan::FromMinutes(5);
  running.TotalItemCount = 2000;
  EXPECT_EQ(PlayerTaskView::Total(running, now), 2000);
  // Five of the ten minutes have passed, so half of the 2000 counts as earned.
  EXPECT_EQ(PlayerTaskView::AmountText(running, now), "1,000 / 2,000");
}

}  // namespace
}  // namespace varnhold
