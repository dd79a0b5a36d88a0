#pragma once

#include <atomic>
#include <cstdint>

#include "shared/time/clock.h"

namespace vhtest {

// A world clock that a test drives: it runs with the machine's clock (walks, blows and respawns go on
// as in play) from the time the test last set, and jumps when told. Readable and settable from any thread.
class SteeredClock : public varnhold::Clock {
 public:
  varnhold::DateTime UtcNow() const override {
    return _machine.UtcNow().AddTicks(_offsetTicks.load(std::memory_order_relaxed));
  }
  // From now on the clock reads this time and runs on from it.
  void SetUtcNow(varnhold::DateTime now) {
    _offsetTicks.store(now.Ticks() - _machine.UtcNow().Ticks(), std::memory_order_relaxed);
  }
  void Advance(varnhold::TimeSpan by) { _offsetTicks.fetch_add(by.Ticks(), std::memory_order_relaxed); }

 private:
  varnhold::SystemClock _machine;
  std::atomic<std::int64_t> _offsetTicks{0};
};

}  // namespace vhtest
