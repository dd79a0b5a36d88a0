/*
 * Reads the time through an atomic, unowned pointer in which null selects a function-local
 * SystemClock; ScopedClock objects must end in reverse order of creation, since each restores the
 * pointer it displaced.
 */
#include "shared/time/clock.h"

#include <chrono>

namespace varnhold {

namespace {
std::atomic<Clock*> g_clock{nullptr};

SystemClock& DefaultClock() {
  static SystemClock clock;
  return clock;
}
}  // namespace

DateTime SystemClock::UtcNow() const {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  // One tick is 100 ns, so 1.5 seconds count 15,000,000.
  auto ticks =
      std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(since);
  return DateTime(DateTime::UnixEpochTicks + ticks.count(), DateTimeKind::Utc);
}

Clock& CurrentClock() {
  Clock* c = g_clock.load();
  return c ? *c : DefaultClock();
}

void SetCurrentClock(Clock* clock) { g_clock.store(clock); }

ScopedClock::ScopedClock(Clock& clock) : _previous(g_clock.exchange(&clock)) {}
ScopedClock::~ScopedClock() { g_clock.store(_previous); }

}  // namespace varnhold
