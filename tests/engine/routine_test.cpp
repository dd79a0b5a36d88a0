/*
 * Steps routines through a headless engine frame by frame and checks the exact frame, order and
 * count of each effect. Routines are coroutines that yield an instruction; the engine resumes them
 * in the phase that the instruction names, and the tests observe this through counters, flags or a
 * journal of strings passed in by reference. Starting a routine already runs its first step, so
 * frame counts are measured from that call. The later tests step a routine with no engine at all,
 * then check the clock, the choice of current engine and the bounded run loop.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "recorder.h"

namespace {

using Journal = std::vector<std::string>;

// Adds no behaviour of its own; it exists because routines are started on, and owned by, a
// component.
class Host : public engine::Component {};

// The result goes out through a reference, so the caller's variable must live as long as the
// routine can still be resumed.
engine::Routine WaitThenMark(engine::Instruction (*make)(engine::Engine&), engine::Engine& e,
                             long& resumedAt) {
  auto instruction = make(e);
  co_yield instruction;
  resumedAt = e.time().frameCount;
}

// With n = 0 the body ends without yielding, so a routine waiting on it goes on within the same
// call rather than a frame later.
engine::Routine Frames(int n) {
  for (int i = 0; i < n; ++i) co_yield engine::NextFrame{};
}

struct CountdownWait : engine::CustomWait {
  int left;
  explicit CountdownWait(int n) : left(n) {}
  // The test reads the count before lowering it. Starting from 2, it answers true at the yield
  // (frame 0), true in frame 1 and false in frame 2, which is where the routine resumes.
  bool KeepWaiting() override { return left-- > 0; }
};

TEST(Routine, EveryWaitKindResumesOnItsFrame) {
  // Frames last 1/60 s. The physics case expects 2 because one frame gives 0.0167 s, short of the
  // 0.02 s step, while two give 0.0333 s.
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture; a condition that needs
    // the clock gets the engine as an argument.
    engine::Instruction (*make)(engine::Engine&);
    // Scales game time only. A wait of 0.04 s ends in frame 3 at full speed (0.033 s after two
    // frames, 0.05 s after three) and in frame 5 at half speed (5/120 = 0.042 s). The real-time
    // wait still ends in frame 3 at scale 0.
    float timeScale;
    long resumedAt;  // frame count at resumption; 0 = inside the start call
  } cases[] = {
      {"next frame", [](engine::Engine&) -> engine::Instruction { return engine::NextFrame{}; }, 1, 1},
      {"game seconds", [](engine::Engine&) -> engine::Instruction { return engine::WaitSeconds{0.04f}; }, 1,
       3},
      {"game seconds at half speed",
       [](engine::Engine&) -> engine::Instruction { return engine::WaitSeconds{0.04f}; }, 0.5f, 5},
      {"zero game seconds still waits a frame",
       [](engine::Engine&) -> engine::Instruction { return engine::WaitSeconds{0}; }, 1, 1},
      {"real seconds while the game is paused",
       [](engine::Engine&) -> engine::Instruction { return engine::WaitRealSeconds{0.04f}; }, 0, 3},
      {"end of frame", [](engine::Engine&) -> engine::Instruction { return engine::EndOfFrame{}; }, 1, 1},
      {"physics step (0.02 s steps, 1/60 s frames)",
       [](engine::Engine&) -> engine::Instruction { return engine::PhysicsStep{}; }, 1, 2},
      {"wait until, true at once",
       [](engine::Engine&) -> engine::Instruction { return engine::WaitUntil{[] { return true; }}; }, 1, 0},
      {"wait until frame 2",
       [](engine::Engine& e) -> engine::Instruction {
         return engine::WaitUntil{[&e] { return e.time().frameCount >= 2; }};
       },
       1, 2},
      {"wait while before frame 3",
       [](engine::Engine& e) -> engine::Instruction {
         return engine::WaitWhile{[&e] { return e.time().frameCount < 3; }};
       },
       1, 3},
      {"custom wait asked at the yield and then once per frame",
       [](engine::Engine&) -> engine::Instruction { return std::make_shared<CountdownWait>(2); }, 1, 2},
      {"nested routine of two frames", [](engine::Engine&) -> engine::Instruction { return Frames(2); }, 1,
       2},
      {"nested routine that ends at once", [](engine::Engine&) -> engine::Instruction { return Frames(0); },
       1, 0},
  };
  for (const auto& c : cases) {
    engine::Engine e;
    e.time().timeScale = c.timeScale;
    auto& host = e.CreateObject("host").AddComponent<Host>();
    // Zero is a valid result, so -1 marks a routine that has not resumed yet.
    long resumedAt = -1;
    host.StartRoutine(WaitThenMark(c.make, e, resumedAt));
    // The limit turns a wait that never ends into a failed comparison with -1 instead of an
    // endless loop.
    for (int i = 0; i < 8 && resumedAt < 0; ++i) e.Frame();
    EXPECT_EQ(resumedAt, c.resumedAt) << c.what;
  }
}

// One frame with every phase recording itself: one physics step per frame.
TEST(Routine, FrameRunsItsPhasesInOrder) {
  // Declared before the engine so that it is destroyed after it: recorders still write here while
  // the engine is torn down.
  Journal j;
  engine::Engine e;
  e.time().fixedDeltaTime = e.options().frameSeconds;
  auto& o = e.CreateObject("o");
  auto& r = o.AddComponent<enginetest::Recorder>(j);
  e.Frame();  // Start
  e.AddFrameHook(engine::Engine::FramePhase::Tweens, [&] { j.push_back("tweens"); });
  e.AddFrameHook(engine::Engine::FramePhase::AsyncCompletions, [&] { j.push_back("async"); });
  auto waitFor = [&](engine::Instruction (*make)(), std::string name) {
    // The coroutine lambda captures nothing and takes its data as parameters. Parameters are
    // copied into the coroutine frame, whereas captures would stay in the lambda object, which is
    // gone by the time the routine resumes.
    r.StartRoutine([](engine::Instruction i, std::string n, Journal& out) -> engine::Routine {
      co_yield i;
      out.push_back(n);
    }(make(), name, j));
  };
  // The waits start in the reverse of the order expected below, so the result can only come from
  // the phases, not from the order of registration.
  waitFor([]() -> engine::Instruction { return engine::EndOfFrame{}; }, "end-of-frame wait");
  waitFor([]() -> engine::Instruction { return engine::NextFrame{}; }, "next-frame wait");
  waitFor([]() -> engine::Instruction { return engine::PhysicsStep{}; }, "physics wait");
  e.Destroy(&e.CreateObject("doomed").AddComponent<enginetest::Recorder>(j, "D"));
  // Drops the first frame's entries and those written when the doomed recorder was added, leaving
  // just the frame under test.
  j.clear();
  e.Frame();
  // The doomed object gets no more calls, only its end.
  EXPECT_EQ(j, (Journal{"R.FixedUpdate", "physics wait", "R.Update", "next-frame wait", "tweens", "async",
                        "R.LateUpdate", "end-of-frame wait", "D.OnDisable", "D.OnDestroy"}));
}

// The count is 1 before any frame has run. The single frame then carries the body past its yield
// to the end, which also ends the handle's running state.
TEST(Routine, FirstStepRunsInsideTheStartCall) {
  engine::Engine e;
  auto& host = e.CreateObject("host").AddComponent<Host>();
  int steps = 0;
  auto handle = host.StartRoutine([](int& s) -> engine::Routine {
    ++s;
    co_yield engine::NextFrame{};
    ++s;
  }(steps));
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(handle.IsRunning());
  e.Frame();
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(handle.IsRunning());
}

TEST(Routine, StopsWithItsHost) {
  struct Case {
    const char* what;
    std::function<void(engine::Engine&, engine::SceneObject&, Host&, engine::RoutineHandle&)> act;
    // Disabling the component is the one case that leaves the routine running; deactivating the
    // object or its parent ends it.
    bool keepsRunning;
    // The default is the tick from the frame run before the action, so a case that keeps it stops
    // the routine at once.
    int ticks = 1;
  } cases[] = {
      // Destruction waits for the end of the frame, so the routine steps once more.
      {"host object destroyed", [](auto& e, auto& o, auto&, auto&) { e.Destroy(&o); }, false, 2},
      {"host component destroyed", [](auto& e, auto&, auto& h, auto&) { e.Destroy(&h); }, false, 2},
      {"host object deactivated", [](auto&, auto& o, auto&, auto&) { o.SetActive(false); }, false},
      {"parent deactivated",
       [](auto&, auto& o, auto&, auto&) {
         o.parent()->SetActive(false);
         o.parent()->SetActive(true);  // reactivation does not bring it back
       },
       false},
      {"host component disabled", [](auto&, auto&, auto& h, auto&) { h.SetEnabled(false); }, true, 3},
      {"stopped by handle", [](auto&, auto&, auto& h, auto& r) { h.StopRoutine(r); }, false},
      {"all stopped on host", [](auto&, auto&, auto& h, auto&) { h.StopAllRoutines(); }, false},
  };
  for (const auto& c : cases) {
    engine::Engine e;
    auto& parent = e.CreateObject("parent");
    auto& o = e.CreateObject("o", &parent);
    auto& host = o.AddComponent<Host>();
    int ticks = 0;
    auto handle = host.StartRoutine([](int& t) -> engine::Routine {
      for (;;) {
        co_yield engine::NextFrame{};
        ++t;
      }
    }(ticks));
    e.Frame();
    c.act(e, o, host, handle);
    // Two frames are needed: a deferred destruction still allows a tick in the first, giving 2,
    // and the second shows that no more follow. An unaffected routine reaches 3.
    e.RunFrames(2);
    EXPECT_EQ(handle.IsRunning(), c.keepsRunning) << c.what;
    EXPECT_EQ(ticks, c.ticks) << c.what;
  }
}

TEST(Routine, StoppingItselfFromInsideIsSafe) {
  engine::Engine e;
  auto& host = e.CreateObject("host").AddComponent<Host>();
  int after = 0;
  // The routine needs its own handle, which exists only once the start call returns, so both sides
  // share a slot that is filled in afterwards.
  auto handle = std::make_shared<engine::RoutineHandle>();
  *handle = host.StartRoutine([](std::shared_ptr<engine::RoutineHandle> self, int& a) -> engine::Routine {
    // This yield must come before the stop. The first step runs inside the start call, when the
    // shared slot does not hold the routine's handle yet.
    co_yield engine::NextFrame{};
    self->Stop();
    // Stopping does not cut off the step in progress; the body runs on to this yield and is not
    // resumed from it, so the counter stays 0.
    co_yield engine::NextFrame{};
    ++a;
  }(handle, after));
  e.RunFrames(3);
  EXPECT_FALSE(handle->IsRunning());
  EXPECT_EQ(after, 0);
}

// A pass resumes the routines there were when it began: one started during it waits for the next frame,
// one stopped during it before its turn does not run, and many starts during a pass keep every entry.
TEST(Routine, StartsAndStopsDuringAPassTakeEffectInOrder) {
  engine::Engine e;
  auto& host = e.CreateObject("host").AddComponent<Host>();
  Journal j;
  // Passed by reference and assigned only after the first routine has started. That routine reads
  // it after its yield, when the handle is in place.
  engine::RoutineHandle victim;
  host.StartRoutine([](Host& h, Journal& out, engine::RoutineHandle& v) -> engine::Routine {
    co_yield engine::NextFrame{};
    out.push_back("first");
    v.Stop();
    for (int i = 0; i < 64; ++i) {
      h.StartRoutine([](Journal& o, int n) -> engine::Routine {
        co_yield engine::NextFrame{};
        // Only the last of the 64 writes, so one entry shows that the end of the list survived;
        // the running count covers the others.
        if (n == 63) o.push_back("started");
      }(out, i));
    }
  }(host, j, victim));
  victim = host.StartRoutine([](Journal& out) -> engine::Routine {
    co_yield engine::NextFrame{};
    out.push_back("victim");
  }(j));
  e.Frame();
  EXPECT_EQ(j, (Journal{"first"}));
  // The first routine has finished and the victim was stopped, which leaves the 64 started during
  // the pass.
  EXPECT_EQ(e.routines().RunningCount(&host), 64);
  e.Frame();
  EXPECT_EQ(j, (Journal{"first", "started"}));
  EXPECT_EQ(e.routines().RunningCount(&host), 0);
}

// Hooks added or removed by a hook take effect at the next pass; a hook may remove itself.
TEST(Routine, HooksChangedByAHookTakeEffectAtTheNextPass) {
  engine::Engine e;
  Journal j;
  using P = engine::Engine::FramePhase;
  // The hooks capture these by reference because each id is known only after its hook has been
  // added.
  int self = 0, other = 0;
  self = e.AddFrameHook(P::EndOfFrame, [&] {
    j.push_back("self");
    e.RemoveFrameHook(self);
    // The removed hook still runs in this pass, unlike a routine stopped before its turn.
    e.RemoveFrameHook(other);
    e.AddFrameHook(P::EndOfFrame, [&] { j.push_back("added"); });
  });
  other = e.AddFrameHook(P::EndOfFrame, [&] { j.push_back("other"); });
  e.Frame();
  EXPECT_EQ(j, (Journal{"self", "other"}));
  j.clear();
  e.Frame();
  EXPECT_EQ(j, (Journal{"added"}));
}

TEST(Routine, AnEscapingExceptionEndsOnlyThatRoutine) {
  engine::Engine e;
  auto& host = e.CreateObject("host").AddComponent<Host>();
  int otherTicks = 0;
  bool parentResumed = false;
  auto failing = host.StartRoutine([](bool& resumed) -> engine::Routine {
    auto nested = [](void) -> engine::Routine {
      co_yield engine::NextFrame{};
      throw std::runtime_error("nested failure");
    }();
    // Waiting on a nested routine ties the two together: when the nested one throws, this one ends
    // as well and the line after the yield is not reached.
    co_yield nested;
    resumed = true;
  }(parentResumed));
  auto other = host.StartRoutine([](int& t) -> engine::Routine {
    for (;;) {
      co_yield engine::NextFrame{};
      ++t;
    }
  }(otherTicks));
  e.RunFrames(3);
  EXPECT_FALSE(failing.IsRunning());
  EXPECT_FALSE(parentResumed);
  EXPECT_TRUE(other.IsRunning());
  EXPECT_EQ(otherTicks, 3);
  // Two routines end, but the one exception is logged once.
  ASSERT_EQ(e.log().Count(engine::LogType::Exception), 1);
  EXPECT_TRUE(e.log().Contains("nested failure"));
}

TEST(Routine, SteppableByHand) {
  auto r = [](void) -> engine::Routine {
    co_yield engine::WaitSeconds{2};
    co_yield engine::EndOfFrame{};
    throw std::runtime_error("third step");
  }();
  EXPECT_FALSE(r.Done());
  // Stepping by hand ignores what the instruction asks for: the two-second wait is passed by the
  // next call, with no clock involved.
  ASSERT_TRUE(r.MoveNext());
  ASSERT_TRUE(std::holds_alternative<engine::WaitSeconds>(r.Current()));
  EXPECT_EQ(std::get<engine::WaitSeconds>(r.Current()).seconds, 2.f);
  ASSERT_TRUE(r.MoveNext());
  EXPECT_TRUE(std::holds_alternative<engine::EndOfFrame>(r.Current()));
  // Without an engine the exception reaches whoever called the step. The routine then counts as
  // done, and further steps return false instead of throwing again.
  EXPECT_THROW(r.MoveNext(), std::runtime_error);
  EXPECT_TRUE(r.Done());
  EXPECT_FALSE(r.MoveNext());
  EXPECT_FALSE(engine::Routine().MoveNext());
}

TEST(Routine, CannotStartOnAnInactiveObject) {
  engine::Engine e;
  auto& o = e.CreateObject("sleeper");
  auto& host = o.AddComponent<Host>();
  o.SetActive(false);
  bool ran = false;
  // A refused start does not run even the first step; it gives back a handle that is not running
  // and logs a message with the object's name.
  auto handle = host.StartRoutine(engine::Once([&] { ran = true; }));
  EXPECT_FALSE(ran);
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(e.log().Contains("sleeper"));
}

TEST(Time, ClockAndStalls) {
  engine::Engine e;
  e.RunFrames(3);
  EXPECT_EQ(e.time().frameCount, 3);
  EXPECT_NEAR(e.time().time, 0.05, 1e-6);
  EXPECT_NEAR(e.time().realtimeSinceStartup, 0.05, 1e-6);

  e.time().timeScale = 0;
  e.Frame();
  // Scale 0 stops game time while the unscaled step keeps its full 1/60 s.
  EXPECT_EQ(e.time().deltaTime, 0.f);
  EXPECT_NEAR(e.time().unscaledDeltaTime, 1.0 / 60, 1e-6);

  e.time().timeScale = 1;
  e.AdvanceRealTime(2);
  // Four frames have run by now, three at normal speed and one paused, and the paused one counts
  // in real time too.
  EXPECT_NEAR(e.time().realtimeSinceStartup, 2 + 4.0 / 60, 1e-6);  // moves without a frame
  e.Frame();
  // The next frame takes in the whole jump: two seconds plus its own 1/60 s.
  EXPECT_NEAR(e.time().unscaledDeltaTime, 2 + 1.0 / 60, 1e-5);
  EXPECT_FLOAT_EQ(e.time().deltaTime, e.time().maximumDeltaTime);  // a stall is capped in game time
}

TEST(Engine, CurrentIsTheNewestAndTheLogFollows) {
  // Holds only while no other engine is alive in the process, so an engine kept beyond its test
  // would break this.
  EXPECT_EQ(engine::Engine::TryCurrent(), nullptr);
  EXPECT_THROW(engine::Engine::Current(), std::logic_error);
  {
    engine::Engine outer;
    EXPECT_EQ(&engine::Engine::Current(), &outer);
    EXPECT_EQ(&engine::CurrentLog(), &outer.log());
    {
      engine::Engine inner;
      EXPECT_EQ(&engine::Engine::Current(), &inner);
      EXPECT_EQ(&engine::CurrentLog(), &inner.log());
    }
    // Destroying the inner engine makes the outer one current again, and the current log goes back
    // with it.
    EXPECT_EQ(&engine::Engine::Current(), &outer);
    EXPECT_EQ(&engine::CurrentLog(), &outer.log());
  }
  EXPECT_EQ(engine::Engine::TryCurrent(), nullptr);
  EXPECT_EQ(&engine::CurrentLog(), &engine::FallbackLog());
}

TEST(Engine, RunUntil) {
  engine::Engine e;
  EXPECT_TRUE(e.RunUntil([&] { return e.time().frameCount == 4; }, 10));
  EXPECT_EQ(e.time().frameCount, 4);
  // The second argument limits the frames. The condition never holds, so all 3 are used and the
  // count goes from 4 to 7.
  EXPECT_FALSE(e.RunUntil([] { return false; }, 3));
  EXPECT_EQ(e.time().frameCount, 7);
}

}  // namespace
