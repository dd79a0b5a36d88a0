#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class Log;

// A fixed set of worker threads running posted work in order of posting. An exception escaping a work
// item is logged and the worker goes on.
class ThreadPool {
 public:
  explicit ThreadPool(int threads, Log* log = nullptr);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // After Shutdown the work runs on the caller's thread, so that continuations are never lost.
  void Post(std::function<void()> work);
  // Waits until the queue is empty and no work is running (work posted meanwhile included).
  void WaitIdle();
  // Finishes the queued work and joins the threads.
  void Shutdown();
  bool IsWorkerThread() const;
  int ThreadCount() const { return static_cast<int>(_threads.size()); }

 private:
  void Run();
  void RunGuarded(std::function<void()>& work);

  Log* _log;
  mutable std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _idle;
  std::deque<std::function<void()>> _queue;
  std::vector<std::thread> _threads;
  int _busy = 0;
  bool _stopping = false;
};

// The pool that tasks and timers use: the current engine's, or a process-wide one without an engine.
ThreadPool& CurrentPool();

}  // namespace engine
