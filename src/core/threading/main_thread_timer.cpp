/*
 * Turns ticks raised on a worker thread into handler calls on the main thread. The handler sits in
 * a mutex-guarded block that queued ticks hold weakly and read again when they run, so replacing
 * or clearing it also governs ticks already queued.
 */
#include "core/threading/main_thread_timer.h"

#include "shared/util/logger.h"
#include "core/threading/main_thread_dispatcher.h"

namespace varnhold {

MainThreadTimer::MainThreadTimer(double interval, Handler onElapsed,
                                 std::shared_ptr<engine::TimerService> service)
    : _shared(std::make_shared<Shared>()),
      _timer(std::make_unique<engine::ThreadTimer>(interval, std::move(service))) {
  std::weak_ptr<Shared> weak = _shared;
  _hook = [weak](engine::ThreadTimer* sender, engine::ElapsedArgs args) { OnElapsed(weak, sender, args); };
  _timer->Elapsed += _hook;
  SetHandler(std::move(onElapsed));
}

MainThreadTimer::~MainThreadTimer() { Dispose(); }

void MainThreadTimer::SetHandler(Handler onElapsed) {
  std::lock_guard lock(_shared->mutex);
  _shared->_onElapsed = std::move(onElapsed);
}

void MainThreadTimer::SetAutoReset(bool autoReset) {
  if (_timer) _timer->SetAutoReset(autoReset);
}

void MainThreadTimer::SetInterval(double interval) {
  if (_timer) _timer->SetInterval(interval);
}

void MainThreadTimer::EnableTimer(bool enabled, Handler onElapsed) {
  if (!_timer) return;
  SetHandler(std::move(onElapsed));
  if (enabled) {
    _timer->Start();
  } else {
    _timer->Stop();
  }
}

void MainThreadTimer::Restart(Handler onElapsed) {
  if (!_timer) return;
  SetHandler(std::move(onElapsed));
  // Start alone would let a running timer keep its count, so it is stopped first.
  _timer->Stop();
  _timer->Start();
}

void MainThreadTimer::Dispose() {
  if (!_timer) return;
  // Unhooking cannot recall ticks already queued; clearing the handler is what silences them.
  SetHandler(nullptr);
  _timer->Elapsed -= _hook;
  _timer->Dispose();
  _timer.reset();
}

void MainThreadTimer::OnElapsed(const std::weak_ptr<Shared>& weak, engine::ThreadTimer* sender,
                                const engine::ElapsedArgs& args) {
  auto shared = weak.lock();
  if (!shared) return;
  {
    // This only spares the queue a pointless entry; the deciding check is the one made on the main
    // thread.
    std::lock_guard lock(shared->mutex);
    if (!shared->_onElapsed) return;
  }
  MainThreadDispatcher::EnqueueOnInstance([weak, sender, args] {
    auto shared = weak.lock();
    if (!shared) return;
    // Copied under the lock but called outside it, because a handler may call Restart or Dispose,
    // which take the same non-recursive mutex.
    Handler handler;
    {
      std::lock_guard lock(shared->mutex);
      handler = shared->_onElapsed;  // disposed meanwhile: cleared
    }
    if (!handler) return;
    try {
      handler(sender, args);
    } catch (...) {
      Logger::Instance().LogError(std::current_exception(), false);
    }
  });
}

}  // namespace varnhold
