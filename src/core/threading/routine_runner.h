#pragma once

#include <functional>

#include "core/scenes/scene_singleton.h"
#include "engine/routine.h"

namespace varnhold {

// Runs actions later on its own instance: at the end of the frame, after the next physics step, or after
// a delay. Without an instance the action is logged and dropped.
class RoutineRunner : public SceneSingleton<RoutineRunner> {
 public:
  static void OnFrameEnd(std::function<void()> action);
  static void Delay(std::function<void()> action, float seconds);
  static void OnPhysicsStep(std::function<void()> action);

  static engine::Routine EndOfFrameRoutine(std::function<void()> action);
  static engine::Routine SecondsRoutine(std::function<void()> action, float seconds);
  static engine::Routine PhysicsStepRoutine(std::function<void()> action);

 private:
  static void Run(engine::Routine routine);
};

}  // namespace varnhold
