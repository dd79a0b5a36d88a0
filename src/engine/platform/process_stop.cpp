#include "engine/platform/process_stop.h"

#include <signal.h>

#include <atomic>
#include <utility>

#include "engine/platform/platform.h"
#include "engine/thread_timer.h"

namespace engine {

namespace {

// Counted by the handler, read by the frame loop: lock-free atomics are safe to touch in a handler.
std::atomic<unsigned> g_stopSignals{0};
std::atomic<unsigned> g_continueSignals{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

}  // namespace

void ProcessStopWatch::StopThisProcess() { raise(SIGSTOP); }

ProcessStopWatch::ProcessStopWatch(std::function<void()> stopProcess)
    : _stopProcess(std::move(stopProcess)),
      _stopsSeen(g_stopSignals.load()),
      _continuesSeen(g_continueSignals.load()) {}

bool ProcessStopWatch::InstallHandlers() {
  struct sigaction action {};
  action.sa_handler = &ProcessStopWatch::Record;
  sigemptyset(&action.sa_mask);
  // Calls the handler interrupts carry on, as they would without it.
  action.sa_flags = SA_RESTART;
  return sigaction(SIGTSTP, &action, nullptr) == 0 && sigaction(SIGCONT, &action, nullptr) == 0;
}

void ProcessStopWatch::Record(int signal) noexcept {
  if (signal == SIGTSTP) g_stopSignals.fetch_add(1, std::memory_order_relaxed);
  if (signal == SIGCONT) g_continueSignals.fetch_add(1, std::memory_order_relaxed);
}

void ProcessStopWatch::Poll(Platform& platform, TimerService& timers) {
  if (const unsigned stops = g_stopSignals.load(); stops != _stopsSeen) {
    _stopsSeen = stops;
    if (!platform.paused()) {
      platform.SetPaused(true);
      _pausedByStop = true;
    }
    // Only the continue that ends this stop counts.
    _continuesSeen = g_continueSignals.load();
    if (_stopProcess) _stopProcess();
  }
  if (const unsigned continues = g_continueSignals.load(); continues != _continuesSeen) {
    _continuesSeen = continues;
    if (_pausedByStop) {
      _pausedByStop = false;
      // What fell due in the background happens before the app is back, as on a phone.
      timers.RaiseDueTicks();
      platform.SetPaused(false);
    }
  }
}

}  // namespace engine
