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
  std::vector<std::shared_ptr<PlayerTask>> tasks = {job(S::First, 5, false), job(S::Second, 1, false),
                                                    job(S::Third, -60, true), job(S::Forth, 1, false),
                                                    job(S::Fifth, 30, true)};
  PlayerTasksView::OrderTasks(tasks);
  std::vector<S> order;
  for (const auto& task : tasks) order.push_back(task->SlotType);
  EXPECT_EQ(order, (std::vector<S>{S::Third, S::Fifth, S::Second, S::Forth, S::First}));
}

}  // namespace
}  // namespace varnhold
