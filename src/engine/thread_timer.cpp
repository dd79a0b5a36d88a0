/*
 * Turns timer settings into ticks, either from a real clock or from one moved by hand. Arming a
 * timer gives it a new generation and a due time and passes both to its service. When the time
 * comes, the service takes the tick with TakeDueTick and has Fire raise the event on a worker
 * thread. Stopping, re-arming or disposing raises the generation, so ticks scheduled earlier find
 * a mismatch and do nothing. Locks are taken in the order service, then timer state, and neither
 * is held while handlers run.
 */
#include "engine/thread_timer.h"

#include <algorithm>
#include <atomic>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/thread_pool.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> g_timerOrder{1};

using Clock = std::chrono::steady_clock;

class ManualTimerService final : public TimerService {
 public:
  bool IsManual() const override { return true; }
  double NowMs() const override {
    std::lock_guard lock(_mutex);
    return _now;
  }

  void AdvanceMs(double ms) override {
    double target;
    {
      std::lock_guard lock(_mutex);
      // A negative step counts as 0, so the clock does not run backwards; ticks already due are
      // still raised.
      target = _now + std::max(0.0, ms);
    }
    for (;;) {
      std::shared_ptr<TimerState> next;
      std::uint64_t generation = 0;
      {
        std::lock_guard lock(_mutex);
        if (_shutdown) return;
        // Timers do not sign off when destroyed; their expired entries are swept out here.
        std::erase_if(_timers, [](const auto& w) { return w.expired(); });
        double bestDue = 0;
        std::uint64_t bestOrder = 0;
        for (auto& w : _timers) {
          auto s = w.lock();
          if (!s) continue;
          std::lock_guard stateLock(s->mutex);
          if (!s->enabled || s->disposed || s->dueMs > target) continue;
          // Picks the earliest due tick, then the older timer. With A at 100 ms and B, created
          // later, at 150 ms, AdvanceMs(300) from 0 raises A at 100, B at 150, A at 200, A at 300
          // and B at 300.
          if (!next || s->dueMs < bestDue || (s->dueMs == bestDue && s->order < bestOrder)) {
            next = s;
            bestDue = s->dueMs;
            bestOrder = s->order;
          }
        }
        if (!next) {
          // The clock reaches the target only when nothing more is due. Until then it steps from
          // tick to tick, so a handler reading NowMs gets its own due time.
          _now = target;
          return;
        }
        std::lock_guard stateLock(next->mutex);
        // The larger of the two, as a due time may already lie behind the clock.
        _now = std::max(_now, next->dueMs);
        generation = next->generation;
        // The state was unlocked since the search, so the timer may have been stopped meanwhile;
        // the search then starts again. A taken tick moves the due time on or disables the timer,
        // which lets the loop come to an end.
        if (!TakeDueTick(*next, generation)) continue;
      }
      // Raised on its own worker thread, and joined, so that each advance is deterministic.
      std::thread worker([next, generation] { Fire(next, generation); });
      worker.join();
    }
  }

  void WaitIdle() override {}
  void RaiseDueTicks() override {}
  void Shutdown() override {
    std::lock_guard lock(_mutex);
    _shutdown = true;
    _timers.clear();
  }

 protected:
  // Only remembers the timer, once. The due time and generation are not needed, as AdvanceMs reads
  // the current ones from the state.
  void Schedule(const std::shared_ptr<TimerState>& state, double, std::uint64_t) override {
    std::lock_guard lock(_mutex);
    if (_shutdown) return;
    for (auto& w : _timers) {
      if (w.lock() == state) return;
    }
    _timers.push_back(state);
  }

 private:
  mutable std::mutex _mutex;
  double _now = 0;
  bool _shutdown = false;
  std::vector<std::weak_ptr<TimerState>> _timers;
};

class RealTimerService final : public TimerService {
 public:
  explicit RealTimerService(ThreadPool& pool) : _pool(pool), _start(Clock::now()) {
    // Started in the constructor body, when all members, the mutex and queue included, are ready
    // for Run.
    _thread = std::thread([this] { Run(); });
  }
  ~RealTimerService() override { Shutdown(); }

  bool IsManual() const override { return false; }
  double NowMs() const override {
    return std::chrono::duration<double, std::milli>(Clock::now() - _start).count();
  }
  void AdvanceMs(double) override {}
  void WaitIdle() override { _pool.WaitIdle(); }

