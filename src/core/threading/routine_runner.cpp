/*
 * Wraps an action in a routine that waits first and then calls it, and starts that routine on the
 * singleton instance, which must already exist when the request is made.
 */
#include "core/threading/routine_runner.h"

namespace varnhold {

void RoutineRunner::Run(engine::Routine routine) {
  RoutineRunner* runner = Instance();
  if (!runner) {
    Logger::Instance().LogError("No routine runner exists; the action was dropped", false, false);
    return;
  }
  runner->StartRoutine(std::move(routine));
}

void RoutineRunner::OnFrameEnd(std::function<void()> action) { Run(EndOfFrameRoutine(std::move(action))); }

void RoutineRunner::Delay(std::function<void()> action, float seconds) {
  Run(SecondsRoutine(std::move(action), seconds));
}

void RoutineRunner::OnPhysicsStep(std::function<void()> action) {
  Run(PhysicsStepRoutine(std::move(action)));
}

engine::Routine RoutineRunner::EndOfFrameRoutine(std::function<void()> action) {
  // The action is a by-value parameter, so the coroutine keeps its own copy across the wait; a
  // reference could dangle by then.
  co_yield engine::EndOfFrame{};
  if (action) action();
}

engine::Routine RoutineRunner::SecondsRoutine(std::function<void()> action, float seconds) {
  co_yield engine::WaitSeconds{seconds};
  if (action) action();
}

engine::Routine RoutineRunner::PhysicsStepRoutine(std::function<void()> action) {
  co_yield engine::PhysicsStep{};
  if (action) action();
}

}  // namespace varnhold
