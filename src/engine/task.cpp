/*
 * Builds the exception that a faulted task carries and hands out semaphore permits as tasks. A
 * permit either stays in the count or goes straight to the oldest queued waiter, whose completion
 * source then finishes the task it was given.
 */
#include "engine/task.h"

#include "engine/log.h"

namespace engine {

AggregateException::AggregateException(std::vector<std::exception_ptr> failures)
    : _inner(std::move(failures)) {
  _message = "One or more errors occurred.";
  for (const auto& e : _inner) _message += " (" + ExceptionText(e) + ")";
}

std::exception_ptr AggregateException::Make(std::vector<std::exception_ptr> failures) {
  // nested_exception captures the exception being handled, so build it while handling the first one.
  if (failures.empty() || !failures.front())
    return std::make_exception_ptr(AggregateException(std::move(failures)));
  try {
    std::rethrow_exception(failures.front());
  } catch (...) {
    return std::make_exception_ptr(AggregateException(std::move(failures)));
  }
}

SemaphoreSlim::SemaphoreSlim(int initialCount) : _count(initialCount < 0 ? 0 : initialCount) {}

int SemaphoreSlim::CurrentCount() const {
  std::lock_guard lock(_mutex);
  return _count;
}

bool SemaphoreSlim::TryWait() {
  std::lock_guard lock(_mutex);
  if (_count == 0) return false;
  --_count;
  return true;
}

void SemaphoreSlim::Wait() { WaitAsync().Wait(); }

Task<void> SemaphoreSlim::WaitAsync() {
  std::lock_guard lock(_mutex);
  TaskCompletionSource<void> source;
  if (_count > 0 && _waiters.empty()) {
    --_count;
    source.TrySetResult();
  } else {
    _waiters.push_back(source);
  }
  return source.GetTask();
}

void SemaphoreSlim::Release(int count) {
  std::vector<TaskCompletionSource<void>> wake;
  {
    std::lock_guard lock(_mutex);
    for (int i = 0; i < count; ++i) {
      if (!_waiters.empty()) {
        // The permit passes to the waiter without entering the count, so TryWait cannot take it
        // first. With a count of 0 and two waiters, Release(3) wakes both and leaves the count at
        // 1.
        wake.push_back(_waiters.front());
        _waiters.pop_front();
      } else {
        ++_count;
      }
    }
  }
  // Done outside the lock: once the pool has stopped, continuations run on this thread and may
  // call back into the semaphore.
  for (auto& w : wake) w.TrySetResult();
}

}  // namespace engine
