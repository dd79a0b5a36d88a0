#pragma once

#include <exception>
#include <functional>
#include <vector>

#include "engine/routine.h"
#include "engine/scene_object.h"

namespace engine {
class AsyncOpBase;
}

namespace varnhold {

// Starting routines so that a failure inside them is caught, logged and reported, running a batch side by
// side, and delayed calls.
struct RoutineUtils {
  // Receives null on a normal end and the failure otherwise; called exactly once per guarded routine.
  using Done = std::function<void(std::exception_ptr)>;
  using OnException = std::function<void()>;
  using ShouldExit = std::function<bool()>;

  // Logs a failure (exception flag set), then calls onException.
  static engine::RoutineHandle StartThrowingRoutine(engine::Component& host, engine::Routine routine,
                                                    OnException onException = nullptr);
  // Reports to done only; logs nothing.
  static engine::RoutineHandle StartThrowingRoutine(engine::Component& host, engine::Routine routine,
                                                    Done done);
  // Starts every routine guarded on host; the returned routine continues once all have ended, each
  // failure logged and counted as ended.
  static engine::Routine StartThrowingRoutines(engine::Component& host,
                                               std::vector<engine::Routine> routines);

  // The guarded form: steps routine and re-yields each of its instructions; a failure goes to done and no
  // further. A failure inside a nested routine that routine yields is that routine's own affair.
  static engine::Routine RunThrowingIterator(engine::Routine routine, Done done,
                                             ShouldExit shouldExit = nullptr);
  // For yielding in place of starting: the guarded form with logging and onException.
  static engine::Routine RunThrowingIterator(engine::Routine routine, OnException onException,
                                             ShouldExit shouldExit = nullptr);

  static void OnRoutineComplete(std::exception_ptr ex);

  // Calls f after delay seconds of game time.
  static engine::RoutineHandle Invoke(engine::Component& host, std::function<void()> f, float delay);
  static engine::Routine InvokeRoutine(std::function<void()> f, float delay);

  // Ends once op is done, or at once when it is no operation at all.
  static engine::Routine WaitFor(engine::AsyncOpBase op);
};

}  // namespace varnhold
