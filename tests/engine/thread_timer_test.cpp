/*
 * Checks when a ThreadTimer raises Elapsed, on which thread, and what stopping, disposing or
 * destroying it guarantees. By default the engine's timer service has a manual clock: AdvanceMs
 * moves it and returns once the handlers of the ticks that fell due have run, so counts can be
 * compared exactly. With realTimers set the clock runs by itself, and the tests poll up to a
 * deadline. Handlers run off the test's thread in both modes, which is why the shared records are
 * locked or atomic.
 */
#include "engine/thread_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/engine.h"

namespace {

using Handler = engine::Delegate<void(engine::ThreadTimer*, engine::ElapsedArgs)>;

// Records who raised each tick and on which thread. The handler keeps a pointer to this object, so
// the tests declare it before the timer and it is destroyed after it.
struct Ticks {
  std::mutex mutex;
  std::vector<engine::ThreadTimer*> senders;
  std::set<std::thread::id> threads;
  Handler Handler_() {
    return [this](engine::ThreadTimer* sender, engine::ElapsedArgs) {
      std::lock_guard lock(mutex);
      senders.push_back(sender);
      threads.insert(std::this_thread::get_id());
    };
  }
  int Count() {
    std::lock_guard lock(mutex);
    return static_cast<int>(senders.size());
  }
};

TEST(ManualTimer, TicksFallDueWithAdvancedTime) {
  struct Case {
    const char* what;
    double interval;
    bool autoReset;
    std::vector<double> advances;
    int ticks;
  } cases[] = {
      {"not yet due", 100, true, {99}, 0},
      {"exactly due", 100, true, {100}, 1},
      {"several in one advance", 100, true, {350}, 3},
      {"advanced in small steps", 100, true, {30, 30, 30, 30, 30, 30, 30}, 2},
      {"one-shot fires once", 100, false, {1000}, 1},
      {"below 1 ms is raised to 1", 0, true, {5}, 5},
  };
  // Worked numbers: seven steps of 30 ms make 210, so ticks fall at 100 and 200 and the time left
  // over from one step counts towards the next. An interval of 0 becomes 1 ms, which gives 5 ticks
  // in 5 ms.
  for (const auto& c : cases) {
    engine::Engine e;
    Ticks t;
    engine::ThreadTimer timer(c.interval);
    timer.SetAutoReset(c.autoReset);
    timer.Elapsed += t.Handler_();
    timer.Start();
    for (double ms : c.advances) e.timers().AdvanceMs(ms);
    EXPECT_EQ(t.Count(), c.ticks) << c.what;
    // A one-shot timer switches itself off once it has fired, while a repeating one stays enabled,
    // due or not.
    EXPECT_EQ(timer.Enabled(), c.autoReset) << c.what;
  }
}

TEST(ManualTimer, RaisedOnAWorkerThreadWithTheTimerAsSender) {
  engine::Engine e;
  Ticks t;
  engine::ThreadTimer timer(10);
  timer.Elapsed += t.Handler_();
  timer.Start();
  e.timers().AdvanceMs(30);
  // Fatal, because the next line reads the first sender. Reading without the lock works here since
  // AdvanceMs has already waited for the handlers.
  ASSERT_EQ(t.Count(), 3);
  EXPECT_EQ(t.senders[0], &timer);
  EXPECT_EQ(t.threads.count(std::this_thread::get_id()), 0u);
}

TEST(ManualTimer, StartStopAndIntervalChanges) {
  engine::Engine e;
  Ticks t;
  engine::ThreadTimer timer(100);
  timer.Elapsed += t.Handler_();
  timer.Start();
  e.timers().AdvanceMs(60);
  timer.Start();  // already running: keeps its count
  // 60 + 40 reaches the 100 ms of the first Start. Had the second Start begun anew, only 40 would
  // have passed.
  e.timers().AdvanceMs(40);
  EXPECT_EQ(t.Count(), 1);
  e.timers().AdvanceMs(60);
  timer.Stop();
  timer.Start();  // a full interval from now
  // Had the 60 ms from before the Stop been kept, this would make 120 and tick.
  e.timers().AdvanceMs(60);
  EXPECT_EQ(t.Count(), 1);
  e.timers().AdvanceMs(40);
  EXPECT_EQ(t.Count(), 2);
  timer.SetInterval(10);  // restarts the count with the new interval
  e.timers().AdvanceMs(10);
  EXPECT_EQ(t.Count(), 3);
  timer.Stop();
  e.timers().AdvanceMs(1000);
  EXPECT_EQ(t.Count(), 3);
}

TEST(ManualTimer, TimersFireInDueOrder) {
  engine::Engine e;
  std::mutex m;
  std::vector<int> order;
  engine::ThreadTimer a(30), b(20);
  a.Elapsed += [&](engine::ThreadTimer*, engine::ElapsedArgs) {
    std::lock_guard lock(m);
    order.push_back(1);
  };
  b.Elapsed += [&](engine::ThreadTimer*, engine::ElapsedArgs) {
    std::lock_guard lock(m);
    order.push_back(2);
  };
  // Started in the order of creation as well, so that b comes first at 20 ms by its due time
  // alone.
  a.Start();
  b.Start();
  e.timers().AdvanceMs(60);
  // due at 20(b) 30(a) 40(b) 60(a) 60(b): equal due times go by creation
  EXPECT_EQ(order, (std::vector<int>{2, 1, 2, 1, 2}));
}

TEST(ManualTimer, AfterDisposeNothingFires) {
  engine::Engine e;
  Ticks t;
  auto timer = std::make_unique<engine::ThreadTimer>(10);
  timer->Elapsed += t.Handler_();
  timer->Start();
  e.timers().AdvanceMs(10);
  timer->Dispose();
  // Start on a disposed timer must neither throw nor set it going again.
  timer->Start();
  e.timers().AdvanceMs(100);
  EXPECT_EQ(t.Count(), 1);
  EXPECT_TRUE(timer->IsDisposed());
  timer.reset();  // a destroyed timer leaves nothing behind for the service to fire
  e.timers().AdvanceMs(100);
  EXPECT_EQ(t.Count(), 1);
}

TEST(ManualTimer, HandlerMayStopOrDisposeItsOwnTimer) {
  engine::Engine e;
  int calls = 0;
  // 100 ms would hold ten ticks of each timer, so a total of 2 calls means that each was silenced
  // by its own first tick.
  engine::ThreadTimer stopper(10), disposer(10);
  stopper.Elapsed += [&](engine::ThreadTimer* sender, engine::ElapsedArgs) {
    ++calls;
    sender->Stop();
  };
  disposer.Elapsed += [&](engine::ThreadTimer* sender, engine::ElapsedArgs) {
    ++calls;
    // Called from inside the tick it ends. Waiting here for ticks in flight would mean waiting for
    // itself, and AdvanceMs would not return.
    sender->Dispose();
  };
  stopper.Start();
  disposer.Start();
  e.timers().AdvanceMs(100);
  EXPECT_EQ(calls, 2);
}

TEST(ManualTimer, AHandlerFailureIsLoggedAndTheTimerGoesOn) {
  engine::Engine e;
  std::atomic<int> calls{0};
  engine::ThreadTimer timer(10);
  timer.Elapsed += [&](engine::ThreadTimer*, engine::ElapsedArgs) {
    ++calls;
    // The exception must not leave the worker thread. It is logged once per tick, and the tick due
    // at 20 ms still comes after the one that failed at 10.
    throw std::runtime_error("tick failed");
  };
  timer.Start();
  e.timers().AdvanceMs(20);
  EXPECT_EQ(calls.load(), 2);
  EXPECT_EQ(e.log().Count(engine::LogType::Exception), 2);
}

TEST(RealTimer, TicksArriveOnAPoolThreadAndStopOnDispose) {
  engine::EngineOptions options;
  options.realTimers = true;
  engine::Engine e(options);
  Ticks t;
  engine::ThreadTimer timer(2);
  timer.Elapsed += t.Handler_();
  timer.Start();
  // Only a bound against hanging: the loop ends as soon as three ticks have come.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (t.Count() < 3 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  timer.Dispose();
  // Read straight after Dispose, so a tick handled later would make the last count differ.
  int atDispose = t.Count();
  EXPECT_GE(atDispose, 3);
  e.timers().WaitIdle();
  // Longer than two intervals of 2 ms, which gives a timer that was still running the time to show
  // itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(t.Count(), atDispose);
  EXPECT_EQ(t.threads.count(std::this_thread::get_id()), 0u);
}

TEST(RealTimer, DisposeWaitsForATickInFlight) {
  engine::EngineOptions options;
  options.realTimers = true;
  engine::Engine e(options);
  std::atomic<bool> inside{false}, finished{false};
  auto timer = std::make_unique<engine::ThreadTimer>(1);
  // One tick only, so the handler that `inside` reports is the one the destructor has to wait for.
  timer->SetAutoReset(false);
  timer->Elapsed += [&](engine::ThreadTimer* sender, engine::ElapsedArgs) {
    inside = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    (void)sender->Interval();  // the sender must still exist
    finished = true;
  };
  timer->Start();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!inside && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(inside);
  // The handler sets `inside` before it sleeps, so the timer is usually destroyed in mid-tick. The
  // destructor must block until the handler is done, as the handler still uses the sender and the
  // locals of this test.
  timer.reset();
  EXPECT_TRUE(finished);
}

TEST(RealTimer, RaisingTheDueTicksWaitsForEveryOneThatFellDueAndItsHandler) {
  engine::EngineOptions options;
  options.realTimers = true;
  engine::Engine e(options);
  std::atomic<int> handled{0};
  // The handler is slow, so a caller that did not wait for it would see it unfinished.
  const auto slow = [&](engine::ThreadTimer*, engine::ElapsedArgs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ++handled;
  };
  engine::ThreadTimer first(1), second(3), later(600000);
  for (engine::ThreadTimer* t : {&first, &second, &later}) {
    t->SetAutoReset(false);
    t->Elapsed += slow;
    t->Start();
  }
  // As after a stop: the clock has passed both short due times while nothing looked.
  const double due = e.timers().NowMs() + 3;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (e.timers().NowMs() <= due && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  // The time was read after all three starts, so being past it by 3 ms puts the clock beyond the
  // due times of the 1 ms and the 3 ms timer.
  ASSERT_GT(e.timers().NowMs(), due);
  // The service may have begun these ticks by itself already. The call must wait for those too, so
  // the count is 2 whoever raised them.
  e.timers().RaiseDueTicks();
  EXPECT_EQ(handled.load(), 2);
  // Nothing due: it returns at once, and the ten-minute timer stays waiting.
  e.timers().RaiseDueTicks();
  EXPECT_EQ(handled.load(), 2);
  EXPECT_TRUE(later.Enabled());
}

TEST(ManualTimer, RaisingTheDueTicksLeavesTheClockWhereItIs) {
  engine::Engine e;
  Ticks t;
  engine::ThreadTimer timer(100);
  timer.Elapsed += t.Handler_();
  timer.Start();
  e.timers().RaiseDueTicks();
  EXPECT_EQ(t.Count(), 0);
  // The clock still stood at 0, so a full 100 ms is needed for the one tick.
  e.timers().AdvanceMs(100);
  EXPECT_EQ(t.Count(), 1);
}

}  // namespace
