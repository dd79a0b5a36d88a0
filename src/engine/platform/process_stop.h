#pragma once

#include <functional>

namespace engine {

class Platform;
class TimerService;

// The process being stopped (SIGTSTP: a terminal's Ctrl-Z or a job-control stop) and continued (SIGCONT),
// taken as the app going to the background and coming back, as a phone sends it. The signal handler only
// records the signal; the frame loop acts on the records between frames through Poll: on a stop it pauses
// the platform (its pause event runs) and then stops the process itself; on the continue it first lets the
// worker-thread timers that fell due while the process stood still raise their ticks (as they would have
// in the background), then resumes the platform.
class ProcessStopWatch {
 public:
  // Stops the whole process until it is continued: raise(SIGSTOP).
  static void StopThisProcess();

  // `stopProcess` returns once the process runs again (tests stand in for the stop).
  explicit ProcessStopWatch(std::function<void()> stopProcess = StopThisProcess);

  // Installs Record as the handler of SIGTSTP and SIGCONT. False when the system refuses.
  static bool InstallHandlers();
  // The handler: counts the signal and does nothing else (async-signal-safe).
  static void Record(int signal) noexcept;

  // Acts on the stops and continues recorded since the last call. A continue with no stop of this watch
  // before it (the process was stopped by SIGSTOP, which no handler sees) changes nothing.
  void Poll(Platform& platform, TimerService& timers);

 private:
  std::function<void()> _stopProcess;
  unsigned _stopsSeen;
  unsigned _continuesSeen;
  // This watch paused the platform and has not resumed it yet.
  bool _pausedByStop = false;
};

}  // namespace engine
