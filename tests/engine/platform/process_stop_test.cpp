#include "engine/platform/process_stop.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/thread_timer.h"

namespace engine {
namespace {

// An engine whose pause events, timer ticks and stand-in process stops are written down in order.
struct StopFixture {
  Engine e;
  std::vector<std::string> seen;
  ThreadTimer background{600000};

  StopFixture() {
    e.platform().applicationPause.AddListener([this](bool paused) { seen.push_back(paused ? "pause" : "resume"); });
    background.SetAutoReset(false);
    // Read on the timer's worker while the main thread waits for it in AdvanceMs.
    background.Elapsed += [this](ThreadTimer*, ElapsedArgs) {
      seen.push_back(e.platform().paused() ? "tick in the background" : "tick in the foreground");
    };
    background.Start();
  }

  // Stands in for the process being stopped for a while and continued.
  std::function<void()> StopFor(double ms) {
    return [this, ms] {
      seen.push_back("stopped");
      e.timers().AdvanceMs(ms);
      ProcessStopWatch::Record(SIGCONT);
    };
  }
};

TEST(ProcessStopWatch, AStopPausesTheAppAndTheContinueRaisesWhatFellDueBeforeItResumes) {
  StopFixture f;
  ProcessStopWatch watch(f.StopFor(601000));
  watch.Poll(f.e.platform(), f.e.timers());
  EXPECT_TRUE(f.seen.empty());  // nothing recorded: nothing happens

  ProcessStopWatch::Record(SIGTSTP);
  EXPECT_TRUE(f.seen.empty());  // the handler only records
  watch.Poll(f.e.platform(), f.e.timers());
  EXPECT_EQ(f.seen, (std::vector<std::string>{"pause", "stopped", "tick in the background", "resume"}));
  EXPECT_FALSE(f.e.platform().paused());
  watch.Poll(f.e.platform(), f.e.timers());
  EXPECT_EQ(f.seen.size(), 4u);  // each signal is acted on once
}

TEST(ProcessStopWatch, ContinuesThatEndNoStopOfItsOwnChangeNothing) {
  StopFixture f;
  ProcessStopWatch watch(f.StopFor(1000));
  // Continued after a stop no handler saw (SIGSTOP): the app was never paused.
  ProcessStopWatch::Record(SIGCONT);
  watch.Poll(f.e.platform(), f.e.timers());
  EXPECT_TRUE(f.seen.empty());

  // Paused by something else before the stop: the continue leaves that pause alone.
  f.e.platform().SetPaused(true);
  ProcessStopWatch::Record(SIGTSTP);
  watch.Poll(f.e.platform(), f.e.timers());
  EXPECT_EQ(f.seen, (std::vector<std::string>{"pause", "stopped"}));
  EXPECT_TRUE(f.e.platform().paused());

  // A watch made after signals were recorded starts from them.
  f.e.platform().SetPaused(false);
  ProcessStopWatch::Record(SIGTSTP);
  ProcessStopWatch later(f.StopFor(1000));
  later.Poll(f.e.platform(), f.e.timers());
  EXPECT_EQ(f.seen.size(), 3u);
}

TEST(ProcessStopWatch, TheInstalledHandlersRecordTheSignals) {
  StopFixture f;
  struct sigaction stop {}, resume {};
  ASSERT_EQ(sigaction(SIGTSTP, nullptr, &stop), 0);
  ASSERT_EQ(sigaction(SIGCONT, nullptr, &resume), 0);
  ProcessStopWatch watch([] {});
  ASSERT_TRUE(ProcessStopWatch::InstallHandlers());
  // Handled, SIGTSTP no longer stops the process: the watch does, through its stand-in here.
  ASSERT_EQ(raise(SIGTSTP), 0);
  ASSERT_EQ(raise(SIGCONT), 0);
  sigaction(SIGTSTP, &stop, nullptr);
  sigaction(SIGCONT, &resume, nullptr);
  watch.Poll(f.e.platform(), f.e.timers());
  // The continue came before the poll, so it does not end the stop the poll then acts on.
  EXPECT_EQ(f.seen, (std::vector<std::string>{"pause"}));
  ProcessStopWatch::Record(SIGCONT);
  watch.Poll(f.e.platform(), f.e.timers());
  EXPECT_EQ(f.seen, (std::vector<std::string>{"pause", "resume"}));
}

}  // namespace
}  // namespace engine
