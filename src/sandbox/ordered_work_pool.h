#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace varnhold {

// Runs jobs on a few worker threads and hands what each job leaves to do back to one consumer thread, in
// the order the jobs were queued: a job that finishes early waits for those queued before it. The game
// server opens its logins' RSA frames here, so that the private-key work never holds up its ticks and the
// logins are still taken up in the order they came.
class OrderedWorkPool {
 public:
  // What a job leaves for the consumer's thread.
  using Completion = std::function<void()>;
  // The work, on a worker thread; it must not touch what the consumer uses meanwhile.
  using Job = std::function<Completion()>;

  // At least one worker.
  explicit OrderedWorkPool(std::size_t workers);
  // Waits for the jobs under way; the queued ones and the completions not taken are dropped.
  ~OrderedWorkPool();
  OrderedWorkPool(const OrderedWorkPool&) = delete;
  OrderedWorkPool& operator=(const OrderedWorkPool&) = delete;

  void Submit(Job job);
  // The completions of the finished jobs, oldest first, up to the first job not finished yet. A job that
  // threw leaves a completion that throws the same on the consumer's thread.
  std::vector<Completion> TakeFinished();
  // Jobs finished whose completions were not taken yet (some may wait for an earlier job).
  std::size_t Finished() const;
  // Jobs queued or under way and completions not taken yet.
  std::size_t Outstanding() const;
  std::size_t Workers() const { return _threads.size(); }

 private:
  struct Entry {
    Job Work;
    Completion Done;
    bool Finished = false;
  };
  void Run();

  mutable std::mutex _mutex;
  std::condition_variable _wake;
  // Every job not taken yet, in queue order; _front is the sequence number of the first.
  std::deque<Entry> _entries;
  std::uint64_t _front = 0;
  // The sequence number of the next job no worker has started.
  std::uint64_t _nextToStart = 0;
  std::size_t _finished = 0;
  bool _stopping = false;
  std::vector<std::thread> _threads;
};

}  // namespace varnhold
