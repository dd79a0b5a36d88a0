/*
 * Runs queued jobs on worker threads and releases their results in queue order. Submit appends an
 * entry, a worker in Run claims it by sequence number and writes its result back into the same
 * entry, and TakeFinished removes the finished run at the front. The deque and the counters are
 * shared and touched only under the mutex, while the jobs themselves run unlocked.
 */
#include "sandbox/ordered_work_pool.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace varnhold {

OrderedWorkPool::OrderedWorkPool(std::size_t workers) {
  const std::size_t count = std::max<std::size_t>(workers, 1);
  _threads.reserve(count);
  for (std::size_t i = 0; i < count; ++i) _threads.emplace_back([this] { Run(); });
}

OrderedWorkPool::~OrderedWorkPool() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_all();
  for (std::thread& thread : _threads) thread.join();
}

void OrderedWorkPool::Submit(Job job) {
  {
    std::lock_guard lock(_mutex);
    _entries.push_back({std::move(job), nullptr, false});
  }
  _wake.notify_one();
}

std::vector<OrderedWorkPool::Completion> OrderedWorkPool::TakeFinished() {
  std::vector<Completion> done;
  std::lock_guard lock(_mutex);
  // With entries finished, unfinished, finished, one call hands out the first alone; the third
  // waits for the second.
  while (!_entries.empty() && _entries.front().Finished) {
    done.push_back(std::move(_entries.front().Done));
    _entries.pop_front();
    ++_front;
    --_finished;
  }
  return done;
}

std::size_t OrderedWorkPool::Finished() const {
  std::lock_guard lock(_mutex);
  return _finished;
}

std::size_t OrderedWorkPool::Outstanding() const {
  std::lock_guard lock(_mutex);
  return _entries.size();
}

void OrderedWorkPool::Run() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [&] { return _stopping || _nextToStart < _front + _entries.size(); });
    if (_stopping) return;
    const std::uint64_t sequence = _nextToStart++;
    // Entries before the first unfinished one are the only ones taken away, so this one stays put.
    Job work = std::move(_entries[static_cast<std::size_t>(sequence - _front)].Work);
    lock.unlock();
    Completion done;
    try {
      done = work();
    } catch (...) {
      done = [error = std::current_exception()] { std::rethrow_exception(error); };
    }
    // Frees the job's captures before the lock is taken again, so their destructors do not run
    // under it.
    work = nullptr;
    lock.lock();
    // Looked up afresh, as _front may have moved while the job ran.
    Entry& entry = _entries[static_cast<std::size_t>(sequence - _front)];
    entry.Done = std::move(done);
    entry.Finished = true;
    ++_finished;
  }
}

}  // namespace varnhold
