#include "core/threading/main_thread_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"

namespace varnhold {
namespace {

class Dispatcher : public ::testing::Test {
 protected:
  void SetUp() override { dispatcher = &e.CreateObject("Common").AddComponent<MainThreadDispatcher>(); }

  std::vector<std::string> ran;  // outlives the engine
  engine::Engine e;
  MainThreadDispatcher* dispatcher = nullptr;
};

TEST_F(Dispatcher, WorkerActionsRunInOrderInTheNextDrainOnTheMainThread) {
  const auto mainThread = std::this_thread::get_id();
  std::atomic<bool> offMain{false};
  std::thread worker([&] {
    MainThreadDispatcher::EnqueueOnInstance([&] {
      offMain = offMain || std::this_thread::get_id() != mainThread;
      ran.push_back("first");
    });
    dispatcher->Enqueue([&] {
      offMain = offMain || std::this_thread::get_id() != mainThread;
      ran.push_back("second");
    });
  });
  worker.join();
  EXPECT_TRUE(ran.empty());
  e.Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  EXPECT_FALSE(offMain);
}

TEST_F(Dispatcher, WorkQueuedDuringADrainRunsInThatDrain) {
  dispatcher->Enqueue([&] {
    ran.push_back("outer");
    dispatcher->Enqueue([&] { ran.push_back("inner"); });
  });
  dispatcher->Enqueue([&] { ran.push_back("next"); });
  e.Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"outer", "next", "inner"}));
  EXPECT_EQ(dispatcher->QueuedCount(), 0u);
}

TEST_F(Dispatcher, AnActionMayWaitForAWorkerThatEnqueues) {
  // The worker's enqueue must not wait for the drain that is waiting for it.
  dispatcher->Enqueue([&] {
    std::thread worker([&] { dispatcher->Enqueue([&] { ran.push_back("from worker"); }); });
    worker.join();
    ran.push_back("joined");
  });
  e.Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"joined", "from worker"}));
}

TEST_F(Dispatcher, RoutinesRunFromTheDrainAndOnLaterFrames) {
  dispatcher->Enqueue([](std::vector<std::string>& out) -> engine::Routine {
    out.push_back("step 1");
    co_yield engine::NextFrame{};
    out.push_back("step 2");
  }(ran));
  e.Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"step 1"}));
  e.Frame();
  EXPECT_EQ(ran.back(), "step 2");
}

TEST_F(Dispatcher, AFailingActionIsLoggedAndTheDrainGoesOn) {
  dispatcher->Enqueue([] { throw std::runtime_error("action failed"); });
  dispatcher->Enqueue([&] { ran.push_back("after"); });
  e.Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"after"}));
  EXPECT_TRUE(e.log().Contains("action failed"));
}

TEST_F(Dispatcher, ManyThreadsEnqueueConcurrently) {
  std::atomic<int> count{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < 250; ++i) MainThreadDispatcher::EnqueueOnInstance([&] { ++count; });
    });
  }
  for (int f = 0; f < 3; ++f) e.Frame();  // drains while the workers are still enqueuing
  for (auto& w : workers) w.join();
  e.Frame();
  EXPECT_EQ(count.load(), 1000);
}

TEST_F(Dispatcher, OnceDestroyedQueuedWorkNeverRunsAndLaterWorkIsLoggedAndDropped) {
  dispatcher->Enqueue([&] { ran.push_back("queued"); });
  e.Destroy(&dispatcher->object());
  e.Frame();  // the drain of this frame still runs: destruction comes at its end
  ran.clear();
  EXPECT_FALSE(MainThreadDispatcher::EnqueueOnInstance([&] { ran.push_back("late"); }));
  EXPECT_TRUE(e.log().Contains("dispatcher"));
  e.Frame();
  EXPECT_TRUE(ran.empty());
}

TEST_F(Dispatcher, AnActionThatDestroysTheDispatcherAtOnceEndsTheDrain) {
  dispatcher->Enqueue([&] {
    ran.push_back("destroys");
    e.DestroyImmediate(dispatcher);
  });
  dispatcher->Enqueue([&] { ran.push_back("queued behind"); });
  e.Frame();
  e.Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"destroys"}));
  EXPECT_FALSE(MainThreadDispatcher::EnqueueOnInstance([&] { ran.push_back("late"); }));
  e.Frame();
  EXPECT_EQ(ran.size(), 1u);
}

