#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "engine/delegate.h"
#include "engine/thread_timer.h"

namespace varnhold {

// A timer whose ticks arrive on a worker thread and are handed to the main thread through the dispatcher:
// each tick becomes one call of the handler on the main thread. The owner disposes it; a tick still on
// its way after Dispose (or after the owner has gone) calls nothing.
class MainThreadTimer {
 public:
  using Handler = std::function<void(engine::ThreadTimer* sender, const engine::ElapsedArgs& args)>;

  explicit MainThreadTimer(double interval, Handler onElapsed = nullptr,
                           std::shared_ptr<engine::TimerService> service = nullptr);
  ~MainThreadTimer();
  MainThreadTimer(const MainThreadTimer&) = delete;
  MainThreadTimer& operator=(const MainThreadTimer&) = delete;

  void SetAutoReset(bool autoReset);
  void SetInterval(double interval);
  // Stores the handler, then starts (a running timer keeps its count) or stops the timer.
  void EnableTimer(bool enabled, Handler onElapsed);
  // Stores the handler and runs a full interval from now.
  void Restart(Handler onElapsed);
  void Dispose();

  bool IsDisposed() const { return !_timer; }
  engine::ThreadTimer* Timer() const { return _timer.get(); }

 private:
  struct Shared {
    std::mutex mutex;
    Handler _onElapsed;
  };
  static void OnElapsed(const std::weak_ptr<Shared>& shared, engine::ThreadTimer* sender,
                        const engine::ElapsedArgs& args);
  void SetHandler(Handler onElapsed);

  std::shared_ptr<Shared> _shared;
  std::unique_ptr<engine::ThreadTimer> _timer;
  engine::Delegate<void(engine::ThreadTimer*, engine::ElapsedArgs)> _hook;
};

}  // namespace varnhold
