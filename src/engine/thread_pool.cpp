/*
 * Runs posted work on worker threads that share one locked queue. Workers sleep on one condition
 * until work or the stop flag arrives, and signal another once the queue is empty and nobody is
 * busy. Shutdown waits for that idle moment, sets the flag and then joins the workers.
 */
#include "engine/thread_pool.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

ThreadPool::ThreadPool(int threads, Log* log) : _log(log) {
  // Zero or a negative number still gives one worker, as otherwise queued work would have nobody
  // to run it.
  for (int i = 0; i < std::max(1, threads); ++i) _threads.emplace_back([this] { Run(); });
}

ThreadPool::~ThreadPool() { Shutdown(); }

void ThreadPool::Post(std::function<void()> work) {
  {
    std::lock_guard lock(_mutex);
    if (!_stopping) {
      _queue.push_back(std::move(work));
      _wake.notify_one();
      return;
    }
  }
  // Runs without the lock, so the work may itself call Post.
  RunGuarded(work);
}

void ThreadPool::RunGuarded(std::function<void()>& work) {
  try {
    work();
  } catch (...) {
    (_log ? *_log : CurrentLog()).Exception(std::current_exception());
  }
}

void ThreadPool::Run() {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
      if (_queue.empty()) return;  // stopping, and nothing left
      work = std::move(_queue.front());
      _queue.pop_front();
      // Counted in the same locked step that takes the item. Otherwise WaitIdle could see an empty
      // queue and no busy worker while this item was still to run.
      ++_busy;
    }
    RunGuarded(work);
    {
      std::lock_guard lock(_mutex);
      --_busy;
      if (_busy == 0 && _queue.empty()) _idle.notify_all();
    }
  }
}

void ThreadPool::WaitIdle() {
  std::unique_lock lock(_mutex);
  _idle.wait(lock, [this] { return _busy == 0 && _queue.empty(); });
}

void ThreadPool::Shutdown() {
  std::vector<std::thread> threads;
  {
    std::unique_lock lock(_mutex);
    if (_stopping) return;
    // Work posted while draining still gets a thread; only then do the workers stop.
    _idle.wait(lock, [this] { return _busy == 0 && _queue.empty(); });
    _stopping = true;
    // Moved out so that the joins happen without the lock, which the workers need in order to
    // leave. ThreadCount is 0 from here on.
    threads.swap(_threads);
  }
  _wake.notify_all();
  for (auto& t : threads) {
    if (t.get_id() == std::this_thread::get_id()) {
      t.detach();
    } else {
      t.join();
    }
  }
}

bool ThreadPool::IsWorkerThread() const {
  std::lock_guard lock(_mutex);
  return std::any_of(_threads.begin(), _threads.end(),
                     [](const std::thread& t) { return t.get_id() == std::this_thread::get_id(); });
}

ThreadPool& CurrentPool() {
  if (Engine* e = Engine::TryCurrent()) return e->pool();
  static ThreadPool fallback(2);
  return fallback;
}

}  // namespace engine
