#include "core/threading/routine_utils.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/threading/routine_runner.h"
#include "engine/engine.h"
#include "support/routine_host.h"

namespace varnhold {
namespace {

using Journal = std::vector<std::string>;

using Host = testing::RoutineHost;

// Steps 1 .. steps, one per frame; fails instead of running step failAt.
engine::Routine Steps(Journal& j, std::string name, int steps, int failAt = 0) {
  for (int i = 1; i <= steps; ++i) {
    if (i == failAt) throw std::runtime_error(name + " failed at " + std::to_string(i));
    j.push_back(name + std::to_string(i));
    co_yield engine::NextFrame{};
  }
}

class Guarded : public ::testing::Test {
 protected:
  void SetUp() override { host = &e.CreateObject("host").AddComponent<Host>(); }
  Journal j;
  engine::Engine e;
  Host* host = nullptr;
};

TEST_F(Guarded, FailureInTheThirdStepIsLoggedOnceAndReported) {
  int onException = 0;
  auto handle = RoutineUtils::StartThrowingRoutine(*host, Steps(j, "r", 5, 3), [&] { ++onException; });
  e.RunFrames(5);
  EXPECT_EQ(j, (Journal{"r1", "r2"}));
  EXPECT_EQ(onException, 1);
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_EQ(e.log().Count(engine::LogType::Error), 1);
  EXPECT_EQ(e.log().Count(engine::LogType::Exception), 1);  // the exception flag
  EXPECT_TRUE(e.log().Contains("r failed at 3"));
}

TEST_F(Guarded, DoneIsCalledExactlyOnce) {
  struct Case {
    const char* what;
    int failAt;
    bool exitAfterFirst;
    bool failed;
    Journal steps;
  } cases[] = {
      {"normal end", 0, false, false, {"r1", "r2"}},
      {"failure", 2, false, true, {"r1"}},
      {"should-exit after the first step", 0, true, false, {"r1"}},
  };
  for (const auto& c : cases) {
    j.clear();
    e.log().Clear();
    int doneCalls = 0;
    bool gotFailure = false;
    auto shouldExit = c.exitAfterFirst ? RoutineUtils::ShouldExit([] { return true; }) : nullptr;
    host->StartRoutine(RoutineUtils::RunThrowingIterator(Steps(j, "r", 2, c.failAt),
                                                         RoutineUtils::Done([&](std::exception_ptr ex) {
                                                           ++doneCalls;
                                                           gotFailure = static_cast<bool>(ex);
                                                         }),
                                                         shouldExit));
    e.RunFrames(4);
    EXPECT_EQ(doneCalls, 1) << c.what;
    EXPECT_EQ(gotFailure, c.failed) << c.what;
    EXPECT_EQ(j, c.steps) << c.what;
    EXPECT_EQ(e.log().Entries().size(), 0u) << c.what;  // the done form logs nothing
  }
}

TEST_F(Guarded, ReYieldsTheInnerInstructions) {
  auto inner = [](Journal& out) -> engine::Routine {
    co_yield engine::WaitSeconds{0.04f};
    out.push_back("after wait");
    auto nested = [](Journal& o) -> engine::Routine {
      co_yield engine::NextFrame{};
      o.push_back("nested");
    }(out);
    co_yield nested;
    out.push_back("after nested");
  }(j);
  host->StartRoutine(RoutineUtils::RunThrowingIterator(std::move(inner), RoutineUtils::OnException(nullptr)));
  e.RunFrames(2);
  EXPECT_TRUE(j.empty());
  e.Frame();
  EXPECT_EQ(j, (Journal{"after wait"}));
  e.Frame();
  EXPECT_EQ(j, (Journal{"after wait", "nested", "after nested"}));
}

TEST_F(Guarded, BatchContinuesAfterAllHaveEndedAndLogsTheFailure) {
  bool continued = false;
  std::vector<engine::Routine> batch;
  batch.push_back(Steps(j, "a", 2));
  batch.push_back(Steps(j, "b", 3, 1));
  batch.push_back(Steps(j, "c", 4));
  host->StartRoutine([](Host& h, std::vector<engine::Routine> routines, bool& cont) -> engine::Routine {
    auto all = RoutineUtils::StartThrowingRoutines(h, std::move(routines));
    co_yield all;
    cont = true;
  }(*host, std::move(batch), continued));
  EXPECT_EQ(j, (Journal{"a1", "c1"}));
  e.RunFrames(4);  // c ends on the fourth frame, after the caller's check of that frame
  EXPECT_FALSE(continued);
  e.Frame();
  EXPECT_TRUE(continued);
  EXPECT_TRUE(e.log().Contains("b failed at 1"));
  EXPECT_EQ(e.log().Count(engine::LogType::Exception), 1);

  bool emptyDone = false;
  host->StartRoutine([](Host& h, bool& d) -> engine::Routine {
    auto none = RoutineUtils::StartThrowingRoutines(h, {});
    co_yield none;
    d = true;
  }(*host, emptyDone));
  EXPECT_TRUE(emptyDone);  // an empty batch continues at the first check
}

TEST_F(Guarded, DestroyedHostStopsWithoutAReport) {
  int reports = 0;
  RoutineUtils::StartThrowingRoutine(*host, Steps(j, "r", 10),
                                     RoutineUtils::Done([&](std::exception_ptr) { ++reports; }));
  e.Destroy(host);
  e.RunFrames(3);
  EXPECT_EQ(reports, 0);
}

TEST_F(Guarded, InvokeWaitsGameTime) {
  int calls = 0;
  RoutineUtils::Invoke(
      *host, [&] { ++calls; }, 0.04f);
  e.RunFrames(2);
  EXPECT_EQ(calls, 0);
  e.Frame();
  EXPECT_EQ(calls, 1);
}

TEST(RoutineRunner, RunsLaterOnItsInstance) {
  Journal j;
  engine::Engine e;
  e.CreateObject("runner").AddComponent<RoutineRunner>();
  struct Late : engine::Component {
    Journal* j;
    void LateUpdate() override { j->push_back("late update"); }
  };
  e.CreateObject("late").AddComponent<Late>().j = &j;
  e.Frame();
  j.clear();
  RoutineRunner::OnFrameEnd([&] { j.push_back("frame end"); });
  RoutineRunner::OnPhysicsStep([&] { j.push_back("physics"); });
  RoutineRunner::Delay([&] { j.push_back("delay"); }, 0.03f);
  e.Frame();  // frame 2: the first physics step (0.02 s) falls due at its start
  EXPECT_EQ(j, (Journal{"physics", "late update", "frame end"}));
  j.clear();
  e.Frame();  // 0.03 s after frame 1's time
  EXPECT_EQ(j, (Journal{"delay", "late update"}));
}

TEST(RoutineRunner, WithoutAnInstanceTheActionIsDroppedAndLogged) {
  engine::Engine e;
  bool ran = false;
  RoutineRunner::OnFrameEnd([&] { ran = true; });
  e.Frame();
  EXPECT_FALSE(ran);
  EXPECT_EQ(e.log().Count(engine::LogType::Error), 1);
}

}  // namespace
}  // namespace varnhold
