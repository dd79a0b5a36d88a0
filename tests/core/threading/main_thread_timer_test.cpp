#include "core/threading/main_thread_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/threading/main_thread_dispatcher.h"
#include "core/threading/timer_utils.h"
#include "engine/engine.h"

namespace varnhold {
namespace {

class TimerOnMain : public ::testing::Test {
 protected:
  void SetUp() override { e.CreateObject("Common").AddComponent<MainThreadDispatcher>(); }

  MainThreadTimer::Handler Count() {
    return [this](engine::ThreadTimer*, const engine::ElapsedArgs&) {
      ++calls;
      onMain = onMain && std::this_thread::get_id() == mainThread;
    };
  }

  engine::Engine e;
  int calls = 0;
  bool onMain = true;
  std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(TimerOnMain, EachTickBecomesOneCallOnTheMainThread) {
  MainThreadTimer timer(100);
  timer.EnableTimer(true, Count());
  timer.EnableTimer(true, Count());  // twice in a row: still one call per tick
  e.timers().AdvanceMs(300);
  EXPECT_EQ(calls, 0);  // handed over, not yet run
  e.Frame();
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(onMain);
}

TEST_F(TimerOnMain, StoppedOneShotAndRestarted) {
  MainThreadTimer timer(100, Count());
  e.timers().AdvanceMs(500);  // made stopped
  e.Frame();
  EXPECT_EQ(calls, 0);

  timer.SetAutoReset(false);
  timer.EnableTimer(true, Count());
  e.timers().AdvanceMs(500);
  e.Frame();
  EXPECT_EQ(calls, 1);

  timer.SetAutoReset(true);
  timer.Restart(Count());
  e.timers().AdvanceMs(60);
  timer.Restart(Count());  // a full interval from now
  e.timers().AdvanceMs(60);
  e.Frame();
  EXPECT_EQ(calls, 1);
  e.timers().AdvanceMs(40);
  e.Frame();
  EXPECT_EQ(calls, 2);

  timer.EnableTimer(false, Count());
  e.timers().AdvanceMs(500);
  e.Frame();
  EXPECT_EQ(calls, 2);
}

TEST_F(TimerOnMain, DisposedAfterHandOverBeforeTheDrain) {
  MainThreadTimer timer(100);
  timer.EnableTimer(true, Count());
  e.timers().AdvanceMs(100);
  timer.Dispose();
  e.Frame();
  EXPECT_EQ(calls, 0);
  timer.EnableTimer(true, Count());  // nothing once disposed
  timer.Restart(Count());
  e.timers().AdvanceMs(500);
  e.Frame();
  EXPECT_EQ(calls, 0);
}

TEST_F(TimerOnMain, DestroyedOwnerLeavesAHandedOverTickHarmless) {
  auto timer = std::make_unique<MainThreadTimer>(100);
  timer->EnableTimer(true, Count());
  e.timers().AdvanceMs(100);
  timer.reset();
  e.Frame();
  EXPECT_EQ(calls, 0);
}

TEST_F(TimerOnMain, HandlerFailureIsLoggedAndTheTimerKeepsRunning) {
  MainThreadTimer timer(100);
  timer.EnableTimer(true, [this](engine::ThreadTimer*, const engine::ElapsedArgs&) {
    ++calls;
    throw std::runtime_error("handler failed");
  });
  e.timers().AdvanceMs(200);
  e.Frame();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(e.log().Count(engine::LogType::Error), 2);
  EXPECT_EQ(e.log().Count(engine::LogType::Exception), 0);
  EXPECT_TRUE(e.log().Contains("handler failed\n\n"));
}

TEST_F(TimerOnMain, NoHandlerNoHandOver) {
  MainThreadTimer timer(100);
  timer.EnableTimer(true, nullptr);
  e.timers().AdvanceMs(300);
  EXPECT_EQ(MainThreadDispatcher::Instance()->QueuedCount(), 0u);
}

TEST(TimerUtils, EachEnableAttachesOnceMoreAndRestartAttachesOnce) {
  engine::Engine e;
  std::atomic<int> calls{0};
  engine::ThreadTimer timer(100);
  TimerUtils::Handler handler = [&](engine::ThreadTimer*, engine::ElapsedArgs) { ++calls; };

  TimerUtils::EnableTimer(timer, true, handler);
  TimerUtils::EnableTimer(timer, true, handler);
  e.timers().AdvanceMs(100);
  EXPECT_EQ(calls.load(), 2);  // attached twice

  TimerUtils::EnableTimer(timer, false, handler);  // detaches one, stops
  e.timers().AdvanceMs(100);
  EXPECT_EQ(calls.load(), 2);
  EXPECT_EQ(timer.Elapsed.ListenerCount(), 1u);

  TimerUtils::Restart(timer, handler);
  e.timers().AdvanceMs(100);
  EXPECT_EQ(calls.load(), 3);
  EXPECT_EQ(timer.Elapsed.ListenerCount(), 1u);
}

}  // namespace
}  // namespace varnhold
