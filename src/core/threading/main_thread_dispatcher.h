#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "core/scenes/scene_singleton.h"
#include "engine/routine.h"

namespace varnhold {

// The road by which other threads hand work to the main thread: a queue drained every frame, first in
// first out; work queued during a drain runs in that drain, up to kMaxActionsPerDrain (the rest waits
// for the next frame, so an action that re-enqueues itself cannot hang the frame). Each action runs
// outside the queue's lock, so an enqueuing thread never waits for a drain and an action may take its
// own locks freely. An action may destroy the dispatcher: the drain stops there and nothing queued on it
// runs any more.
class MainThreadDispatcher : public SceneSingleton<MainThreadDispatcher> {
 public:
  MainThreadDispatcher();
  ~MainThreadDispatcher() override;

  // Callable from any thread while this component exists.
  void Enqueue(engine::Routine routine);
  void Enqueue(std::function<void()> action);

  // To the current engine's registered dispatcher, from any thread; without one the work is logged and
  // dropped. Returns whether it was queued.
  static bool EnqueueOnInstance(std::function<void()> action);
  static bool EnqueueOnInstance(engine::Routine routine);

  // A routine whose first step runs a and waits a frame, and whose second step finishes.
  static engine::Routine ActionWrapper(std::function<void()> a);

  std::size_t QueuedCount() const;

  // Far above any frame's real work, low enough that a runaway action still yields the frame.
  static constexpr std::size_t kMaxActionsPerDrain = 10000;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Shared with the drain in progress, which must not depend on the component surviving its actions.
  struct Queue {
    std::mutex mutex;
    std::deque<engine::Routine> items;
    std::atomic<bool> isAlive{true};
    bool capWarned = false;  // main thread only
  };
  static bool Push(Queue& queue, engine::Routine routine);

  std::shared_ptr<Queue> _executionQueue;
};

}  // namespace varnhold
