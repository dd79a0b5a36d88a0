#include "core/threading/main_thread_dispatcher.h"

#include <string>

#include "shared/util/logger.h"

namespace varnhold {

namespace {
// Held by the lookup from other threads and by the destructor, so that a dispatcher found alive in the
// engine's slots is not freed while its queue is taken.
std::mutex& LookupMutex() {
  static std::mutex mutex;
  return mutex;
}
}  // namespace

MainThreadDispatcher::MainThreadDispatcher() : _executionQueue(std::make_shared<Queue>()) {}

MainThreadDispatcher::~MainThreadDispatcher() {
  std::lock_guard lock(LookupMutex());
  _executionQueue->isAlive = false;
  // Also when freed without the engine's destroy step: no lookup may find this object from here on.
  MarkDestroyed();
}

void MainThreadDispatcher::Awake() {
  SceneSingleton::Awake();
  _executionQueue->isAlive = true;
}

void MainThreadDispatcher::OnDestroy() {
  _executionQueue->isAlive = false;
  std::deque<engine::Routine> dropped;
  {
    std::lock_guard lock(_executionQueue->mutex);
    dropped.swap(_executionQueue->items);
  }
}

bool MainThreadDispatcher::Push(Queue& queue, engine::Routine routine) {
  std::lock_guard lock(queue.mutex);
  if (!queue.isAlive) return false;
  queue.items.push_back(std::move(routine));
  return true;
}

void MainThreadDispatcher::Enqueue(engine::Routine routine) { Push(*_executionQueue, std::move(routine)); }

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
  Enqueue(ActionWrapper(std::move(action)));
}

bool MainThreadDispatcher::EnqueueOnInstance(engine::Routine routine) {
  std::shared_ptr<Queue> queue;
  {
    std::lock_guard lock(LookupMutex());
    if (engine::Engine* e = engine::Engine::TryCurrent()) {
      // The slot empties itself once its component is destroyed.
      engine::Ref<engine::Component> slot = e->singletons().Get(typeid(MainThreadDispatcher));
      if (auto* dispatcher = static_cast<MainThreadDispatcher*>(slot.get())) queue = dispatcher->_executionQueue;
    }
  }
  if (queue && Push(*queue, std::move(routine))) return true;
  Logger::Instance().LogError("No main-thread dispatcher exists; queued work dropped", false, false);
  return false;
}

bool MainThreadDispatcher::EnqueueOnInstance(std::function<void()> action) {
  return EnqueueOnInstance(ActionWrapper(std::move(action)));
}

engine::Routine MainThreadDispatcher::ActionWrapper(std::function<void()> a) {
  a();
  co_yield engine::NextFrame{};
}

std::size_t MainThreadDispatcher::QueuedCount() const {
  std::lock_guard lock(_executionQueue->mutex);
  return _executionQueue->items.size();
}

void MainThreadDispatcher::Update() {
  // A copy: an action that destroys this component frees the member, and the queue must outlive the
  // loop. While the queue is alive, so is this component (both ends clear the flag first).
  const std::shared_ptr<Queue> queue = _executionQueue;
  for (std::size_t ran = 0; queue->isAlive; ++ran) {
    engine::Routine next;
    {
      std::lock_guard lock(queue->mutex);
      if (queue->items.empty()) break;
      if (ran == kMaxActionsPerDrain) {
        if (!queue->capWarned) {
          queue->capWarned = true;
          Logger::Instance().LogWarn("Main-thread dispatcher ran " + std::to_string(kMaxActionsPerDrain) +
                                     " actions in one frame; " + std::to_string(queue->items.size()) +
                                     " left for the next frame");
        }
        break;
      }
      next = std::move(queue->items.front());
      queue->items.pop_front();
    }
    // A failing action ends only its own routine; the scheduler logs it.
    StartRoutine(std::move(next));
  }
}

}  // namespace varnhold
