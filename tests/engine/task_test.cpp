/*
 * Checks how tasks end and how their ends spread to continuations, to WhenAll and to those who
 * wait on a SemaphoreSlim. A task ends as succeeded, faulted or cancelled, either ready-made,
 * through a TaskCompletionSource or by a function run on the engine's pool. Continuations run on
 * that pool, so the tests wait for it to fall idle before they read what a continuation wrote. The
 * same wait keeps locals captured by reference alive until the last continuation has used them.
 */
#include "engine/task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/engine.h"

namespace {

using engine::Task;
using engine::TaskCompletionSource;
using engine::TaskState;

template <class T>
void WaitDone(const Task<T>& t) {
  // The time limit turns a task that hangs into a failed test. A failed ASSERT leaves only this
  // helper, not the test that called it, so callers go on to their own checks.
  ASSERT_TRUE(t.WaitFor(std::chrono::seconds(30)));
}

TEST(Task, StatesOfTheReadyMadeTasks) {
  engine::Engine e;
  auto ok = Task<int>::FromResult(4);
  auto failed = Task<int>::FromException(std::make_exception_ptr(std::runtime_error("bad")));
  auto cancelled = Task<>::Cancelled();
  EXPECT_EQ(ok.State(), TaskState::Succeeded);
  EXPECT_EQ(ok.Result(), 4);
  EXPECT_EQ(Task<>::CompletedTask().State(), TaskState::Succeeded);
  EXPECT_EQ(failed.State(), TaskState::Faulted);
  EXPECT_EQ(cancelled.State(), TaskState::Cancelled);
  EXPECT_TRUE(failed.IsCompleted() && cancelled.IsCompleted());
  // Result wraps a failure in an AggregateException, but reports a cancellation by a
  // TaskCanceledException of its own.
  EXPECT_THROW(failed.Result(), engine::AggregateException);
  EXPECT_THROW(Task<int>::Cancelled().Result(), engine::TaskCanceledException);
  try {
    // Exception returns a pointer to the aggregate, so it has to be rethrown before its parts can
    // be read. The inner text "bad" appears in brackets in the aggregate's own message.
    std::rethrow_exception(failed.Exception());
  } catch (const engine::AggregateException& agg) {
    EXPECT_STREQ(agg.what(), "One or more errors occurred. (bad)");
    EXPECT_EQ(agg.InnerExceptions().size(), 1u);
    EXPECT_EQ(engine::ExceptionText(agg.nested_ptr()), "bad");
  }
}

TEST(Task, CompletionSourceCompletesOnce) {
  engine::Engine e;
  TaskCompletionSource<std::string> source;
  auto task = source.GetTask();
  EXPECT_EQ(task.State(), TaskState::Running);
  EXPECT_TRUE(source.TrySetResult("first"));
  EXPECT_FALSE(source.TrySetResult("second"));
  EXPECT_FALSE(source.TrySetCanceled());
  // The Set calls throw where the Try calls return false; either way the first result stays.
  EXPECT_THROW(source.SetException(std::make_exception_ptr(std::runtime_error("x"))), std::logic_error);
  EXPECT_EQ(task.Result(), "first");
}

TEST(Task, ContinuationsRunOnThePoolAlsoWhenAttachedLate) {
  engine::Engine e;
  TaskCompletionSource<int> source;
  std::atomic<int> early{0}, late{0};
  std::atomic<bool> onMain{false};
  const auto mainThread = std::this_thread::get_id();
  source.GetTask().ContinueWith([&](const Task<int>& t) {
    early = t.Result();
    onMain = std::this_thread::get_id() == mainThread;
  });
  source.SetResult(9);
  // The task is already complete here, yet the continuation is still run and sees the same result.
  source.GetTask().ContinueWith([&](const Task<int>& t) { late = t.Result(); });
  e.pool().WaitIdle();
  EXPECT_EQ(early.load(), 9);
  EXPECT_EQ(late.load(), 9);
  EXPECT_FALSE(onMain.load());
}

TEST(Task, ContinuationFilters) {
  using On = Task<>::ContinueOn;
  struct Case {
    const char* what;
    Task<> task;
    On when;
    bool runs;
  } cases[] = {
      {"any on success", Task<>::CompletedTask(), On::Any, true},
      {"fault-only on success", Task<>::CompletedTask(), On::OnlyOnFaulted, false},
      {"fault-only on fault", Task<>::FromException(std::make_exception_ptr(std::runtime_error("f"))),
       On::OnlyOnFaulted, true},
      {"fault-only on cancel", Task<>::Cancelled(), On::OnlyOnFaulted, false},
      {"success-only on success", Task<>::CompletedTask(), On::OnlyOnRanToCompletion, true},
      {"cancel-only on cancel", Task<>::Cancelled(), On::OnlyOnCanceled, true},
  };
  engine::Engine e;
  for (auto& c : cases) {
    std::atomic<bool> ran{false};
    c.task.ContinueWith([&](const Task<>&) { ran = true; }, c.when);
    // Needed for the cases that expect no run as well: without it, a continuation started by
    // mistake could set `ran` after the check, or after `ran` is gone.
    e.pool().WaitIdle();
    EXPECT_EQ(ran.load(), c.runs) << c.what;
  }
}

TEST(Task, RunCapturesResultAndFailure) {
  engine::Engine e;
  auto ok = Task<int>::Run([] { return 6 * 7; });
  auto bad = Task<>::Run([] { throw std::runtime_error("in pool"); });
  // Result blocks until the pool has run the function. The failed task is awaited with WaitDone
  // instead, since its Result would throw.
  EXPECT_EQ(ok.Result(), 42);
  WaitDone(bad);
  EXPECT_TRUE(bad.IsFaulted());
}

TEST(Task, WhenAllAggregatesInListOrder) {
  engine::Engine e;
  TaskCompletionSource<> a, b, c;
  auto all = engine::WhenAll(std::vector<Task<>>{a.GetTask(), b.GetTask(), c.GetTask()});
  // The third task fails before the first, so the order of failures checked below can come only
  // from the list, not from time.
  c.SetException(std::make_exception_ptr(std::runtime_error("c failed")));
  a.SetException(std::make_exception_ptr(std::runtime_error("a failed")));
  // Two failures do not end it early: WhenAll waits for b too.
  EXPECT_FALSE(all.IsCompleted());
  b.SetCanceled();
  WaitDone(all);
  ASSERT_TRUE(all.IsFaulted());  // a failure outranks a cancellation
  auto failures = all.Failures();
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(engine::ExceptionText(failures[0]), "a failed");
  EXPECT_EQ(engine::ExceptionText(failures[1]), "c failed");

  // With no failure in the list, a single cancelled task makes the whole cancelled.
  auto cancelled = engine::WhenAll(std::vector<Task<>>{Task<>::CompletedTask(), Task<>::Cancelled()});
  WaitDone(cancelled);
  EXPECT_TRUE(cancelled.IsCanceled());
  // An empty list has nothing to wait for and is complete on return, so no WaitDone is needed.
  auto none = engine::WhenAll(std::vector<Task<int>>{});
  EXPECT_TRUE(none.IsCompletedSuccessfully());
}

TEST(SemaphoreSlim, AsyncWaitersAreServedInOrder) {
  engine::Engine e;
  engine::SemaphoreSlim sem(1);
  auto first = sem.WaitAsync();
  auto second = sem.WaitAsync();
  auto third = sem.WaitAsync();
  EXPECT_TRUE(first.IsCompletedSuccessfully());
  EXPECT_FALSE(second.IsCompleted());
  EXPECT_EQ(sem.CurrentCount(), 0);
  EXPECT_FALSE(sem.TryWait());
  // The permit goes straight to the longest waiter, so the count stays 0 and third still waits.
  sem.Release();
  EXPECT_TRUE(second.IsCompleted());
  EXPECT_FALSE(third.IsCompleted());
  // Of the two permits one serves third; the other finds no waiter and leaves the count at 1.
  sem.Release(2);
  EXPECT_TRUE(third.IsCompleted());
  EXPECT_EQ(sem.CurrentCount(), 1);
}

}  // namespace
