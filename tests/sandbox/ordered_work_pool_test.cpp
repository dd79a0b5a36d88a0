// The pool that opens the game server's RSA frames: the work runs on its threads, and what each job leaves
// to do comes back in the order the jobs were queued, whichever finished first.
#include "sandbox/ordered_work_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace varnhold {
namespace {

// Waits, bounded generously for a loaded machine, until the condition holds.
bool WaitFor(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::yield();
  }
  return true;
}

// Runs every completion taken so far, in the order given.
void RunAll(std::vector<OrderedWorkPool::Completion> done) {
  for (auto& completion : done) completion();
}

// The first job is held on a gate while the others finish: nothing comes back until it does, then all of
// them, in queue order.
TEST(OrderedWorkPoolTest, AJobThatFinishesEarlyWaitsForTheOnesQueuedBeforeIt) {
  OrderedWorkPool pool(3);
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  std::vector<int> order;  // the consumer's only
  constexpr int kJobs = 12;
  for (int i = 0; i < kJobs; ++i) {
    pool.Submit([i, opened, &order]() -> OrderedWorkPool::Completion {
      if (i == 0) opened.wait();
      return [i, &order] { order.push_back(i); };
    });
  }
  ASSERT_TRUE(WaitFor([&] { return pool.Finished() == kJobs - 1; }));
  EXPECT_TRUE(pool.TakeFinished().empty());
  EXPECT_EQ(pool.Outstanding(), static_cast<std::size_t>(kJobs));
  gate.set_value();
  ASSERT_TRUE(WaitFor([&] { return pool.Finished() == kJobs; }));
  RunAll(pool.TakeFinished());
  ASSERT_EQ(order.size(), static_cast<std::size_t>(kJobs));
  for (int i = 0; i < kJobs; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(pool.Outstanding(), 0u);
}

// Completions are taken as far as the first unfinished job: the ones after a held job stay for a later
// take, and the order holds across takes.
TEST(OrderedWorkPoolTest, ATakeStopsAtTheFirstJobStillRunning) {
  OrderedWorkPool pool(2);
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  std::vector<int> order;
  for (int i = 0; i < 6; ++i) {
    pool.Submit([i, opened, &order]() -> OrderedWorkPool::Completion {
      if (i == 3) opened.wait();
      return [i, &order] { order.push_back(i); };
    });
  }
  ASSERT_TRUE(WaitFor([&] { return pool.Finished() == 5; }));
  RunAll(pool.TakeFinished());
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  gate.set_value();
  ASSERT_TRUE(WaitFor([&] { return pool.Finished() == 3; }));
  RunAll(pool.TakeFinished());
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// A job that throws keeps its place: its completion throws the same on the consumer's thread, and the jobs
// around it come back as usual.
TEST(OrderedWorkPoolTest, AFailedJobThrowsAtItsPlaceOnTheConsumersThread) {
  OrderedWorkPool pool(2);
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    pool.Submit([i, &seen]() -> OrderedWorkPool::Completion {
      if (i == 1) throw std::runtime_error("a frame that does not open");
      return [i, &seen] { seen.push_back("job " + std::to_string(i)); };
    });
  }
  ASSERT_TRUE(WaitFor([&] { return pool.Finished() == 3; }));
  const std::thread::id consumer = std::this_thread::get_id();
  for (auto& completion : pool.TakeFinished()) {
    try {
      completion();
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::this_thread::get_id(), consumer);
      seen.push_back(std::string("failed: ") + e.what());
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"job 0", "failed: a frame that does not open", "job 2"}));
}

// The work runs off the consumer's thread, on as many threads as the pool was given (at least one).
TEST(OrderedWorkPoolTest, TheWorkRunsOnThePoolsThreads) {
  for (const std::size_t workers : {std::size_t{0}, std::size_t{1}, std::size_t{4}}) {
    SCOPED_TRACE(workers);
    OrderedWorkPool pool(workers);
    EXPECT_EQ(pool.Workers(), std::max<std::size_t>(workers, 1));
    std::thread::id ranOn;
    pool.Submit([&ranOn]() -> OrderedWorkPool::Completion {
      ranOn = std::this_thread::get_id();
      return nullptr;
    });
    ASSERT_TRUE(WaitFor([&] { return pool.Finished() == 1; }));
    const auto done = pool.TakeFinished();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_FALSE(done[0]);  // the job left nothing to do
    EXPECT_NE(ranOn, std::this_thread::get_id());
  }
}

}  // namespace
}  // namespace varnhold