  // Waits in two stages: first until the timer thread has taken each tick due by now, then until
  // the handlers of the ticks it passed to the pool have returned.
  void RaiseDueTicks() override {
    {
      std::unique_lock lock(_mutex);
      const double now = NowMs();
      _wake.notify_all();
      // Each due tick is counted as raising before it leaves the queue.
      _settled.wait(lock, [&] { return _shutdown || _queue.empty() || _queue.begin()->first > now; });
    }
    std::unique_lock lock(_raising->mutex);
    _raising->done.wait(lock, [&] { return _raising->count == 0; });
  }

  void Shutdown() override {
    {
      std::lock_guard lock(_mutex);
      if (_shutdown) return;
      _shutdown = true;
      _queue.clear();
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
  }

 protected:
  void Schedule(const std::shared_ptr<TimerState>& state, double dueMs, std::uint64_t generation) override {
    std::lock_guard lock(_mutex);
    if (_shutdown) return;
    // Entries of earlier generations are left in the queue and turned down by TakeDueTick when
    // their time comes.
    _queue.emplace(dueMs, Entry{state, generation});
    // The new tick may be due before the one the thread is sleeping towards, so it has to look
    // again.
    _wake.notify_all();
  }

 private:
  struct Entry {
    // Weak, so that a queued tick does not keep the state of a destroyed timer alive.
    std::weak_ptr<TimerState> state;
    std::uint64_t generation;
  };

  // The ticks handed to the pool whose handlers have not returned yet; shared with the pool's tasks,
  // which may outlast the service.
  struct Raising {
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
  };

  // Holds the service lock except while waiting or posting. After a wake-up it starts over from
  // the front of the queue, since the earliest entry or the shutdown flag may have changed.
  void Run() {
    std::unique_lock lock(_mutex);
    while (!_shutdown) {
      if (_queue.empty()) {
        _settled.notify_all();
        _wake.wait(lock);
        continue;
      }
      auto first = _queue.begin();
      double wait = first->first - NowMs();
      if (wait > 0) {
        _settled.notify_all();
        _wake.wait_for(lock, std::chrono::duration<double, std::milli>(wait));
        continue;
      }
      Entry entry = first->second;
      _queue.erase(first);
      auto state = entry.state.lock();
      if (!state) continue;
      bool fire;
      {
        std::lock_guard stateLock(state->mutex);
        fire = TakeDueTick(*state, entry.generation);
        if (fire && state->autoReset && state->enabled) {
          // TakeDueTick has already moved dueMs on. The generation stays the same, so a later Stop
          // or new interval also cancels this repeat.
          _queue.emplace(state->dueMs, Entry{state, entry.generation});
        }
      }
      if (!fire) continue;
      {
        std::lock_guard raisingLock(_raising->mutex);
        // Must come before the unlock: RaiseDueTicks could otherwise find the queue settled and
        // the count at 0 while this tick was still on its way to the pool.
        ++_raising->count;
      }
      // A stopped pool runs the tick on this very thread, and its handler may re-arm a timer,
      // which takes the service lock.
      lock.unlock();
      _pool.Post([state, generation = entry.generation, raising = _raising] {
        Fire(state, generation);
        {
          std::lock_guard raisingLock(raising->mutex);
          --raising->count;
        }
        raising->done.notify_all();
      });
      lock.lock();
    }
    _settled.notify_all();
  }

  ThreadPool& _pool;
  Clock::time_point _start;
  std::mutex _mutex;
  std::condition_variable _wake;
  // Raised whenever the thread has taken every tick due by now and waits.
  std::condition_variable _settled;
  std::shared_ptr<Raising> _raising = std::make_shared<Raising>();
  std::multimap<double, Entry> _queue;
  bool _shutdown = false;
  std::thread _thread;
};

}  // namespace

bool TimerService::TakeDueTick(TimerState& state, std::uint64_t generation) {
  if (state.disposed || !state.enabled || state.generation != generation) return false;
  if (state.autoReset) {
    // Counted from the last due time, not from now, so delays do not add up. A 100 ms timer due at
    // 100 but taken at 130 is next due at 200.
    state.dueMs += state.intervalMs;
  } else {
    // Switched off before the handler runs, so a handler can start its one-shot timer again.
    state.enabled = false;
  }
  return true;
}