TEST_F(Dispatcher, AnActionThatReloadsTheSceneHoldingItHandsOverToTheNewDispatcher) {
  dispatcher->Enqueue([&] {
    ran.push_back("reload");
    // As a reload does: the old "Common" goes at once and a new one is built in its place.
    e.DestroyImmediate(&dispatcher->object());
    dispatcher = &e.CreateObject("Common").AddComponent<MainThreadDispatcher>();
  });
  dispatcher->Enqueue([&] { ran.push_back("old queue"); });
  e.Frame();
  EXPECT_EQ(MainThreadDispatcher::Instance(), dispatcher);
  std::thread worker(
      [&] { EXPECT_TRUE(MainThreadDispatcher::EnqueueOnInstance([&] { ran.push_back("new queue"); })); });
  worker.join();
  e.Frame();
  e.Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"reload", "new queue"}));
}

TEST_F(Dispatcher, AnActionThatReEnqueuesItselfForeverYieldsEachFrameAndWarnsOnce) {
  constexpr auto kCap = MainThreadDispatcher::kMaxActionsPerDrain;
  std::size_t count = 0;
  std::function<void()> again = [&] {
    ++count;
    dispatcher->Enqueue(again);
  };
  dispatcher->Enqueue(again);
  e.Frame();
  EXPECT_EQ(count, kCap);
  EXPECT_EQ(dispatcher->QueuedCount(), 1u);
  e.Frame();
  EXPECT_EQ(count, 2 * kCap);
  EXPECT_EQ(e.log().Count(engine::LogType::Warning), 1);
  EXPECT_TRUE(e.log().Contains("left for the next frame"));
}

TEST(DispatcherEngines, OtherThreadsReachTheCurrentEnginesDispatcher) {
  std::vector<std::string> ran;
  engine::Engine outer;
  outer.CreateObject("Common").AddComponent<MainThreadDispatcher>();
  auto enqueue = [&](std::string name) {
    bool queued = false;
    std::thread worker([&] {
      queued = MainThreadDispatcher::EnqueueOnInstance([&ran, name] { ran.push_back(name); });
    });
    worker.join();
    return queued;
  };
  {
    // A nested harness with a dispatcher of its own.
    engine::Engine inner;
    inner.CreateObject("Common").AddComponent<MainThreadDispatcher>();
    EXPECT_TRUE(enqueue("inner"));
    inner.Frame();
    {
      engine::Engine bare;  // nested again, without a dispatcher: nothing to queue on
      EXPECT_FALSE(enqueue("bare"));
    }
    EXPECT_TRUE(enqueue("inner again"));
    inner.Frame();
  }
  // The nested harness and its dispatcher are gone; the outer one is still the instance.
  EXPECT_TRUE(enqueue("outer"));
  outer.Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"inner", "inner again", "outer"}));
}

TEST(DispatcherAbsent, EnqueueWithoutAnyDispatcherIsLoggedAndDropped) {
  engine::Engine e;
  bool ran = false;
  std::thread worker([&] { EXPECT_FALSE(MainThreadDispatcher::EnqueueOnInstance([&] { ran = true; })); });
  worker.join();
  e.Frame();
  EXPECT_FALSE(ran);
  EXPECT_EQ(e.log().Count(engine::LogType::Error), 1);
}

TEST(DispatcherDuplicate, ASecondDispatcherDoesNotTakeOver) {
  engine::Engine e;
  auto& first = e.CreateObject("a").AddComponent<MainThreadDispatcher>();
  e.CreateObject("b").AddComponent<MainThreadDispatcher>();
  e.Frame();
  bool ran = false;
  EXPECT_TRUE(MainThreadDispatcher::EnqueueOnInstance([&] { ran = true; }));
  EXPECT_EQ(first.QueuedCount(), 1u);
  e.Frame();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace varnhold
