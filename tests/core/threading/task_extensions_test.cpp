#include "core/threading/task_extensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"

namespace varnhold {
namespace {

class Tasks : public ::testing::Test {
 protected:
  void SetUp() override { e.CreateObject("Common").AddComponent<MainThreadDispatcher>(); }
  // Lets continuations on the pool finish, then one frame drains what they handed over.
  void Settle() {
    e.pool().WaitIdle();
    e.Frame();
  }
  engine::Engine e;
};

TEST_F(Tasks, AsRoutineWaitsForAnyEnd) {
  struct Host : engine::Component {};
  auto& host = e.CreateObject("h").AddComponent<Host>();
  enum class End { Succeed, Fail, Cancel };
  for (End end : {End::Succeed, End::Fail, End::Cancel}) {
    engine::TaskCompletionSource<int> source;
    auto waiting = host.StartRoutine(TaskExtensions::AsRoutine(source.GetTask()));
    e.Frame();
    EXPECT_TRUE(waiting.IsRunning());
    if (end == End::Succeed) source.SetResult(1);
    if (end == End::Fail) source.SetException(std::make_exception_ptr(std::runtime_error("x")));
    if (end == End::Cancel) source.SetCanceled();
    e.Frame();
    EXPECT_FALSE(waiting.IsRunning());
  }
  EXPECT_FALSE(host.StartRoutine(TaskExtensions::AsRoutine(engine::Task<>::CompletedTask())).IsRunning());
}

TEST_F(Tasks, HandleErrorOnFaultLogsOnlyFailuresOnTheMainThread) {
  struct Case {
    const char* what;
    engine::Task<> task;
    int errors;
  } cases[] = {
      {"succeeded", engine::Task<>::CompletedTask(), 0},
      {"cancelled", engine::Task<>::Cancelled(), 0},
      {"faulted", engine::Task<>::FromException(std::make_exception_ptr(std::runtime_error("lost"))), 1},
  };
  for (auto& c : cases) {
    e.log().Clear();
    TaskExtensions::HandleErrorOnFault(c.task);
    e.pool().WaitIdle();
    EXPECT_EQ(e.log().Count(engine::LogType::Error), 0) << c.what;  // not on the pool thread
    e.Frame();
    EXPECT_EQ(e.log().Count(engine::LogType::Error), c.errors) << c.what;
    EXPECT_EQ(e.log().Count(engine::LogType::Exception), c.errors) << c.what;
  }
  EXPECT_TRUE(e.log().Contains("lost"));
}

TEST_F(Tasks, ParallelForEachKeepsTheBoundAndWaitsForAll) {
  std::mutex m;
  std::vector<engine::TaskCompletionSource<>> started;
  std::vector<int> order;
  std::atomic<int> inProgress{0}, maxInProgress{0};
  std::vector<int> items(10);
  std::iota(items.begin(), items.end(), 0);

  auto all = TaskExtensions::ParallelForEachAsync(
      items,
      [&](int item) {
        int now = ++inProgress;
        int seen = maxInProgress;
        while (now > seen && !maxInProgress.compare_exchange_weak(seen, now)) {
        }
        engine::TaskCompletionSource<> work;
        std::lock_guard lock(m);
        order.push_back(item);
        started.push_back(work);
        return work.GetTask();
      },
      3);

  // Each time, wait until as many actions as allowed are in progress, then finish the oldest.
  for (std::size_t finished = 0; finished < items.size(); ++finished) {
    const std::size_t expected = std::min(finished + 3, items.size());
    engine::TaskCompletionSource<> oldest;
    for (int spin = 0;; ++spin) {
      {
        std::lock_guard lock(m);
        ASSERT_LE(started.size(), expected) << "more than 3 in progress";
        if (started.size() == expected) {
          oldest = started[finished];
          break;
        }
      }
      ASSERT_LT(spin, 5000) << "stalled after " << finished;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(all.IsCompleted());
    --inProgress;
    oldest.SetResult();
  }
  ASSERT_TRUE(all.WaitFor(std::chrono::seconds(30)));
  EXPECT_TRUE(all.IsCompletedSuccessfully());
  EXPECT_EQ(maxInProgress.load(), 3);
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, items);  // each item once
}

TEST_F(Tasks, ParallelForEachCollectsEveryFailure) {
  std::vector<std::string> items{"ok", "bad1", "ok", "throws", "bad2"};
  auto all = TaskExtensions::ParallelForEachAsync(
      items,
      [](const std::string& item) {
        if (item == "throws") throw std::runtime_error("thrown by throws");
        if (item.starts_with("bad")) {
          return engine::Task<>::FromException(std::make_exception_ptr(std::runtime_error("failed " + item)));
        }
        return engine::Task<>::Run([] {});
      },
      2);
  ASSERT_TRUE(all.WaitFor(std::chrono::seconds(30)));
  ASSERT_TRUE(all.IsFaulted());
  auto failures = all.Failures();
  ASSERT_EQ(failures.size(), 3u);
  EXPECT_EQ(engine::ExceptionText(failures[0]), "failed bad1");
  EXPECT_EQ(engine::ExceptionText(failures[1]), "thrown by throws");
  EXPECT_EQ(engine::ExceptionText(failures[2]), "failed bad2");
}

TEST_F(Tasks, ParallelForEachEdgeCases) {
  auto none = TaskExtensions::ParallelForEachAsync(
      std::vector<int>{}, [](int) { return engine::Task<>(); }, 2);
  ASSERT_TRUE(none.WaitFor(std::chrono::seconds(30)));
  EXPECT_TRUE(none.IsCompletedSuccessfully());

  bool called = false;
  auto zero = TaskExtensions::ParallelForEachAsync(
      std::vector<int>{1},
      [&](int) {
        called = true;
        return engine::Task<>::CompletedTask();
      },
      0);
  EXPECT_TRUE(zero.IsFaulted());  // would otherwise never complete
  e.pool().WaitIdle();
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace varnhold