void TimerService::Fire(const std::shared_ptr<TimerState>& state, std::uint64_t generation) {
  ThreadTimer* sender;
  {
    std::lock_guard lock(state->mutex);
    // Does not test enabled, because a one-shot timer is already off at this point; the generation
    // tells whether it was stopped.
    if (state->disposed || state->generation != generation) return;
    sender = state->owner;
    // Recorded under the same lock as the disposed check. Dispose therefore either waits for this
    // tick or makes it return above.
    ++state->inFlight;
    state->firing.push_back(std::this_thread::get_id());
  }
  try {
    state->elapsed.Invoke(sender, ElapsedArgs{std::chrono::system_clock::now()});
  } catch (...) {
    CurrentLog().Exception(std::current_exception());
  }
  {
    std::lock_guard lock(state->mutex);
    --state->inFlight;
    auto it = std::find(state->firing.begin(), state->firing.end(), std::this_thread::get_id());
    if (it != state->firing.end()) state->firing.erase(it);
  }
  state->idle.notify_all();
}

std::shared_ptr<TimerService> MakeManualTimerService() { return std::make_shared<ManualTimerService>(); }

std::shared_ptr<TimerService> MakeRealTimerService(ThreadPool& pool) {
  return std::make_shared<RealTimerService>(pool);
}

std::shared_ptr<TimerService> CurrentTimerService() {
  if (Engine* e = Engine::TryCurrent()) return e->timerService();
  static std::shared_ptr<TimerService> fallback = MakeRealTimerService(CurrentPool());
  return fallback;
}

// ---- ThreadTimer -------------------------------------------------------------------------------

ThreadTimer::ThreadTimer(double intervalMs, std::shared_ptr<TimerService> service)
    : _state(std::make_shared<TimerState>()),
      Elapsed(_state->elapsed),
      _service(service ? std::move(service) : CurrentTimerService()) {
  _state->owner = this;
  _state->order = g_timerOrder.fetch_add(1);
  SetInterval(intervalMs);
}

ThreadTimer::~ThreadTimer() { Dispose(); }

double ThreadTimer::Interval() const {
  std::lock_guard lock(_state->mutex);
  return _state->intervalMs;
}

void ThreadTimer::SetInterval(double ms) {
  // Written as a negated comparison so that NaN, which fails any comparison, also becomes 1.
  if (!(ms >= 1)) {
    CurrentLog().Warning("Timer interval " + std::to_string(ms) + " ms is below 1 ms; using 1 ms");
    ms = 1;
  }
  bool rearm;
  {
    std::lock_guard lock(_state->mutex);
    _state->intervalMs = ms;
    rearm = _state->enabled && !_state->disposed;
  }
  if (rearm) Arm();
}

bool ThreadTimer::AutoReset() const {
  std::lock_guard lock(_state->mutex);
  return _state->autoReset;
}

void ThreadTimer::SetAutoReset(bool autoReset) {
  std::lock_guard lock(_state->mutex);
  _state->autoReset = autoReset;
}

bool ThreadTimer::Enabled() const {
  std::lock_guard lock(_state->mutex);
  return _state->enabled;
}

void ThreadTimer::SetEnabled(bool enabled) {
  {
    std::lock_guard lock(_state->mutex);
    if (_state->disposed || _state->enabled == enabled) return;
    _state->enabled = enabled;
    if (!enabled) {
      ++_state->generation;  // ticks already scheduled are dropped
      return;
    }
  }
  Arm();
}

// The service's lock is never taken under a timer's lock (the services lock the other way round).
void ThreadTimer::Arm() {
  const double now = _service->NowMs();
  double due;
  std::uint64_t generation;
  {
    std::lock_guard lock(_state->mutex);
    // Checked again because the caller released the lock, and another thread may have stopped or
    // disposed the timer since.
    if (_state->disposed || !_state->enabled) return;
    // Makes ticks of the previous arming stale, so a new interval does not leave the old tick
    // running beside it.
    generation = ++_state->generation;
    due = _state->dueMs = now + _state->intervalMs;
  }
  _service->Schedule(_state, due, generation);
}

// A second call changes no state but still waits for ticks on other threads. The generation is
// raised as well, so ticks queued but not yet begun are dropped and need no waiting.
void ThreadTimer::Dispose() {
  std::unique_lock lock(_state->mutex);
  if (!_state->disposed) {
    _state->disposed = true;
    _state->enabled = false;
    ++_state->generation;
    _state->owner = nullptr;
  }
  // Ticks being raised on other threads may still use this timer as their sender: wait for them (not for
  // a tick on this very thread, which is the handler disposing its own timer).
  auto self = std::this_thread::get_id();
  _state->idle.wait(lock, [&] {
    return _state->inFlight == 0 ||
           std::find(_state->firing.begin(), _state->firing.end(), self) != _state->firing.end();
  });
  lock.unlock();
  _state->elapsed.RemoveAllListeners();
}

bool ThreadTimer::IsDisposed() const {
  std::lock_guard lock(_state->mutex);
  return _state->disposed;
}

}  // namespace engine
