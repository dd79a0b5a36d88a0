/*
 * Pairs attaching or detaching an elapsed handler with starting or stopping its timer.
 */
#include "core/threading/timer_utils.h"

namespace varnhold {

void TimerUtils::EnableTimer(engine::ThreadTimer& timer, bool enabled, const Handler& onElapsed) {
  if (enabled) {
    timer.Elapsed += onElapsed;
    timer.Start();
  } else {
    timer.Elapsed -= onElapsed;
    timer.Stop();
  }
}

void TimerUtils::Restart(engine::ThreadTimer& timer, const Handler& onElapsed) {
  // Detaching first keeps a handler attached once from being attached twice.
  timer.Elapsed -= onElapsed;
  timer.Stop();
  timer.Elapsed += onElapsed;
  timer.Start();
}

}  // namespace varnhold
