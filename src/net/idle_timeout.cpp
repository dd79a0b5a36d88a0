/*
 * Keeps one replaceable countdown behind a mutex: ResetIdleTimer creates it stopped,
 * ExtendIdleTimeout starts it over, and DisposeIdleTimer detaches it before shutting it down.
 */
#include "net/idle_timeout.h"

namespace varnhold {

IdleTimeout::IdleTimeout(std::shared_ptr<engine::TimerService> timers) : _timers(std::move(timers)) {}

IdleTimeout::~IdleTimeout() { DisposeIdleTimer(); }

void IdleTimeout::SetIdleState(bool idle) {
  // Must precede the store: with the flag already true this call would return early and leave the
  // old countdown running. When leaving idle the flag is still true here, so nothing is re-armed.
  ExtendIdleTimeout();
  _isIdle.store(idle);
}

void IdleTimeout::ExtendIdleTimeout() {
  std::lock_guard lock(_timerMutex);
  if (!_idleTimer || _isIdle.load()) return;
  _idleTimer->Stop();
  _idleTimer->SetInterval(IdleTimeoutMilliseconds);
  _idleTimer->Start();
}

bool IdleTimeout::HasIdleTimer() const {
  std::lock_guard lock(_timerMutex);
  return static_cast<bool>(_idleTimer);
}

void IdleTimeout::ResetIdleTimer() {
  DisposeIdleTimer();
  auto timer = std::make_unique<engine::ThreadTimer>(IdleTimeoutMilliseconds, _timers);
  timer->SetAutoReset(false);
  std::weak_ptr<IdleTimeout> weak = weak_from_this();
  timer->Elapsed += [weak](engine::ThreadTimer*, engine::ElapsedArgs args) {
    if (auto self = weak.lock()) self->OnIdleTimeout(args);
  };
  std::lock_guard lock(_timerMutex);
  _idleTimer = std::move(timer);
}

void IdleTimeout::DisposeIdleTimer() {
  std::unique_ptr<engine::ThreadTimer> timer;
  {
    std::lock_guard lock(_timerMutex);
    // Taking the pointer leaves the member null, so a repeated dispose does nothing.
    timer = std::move(_idleTimer);
  }
  // Outside the lock: a firing that waits for it must be able to finish.
  if (timer) timer->Dispose();
}

}  // namespace varnhold
