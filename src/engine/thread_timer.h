#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/event.h"

namespace engine {

class ThreadPool;
class ThreadTimer;
struct TimerState;

struct ElapsedArgs {
  std::chrono::system_clock::time_point SignalTime;
};

// Where worker-thread timers get their ticks from. The real service counts real time and raises ticks on
// pool threads; the manual one moves only by AdvanceMs, which still raises each due tick on a worker
// thread (and joins it), so that handlers meet the same threading as in the running client.
class TimerService {
 public:
  virtual ~TimerService() = default;
  virtual bool IsManual() const = 0;
  virtual double NowMs() const = 0;
  // Manual: moves time on, firing every tick that falls due in order of due time. Real: does nothing.
  virtual void AdvanceMs(double ms) = 0;
  // Returns when no tick is being raised.
  virtual void WaitIdle() = 0;
  // Returns once every tick that fell due by the call has been raised and its handlers have returned (as
  // after the process was stopped a while: the ticks it slept through come first). Manual: at once, as
  // AdvanceMs raises them.
  virtual void RaiseDueTicks() = 0;
  // No ticks are raised afterwards.
  virtual void Shutdown() = 0;

 protected:
  friend class ThreadTimer;
  // A tick of this generation falls due at dueMs; a service drops ticks of an older generation.
  virtual void Schedule(const std::shared_ptr<TimerState>& state, double dueMs, std::uint64_t generation) = 0;
  static void Fire(const std::shared_ptr<TimerState>& state, std::uint64_t generation);
  // Under the state's lock: whether this due tick fires, and the next due time when it repeats.
  static bool TakeDueTick(TimerState& state, std::uint64_t generation);
};

std::shared_ptr<TimerService> MakeManualTimerService();
std::shared_ptr<TimerService> MakeRealTimerService(ThreadPool& pool);
// The current engine's timer service, or a process-wide real one without an engine.
std::shared_ptr<TimerService> CurrentTimerService();

// State shared by a timer and the ticks in flight, so a tick that outlives its timer touches no freed
// memory and does nothing.
struct TimerState {
  std::mutex mutex;
  std::condition_variable idle;
  double intervalMs = 100;
  bool autoReset = true;
  bool enabled = false;
  bool disposed = false;
  std::uint64_t generation = 0;
  std::uint64_t order = 0;  // ties between equal due times go by creation
  double dueMs = 0;
  ThreadTimer* owner = nullptr;
  int inFlight = 0;
  std::vector<std::thread::id> firing;
  Event<ThreadTimer*, ElapsedArgs> elapsed;
};

// A timer whose Elapsed event is raised on a worker thread: an interval in milliseconds, repeating
// unless AutoReset is off. Start on a running timer changes nothing; Stop then Start runs a full
// interval from now. Dispose (also on destruction) waits for ticks being raised on other threads.
class ThreadTimer {
  // Declared first: Elapsed refers into it.
  std::shared_ptr<TimerState> _state;

 public:
  explicit ThreadTimer(double intervalMs = 100, std::shared_ptr<TimerService> service = nullptr);
  ~ThreadTimer();
  ThreadTimer(const ThreadTimer&) = delete;
  ThreadTimer& operator=(const ThreadTimer&) = delete;

  Event<ThreadTimer*, ElapsedArgs>& Elapsed;

  double Interval() const;
  // A running timer starts counting the new interval from now. Intervals below 1 ms are raised to 1.
  void SetInterval(double ms);
  bool AutoReset() const;
  void SetAutoReset(bool autoReset);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  void Start() { SetEnabled(true); }
  void Stop() { SetEnabled(false); }
  void Dispose();
  bool IsDisposed() const;

 private:
  void Arm();

  std::shared_ptr<TimerService> _service;
};

}  // namespace engine
