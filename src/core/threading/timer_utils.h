#pragma once

#include "engine/delegate.h"
#include "engine/thread_timer.h"

namespace varnhold {

// For plain worker-thread timers whose handlers run on the pool thread.
struct TimerUtils {
  using Handler = engine::Delegate<void(engine::ThreadTimer*, engine::ElapsedArgs)>;

  // True attaches the handler once more and starts; false detaches one attachment and stops. Callers pair
  // every true with a false.
  static void EnableTimer(engine::ThreadTimer& timer, bool enabled, const Handler& onElapsed);
  // One attachment, and a full interval from now.
  static void Restart(engine::ThreadTimer& timer, const Handler& onElapsed);
};

}  // namespace varnhold
