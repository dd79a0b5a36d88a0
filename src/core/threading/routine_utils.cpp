/*
 * Guards routines by stepping them by hand inside a try block and reporting their end through one
 * callback. The starting functions differ in what they put there: logging, the caller's own
 * callback, or a batch countdown.
 */
#include "core/threading/routine_utils.h"

#include <memory>

#include "engine/async_op.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {
RoutineUtils::Done LoggingDone(RoutineUtils::OnException onException) {
  return [onException = std::move(onException)](std::exception_ptr ex) {
    RoutineUtils::OnRoutineComplete(ex);
    // A null ex is a normal end, so onException runs only after a failure has been logged.
    if (ex && onException) onException();
  };
}
}  // namespace

engine::RoutineHandle RoutineUtils::StartThrowingRoutine(engine::Component& host, engine::Routine routine,
                                                         OnException onException) {
  return host.StartRoutine(RunThrowingIterator(std::move(routine), LoggingDone(std::move(onException))));
}

engine::RoutineHandle RoutineUtils::StartThrowingRoutine(engine::Component& host, engine::Routine routine,
                                                         Done done) {
  return host.StartRoutine(RunThrowingIterator(std::move(routine), std::move(done)));
}

engine::Routine RoutineUtils::StartThrowingRoutines(engine::Component& host,
                                                    std::vector<engine::Routine> routines) {
  // Shared: the guarded routines may outlive this one.
  auto counter = std::make_shared<int>(static_cast<int>(routines.size()));
  for (auto& routine : routines) {
    host.StartRoutine(RunThrowingIterator(std::move(routine), [counter](std::exception_ptr ex) {
      // Failures count down too: with three routines of which one fails, the counter still goes 3,
      // 2, 1, 0. An empty batch starts at 0, so its wait is met at the first test.
      --*counter;
      OnRoutineComplete(ex);
    }));
  }
  auto allEnded = engine::WaitUntil{[counter] { return *counter == 0; }};
  co_yield allEnded;
}

engine::Routine RoutineUtils::RunThrowingIterator(engine::Routine routine, Done done, ShouldExit shouldExit) {
  for (;;) {
    bool more = false;
    std::exception_ptr failure;
    try {
      more = routine.MoveNext();
      // Asked after the step, so the routine's latest work has run but its instruction is dropped;
      // done then gets null, as on a normal end.
      if (more && shouldExit && shouldExit()) more = false;
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure || !more) {
      // Called outside the try, so an exception thrown by done is not caught here and cannot lead
      // to a second call.
      if (done) done(failure);
      co_return;
    }
    co_yield routine.Current();
  }
}

engine::Routine RoutineUtils::RunThrowingIterator(engine::Routine routine, OnException onException,
                                                  ShouldExit shouldExit) {
  auto guarded =
      RunThrowingIterator(std::move(routine), LoggingDone(std::move(onException)), std::move(shouldExit));
  co_yield guarded;
}

void RoutineUtils::OnRoutineComplete(std::exception_ptr ex) {
  if (ex) Logger::Instance().LogError(ex, true);
}

engine::RoutineHandle RoutineUtils::Invoke(engine::Component& host, std::function<void()> f, float delay) {
  return host.StartRoutine(InvokeRoutine(std::move(f), delay));
}

engine::Routine RoutineUtils::InvokeRoutine(std::function<void()> f, float delay) {
  co_yield engine::WaitSeconds{delay};
  if (f) f();
}

engine::Routine RoutineUtils::WaitFor(engine::AsyncOpBase op) {
  // Both tests are repeated at each check, so an op that turns invalid during the wait also ends
  // it.
  auto done = engine::WaitUntil{[op] { return op.IsDone() || !op.IsValid(); }};
  co_yield done;
}

}  // namespace varnhold
