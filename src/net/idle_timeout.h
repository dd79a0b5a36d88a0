#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/thread_timer.h"

namespace varnhold {

// Drops a session that the app has left in the background for too long. The timer is one-shot and
// re-armed: by the owner on activity, and by its own firing while the app is in the foreground. It fires
// on a worker thread and holds its owner only weakly, so an owner that is gone (or owned by nothing) is
// never called; the owner must be held by a std::shared_ptr for the timer to reach it.
class IdleTimeout : public std::enable_shared_from_this<IdleTimeout> {
 public:
  static constexpr double IdleTimeoutMilliseconds = 600000;

  explicit IdleTimeout(std::shared_ptr<engine::TimerService> timers = nullptr);
  virtual ~IdleTimeout();
  IdleTimeout(const IdleTimeout&) = delete;
  IdleTimeout& operator=(const IdleTimeout&) = delete;

  // Runs on a worker thread when the timer fires.
  virtual void OnIdleTimeout(const engine::ElapsedArgs& state) = 0;

  // Re-arms with the state as it was, then takes the new one: going idle arms a fresh interval, and while
  // idle nothing re-arms the timer.
  void SetIdleState(bool idle);
  // Arms the timer to fire once, a full interval from now, when there is a timer and the app is not idle.
  // Callable from any thread.
  void ExtendIdleTimeout();
  bool IsIdle() const { return _isIdle.load(); }
  bool HasIdleTimer() const;

 protected:
  // Disposes the timer there is and makes a new one, not armed.
  void ResetIdleTimer();
  // After this the timer neither fires nor calls the owner. Waits for a firing on another thread.
  void DisposeIdleTimer();

 private:
  std::shared_ptr<engine::TimerService> _timers;
  mutable std::mutex _timerMutex;
  std::unique_ptr<engine::ThreadTimer> _idleTimer;
  // Written on the main thread, read by the timer's worker.
  std::atomic<bool> _isIdle{false};
};

}  // namespace varnhold
