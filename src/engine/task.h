/*
 * Lets code wait for, chain and combine work that finishes later. Copies of a task and its
 * completion source share one core, which goes once from Running to a final state under its own
 * mutex. Completing it stores the value or the failures, wakes blocked waiters and posts the
 * stored continuations to the current pool. Joining a list of tasks and waiting on the semaphore
 * are built on these same steps, so neither needs a blocked thread.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/thread_pool.h"

namespace engine {

enum class TaskState { Running, Succeeded, Faulted, Cancelled };

// The failure of a task: every failure it collected. The first one is also its nested exception, so
// loggers that print an inner exception show it.
class AggregateException : public std::exception, public std::nested_exception {
 public:
  static std::exception_ptr Make(std::vector<std::exception_ptr> failures);

  const std::vector<std::exception_ptr>& InnerExceptions() const { return _inner; }
  const char* what() const noexcept override { return _message.c_str(); }

 private:
  explicit AggregateException(std::vector<std::exception_ptr> failures);
  std::vector<std::exception_ptr> _inner;
  // Built in the constructor, so what() only returns a pointer and has nothing to allocate.
  std::string _message;
};

class TaskCanceledException : public std::runtime_error {
 public:
  TaskCanceledException() : std::runtime_error("A task was canceled.") {}
};

namespace detail {

template <class T>
struct TaskCore {
  using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

  mutable std::mutex mutex;
  std::condition_variable done;
  TaskState state = TaskState::Running;
  // Filled only on success with a value; it stays empty for a void task, as Complete then gets no
  // value.
  std::optional<Stored> result;
  std::vector<std::exception_ptr> failures;
  // Null unless the task faulted. Made once, so repeated Result calls rethrow the same exception.
  std::exception_ptr aggregate;
  std::vector<std::function<void()>> continuations;

  // The one place where the state changes. The first call wins and returns true; later ones return
  // false and leave the outcome as it was. The value, the failures and the aggregate are stored
  // before the state, all under the mutex, so a reader that sees a final state finds its data in
  // place.
  template <class... V>
  bool Complete(TaskState final, std::vector<std::exception_ptr> errors, V&&... value) {
    std::vector<std::function<void()>> run;
    {
      std::lock_guard lock(mutex);
      if (state != TaskState::Running) return false;
      if constexpr (sizeof...(V) > 0) result.emplace(std::forward<V>(value)...);
      failures = std::move(errors);
      if (final == TaskState::Faulted) aggregate = AggregateException::Make(failures);
      state = final;
      // Taken in the same locked step that ends Running. ContinueWith therefore either got its
      // continuation into this list or sees the final state and posts it itself, and none is lost
      // or run twice.
      run.swap(continuations);
    }
    done.notify_all();
    // Posted after unlocking: a stopped pool runs the work right here, and the continuation locks
    // this mutex again to read the state.
    for (auto& c : run) CurrentPool().Post(std::move(c));
    return true;
  }
};

}  // namespace detail

template <class T = void>
class TaskCompletionSource;

// The shared state of an asynchronous operation. Continuations run on the pool, also when attached to a
// task that has already completed.
template <class T = void>
class Task {
 public:
  enum class ContinueOn { Any, OnlyOnFaulted, OnlyOnRanToCompletion, OnlyOnCanceled };

  // Leaves the task without a core. Until a real task is assigned, only Valid, copying and
  // comparison may be used, as the other members dereference the core.
  Task() = default;

  bool Valid() const { return static_cast<bool>(_core); }
  TaskState State() const {
    std::lock_guard lock(_core->mutex);
    return _core->state;
  }
  bool IsCompleted() const { return State() != TaskState::Running; }
  bool IsCompletedSuccessfully() const { return State() == TaskState::Succeeded; }
  bool IsFaulted() const { return State() == TaskState::Faulted; }
  bool IsCanceled() const { return State() == TaskState::Cancelled; }

  // An AggregateException of the failures when faulted, otherwise null.
  std::exception_ptr Exception() const {
    std::lock_guard lock(_core->mutex);
    return _core->aggregate;
  }
  std::vector<std::exception_ptr> Failures() const {
    std::lock_guard lock(_core->mutex);
    return _core->failures;
  }

  // Returns on any final state and does not throw for a failed or cancelled task; Result does
  // that.
  void Wait() const {
    std::unique_lock lock(_core->mutex);
    _core->done.wait(lock, [&] { return _core->state != TaskState::Running; });
  }
  // True when the task finished in time, whatever its outcome; false when it was still running at
  // the timeout.
  bool WaitFor(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(_core->mutex);
    return _core->done.wait_for(lock, timeout, [&] { return _core->state != TaskState::Running; });
  }

  // Waits; throws the AggregateException when faulted, TaskCanceledException when cancelled.
  decltype(auto) Result() const requires(!std::is_void_v<T>) {
    Wait();
    std::lock_guard lock(_core->mutex);
    if (_core->state == TaskState::Faulted) std::rethrow_exception(_core->aggregate);
    if (_core->state == TaskState::Cancelled) throw TaskCanceledException();
    // Refers into the core, without a copy, so the reference is good only while some task, source
    // or continuation holds that core. The value is not replaced later, since Complete refuses a
    // second call.
    return static_cast<const T&>(*_core->result);
  }

  void ContinueWith(std::function<void(const Task&)> continuation, ContinueOn when = ContinueOn::Any) const {
    // This copy keeps the core alive until the continuation has run, even when the caller drops
    // its own task.
    Task self = *this;
    auto run = [self, continuation = std::move(continuation), when] {
      // By now the state is final, so one read is enough. A continuation whose condition does not
      // match is dropped silently.
      TaskState s = self.State();
      bool wanted = when == ContinueOn::Any ||
                    (when == ContinueOn::OnlyOnFaulted && s == TaskState::Faulted) ||
                    (when == ContinueOn::OnlyOnRanToCompletion && s == TaskState::Succeeded) ||
                    (when == ContinueOn::OnlyOnCanceled && s == TaskState::Cancelled);
      if (wanted) continuation(self);
    };
    {
      std::lock_guard lock(_core->mutex);
      if (_core->state == TaskState::Running) {
        _core->continuations.push_back(std::move(run));
        return;
      }
    }
    // Outside the lock for the same reason as in Complete: the work may run on this thread.
    CurrentPool().Post(std::move(run));
  }

  template <class U = T>
  requires(!std::is_void_v<U>) static Task FromResult(U value) {
    Task t = Make();
    t._core->Complete(TaskState::Succeeded, {}, std::move(value));
    return t;
  }
  static Task CompletedTask() requires(std::is_void_v<T>) {
    Task t = Make();
    t._core->Complete(TaskState::Succeeded, {});
    return t;
  }
  static Task FromException(std::exception_ptr e) {
    Task t = Make();
    t._core->Complete(TaskState::Faulted, {std::move(e)});
    return t;
  }
  static Task Cancelled() {
    Task t = Make();
    t._core->Complete(TaskState::Cancelled, {});
    return t;
  }

  // Runs f on the pool; its exception faults the task.
  template <class F>
  static Task Run(F f) {
    Task t = Make();
    CurrentPool().Post([core = t._core, f = std::move(f)]() mutable {
      try {
        if constexpr (std::is_void_v<T>) {
          f();
          core->Complete(TaskState::Succeeded, {});
        } else {
          // f runs before Complete is entered, so when it throws, the task is still Running and
          // the handler below can fault it.
          core->Complete(TaskState::Succeeded, {}, f());
        }
      } catch (...) {
        core->Complete(TaskState::Faulted, {std::current_exception()});
      }
    });
    return t;
  }

  // Compares identity, not outcome: copies of one task are equal, two tasks holding the same value
  // are not, and two tasks without a core are.
  friend bool operator==(const Task& a, const Task& b) { return a._core == b._core; }

 private:
  friend class TaskCompletionSource<T>;
  static Task Make() {
    Task t;
    t._core = std::make_shared<detail::TaskCore<T>>();
    return t;
  }
  std::shared_ptr<detail::TaskCore<T>> _core;
};

// Finishes a task from outside: the Try forms report whether this call completed it.
template <class T>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : _task(Task<T>::Make()) {}

  Task<T> GetTask() const { return _task; }

  template <class... V>
  bool TrySetResult(V&&... value) {
    return _task._core->Complete(TaskState::Succeeded, {}, std::forward<V>(value)...);
  }
  bool TrySetException(std::exception_ptr e) {
    return _task._core->Complete(TaskState::Faulted, {std::move(e)});
  }
  bool TrySetException(std::vector<std::exception_ptr> errors) {
    return _task._core->Complete(TaskState::Faulted, std::move(errors));
  }
  bool TrySetCanceled() { return _task._core->Complete(TaskState::Cancelled, {}); }

  template <class... V>
  void SetResult(V&&... value) {
    // For callers that must be the only one to finish the task; where several may race, the Try
    // forms fit.
    if (!TrySetResult(std::forward<V>(value)...)) throw std::logic_error("The task has already completed.");
  }
  void SetException(std::exception_ptr e) {
    if (!TrySetException(std::move(e))) throw std::logic_error("The task has already completed.");
  }
  void SetCanceled() {
    if (!TrySetCanceled()) throw std::logic_error("The task has already completed.");
  }

 private:
  Task<T> _task;
};

// Completes when every task has: faulted with all their failures when any faulted, else cancelled when
// any was cancelled, else succeeded. An empty list succeeds at once.
template <class T>
Task<void> WhenAll(std::vector<Task<T>> tasks) {
  TaskCompletionSource<void> source;
  Task<void> result = source.GetTask();
  if (tasks.empty()) {
    source.TrySetResult();
    return result;
  }
  // Shared by the continuations of all listed tasks and freed when the last of them is gone.
  struct Join {
    std::mutex mutex;
    std::size_t left;
    std::vector<Task<T>> tasks;
    TaskCompletionSource<void> source;
  };
  auto join = std::make_shared<Join>();
  // Set in full before the first ContinueWith, because a task that has already completed may run
  // its continuation on a pool thread at once.
  join->left = tasks.size();
  join->tasks = tasks;
  join->source = source;
  for (auto& t : tasks) {
    t.ContinueWith([join](const Task<T>&) {
      {
        std::lock_guard lock(join->mutex);
        // Only the last task to finish goes on. With three tasks left goes 3, 2, 1, 0, and the
        // third continuation alone builds the outcome. A task listed twice has two continuations,
        // so the count still works out.
        if (--join->left != 0) return;
      }
      std::vector<std::exception_ptr> failures;
      bool cancelled = false;
      for (const auto& each : join->tasks) {  // in list order, not completion order
        // Empty for tasks that succeeded or were cancelled, so one failure is enough to outweigh
        // any cancellation.
        for (auto& f : each.Failures()) failures.push_back(f);
        cancelled = cancelled || each.IsCanceled();
      }
      if (!failures.empty()) {
        join->source.TrySetException(std::move(failures));
      } else if (cancelled) {
        join->source.TrySetCanceled();
      } else {
        join->source.TrySetResult();
      }
    });
  }
  return result;
}

// A counting semaphore whose waits can also be awaited as tasks (the asynchronous wait never blocks a
// pool thread). Waiters are served first come, first served.
class SemaphoreSlim {
 public:
  explicit SemaphoreSlim(int initialCount);
  int CurrentCount() const;
  void Wait();
  bool TryWait();
  Task<void> WaitAsync();
  void Release(int count = 1);

 private:
  mutable std::mutex _mutex;
  // Not negative, and above 0 only while no waiter is queued, since Release serves waiters before
  // it adds to the count.
  int _count;
  std::deque<TaskCompletionSource<void>> _waiters;
};

}  // namespace engine
