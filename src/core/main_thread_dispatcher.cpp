/*
 * Carries work from other threads to the main thread through a mutex-guarded queue, which Update
 * empties by starting the routines in the order they were queued. The queue is a shared object
 * apart from the component, and a global weak pointer leads to the registered one, so
 * EnqueueOnInstance works without touching the component. Awake opens and publishes the queue;
 * OnDestroy closes and empties it.
 */
#include "core/main_thread_dispatcher.h"

#include "shared/logger.h"

namespace varnhold {

namespace {
// The registered dispatcher's queue, for threads that must not touch the component itself.
std::mutex g_instanceMutex;
std::weak_ptr<void> g_instanceQueue;
}  // namespace

MainThreadDispatcher::MainThreadDispatcher() : _executionQueue(std::make_shared<Queue>()) {}

MainThreadDispatcher::~MainThreadDispatcher() { _executionQueue->isAlive = false; }

void MainThreadDispatcher::Awake() {
  SceneSingleton::Awake();
  _executionQueue->isAlive = true;
  if (engine().singletons().Get(typeid(MainThreadDispatcher)).get() == this) {
    std::lock_guard lock(g_instanceMutex);
    g_instanceQueue = _executionQueue;
  }
}

void MainThreadDispatcher::OnDestroy() {
  _executionQueue->isAlive = false;
  // Declared before the lock below, so the dropped routines are destroyed after both mutexes are
  // released, and a destructor that enqueues cannot deadlock.
  std::deque<engine::Routine> dropped;
  {
    std::lock_guard lock(_executionQueue->mutex);
    dropped.swap(_executionQueue->items);
  }
  std::lock_guard lock(g_instanceMutex);
  // The end of a second dispatcher leaves the registered one's queue published.
  if (g_instanceQueue.lock() == std::static_pointer_cast<void>(_executionQueue)) g_instanceQueue.reset();
}

bool MainThreadDispatcher::Push(Queue& queue, engine::Routine routine) {
  std::lock_guard lock(queue.mutex);
  // Checked under the mutex that OnDestroy takes to empty the queue after clearing the flag, so
  // nothing slips in behind the emptying.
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
    std::lock_guard lock(g_instanceMutex);
    queue = std::static_pointer_cast<Queue>(g_instanceQueue.lock());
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
  Queue& queue = *_executionQueue;
  while (queue.isAlive) {
    engine::Routine next;
    {
      // The lock ends before the routine starts, so its work may enqueue more; what arrives before
      // the queue is found empty starts in this same Update.
      std::lock_guard lock(queue.mutex);
      if (queue.items.empty()) break;
      next = std::move(queue.items.front());
      queue.items.pop_front();
    }
    // A failing action ends only its own routine; the scheduler logs it.
    if (queue.isAlive) StartRoutine(std::move(next));
  }
}

}  // namespace varnhold
